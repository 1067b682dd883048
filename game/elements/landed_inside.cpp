/*
 * Enter and leave events keep a list of the watched colliders touching the area, and each physics
 * step tests their centres until one lies inside.
 */
#include "game/elements/landed_inside.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "game/elements/contact_checks.h"
#include "game/level/game_controller.h"

namespace game {

void CheckLandedInside::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(elements::WatchedTag(drawBlock))) return;
  overlapping_.emplace_back(&other);
}

void CheckLandedInside::OnTriggerLeave(engine::Collider& other) {
  // Dead references are dropped along with the leaving collider. No tag check is needed, since an
  // unwatched collider matches no entry.
  std::erase_if(overlapping_, [&](const auto& ref) { return !ref || ref.get() == &other; });
}

void CheckLandedInside::OnFixedUpdate() {
  const GameController* run = GameController::Instance;
  if (won_ || overlapping_.empty() || (run && run->isLevelDone)) return;
  const auto* area = gameObject().GetComponent<engine::Collider>();
  if (!area) return;
  for (const auto& ref : overlapping_) {
    if (!ref) continue;
    const engine::Rigidbody* body = ref->attachedRigidbody();
    // A collider may sit off the middle of its body, so the body's position is preferred.
    const engine::Vec2 centre = body ? body->position() : ref->gameObject().position().xy();
    if (area->OverlapPoint(centre)) {
      won_ = true;
      onWin.Invoke();
      return;
    }
  }
}

}  // namespace game
