/*
 * Shows the game's particle effects, reusing copies instead of making one per use. Init fills the
 * idle lists; a display call takes a copy out, or makes one when the list is empty, and the
 * matching hide call or the firework's own routine puts it back. Unpark copies never leave their
 * list and are chosen by whether they are playing. The win, target and completion effects are
 * fixed entries of listParticle, and draw effects are picked by the game's current style.
 */
#include "game/presentation/effect_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/level/game_controller.h"
#include "game/presentation/sound_manager.h"

namespace game {

EffectManager* EffectManager::Instance = nullptr;

namespace {

// Takes the first live entry out of an idle list; destroyed copies are dropped on the way.
template <typename T>
T* TakeFirst(std::vector<engine::Ref<T>>& list) {
  while (!list.empty()) {
    T* entry = list.front().get();
    // A copy leaves the list when it is handed out, so no second caller can get it until ReturnTo
    // puts it back.
    list.erase(list.begin());
    if (entry) return entry;
  }
  return nullptr;
}

// Puts a copy back unless it is already listed. Hiding the same effect twice would otherwise list
// it twice, and two later callers would share one copy.
template <typename T>
void ReturnTo(std::vector<engine::Ref<T>>& list, T& entry) {
  const bool listed = std::any_of(list.begin(), list.end(),
                                  [&](const engine::Ref<T>& idle) { return idle.get() == &entry; });
  if (!listed) list.emplace_back(&entry);
}

}  // namespace

void FireWorkController::PlayFireWork() {
  // Idle copies lie inactive, so the object is switched on before its routine starts.
  gameObject().SetActive(true);
  StartRoutine(Run());
}

engine::Routine FireWorkController::Run() {
  if (auto* particles = gameObject().GetComponent<engine::ParticleSystem>()) particles->Play();
  co_await engine::WaitSeconds{kSeconds};
  gameObject().SetActive(false);
  // The copy lists itself again once its time is up, so callers of FireWorkAt have nothing to hand
  // back. Without a manager it just stays inactive.
  if (EffectManager::Instance) ReturnTo(EffectManager::Instance->listFireWork, *this);
}

void EffectManager::OnCreated() {
  // A second manager stays unfilled and never becomes Instance; the test in OnDestroyed keeps its
  // removal from clearing the first one's pointer.
  if (Instance) return;
  Instance = this;
  Init();
}

void EffectManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void EffectManager::Init() {
  if (fireworkPrefab) {
    for (int i = 0; i < 4; ++i) {
      FireWorkController* firework = MakeFirework();
      firework->gameObject().SetActive(false);
      listFireWork.emplace_back(firework);
    }
  }
  for (int i = 0; i < 2; ++i) {
    // MakeCopy gives null for an unset template or one without particles, so the list may stay
    // shorter and the counter counts real copies only.
    if (engine::ParticleSystem* star = MakeCopy(starM4Prefab, transListStarM4Effect)) {
      star->gameObject().SetActive(false);
      // The star copies are kept in listBuildingSmokes, where DisplayStarM4Effect looks for them.
      listBuildingSmokes.emplace_back(star);
      ++starEffectsMade_;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (engine::ParticleSystem* buy = MakeCopy(fireWorkBuy, transListBuy)) {
      buy->gameObject().SetActive(false);
      listBuy.emplace_back(buy);
      ++buyEffectsMade_;
    }
  }
  // The celebration copy is left as made: whether it shows is the template's choice.
  if (engine::ParticleSystem* unpark = MakeCopy(fireWorkUnPark, transListUnPark)) {
    listUnPark.emplace_back(unpark);
  }
}

engine::GameObject& EffectManager::ParentOr(const engine::Ref<engine::GameObject>& parent) {
  return parent ? *parent : gameObject();
}

// Needs fireworkPrefab to be set, since it is used unchecked here; both callers test it first. A
// template without a controller gets one added to the copy.
FireWorkController* EffectManager::MakeFirework() {
  engine::GameObject& copy = world().Instantiate(*fireworkPrefab, &ParentOr(transListFireWork));
  ++fireworksMade_;
  auto* firework = copy.GetComponent<FireWorkController>();
  return firework ? firework : &copy.AddComponent<FireWorkController>();
}

engine::ParticleSystem* EffectManager::MakeCopy(const engine::Ref<engine::GameObject>& prefab,
                                                const engine::Ref<engine::GameObject>& parent) {
  if (!prefab) return nullptr;
  engine::GameObject& copy = world().Instantiate(*prefab, &ParentOr(parent));
  auto* particles = copy.GetComponent<engine::ParticleSystem>();
  if (!particles) {
    engine::log::Warn("effect template '{}' has no particle system", prefab->name());
    // The useless copy is removed from the world; particles is null at this point, so the caller
    // gets null.
    world().DestroyImmediate(copy);
  }
  return particles;
}

void EffectManager::FireWorkAt(engine::Vec2 pos) {
  if (!fireworkPrefab && listFireWork.empty()) return;
  FireWorkController* firework = TakeFirst(listFireWork);
  if (!firework) {
    // The list may have held only destroyed copies, which TakeFirst drops before giving null, so
    // the template has to be tested again.
    if (!fireworkPrefab) return;
    firework = MakeFirework();
  }
  firework->gameObject().SetPosition({pos.x, pos.y, 0});
  firework->PlayFireWork();
}

// Returns null when no copy is idle and none can be made. The caller keeps the effect until it
// passes it to HideBuildingSmoke or HideBuildingSmokeWhenDone; until then it is in no idle list.
engine::ParticleSystem* EffectManager::DisplayStarM4Effect(engine::GameObject& at) {
  engine::ParticleSystem* effect = TakeFirst(listBuildingSmokes);
  if (!effect) {
    effect = MakeCopy(starM4Prefab, transListStarM4Effect);
    if (!effect) return nullptr;
    ++starEffectsMade_;
    effect->gameObject().SetRotation(0);
  }
  effect->gameObject().SetPosition(at.position());
  effect->gameObject().SetActive(true);
  return effect;
}

void EffectManager::HideBuildingSmoke(engine::ParticleSystem& effect) {
  effect.gameObject().SetActive(false);
  ReturnTo(listBuildingSmokes, effect);
}

void EffectManager::HideBuildingSmokeWhenDone(engine::ParticleSystem& effect) {
  StartRoutine(DoHideWhenDone(engine::Ref<engine::ParticleSystem>(&effect)));
}

// Holds a Ref because the effect may be destroyed during the wait. The loop also ends when
// something else switches the object off, and the duplicate test in ReturnTo then keeps a single
// entry.
engine::Routine EffectManager::DoHideWhenDone(engine::Ref<engine::ParticleSystem> effect) {
  while (effect && effect->isAlive() && effect->gameObject().activeSelf()) {
    co_await engine::NextFrame{};
  }
  if (effect) HideBuildingSmoke(*effect);
}

// The effect is switched on wherever it stands; placing it, and handing it back through
// HideFireworkbuy, is left to the caller.
engine::ParticleSystem* EffectManager::DisplayFireworkbuy() {
  engine::ParticleSystem* effect = TakeFirst(listBuy);
  if (!effect) {
    effect = MakeCopy(fireWorkBuy, transListBuy);
    if (!effect) return nullptr;
    ++buyEffectsMade_;
  }
  effect->gameObject().SetActive(true);
  return effect;
}

void EffectManager::HideFireworkbuy(engine::ParticleSystem& effect) {
  effect.gameObject().SetActive(false);
  ReturnTo(listBuy, effect);
}

void EffectManager::DisplayFireworkUnpark(engine::GameObject& at) {
  engine::ParticleSystem* effect = nullptr;
  // A copy is free when it isn't playing. If the one made in Init is still running at the next
  // call, a second is made and added, and the list then holds two for later calls.
  for (const auto& entry : listUnPark) {
    if (entry && !entry->isPlaying()) {
      effect = entry.get();
      break;
    }
  }
  if (!effect) {
    effect = MakeCopy(fireWorkUnPark, transListUnPark);
    if (!effect) return;
    effect->gameObject().SetActive(true);
    listUnPark.emplace_back(effect);
  }
  effect->gameObject().SetPosition(at.position());
  effect->Play();
}

engine::ParticleSystem* EffectManager::Fixed(std::size_t index, const char* what) {
  engine::ParticleSystem* effect =
      index < listParticle.size() ? listParticle[index].get() : nullptr;
  // Once per entry: a scene without the art would otherwise log at every win.
  if (!effect && index < warned_.size() && !warned_[index]) {
    warned_[index] = true;
    engine::log::Warn("EffectManager: no {} effect (listParticle[{}])", what, index);
  }
  return effect;
}

void EffectManager::PlayWinGameFireWork() {
  if (engine::ParticleSystem* effect = Fixed(0, "win firework")) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
}

void EffectManager::HideWinGameFireWork() {
  if (engine::ParticleSystem* effect = Fixed(0, "win firework")) {
    effect->gameObject().SetActive(false);
  }
}

void EffectManager::HideWinGameEffect() {
  engine::ParticleSystem* effect = Fixed(0, "win firework");
  // Only stops the particles and leaves the object active, while HideWinGameFireWork switches the
  // object off.
  if (effect && effect->isPlaying()) effect->Stop();
}

void EffectManager::HideTargetEffect() {
  engine::ParticleSystem* effect = Fixed(1, "target");
  if (effect && effect->isPlaying()) {
    effect->Stop();
    effect->Clear();
  }
}

void EffectManager::DisplayCompleteTut() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::firework, 0.3f);
  if (engine::ParticleSystem* effect = Fixed(2, "level complete")) effect->Play();
}

void EffectManager::HideCompleteTut() {
  engine::ParticleSystem* effect = Fixed(2, "level complete");
  if (effect && effect->isPlaying()) {
    effect->Stop();
    effect->Clear();
  }
}

void EffectManager::DisplayDrawEffect(engine::Vec2 pos) {
  // Counts every request, including those for which no effect is found.
  ++drawEffectCount_;
  // Without a game controller the first style is used.
  const int style = GameController::Instance ? GameController::Instance->currentEffect : 0;
  engine::ParticleSystem* effect =
      style >= 0 && static_cast<std::size_t>(style) < listEffectDraws.size()
          ? listEffectDraws[style].get()
          : nullptr;
  if (!effect) {
    // Stay quiet when no draw effects are set up at all (tests, bare scenes).
    if (!listEffectDraws.empty()) engine::log::Warn("EffectManager: no draw effect {}", style);
    return;
  }
  effect->gameObject().SetPosition({pos.x, pos.y, 0});
  effect->Play();
}

}  // namespace game
