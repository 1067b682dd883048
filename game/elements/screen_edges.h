#pragma once
// The camera fit for the screen's aspect ratio and the hazard frame just outside the fitted
// view: a body that leaves the screen enters a "DangerZone" trigger.

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/rect_transform.h"

namespace game {

// What the camera fit gives for an aspect ratio (width / height): the camera's half height in
// level units and the screen canvas's width-or-height match.
struct ScreenFit {
  float orthographicSize;
  float matchWidthOrHeight;
};
ScreenFit FitForAspect(float aspect);
// Where a pointer position of an input track made on a frame of `madeAt` pixels belongs on this
// run's screen: the world point it pointed at through the fitted camera of that frame, seen
// through the main camera now. Without a main camera the position scales with the screen.
engine::Vec2 TrackPointOnScreen(const engine::World& world, engine::Vec2 point,
                                engine::Vec2 madeAt);

class ColliderWithScreenSize : public engine::Component {
  ENGINE_COMPONENT(ColliderWithScreenSize)
 public:
  // Thickness of the edge areas (world units).
  float colDepth = 4;
  float zPosition = 0;
  // Kept for designers; the frame does not use it.
  int layerWall = 0;
  // The camera and canvas to fit; unset (as a level cannot reach the game scene), the main
  // camera and every canvas at the top of the scene (the screens' and the overlay's).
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
  // Builds the frame around the view the fit left.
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
