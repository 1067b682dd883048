/*
 * Pours pooled drops, counts them in the pot and decides the level's result. The tap's routine
 * takes one inactive drop at a time, places it, activates it and pushes it; after the last one it
 * starts the pot's countdown. Trigger events keep the pot's count, which the pot compares with its
 * target every frame, while the countdown routine reads the same count at its end. Activity is the
 * pool's only bookkeeping, so deactivating a drop anywhere is what returns it.
 */
#include "game/elements/water.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/elements/contact_checks.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/shared/number_text.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kDropColours = 7;

bool LevelDone() {
  return GameController::Instance && GameController::Instance->isLevelDone;
}

}  // namespace

// --- ObjectPooler

void ObjectPooler::OnCreated() {
  poolAmount_ = kInitialAmount;
  if (!poolObjects) return;
  for (int i = 0; i < poolAmount_; ++i) {
    engine::GameObject& copy = world().Instantiate(*poolObjects, &gameObject());
    copy.SetActive(false);
    listPools.emplace_back(&copy);
  }
}

// The result is still inactive and so still counts as free. The caller must activate it before
// asking for another, or it gets the same object again.
engine::GameObject* ObjectPooler::FreeOrNew(engine::GameObject& parent) {
  for (const auto& pooled : listPools) {
    // An object under an inactive parent also counts as free, whatever its own active state.
    if (pooled && !pooled->activeInHierarchy()) return pooled.get();
  }
  if (!poolObjects) return nullptr;
  engine::GameObject& copy = world().Instantiate(*poolObjects, &parent);
  copy.SetActive(false);
  listPools.emplace_back(&copy);
  return &copy;
}

engine::GameObject* ObjectPooler::getPoolObject() {
  return FreeOrNew(gameObject());
}

engine::GameObject* ObjectPooler::getPoolObjectGame() {
  return FreeOrNew(start ? *start : gameObject());
}

void ObjectPooler::DisableAllPool() {
  for (const auto& pooled : listPools) {
    if (pooled) pooled->SetActive(false);
  }
}

// --- CheckTriggerWater

void CheckTriggerWater::OnTriggerEnter(engine::Collider& other) {
  // Once the level is done the count is frozen, so drops that move later cannot change the result.
  if (LevelDone()) return;
  if (other.gameObject().CompareTag(elements::kWaterTag)) {
    ++currentWater;
  } else if (other.gameObject().CompareTag(elements::kDangerZoneTag)) {
    RaiseLose();
  }
}

void CheckTriggerWater::OnTriggerLeave(engine::Collider& other) {
  if (LevelDone()) return;
  if (other.gameObject().CompareTag(elements::kWaterTag)) --currentWater;
}

void CheckTriggerWater::OnUpdate() {
  // The check on numberOfWater also keeps the division from dividing by zero. 30 drops of 40 give
  // 75.
  if (numberOfWater > 0 && precentTmp) {
    const float percent = static_cast<float>(currentWater) / static_cast<float>(numberOfWater);
    precentTmp->SetText(ToDecimal(percent * 100) + "%");
  }
  if (currentWater < numberOfWater) return;
  // Overwrites the text set above, so 45 drops of 40 read 100% rather than more.
  if (precentTmp) precentTmp->SetText("100%");
  timee_ = timeCheck;
  OnFinish();
}

void CheckTriggerWater::OnFinish() {
  if (end_) return;
  end_ = true;
  // The map's ending decides whether this win counts (a loss may have come first).
  if (LevelMap* map = GameController::Instance ? GameController::Instance->CurrentMap() : nullptr) {
    map->Finish(gameObject().position().xy());
  }
}

void CheckTriggerWater::RaiseLose() const {
  if (!onLose.empty()) onLose.Invoke();
}

void CheckTriggerWater::CountDown() {
  if (isCounting_) return;
  isCounting_ = true;
  // Must be set before the routine starts, since its loop runs only while this is above zero.
  timee_ = timeCheck;
  StartRoutine(DoCountDown());
}

engine::Routine CheckTriggerWater::DoCountDown() {
  // A full pot resets timee_ every frame, so it never leaves the grace period.
  while (timee_ > 0) {
    timee_ -= world().time().deltaTime;
    co_await engine::NextFrame{};
  }
  // The count is read again when the countdown ends, so drops that arrive during it can still
  // prevent the loss.
  co_await elements::CountDown(timeShow, [this] {
    if (currentWater < numberOfWater) RaiseLose();
  });
}

// --- PlayFillPotController

void PlayFillPotController::OnCreated() {
  random_.seed(static_cast<std::mt19937::result_type>(seed));
}

