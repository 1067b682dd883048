#pragma once
// Sits on the drawing pointer and keeps the colliders its trigger overlaps right now.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/target_joint.h"

namespace game {

class CheckRaycastCantDraw : public engine::Component {
  ENGINE_COMPONENT(CheckRaycastCantDraw)
 public:
  std::vector<engine::Ref<engine::Collider>> list;

  static void Describe(engine::TypeBuilder<CheckRaycastCantDraw>&) {}

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;

 private:
  engine::Ref<engine::CircleCollider> cir_;
  engine::Ref<engine::Rigidbody> rigid_;
  engine::Ref<engine::TargetJoint> tg_;
};

}  // namespace game
