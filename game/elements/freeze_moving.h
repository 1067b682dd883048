#pragma once
// The marker every finished stroke carries, and the flag that says a stroke is being drawn.

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/rigidbody.h"

namespace game {

class FreezeMoving : public engine::Component {
  ENGINE_COMPONENT(FreezeMoving)
 public:
  // True from a stroke's start to its end.
  static bool freeze;

  static void Describe(engine::TypeBuilder<FreezeMoving>&) {}

  void OnStart() override;

  engine::Rigidbody* body() const { return rigiThis_.get(); }

 private:
  engine::Ref<engine::Rigidbody> rigiThis_;
  engine::Ref<engine::GameObject> drawingManager_;
};

}  // namespace game
