/*
 * Keeps a Box2D body for an enabled component and carries data between it and the game object.
 * OnEnabled builds the body from the stored fields and takes over the colliders nearest to it;
 * OnDisabled destroys it and lets them find another. Around each step PhysicsWorld calls PreStep,
 * PostStep and WriteBack, and seenRevision_ tells moves by game code from the body's own writes.
 * Changes to shapes, type or mass settings go through RefreshMass. Angles are degrees here and
 * radians in Box2D.
 */
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

// Box2D asserts a body's damping is not negative (and a negative one would speed bodies up): a
// drag below zero, from a file or game code, is no drag.
float Damping(float drag) {
  // The comparison is false for NaN as well, which therefore also becomes 0.
  return drag > 0 ? drag : 0.f;
}

b2BodyType ToBox2d(RigidbodyType type) {
  switch (type) {
    case RigidbodyType::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType::Static:
      return b2_staticBody;
    case RigidbodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}  // namespace

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
  // Fields bind straight to the members, without the setters; OnEnabled copies the values into the
  // body.
  type.Field("bodyType", &Rigidbody::bodyType_)
      .Field("mass", &Rigidbody::mass_)
      .Field("useAutoMass", &Rigidbody::useAutoMass_)
      .Field("autoCenterOfMass", &Rigidbody::autoCenterOfMass_)
      .Field("centerOfMass", &Rigidbody::centerOfMass_)
      .Field("gravityScale", &Rigidbody::gravityScale_)
      .Field("velocity", &Rigidbody::velocity_)
      .Field("angularVelocity", &Rigidbody::angularVelocity_)
      .Field("freezeRotation", &Rigidbody::freezeRotation_)
      .Field("linearDrag", &Rigidbody::linearDrag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("SetMass", &Rigidbody::SetMass)
      .Method("SetUseAutoMass", &Rigidbody::SetUseAutoMass)
      .Method("SetGravityScale", &Rigidbody::SetGravityScale)
      .Method("SetFreezeRotation", &Rigidbody::SetFreezeRotation);
}

void Rigidbody::OnEnabled() {
  physics_ = &PhysicsWorld::Of(world());
  GameObject& object = gameObject();
  b2BodyDef def;
  def.type = ToBox2d(bodyType_);
  const Vec2 position = object.position().xy();
  def.position = {position.x, position.y};
  def.angle = object.rotation() * kDegToRad;
  // These are starting values. SetVelocity writes to the body alone while there is one, so
  // enabling again starts from the stored velocity.
  def.linearVelocity = {velocity_.x, velocity_.y};
  def.angularVelocity = angularVelocity_ * kDegToRad;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.linearDamping = Damping(linearDrag_);
  def.angularDamping = Damping(angularDrag_);
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = physics_->b2_->CreateBody(&def);
  // The pose was just taken from the object, so the first PreStep has no move to apply.
  seenRevision_ = object.transformRevision();
  depth_ = 0;
  // Counts the ancestors that have a Rigidbody: a hand below an arm below a torso, all with one,
  // gets 2. PhysicsStep writes back in rising depth.
  for (const GameObject* up = object.parent(); up; up = up->parent()) {
    if (up->GetComponent<Rigidbody>()) ++depth_;
  }
  physics_->AddBody(*this);
  // Colliders of this object and below whose nearest body is now this one move onto it.
  for (Collider* collider : object.GetComponentsInChildren<Collider>()) {
    // A collider below a nearer Rigidbody belongs to that one and is left alone.
    if (!collider->isActiveAndEnabled() || collider->FindRigidbody() != this) continue;
    if (collider->rigidbody_ == this) continue;
    collider->Detach(false);
    collider->Attach();
  }
  RefreshMass();
}

void Rigidbody::OnDisabled() {
  if (!body_) return;
  // The list is taken over first, because attaching the colliders elsewhere must not disturb this
  // loop.
  std::vector<Collider*> colliders = std::move(colliders_);
  colliders_.clear();
  physics_->RemoveBody(*this);
  // This also destroys the fixtures and ends their contacts, so the pointers in the colliders are
  // cleared before any of them attaches again.
  physics_->b2_->DestroyBody(body_);
  body_ = nullptr;
  for (Collider* collider : colliders) {
    collider->body_ = nullptr;
    collider->rigidbody_ = nullptr;
    collider->fixtures_.clear();
  }
  // Colliders that stay live join the next body up, or become static; their pairs are kept.
  for (Collider* collider : colliders) {
    if (collider->IsAlive() && collider->isActiveAndEnabled()) collider->Attach();
  }
}

void Rigidbody::SetBodyType(RigidbodyType type) {
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToBox2d(type));
  // Box2D's SetType recomputes the mass from the fixtures, which drops a fixed mass or centre;
  // this puts them back.
  RefreshMass();
  body_->SetAwake(true);
}

