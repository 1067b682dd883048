/*
 * Physics callbacks filter by tag, then either finish at once or start a countdown routine that
 * finishes later; the opposite callback stops that routine. The trigger and "Un" checks hold
 * isCounting so that one countdown runs at a time, while CheckBlockCollision and CheckCollisionM2
 * let several run side by side. The helpers in elements do the shared work: writing the label,
 * waiting, and asking the loaded map to finish. CheckCollisionM2 and CheckLoseM2 raise designer
 * events instead, so they do not depend on the kind of map.
 */
#include "game/elements/contact_checks.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/elements/hazards.h"
#include "game/level/game_controller.h"
#include "game/level/game_ui.h"
#include "game/level/level_maps.h"

namespace game {

namespace elements {

void SetTimingLabel(const std::string& text) {
  if (GameUI::Instance) GameUI::Instance->SetTimingText(text);
}

engine::Routine CountDown(float seconds, std::function<void()> finish) {
  float remaining = seconds;
  // A value of 3 waits three times and then finishes. A fraction is kept and rounds the wait up:
  // 2.5 shows 2.5, 1.5 and 0.5, and also finishes after three waits.
  while (remaining > 0) {
    SetTimingLabel(fmt::format("{}", remaining));
    // Lowered before the log line, so the log reads one less than the label.
    remaining -= 1;
    engine::log::Diagnostic("Time: {}", remaining);
    co_await engine::WaitSeconds{1};
  }
  SetTimingLabel("0");
  finish();
}

bool FinishDrawLevelMap(std::optional<engine::Vec2> pos) {
  GameController* run = GameController::Instance;
  LevelMap* map = run && run->levelManager ? run->levelManager->selectedLevelMap.get() : nullptr;
  // A cast of null gives null, so a missing controller, level manager or map ends in the same
  // refusal as a map of another kind.
  auto* drawMap = dynamic_cast<DrawLevelMap*>(map);
  if (!drawMap) {
    // Only a RirevEz level can be won by these checks; elsewhere the level simply goes on.
    engine::log::Error("InvalidCastException: Specified cast is not valid ({} is not a {})",
                       map ? map->typeInfo().name : std::string("no level map"),
                       DrawLevelMap::StaticType().name);
    return false;
  }
  // Calling through the base type looks Finish up in LevelMap, so a Finish declared in
  // DrawLevelMap cannot hide either overload.
  LevelMap& base = *drawMap;
  if (pos) {
    base.Finish(*pos);
  } else {
    base.Finish();
  }
  return true;
}

}  // namespace elements

namespace {

bool IsIngame() {
  return GameController::Instance && GameController::Instance->isIngame;
}
// With no controller the level counts as not done, so the checks that ask this still work, while
// those asking IsIngame stay idle.
bool IsLevelDone() {
  return GameController::Instance && GameController::Instance->isLevelDone;
}
bool Carries(const engine::Collider& collider, const char* tag) {
  return collider.gameObject().CompareTag(tag);
}
engine::Vec2 BodyPosition(const engine::Collider& collider) {
  // The body's position comes first because a collider may sit on a different object from the body
  // it belongs to.
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->position();
  const engine::Vec3 p = collider.gameObject().position();
  return {p.x, p.y};
}

}  // namespace

// --- CheckTrigger

void CheckTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsIngame()) return;
  // Recorded before the tag test, so with drawBlock set an entering collider of another tag moves
  // pos too. With drawBlock clear, pos keeps the value the designer gave it.
  if (drawBlock) pos = BodyPosition(other);
  if (!Carries(other, elements::WatchedTag(drawBlock))) return;
  if (isTiming) {
    CheckTime();
  } else {
    elements::FinishDrawLevelMap(pos);
  }
}

void CheckTrigger::OnTriggerLeave(engine::Collider& other) {
  // One watched body leaving is enough to cancel; no count is kept of those still inside.
  if (!isCounting || !Carries(other, elements::WatchedTag(drawBlock))) return;
  isCounting = false;
  elements::SetTimingLabel("");
  StopAllRoutines();
}

void CheckTrigger::CheckTime() {
  // A second body entering does not restart the wait. The flag is cleared only by a leave, so
  // after a finished countdown a new one needs a leave first.
  if (isCounting) return;
  isCounting = true;
  StopAllRoutines();
  StartRoutine(DOCountDown());
}

engine::Routine CheckTrigger::DOCountDown() {
  // pos is read when the countdown ends, so an entry during the wait can still move the firework.
  return elements::CountDown(static_cast<float>(timeCountDown),
                             [this] { elements::FinishDrawLevelMap(pos); });
}

// --- CheckUnTrigger

