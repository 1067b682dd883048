/*
 * Moves bodies in three ways: a jump on trigger entry, a stepped path between stops, and a
 * velocity set anew each physics step. The two continuous movers fetch their rigidbody at start
 * and do their work in the fixed update.
 */
#include "game/elements/movers.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

// The object to move is the one holding the rigidbody, which may not be the collider's own; moving
// only the collider's object would leave the body behind.
engine::GameObject& BodyObject(engine::Collider& collider) {
  engine::Rigidbody* body = collider.attachedRigidbody();
  return body ? body->gameObject() : collider.gameObject();
}

}  // namespace

void Teleport::OnTriggerEnter(engine::Collider& other) {
  if (!endPos) return;
  engine::GameObject& body = BodyObject(other);
  const engine::Vec3 here = gameObject().position();
  const engine::Vec3 exit = endPos->position();
  if (carrier) {
    carrier->SetPosition(here);
    // Setting the entrance first makes the carrier's last jump run from here to the exit, wherever
    // it stood before.
    carrier->SetPosition(exit);
  }
  // The body stays under its own parent rather than joining the carrier and the top level, so
  // the level's working copy still owns it and clears it at the next start.
  const engine::Vec3 at = body.position();
  // With the teleporter at x 2 and the exit at x 10, a body entering at 1.5 comes out at 9.5. Its
  // own z is kept.
  body.SetPosition({exit.x + (at.x - here.x), exit.y + (at.y - here.y), at.z});
}

void MoveablePad::OnStart() {
  rb.Reset(gameObject().GetComponent<engine::Rigidbody>());
  wps.clear();
  if (!waypoint) return;
  for (const auto& child : waypoint->children()) wps.push_back(child->localPosition().xy());
}

void MoveablePad::OnFixedUpdate() {
  if (!rb || wps.empty()) return;
  const engine::Vec2 at = rb->position();
  const engine::Vec2 target = wps[static_cast<std::size_t>(count) % wps.size()];
  const float distance = engine::Distance(at, target);
  if (distance > kArriveDistance) {
    // A stop within one step is hit exactly, so the pad cannot overshoot. Otherwise, at speed 0.05
    // and distance 0.2, it covers a quarter of the way.
    const engine::Vec2 step = distance <= speed ? target : at + (target - at) * (speed / distance);
    rb->MovePosition(step);
    return;
  }
  // Waiting time builds up only on steps that begin within the arrival distance.
  time += world().time().fixedDeltaTime;
  if (time >= delay) {
    count = (count + 1) % static_cast<int>(wps.size());
    time = 0;
  }
}

void DrawObjectM4::SetUp(engine::Vec2 direction, float strength) {
  dir = direction;
  force = strength;
  // A zero direction switches the drive off, leaving the body to the physics.
  move = dir.x != 0 || dir.y != 0;
}

void DrawObjectM4::OnStart() {
  _rigid.Reset(gameObject().GetComponent<engine::Rigidbody>());
}

void DrawObjectM4::OnFixedUpdate() {
  if (!move) return;
  if (!_rigid) _rigid.Reset(gameObject().GetComponent<engine::Rigidbody>());
  if (_rigid) _rigid->SetVelocity(dir);
}

}  // namespace game