float PlayFillPotController::Uniform(float lo, float hi) {
  // The generator's raw output is scaled by hand because the standard distributions may give
  // different values in different libraries. Dividing by the maximum lets both ends occur.
  const double unit = static_cast<double>(random_()) / static_cast<double>(std::mt19937::max());
  return lo + static_cast<float>(unit) * (hi - lo);
}

void PlayFillPotController::Fill() {
  // Nothing in this class clears isFill, so the tap pours once; content that sets it beforehand
  // keeps Fill from doing anything.
  if (isFill) return;
  isFill = true;
  StartRoutine(DoFill());
}

engine::Routine PlayFillPotController::DoFill() {
  for (int i = 0; i < numberOfMax; ++i) {
    DropWater();
    // The wait also follows the last drop. 200 drops at 0.1 seconds take about 20 seconds before
    // the pot's countdown begins.
    co_await engine::WaitSeconds{delayDrop};
  }
  if (auto* pot = cup ? cup->GetComponent<CheckTriggerWater>() : nullptr) pot->CountDown();
}

void PlayFillPotController::DropWater() {
  if (!waterPool) waterPool = gameObject().GetComponent<ObjectPooler>();
  if (!waterPool) return;
  const float r = Uniform(-range, range);
  const float rotation = gameObject().rotation();
  const float a = rotation * kDegToRad;
  const engine::Vec2 from = start ? start->position().xy() : gameObject().position().xy();
  // The offset follows the tap's rotation: at 0 degrees the drops spread along x, at 90 along y.
  const engine::Vec2 spawn{from.x + r * std::cos(a), from.y + r * std::sin(a)};

  engine::GameObject* drop = waterPool->getPoolObjectGame();
  if (!drop) return;
  drop->SetPosition({spawn.x, spawn.y, 0});
  // Drawn even when there is no sprite or colour to set, so each poured drop uses two random
  // numbers and later positions do not depend on colours. With three colours, 5 picks index 2;
  // beyond seven colours, the extra ones are not picked.
  const auto k = static_cast<std::size_t>(random_() % kDropColours);
  if (auto* sprite = drop->GetComponent<engine::SpriteRenderer>(); sprite && !listColor.empty()) {
    sprite->color = engine::Color::From(listColor[k % listColor.size()]);
  }
  // Activated only after it is placed and coloured, so a reused drop does not appear at its old
  // spot.
  drop->SetActive(true);

  // Adding 270 degrees turns the tap's x axis to its down: an unrotated tap pushes along (0, -1).
  const float b = (rotation + 270) * kDegToRad;
  dir = {std::cos(b), std::sin(b)};
  if (auto* body = drop->GetComponent<engine::Rigidbody>()) {
    // A reused drop starts from rest, like a fresh one.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    body->AddForce({dir.x * force, dir.y * force}, engine::ForceMode::Force);
  }
  // One entry per pour, so a reused drop is listed again.
  listCheck.emplace_back(drop);
}

// --- DangerZoneM3

void DangerZoneM3::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (entering.CompareTag(elements::kWaterTag)) {
    entering.SetActive(false);
  } else if (entering.CompareTag(elements::kWallTag)) {
    // The pot component must sit on the same object as the entering collider, as parents are not
    // searched.
    if (auto* pot = entering.GetComponent<CheckTriggerWater>()) pot->RaiseLose();
  }
}

// --- LiquidManager

void LiquidManager::OnStart() {
  if (!_material || !_liquidCamera) return;
  auto* target = _liquidCamera->gameObject().GetComponent<engine::CameraTarget>();
  // A target already on the camera is reused, so its other settings are kept.
  if (!target) target = &_liquidCamera->gameObject().AddComponent<engine::CameraTarget>();
  target->renderTexture = _material->liquidTexture;
  // Transparent where there are no drops, so only the drops reach the composite.
  target->clear = true;
  _liquidCamera->backgroundColor = {0, 0, 0, 0};
}

void LiquidManager::OnUpdate() {
  if (world().input().GetKeyDown("f4")) ren = true;
}

void LiquidManager::SetMaterialColor(engine::Color color) {
  if (_material) _material->color = color;
}

// --- LiquidGenarate

void LiquidGenarate::OnStart() {
  if (!_prefab) return;
  for (int i = 0; i < _numLiquid; ++i) {
    engine::GameObject& copy = world().Instantiate(*_prefab, &gameObject());
    copy.SetLocalPosition({0, 0, 0});
    // Activates the copy explicitly, so the template itself may be kept inactive.
    copy.SetActive(true);
  }
}

}  // namespace game
