#pragma once
// The camera fit for the phone's aspect ratio and the hazard frame just outside the visible
// area: a body that leaves the screen enters a "DangerZone" trigger.

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/rect_transform.h"

namespace game {

// What the camera fit gives for an aspect ratio (width / height).
struct ScreenFit {
  float orthographicSize;
  float matchWidthOrHeight;
  const char* label;  // for the log line
};
ScreenFit FitForAspect(float aspect);

class ColliderWithScreenSize : public engine::Component {
  ENGINE_COMPONENT(ColliderWithScreenSize)
 public:
  // Thickness of the edge areas (world units).
  float colDepth = 4;
  float zPosition = 0;
  // Kept for designers; the frame does not use it.
  int layerWall = 0;
  engine::Ref<engine::Camera> camer;
  engine::Ref<engine::Canvas> screenCanvas;

  static void Describe(engine::TypeBuilder<ColliderWithScreenSize>& type) {
    type.Field("colDepth", &ColliderWithScreenSize::colDepth)
        .Field("zPosition", &ColliderWithScreenSize::zPosition)
        .Field("layerWall", &ColliderWithScreenSize::layerWall)
        .Field("camer", &ColliderWithScreenSize::camer)
        .Field("screenCanvas", &ColliderWithScreenSize::screenCanvas)
        .Method("MultiScreen", &ColliderWithScreenSize::MultiScreen);
  }

  void OnCreated() override { MultiScreen(); }
  void OnStart() override;
  // Sets the camera's size and the canvas matching from the screen's aspect ratio.
  void MultiScreen();

  engine::Vec2 halfScreenSize() const { return screenSize; }

 private:
  engine::Vec2 screenSize;
  engine::Ref<engine::GameObject> topCollider;
  engine::Ref<engine::GameObject> bottomCollider;
  engine::Ref<engine::GameObject> leftCollider;
  engine::Ref<engine::GameObject> rightCollider;
  engine::Vec3 cameraPos;
};

}  // namespace game
