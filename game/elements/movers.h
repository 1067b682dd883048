#pragma once
// Movers: a teleporter, a pad that shuttles through its stops, and the constant-velocity drive
// some levels give to finished strokes.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/rigidbody.h"

namespace game {

// A body entering the area comes out at endPos plus its offset from the teleporter at entry,
// moving as before. The carrier travels the same way (designers hang the warp look on it).
class Teleport : public engine::Component {
  ENGINE_COMPONENT(Teleport)
 public:
  engine::Ref<engine::GameObject> endPos;
  engine::Ref<engine::GameObject> carrier;

  static void Describe(engine::TypeBuilder<Teleport>& type) {
    type.Field("endPos", &Teleport::endPos).Field("carrier", &Teleport::carrier);
  }

  void OnTriggerEnter(engine::Collider& other) override;
};

// Shuttles through the stops marked by the children of `waypoint`, in a loop, moving at most
// `speed` units per physics step and waiting `delay` seconds at each stop. The children's local
// positions are used as world positions, so keep the container at the origin.
class MoveablePad : public engine::Component {
  ENGINE_COMPONENT(MoveablePad)
 public:
  // Within this distance of a stop the pad counts as arrived.
  static constexpr float kArriveDistance = 0.02f;

  static void Describe(engine::TypeBuilder<MoveablePad>& type) {
    type.Field("waypoint", &MoveablePad::waypoint)
        .Field("speed", &MoveablePad::speed)
        .Field("delay", &MoveablePad::delay);
  }

  void OnStart() override;
  void OnFixedUpdate() override;

  int currentStop() const { return count; }
  const std::vector<engine::Vec2>& stops() const { return wps; }

 private:
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::GameObject> waypoint;
  std::vector<engine::Vec2> wps;
  float speed = 0.05f;
  float delay = 0.5f;
  int count = 0;
  float time = 0;
};

// Keeps a finished stroke at a constant velocity whatever hits it.
class DrawObjectM4 : public engine::Component {
  ENGINE_COMPONENT(DrawObjectM4)
 public:
  engine::Vec2 dir;
  // Kept for designers; the drive sets the velocity directly.
  float force = 0;
  bool move = false;

  static void Describe(engine::TypeBuilder<DrawObjectM4>& type) {
    type.Field("dir", &DrawObjectM4::dir)
        .Field("force", &DrawObjectM4::force)
        .Field("move", &DrawObjectM4::move);
  }

  // From the stroke drawing, for each finished stroke that is not kinematic.
  void SetUp(engine::Vec2 direction, float strength);
  void OnStart() override;
  void OnFixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> _rigid;  // NOLINT: designer name
};

}  // namespace game