float Rigidbody::autoMass() const {
  float total = 0;
  for (const Collider* collider : colliders_) {
    for (const b2Fixture* fixture : collider->fixtures_) {
      b2MassData data;
      fixture->GetMassData(&data);
      total += data.mass;
    }
  }
  return total;
}

float Rigidbody::mass() const {
  return useAutoMass_ ? autoMass() : mass_;
}

void Rigidbody::SetMass(float mass) {
  // With an automatic mass the value is only kept, and takes effect once SetUseAutoMass(false) is
  // called.
  mass_ = mass;
  RefreshMass();
}

void Rigidbody::SetUseAutoMass(bool automatic) {
  useAutoMass_ = automatic;
  RefreshMass();
}

Vec2 Rigidbody::centerOfMass() const {
  if (body_ && body_->GetType() == b2_dynamicBody) {
    const b2Vec2 c = body_->GetLocalCenter();
    return {c.x, c.y};
  }
  if (!autoCenterOfMass_) return centerOfMass_;
  // Box2D keeps no centre for other kinds of body; work out where it would be.
  float mass = 0;
  b2Vec2 sum(0, 0);
  for (const Collider* collider : colliders_) {
    for (const b2Fixture* fixture : collider->fixtures_) {
      b2MassData data;
      fixture->GetMassData(&data);
      mass += data.mass;
      // The mean is weighted by mass: 1 kg at x = 0 and 3 kg at x = 4 give (0 + 12) / 4 = 3.
      // Without any mass the result is the origin.
      sum += data.mass * data.center;
    }
  }
  return mass > 0 ? Vec2{sum.x / mass, sum.y / mass} : Vec2{};
}

void Rigidbody::SetCenterOfMass(Vec2 local) {
  centerOfMass_ = local;
  autoCenterOfMass_ = false;
  RefreshMass();
}

void Rigidbody::ResetCenterOfMass() {
  autoCenterOfMass_ = true;
  RefreshMass();
}

Vec2 Rigidbody::worldCenterOfMass() const {
  if (!body_) return gameObject().TransformPoint(centerOfMass_);
  const b2Vec2 c = body_->GetWorldCenter();
  return {c.x, c.y};
}

float Rigidbody::inertia() const {
  if (!body_) return 0;
  const b2Vec2 c = body_->GetLocalCenter();
  // GetInertia is about the body's origin, so the share of the offset centre is taken off: 20 with
  // mass 2 and a centre 3 away leaves 20 - 2 * 9 = 2.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

void Rigidbody::RefreshMass() {
  if (!body_) return;
  body_->SetFixedRotation(freezeRotation_);
  if (body_->GetType() != b2_dynamicBody) return;
  // Starts again from the fixtures, so that repeated calls do not scale a mass that was already
  // adjusted.
  body_->ResetMassData();
  b2MassData data;
  body_->GetMassData(&data);
  bool hasShapes = false;
  for (const Collider* collider : colliders_) hasShapes |= !collider->fixtures_.empty();
  // Box2D gives a shapeless body a unit mass; an automatic mass of nothing is zero here.
  const float computed = hasShapes ? data.mass : 0.f;
  // The inertia is moved to the centre, scaled with the mass and moved back. Mass 2, centre 1 away
  // and I = 5 leave 3; a target of 4 doubles that to 6, and back at the origin it is 6 + 4 * 1 =
  // 10.
  float inertia = data.I - data.mass * b2Dot(data.center, data.center);
  float target = useAutoMass_ ? computed : mass_;
  // A dynamic body needs a positive mass. The negated test catches NaN too.
  if (!(target > 0)) target = useAutoMass_ ? 1.f : 1e-4f;
  if (data.mass > 0) inertia *= target / data.mass;
  data.mass = target;
  if (!autoCenterOfMass_) data.center = {centerOfMass_.x, centerOfMass_.y};
  data.I = inertia + data.mass * b2Dot(data.center, data.center);
  // Box2D takes the inertia about the origin and asserts what is left about the centre is
  // positive; a shapeless body (or rounding far from the origin) gets none: it does not turn.
  if (!(data.I - data.mass * b2Dot(data.center, data.center) > 0)) data.I = 0;
  body_->SetMassData(&data);
}

void Rigidbody::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

Vec2 Rigidbody::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vec2 velocity) {
  if (body_) {
    body_->SetLinearVelocity({velocity.x, velocity.y});
  } else {
    velocity_ = velocity;
  }
}