void CheckUnTrigger::OnTriggerLeave(engine::Collider& other) {
  // The mirror of CheckTrigger: leaving starts the wait and entering cancels it.
  if (!IsIngame() || !Carries(other, elements::WatchedTag(drawBlock))) return;
  if (isTiming) {
    CheckTime();
  } else {
    elements::FinishDrawLevelMap(std::nullopt);
  }
}

void CheckUnTrigger::OnTriggerEnter(engine::Collider& other) {
  // Cancelling does not ask whether play is on, so a running countdown can be stopped at any time.
  if (!isCounting || !Carries(other, elements::WatchedTag(drawBlock))) return;
  isCounting = false;
  elements::SetTimingLabel("");
  StopAllRoutines();
}

void CheckUnTrigger::CheckTime() {
  if (isCounting) return;
  isCounting = true;
  StopAllRoutines();
  StartRoutine(DOCountDown());
}

engine::Routine CheckUnTrigger::DOCountDown() {
  // No position is passed, which picks the Finish overload without a firework point.
  return elements::CountDown(static_cast<float>(timeCountDown),
                             [] { elements::FinishDrawLevelMap(std::nullopt); });
}

// --- CheckUnCollision

void CheckUnCollision::OnContactEnd(const engine::Contact& contact) {
  if (!IsIngame() || !Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  if (isTiming) {
    CheckTime();
  } else {
    elements::FinishDrawLevelMap(std::nullopt);
  }
}

// Touching again before the wait is over cancels it, so the bodies must stay apart for the whole
// countdown.
void CheckUnCollision::OnContactBegin(const engine::Contact& contact) {
  if (!isCounting || !Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  isCounting = false;
  elements::SetTimingLabel("");
  StopAllRoutines();
}

void CheckUnCollision::CheckTime() {
  if (isCounting) return;
  isCounting = true;
  StopAllRoutines();
  StartRoutine(DOCountDown());
}

engine::Routine CheckUnCollision::DOCountDown() {
  return elements::CountDown(static_cast<float>(timeCountDown),
                             [] { elements::FinishDrawLevelMap(std::nullopt); });
}

// --- CheckBlockCollision

void CheckBlockCollision::OnContactBegin(const engine::Contact& contact) {
  if (!Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  // The last reported point wins; a contact without points leaves the earlier pos in place.
  if (!contact.points.empty()) pos = contact.points.back().point;
  if (isTiming) {
    CheckTime();
  } else {
    elements::FinishDrawLevelMap(pos);
  }
}

void CheckBlockCollision::OnContactEnd(const engine::Contact& contact) {
  // There is no isCounting here, so isTiming alone decides whether there may be routines to stop.
  if (!isTiming || !Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  // Every running countdown stops; the label keeps what it last showed.
  StopAllRoutines();
}

void CheckBlockCollision::CheckTime() {
  StartRoutine(DOCountDown());
}

engine::Routine CheckBlockCollision::DOCountDown() {
  return elements::CountDown(static_cast<float>(timeCountDown),
                             [this] { elements::FinishDrawLevelMap(pos); });
}

// --- CheckCollisionM2

void CheckCollisionM2::OnContactBegin(const engine::Contact& contact) {
  if (IsLevelDone() || !Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  // The bomb goes off on the touch itself, before a timed win has begun to count, and only when
  // "Block" is the watched tag.
  if (!drawBlock && contact.otherObject) {
    if (auto* bomb = contact.otherObject->GetComponent<BombController>()) bomb->OnExplode();
  }
  if (isTiming) {
    CheckTime();
  } else {
    onWin.Invoke();
  }
}

void CheckCollisionM2::OnContactEnd(const engine::Contact& contact) {
  if (!isTiming || !Carries(*contact.otherCollider, elements::WatchedTag(drawBlock))) return;
  StopAllRoutines();
}

void CheckCollisionM2::CheckTime() {
  // Each new contact adds a countdown, and each one that reaches its end invokes onWin.
  StartRoutine(DOCountDown());
}

engine::Routine CheckCollisionM2::DOCountDown() {
  return elements::CountDown(static_cast<float>(timeCountDown), [this] { onWin.Invoke(); });
}

// --- CheckLoseM2

void CheckLoseM2::OnContactBegin(const engine::Contact& contact) {
  if (contact.otherObject) LoseOn(*contact.otherObject);
}

void CheckLoseM2::OnTriggerEnter(engine::Collider& other) {
  LoseOn(other.gameObject());
}

void CheckLoseM2::LoseOn(const engine::GameObject& other) {
  // Shared by solid contacts and triggers; once the level is done, a late touch can no longer lose
  // it.
  if (IsLevelDone() || !other.CompareTag(elements::kDangerZoneTag)) return;
  onLose.Invoke();
}

}  // namespace game
