/*
 * Springs an object's body towards a world point through a Box2D mouse joint that is built on
 * demand. OnEnabled only registers the component; PreStep creates the joint once there is an
 * active body, drops it when that body changes, and copies the stored settings into it. Setters
 * store their value first, so they work with or without a joint.
 */
#include "engine/physics/target_joint.h"

#include <box2d/box2d.h>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void TargetJoint::Describe(TypeBuilder<TargetJoint>& type) {
  type.Field("anchor", &TargetJoint::anchor_)
      .Field("target", &TargetJoint::target_)
      .Field("autoConfigureTarget", &TargetJoint::autoConfigureTarget_)
      .Field("maxForce", &TargetJoint::maxForce_)
      .Field("frequency", &TargetJoint::frequency_)
      .Field("dampingRatio", &TargetJoint::dampingRatio_);
}

void TargetJoint::OnEnabled() {
  physics_ = &PhysicsWorld::Of(world());
  // Runs on each enable, so a target set while disabled gives way to the anchor's current world
  // position.
  if (autoConfigureTarget_) target_ = gameObject().TransformPoint(anchor_);
  physics_->AddJoint(*this);
}

void TargetJoint::OnDisabled() {
  DestroyJoint();
  physics_->RemoveJoint(*this);
}

void TargetJoint::DestroyJoint() {
  if (joint_) physics_->b2_->DestroyJoint(joint_);
  joint_ = nullptr;
}

void TargetJoint::SetTarget(Vec2 target) {
  target_ = target;
  if (joint_) joint_->SetTarget({target.x, target.y});
}

void TargetJoint::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  // The held point is fixed when the joint is created, so a new anchor needs a new joint, which
  // the next PreStep builds.
  DestroyJoint();
}

void TargetJoint::SetMaxForce(float force) {
  maxForce_ = force;
  if (joint_) joint_->SetMaxForce(force);
}

void TargetJoint::SetFrequency(float hertz) {
  frequency_ = hertz;
}

void TargetJoint::SetDampingRatio(float ratio) {
  dampingRatio_ = ratio;
}

void TargetJoint::PreStep() {
  Rigidbody* rigidbody = gameObject().GetComponent<Rigidbody>();
  b2Body* body = rigidbody && rigidbody->isActiveAndEnabled() ? rigidbody->body() : nullptr;
  // A null body differs too, so a disabled or removed Rigidbody lets go of the joint here.
  if (joint_ && joint_->GetBodyB() != body) DestroyJoint();
  if (!body) return;
  if (!joint_) {
    b2MouseJointDef def;
    def.bodyA = physics_->ground();
    def.bodyB = body;
    // The joint holds the body at the point that is under its first target.
    const Vec2 anchor = gameObject().TransformPoint(anchor_);
    def.target = {anchor.x, anchor.y};
    def.maxForce = maxForce_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = static_cast<b2MouseJoint*>(physics_->b2_->CreateJoint(&def));
  }
  // Stiffness follows the body's current mass.
  float stiffness = 0, damping = 0;
  // With a static ground body, mass 1 at 5 Hz and ratio 1 gives stiffness (2 pi x 5)^2, about 987,
  // and damping about 62.8.
  b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, physics_->ground(), body);
  joint_->SetStiffness(stiffness);
  joint_->SetDamping(damping);
  joint_->SetMaxForce(maxForce_);
  joint_->SetTarget({target_.x, target_.y});
}

}  // namespace engine