float Rigidbody::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  if (body_) {
    body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
  } else {
    angularVelocity_ = degreesPerSecond;
  }
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  RefreshMass();
}

void Rigidbody::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (body_) body_->SetLinearDamping(Damping(drag));
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(Damping(drag));
}

Vec2 Rigidbody::position() const {
  if (!body_) return gameObject().position().xy();
  // This is the body's pose; an object moved by game code shows up here only after the next
  // PreStep.
  const b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Rigidbody::rotation() const {
  return body_ ? NormalizeDegrees(body_->GetAngle() * kRadToDeg) : gameObject().rotation();
}

void Rigidbody::MovePosition(Vec2 position) {
  // Only noted here, so of several calls before a step the last one counts.
  moveTarget_ = position;
  moving_ = true;
}

void Rigidbody::MoveRotation(float degrees) {
  rotateTarget_ = degrees;
  rotating_ = true;
}

void Rigidbody::AddForce(Vec2 force, ForceMode mode) {
  // Without a body the push is dropped, not stored. With mass 2, an impulse of 10 changes the
  // velocity by 5 at once, while a force of 10 over a step of 0.02 s changes it by 0.1.
  if (!body_) return;
  if (mode == ForceMode::Impulse) {
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  } else {
    body_->ApplyForceToCenter({force.x, force.y}, true);
  }
}

void Rigidbody::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse) {
    body_->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
  } else {
    // A push that does not pass through the centre of mass also turns the body.
    body_->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
  }
}

void Rigidbody::AddTorque(float torque, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse) {
    body_->ApplyAngularImpulse(torque, true);
  } else {
    body_->ApplyTorque(torque, true);
  }
}

bool Rigidbody::IsSleeping() const {
  return body_ && !body_->IsAwake();
}

void Rigidbody::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody::PreStep(float step) {
  const GameObject& object = gameObject();
  // This comes before the requested moves, so that they start from the pose the object was moved
  // to.
  if (object.transformRevision() != seenRevision_) {
    seenRevision_ = object.transformRevision();
    const Vec2 p = object.position().xy();
    body_->SetTransform({p.x, p.y}, object.rotation() * kDegToRad);
    body_->SetAwake(true);
  }
  if (moving_) {
    const b2Vec2 from = body_->GetPosition();
    carriedVelocity_ = body_->GetLinearVelocity();
    // The velocity is chosen to arrive in exactly one step: from 1 to 1.5 in 0.02 s takes 25.
    // Moving by velocity lets Box2D push what is in the way, which a teleport would not.
    body_->SetLinearVelocity({(moveTarget_.x - from.x) / step, (moveTarget_.y - from.y) / step});
    body_->SetAwake(true);
  }
  if (rotating_) {
    carriedAngularVelocity_ = body_->GetAngularVelocity();
    float turn = NormalizeDegrees(rotateTarget_ - body_->GetAngle() * kRadToDeg);
    // Takes the shorter way round: going from 10 to 350 degrees is a turn of -20, not 340.
    if (turn > 180) turn -= 360;
    body_->SetAngularVelocity(turn * kDegToRad / step);
    body_->SetAwake(true);
  }
}

void Rigidbody::PostStep() {
  // A move lasts one step; the body then carries on as it did before.
  if (moving_) {
    moving_ = false;
    body_->SetLinearVelocity(carriedVelocity_);
  }
  if (rotating_) {
    rotating_ = false;
    body_->SetAngularVelocity(carriedAngularVelocity_);
  }
}

void Rigidbody::WriteBack() {
  if (body_->GetType() == b2_staticBody || !body_->IsAwake()) {
    seenRevision_ = gameObject().transformRevision();
    return;
  }
  GameObject& object = gameObject();
  const b2Vec2 p = body_->GetPosition();
  // Physics is flat, so the object keeps its own z.
  object.SetPosition(Vec3(p.x, p.y, object.position().z));
  object.SetRotation(body_->GetAngle() * kRadToDeg);
  // Read after both writes, or the next PreStep would take them for a move by game code.
  seenRevision_ = object.transformRevision();
}

}  // namespace engine
