#include "game/elements/check_raycast_cant_draw.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace game {

void CheckRaycastCantDraw::OnStart() {
  cir_ = gameObject().GetComponent<engine::CircleCollider>();
  rigid_ = gameObject().GetComponent<engine::Rigidbody>();
  tg_ = gameObject().GetComponent<engine::TargetJoint>();
}

void CheckRaycastCantDraw::OnTriggerEnter(engine::Collider& other) {
  list.emplace_back(&other);
}

void CheckRaycastCantDraw::OnTriggerLeave(engine::Collider& other) {
  // Dead references go too: a destroyed collider may never report its leave here.
  std::erase_if(list, [&](const engine::Ref<engine::Collider>& c) { return !c || c == &other; });
}

}  // namespace game
