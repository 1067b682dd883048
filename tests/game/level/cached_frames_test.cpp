// Shipped levels drawn on the software path with the frame cache, each frame checked against
// the same frame drawn in full: over a level's solution in every mode (the first level, and
// CandyRush's busiest, whose water is drawn through a render texture), with the level's start
// fade lifting, the camera nudged, the screen resized and the win panel opening.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/input_track.h"
#include "engine/render/renderer.h"
#include "game/elements/screen_edges.h"
#include "game/level/game_controller.h"
#include "game/shell/controller.h"
#include "tests/game/shell/screens_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/picture_difference.h"

namespace {

using game::GameMode;

constexpr int kMaxFrames = 900;
constexpr int kNudgeAt = 30;
constexpr int kResizeAt = 150;
constexpr int kFramesAfterEnding = 90;

struct LevelCase {
  GameMode mode;
  int level;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
  *out << game::ModeName(c.mode) << "/Level " << c.level;
}

class CachedFrames : public game_test::ShippedScene,
                     public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CachedFrames, AreTheFramesDrawnInFull) {
  const auto [mode, level] = GetParam();
  world->screen().SetSize(360, 640);
  auto& renderer = world->AddSystem<engine::Renderer>(*world);
  engine::Graphics& graphics = renderer.graphics();
  auto track = engine::InputTrack::Load(std::filesystem::path(PROJECT_SOURCE_DIR) /
                                        "assets/levels" / game::ModeName(mode) /
                                        ("Level " + std::to_string(level) + ".win.json"));
  track->SetPointerMapping([this](engine::Vec2 point, engine::Vec2 madeAt) {
    return game::TrackPointOnScreen(*world, point, madeAt);
  });
  world->input().SetSource(std::move(track));
  game::Controller::Instance->SetUpNew(level, mode);

  int reusedFrames = 0;
  int framesSinceEnding = -1;
  for (int frame = 0; frame < kMaxFrames && framesSinceEnding < kFramesAfterEnding; ++frame) {
    engine::Camera* camera = engine::Camera::Main(*world);
    ASSERT_NE(camera, nullptr);
    if (frame == kNudgeAt || frame == kNudgeAt + 3) {
      const float step = frame == kNudgeAt ? 0.25f : -0.25f;
      camera->gameObject().SetPosition(camera->gameObject().position() + engine::Vec3{step, 0, 0});
    }
    if (frame == kResizeAt) world->screen().SetSize(405, 720);
    driver->RunFrames(1);
    const std::vector<std::uint32_t> cached = test_support::FramePixels(graphics);
    if (graphics.callsRestored() > 0) ++reusedFrames;
    graphics.SetFrameReuse(false);
    renderer.Render();
    graphics.SetFrameReuse(true);
    ASSERT_EQ(test_support::FirstDifferentPixel(cached, test_support::FramePixels(graphics)), -1)
        << game::ModeName(mode) << " level " << level << " frame " << frame;
    if (framesSinceEnding >= 0 ||
        game::GameController::Instance->lastResult != game::LevelResult::None) {
      ++framesSinceEnding;
    }
  }
  EXPECT_GE(framesSinceEnding, 0) << "the solution ends the level";
  EXPECT_TRUE(Shown("Canvas/Win")) << "the win panel opened over the level";
  EXPECT_GT(reusedFrames, 100) << "most frames reuse the start of the last one";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CachedFrames,
                         ::testing::Values(LevelCase{GameMode::HitBadMan, 1},
                                           LevelCase{GameMode::CandyRush, 10},
                                           LevelCase{GameMode::RirevEz, 1},
                                           LevelCase{GameMode::HitTheStar, 1},
                                           LevelCase{GameMode::OpenTheBox, 1}),
                         [](const auto& info) {
                           return std::string(game::ModeName(info.param.mode)) + "Level" +
                                  std::to_string(info.param.level);
                         });

}  // namespace
