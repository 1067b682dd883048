// The window's arithmetic, which needs no display: letterboxing and pointer conversion.

#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

struct LetterboxCase {
  const char* name;
  int drawableWidth, drawableHeight;
  SDL_Rect area;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, KeepsThePortraitAspectCentred) {
  const SDL_Rect area = LetterboxArea(GetParam().drawableWidth, GetParam().drawableHeight, 0.5625f);
  EXPECT_EQ(area.x, GetParam().area.x);
  EXPECT_EQ(area.y, GetParam().area.y);
  EXPECT_EQ(area.w, GetParam().area.w);
  EXPECT_EQ(area.h, GetParam().area.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Letterbox,
                         ::testing::Values(LetterboxCase{"Exact", 540, 960, {0, 0, 540, 960}},
                                           LetterboxCase{"Wide", 1920, 1080, {656, 0, 608, 1080}},
                                           LetterboxCase{"Tall", 540, 1200, {0, 120, 540, 960}},
                                           LetterboxCase{"Tiny", 0, 0, {0, 0, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPointer, BecomesGameScreenPixelsFromTheBottomLeft) {
  // A 1920 x 1080 window with a 608 x 1080 game area at x 656.
  const SDL_Rect area = LetterboxArea(1920, 1080, 0.5625f);
  EXPECT_EQ(WindowToGameScreen({656, 1080}, {1920, 1080}, {1920, 1080}, area), (Vec2{0, 0}));
  EXPECT_EQ(WindowToGameScreen({960, 0}, {1920, 1080}, {1920, 1080}, area), (Vec2{304, 1080}));
  // HiDPI: half as many window points as drawable pixels.
  EXPECT_EQ(WindowToGameScreen({480, 270}, {960, 540}, {1920, 1080}, area), (Vec2{304, 540}));
}

TEST(WindowDesktopPlacement, TheGameAreaInWindowSystemCoordinates) {
  // A 1920 x 1080 drawable at (100, 50) with its 608 x 1080 game area at x 656.
  const SDL_Rect area = LetterboxArea(1920, 1080, 0.5625f);
  const SDL_Rect same = GameAreaOnDesktop({100, 50}, {1920, 1080}, {1920, 1080}, area);
  EXPECT_EQ((std::array{same.x, same.y, same.w, same.h}), (std::array{756, 50, 608, 1080}));
  // HiDPI: half as many window points as drawable pixels.
  const SDL_Rect hidpi = GameAreaOnDesktop({100, 50}, {960, 540}, {1920, 1080}, area);
  EXPECT_EQ((std::array{hidpi.x, hidpi.y, hidpi.w, hidpi.h}), (std::array{428, 50, 304, 540}));
}

}  // namespace
}  // namespace engine
