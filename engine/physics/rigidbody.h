#pragma once
// A body of the physics world on its object. The body takes its object's world position and
// rotation when made and whenever game code (or a moved parent) sets them; after each step its
// pose is written back as the object's world pose (z and scale are left alone). A Rigidbody
// under another one is written after it, so nested bodies end where their own body put them.
//
// Mass: with useAutoMass the mass is the colliders' area x density (read it with mass());
// otherwise the set mass, the rotational inertia scaled to match. The centre of mass is the
// colliders' unless set with SetCenterOfMass (body-local, world units). Angles are degrees.
//
// The `velocity` and `angularVelocity` fields are what the body starts with each time it is made
// (enabled, or its object activated): a pooled object taken out again starts from them, not from
// what it did when it was put away.

#include <box2d/b2_math.h>

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/physics_types.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;

class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  static void Describe(TypeBuilder<Rigidbody>& type);

  RigidbodyType bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType type);
  bool isKinematic() const { return bodyType_ == RigidbodyType::Kinematic; }

  // The mass in use: the automatic one while useAutoMass, else the set one.
  float mass() const;
  // Area x density of the colliders, whatever useAutoMass says.
  float autoMass() const;
  void SetMass(float mass);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool automatic);
  Vec2 centerOfMass() const;
  void SetCenterOfMass(Vec2 local);
  void ResetCenterOfMass();
  Vec2 worldCenterOfMass() const;
  // About the centre of mass.
  float inertia() const;

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  // The body's pose (as of the last step or teleport).
  Vec2 position() const;
  float rotation() const;
  // Moves the body to `position` over the next step (a kinematic pad's way of moving, so that
  // what it carries is pushed along).
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(float torque, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();

  const std::vector<Collider*>& attachedColliders() const { return colliders_; }
  b2Body* body() const { return body_; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Collider;
  friend class PhysicsWorld;

  void RefreshMass();
  void PreStep(float step);
  void PostStep();
  void WriteBack();

  RigidbodyType bodyType_ = RigidbodyType::Dynamic;
  float mass_ = 1;
  bool useAutoMass_ = false;
  bool autoCenterOfMass_ = true;
  Vec2 centerOfMass_;
  float gravityScale_ = 1;
  Vec2 velocity_;
  float angularVelocity_ = 0;
  bool freezeRotation_ = false;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;

  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;
  std::uint32_t seenRevision_ = 0;
  int depth_ = 0;  // Rigidbody ancestors, for write-back order
  bool moving_ = false;
  bool rotating_ = false;
  Vec2 moveTarget_;
  float rotateTarget_ = 0;
  b2Vec2 carriedVelocity_{0, 0};  // what the body did before a one-step move
  float carriedAngularVelocity_ = 0;
};

}  // namespace engine
