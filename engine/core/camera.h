#pragma once
// Orthographic camera: `orthographicSize` is half the visible height in world units; the
// visible width follows the screen's aspect. The camera looks at its object's position.
// The main camera is the first live one tagged "MainCamera".

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace engine {

// What an orthographic camera shows on a frame of a given size: the mapping between the
// frame's pixels (origin bottom-left, y up) and world points. A camera's view is its own
// position, size and the world's screen; other views answer "where would this point be on a
// frame of that size".
struct CameraView {
  Vec2 centre;
  float orthographicSize = 5;  // half the visible height, world units
  Vec2 frameSize{1, 1};        // pixels

  Vec2 ScreenToWorld(Vec2 screenPixels) const;
  Vec2 WorldToScreen(Vec2 world) const;
};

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
  CameraView view() const;
  Vec2 ScreenToWorld(Vec2 screenPixels) const { return view().ScreenToWorld(screenPixels); }
  Vec2 WorldToScreen(Vec2 world) const { return view().WorldToScreen(world); }
};

}  // namespace engine
