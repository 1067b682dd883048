#pragma once
// Value types of the physics layer: body kinds, force modes, surface material, bounds and the
// contact record handed to OnContactBegin / OnContactEnd.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// Points of a collider's shapes closer than this (metres) are one point; Box2D's linear slop.
constexpr float kShapeWeld = 0.005f;

enum class RigidbodyType { Dynamic, Kinematic, Static };
// Force: applied over the next step (N). Impulse: an instant change of momentum (N s).
enum class ForceMode { Force, Impulse };

// Surface properties of a collider. Where two colliders touch, friction is the geometric mean
// and bounciness the larger of the two.
struct PhysicsMaterial {
  float friction = 0.4f;
  float bounciness = 0;
  friend bool operator==(const PhysicsMaterial&, const PhysicsMaterial&) = default;
};

// World-space axis-aligned box.
struct Bounds {
  Vec2 min;
  Vec2 max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

struct ContactPoint {
  Vec2 point;   // world position
  Vec2 normal;  // unit, pointing from the receiving collider towards the other one
  float separation = 0;
};

// What a component is told about a contact that began or ended. The pointers are valid for the
// duration of the callback; the other side may be on its way out (check isActiveAndEnabled()).
struct Contact {
  Collider* collider = nullptr;         // the receiving side's collider
  Collider* otherCollider = nullptr;    // the collider touched
  GameObject* otherObject = nullptr;    // its object
  Rigidbody* otherRigidbody = nullptr;  // its body, null for a collider without one (static)
  // World contact points at the step the contact began; empty for an end.
  std::vector<ContactPoint> points;
};

template <>
struct FieldCodec<PhysicsMaterial> : FieldCodecBase<PhysicsMaterial> {
  static std::string KindName() { return "physicsMaterial"; }
  // {"friction": 0.4, "bounciness": 0}; a missing key keeps its default.
  static void Load(PhysicsMaterial& value, const Json& json, const FieldContext& context);
  static Json Dump(const PhysicsMaterial& value, const DumpContext&) {
    return Json{{"friction", value.friction}, {"bounciness", value.bounciness}};
  }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RigidbodyType, "Dynamic", "Kinematic", "Static");
ENGINE_ENUM_NAMES(engine::ForceMode, "Force", "Impulse");
