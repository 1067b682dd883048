/*
 * Reads a surface material from JSON and enters the physics component types in the global type
 * registry.
 */
#include "engine/core/type_info.h"
#include "engine/physics/physics.h"

namespace engine {

void FieldCodec<PhysicsMaterial>::Load(PhysicsMaterial& value, const Json& json,
                                       const FieldContext& context) {
  if (!json.is_object())
    context.Fail("expected {\"friction\", \"bounciness\"}, got " + json.dump());
  // Keys that are absent leave their field untouched, so {"bounciness": 0.5} on a default material
  // gives friction 0.4 and bounciness 0.5.
  for (const auto& [key, item] : json.items()) {
    if (key == "friction") {
      FieldCodec<float>::Load(value.friction, item, context.At(key));
    } else if (key == "bounciness") {
      FieldCodec<float>::Load(value.bounciness, item, context.At(key));
    } else {
      context.At(key).Fail("unknown physics material key");
    }
  }
}

void RegisterPhysicsComponents() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Rigidbody>();
  registry.Add<CircleCollider>();
  registry.Add<BoxCollider>();
  registry.Add<PolygonCollider>();
  registry.Add<EdgeCollider>();
  registry.Add<TargetJoint>();
}

}  // namespace engine
