/*
 * Two ways to win by waiting. One component checks its object's rotation on each update while play
 * is on and lets the hold time run only while the object stays tipped; the other runs a routine
 * that can start once. Both end by handing the object's XY position to the level map as the place
 * of the win.
 */
#include "game/elements/collapse.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/elements/contact_checks.h"
#include "game/level/game_controller.h"

namespace game {

namespace {

engine::Vec2 Where(const engine::GameObject& object) {
  return object.position().xy();
}

}  // namespace

// Both bounds count as tipped: with angle 60, rotations 60 to 300 pass, while 30 and 330, the same
// lean to either side, do not.
bool CollapseObject::Tipped(float rotation, int angle) {
  return static_cast<float>(angle) <= rotation && rotation <= 360.f - static_cast<float>(angle);
}

void CollapseObject::OnStart() {
  _transform.Reset(&gameObject());
}

void CollapseObject::OnUpdate() {
  if (!GameController::Instance || !GameController::Instance->isIngame) return;
  if (!Tipped(gameObject().rotation(), angle)) {
    elements::SetTimingLabel("");
    // Standing up again refills the hold time, so separate short tips never add up to a win.
    time = timeCountDown;
    return;
  }
  // Adding 1 before truncating rounds a part second up: 2.4 left shows 3, and 0.4 shows 1.
  elements::SetTimingLabel(std::to_string(static_cast<int>(time + 1)));
  time -= world().time().deltaTime;
  if (time <= 0) {
    elements::SetTimingLabel("0");
    elements::FinishDrawLevelMap(Where(gameObject()));
  }
}

void CollapseObject::CountDown() {
  StartRoutine(DOCountDown());
}

engine::Routine CollapseObject::DOCountDown() {
  return elements::CountDown(timeCountDown,
                             [this] { elements::FinishDrawLevelMap(Where(gameObject())); });
}

void PlatformCollapse::CountDown() {
  // Nothing here clears isCounting again, so later calls do nothing.
  if (isCounting) return;
  isCounting = true;
  StopAllRoutines();
  StartRoutine(DoCountDown());
}

engine::Routine PlatformCollapse::DoCountDown() {
  timing = numberTiming;
  while (timing > 0) {
    elements::SetTimingLabel(std::to_string(timing));
    --timing;
    co_await engine::WaitSeconds{1};
  }
  // The remaining count and a zero: "00", unlike the single "0" of the other countdowns.
  elements::SetTimingLabel(std::to_string(timing) + "0");
  elements::FinishDrawLevelMap(Where(gameObject()));
}

}  // namespace game
