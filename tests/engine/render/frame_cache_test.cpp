// The frame cache's rules on a bare frame: each case's frames are drawn twice, once reusing
// what a frame shares with the last one and once drawing every call, and the two must match
// pixel for pixel after every frame (and at any read in the middle of one), while the cache
// restores just the calls the rules allow.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/picture_difference.h"

namespace engine {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 60;

struct Side {
  explicit Side(bool reuse) : graphics(kWidth, kHeight, PROJECT_SOURCE_DIR "/assets/art") {
    graphics.SetFrameReuse(reuse);
  }
  Graphics graphics;
  // Pixels read in the middle of frames.
  std::vector<Color32> reads;
};

void Backdrop(Graphics& g) {
  g.Clear({0.95f, 0.93f, 0.9f, 1});
}

void Square(Graphics& g, float x, float y, Color color = {0.9f, 0.3f, 0.3f, 0.8f}) {
  g.FillRect({x, y, 20, 20}, color);
}

void Quad(Graphics& g, SDL_Texture* texture, Vec2 centre, float half, float angle) {
  const float c = std::cos(angle) * half;
  const float s = std::sin(angle) * half;
  const Vec2 corners[4] = {centre + Vec2{-c + s, -s - c}, centre + Vec2{c + s, s - c},
                           centre + Vec2{c - s, s + c}, centre + Vec2{-c - s, -s + c}};
  g.DrawQuad(texture, corners, {1, 1, 1, 0.9f});
}

// Straight art is a copy, turned art is textured triangles.
void Ball(Graphics& g, Vec2 centre, float angle = 0) {
  Quad(g, g.SpriteTexture("objects/ball", 30, 30), centre, 15, angle);
}

// A texture whose pixels the caller rewrites every frame, drawn the same way each time.
void Streamed(Graphics& g, int frame) {
  SDL_Texture* texture = g.ScratchTexture("streamed", 4, 4);
  std::vector<std::uint32_t> pixels(16, 0xff000000u | static_cast<std::uint32_t>(frame * 40));
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 16);
  Quad(g, texture, {40, 30}, 10, 0);
}

struct ReuseCase {
  std::string name;
  std::function<void(Side&, int frame)> draw;
  // Calls each frame took from the snapshot.
  std::vector<std::size_t> restored;
  // The frame before which both sides change size (-1: never).
  int resizeBefore = -1;
};

void PrintTo(const ReuseCase& c, std::ostream* out) {
  *out << c.name;
}

class FrameReuse : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(FrameReuse, SamePixelsAsDrawingEverything) {
  const ReuseCase& c = GetParam();
  Side reused(true);
  Side full(false);
  for (int frame = 0; frame < static_cast<int>(c.restored.size()); ++frame) {
    for (Side* side : {&reused, &full}) {
      if (frame == c.resizeBefore) side->graphics.Resize(kWidth + 10, kHeight - 10);
      side->graphics.BeginFrame();
      c.draw(*side, frame);
      side->graphics.EndFrame();
    }
    EXPECT_EQ(test_support::FirstDifferentPixel(test_support::FramePixels(reused.graphics),
                                                test_support::FramePixels(full.graphics)),
              -1)
        << "frame " << frame;
    EXPECT_EQ(reused.graphics.callsRestored(), c.restored[frame]) << "frame " << frame;
    EXPECT_EQ(full.graphics.callsRestored(), 0u);
  }
  ASSERT_EQ(reused.reads.size(), full.reads.size());
  for (std::size_t i = 0; i < reused.reads.size(); ++i) {
    const Color32 a = reused.reads[i];
    const Color32 b = full.reads[i];
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << "read " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FrameReuse,
    ::testing::Values(
        // The first frame has nothing to compare with; the second finds every call the same
        // and keeps a snapshot; from the third on the whole frame is a copy.
        ReuseCase{"SameFramesComeFromTheSnapshot",
                  [](Side& s, int) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    Ball(s.graphics, {50, 30}, 0.4f);
                    Square(s.graphics, 40, 20);
                  },
                  {0, 0, 4, 4}},
        ReuseCase{"CallsAfterTheFirstChangeAreDrawn",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    Square(s.graphics, 10.f + frame * 3, 20);
                  },
                  {0, 0, 2, 2}},
        // A camera that moves shifts what it draws first.
        ReuseCase{"AnEarlyChangeRedrawsEverythingAfterIt",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    Square(s.graphics, frame < 2 ? 10.f : 12.f, 10);
                    Ball(s.graphics, {40, 30});
                  },
                  {0, 0, 0, 0, 3}},
        // A panel shown for one frame: the snapshot moves back to before it, then grows
        // again once the frames agree past it.
        ReuseCase{"APanelShownEarlyInTheOrder",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    if (frame == 2) Square(s.graphics, 5, 5, {0.2f, 0.4f, 0.8f, 1});
                    Square(s.graphics, 30, 30);
                  },
                  {0, 0, 0, 2, 2, 3}},
        ReuseCase{"ANewFrameSizeForgetsTheSnapshot",
                  [](Side& s, int) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    Square(s.graphics, 40, 20);
                  },
                  {0, 0, 3, 0, 0, 3},
                  3},
        ReuseCase{"AStreamedTextureCountsAsChanged",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    Streamed(s.graphics, frame);
                    Square(s.graphics, 50, 30);
                  },
                  {0, 0, 2, 2}},
        // Without a clear first, the picture after a call depends on what was there before.
        ReuseCase{"AFrameThatDoesNotClearReusesNothing",
                  [](Side& s, int) {
                    Ball(s.graphics, {20, 20});
                    Square(s.graphics, 40, 20);
                  },
                  {0, 0, 0, 0}},
        ReuseCase{"TheClipIsPartOfTheCall",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    const Rect clip{0, 0, frame < 2 ? 15.f : 25.f, 60};
                    s.graphics.SetClip(&clip);
                    Square(s.graphics, 5, 10);
                    s.graphics.SetClip(nullptr);
                    Ball(s.graphics, {40, 30});
                  },
                  {0, 0, 0, 0, 3}},
        // The square drawn after the read covers the ball: a read that missed the held-back
        // calls would see last frame's square.
        ReuseCase{"AReadInTheMiddleSeesTheCallsHeldBack",
                  [](Side& s, int) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {40, 30});
                    s.reads.push_back(s.graphics.PixelAt(40, 30));
                    Square(s.graphics, 30, 20, {0.1f, 0.1f, 0.1f, 1});
                  },
                  {0, 0, 2, 2}},
        ReuseCase{"AFrameShorterThanTheLast",
                  [](Side& s, int frame) {
                    Backdrop(s.graphics);
                    Ball(s.graphics, {20, 20});
                    if (frame < 2) Square(s.graphics, 40, 20);
                  },
                  {0, 0, 0, 2}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace engine
