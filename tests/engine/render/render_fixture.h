#pragma once
// A small headless scene: 200 x 300 pixels, a main camera showing 3 world units of height
// (100 pixels per unit, world origin at pixel (100, 150)).

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine::testing {

class RenderScene : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 300;

  RenderScene() {
    world.screen().SetSize(kWidth, kHeight);
    renderer = &world.AddSystem<Renderer>(world);
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    camera = &cameraObject.AddComponent<Camera>();
    camera->orthographicSize = 1.5f;
    camera->backgroundColor = {0, 0, 0, 1};
  }

  void Draw() { HeadlessDriver(world).RunFrames(1); }
  Color32 Pixel(int x, int y) const { return renderer->PixelAt(x, y); }

  World world;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
};

// Channel-wise comparison with a tolerance for blending and antialiasing.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 6) {
  const auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
           << ") expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b)
           << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
