#pragma once
// Pulls a point of its object's dynamic body towards a world target with at most `maxForce`,
// springy at `frequency` Hz with `dampingRatio`. A solid collider on the body still collides on
// the way, so the body slides along walls instead of passing through them.

#include "engine/core/component.h"
#include "engine/core/schema.h"

class b2MouseJoint;

namespace engine {

class PhysicsWorld;

class TargetJoint final : public Component {
  ENGINE_COMPONENT(TargetJoint)
 public:
  static void Describe(TypeBuilder<TargetJoint>& type);

  Vec2 target() const { return target_; }
  // World point; may be set every frame.
  void SetTarget(Vec2 target);
  // Point on the body (object-local) that is pulled.
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  float maxForce() const { return maxForce_; }
  void SetMaxForce(float force);
  float frequency() const { return frequency_; }
  void SetFrequency(float hertz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float ratio);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;

  void PreStep();
  void DestroyJoint();

  Vec2 anchor_;
  Vec2 target_;
  // When set, the target starts at the anchor's world position.
  bool autoConfigureTarget_ = true;
  float maxForce_ = 1000;
  float frequency_ = 5;
  float dampingRatio_ = 1;

  PhysicsWorld* physics_ = nullptr;
  b2MouseJoint* joint_ = nullptr;
};

}  // namespace engine
