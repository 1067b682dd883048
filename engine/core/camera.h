#pragma once
// Orthographic camera: `orthographicSize` is half the visible height in world units; the
// visible width follows the screen's aspect. The camera looks at its object's position.
// The main camera is the first live one tagged "MainCamera".

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // Drawing order among cameras; lower draws first.
  float depth = 0;

  static void Describe(TypeBuilder<Camera>& type);
  // The first live camera tagged "MainCamera", or nullptr.
  static Camera* Main(const World& world);

  float aspect() const;
  Vec2 ScreenToWorld(Vec2 screenPixels) const;
  Vec2 WorldToScreen(Vec2 world) const;
};

}  // namespace engine
