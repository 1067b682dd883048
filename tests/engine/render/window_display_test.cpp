// The window as a player sees it, under a virtual X server (CTest runs this program through
// xvfb-run): whatever the window's size, it shows the whole frame letterboxed, read back from
// the window's own renderer; F11 covers the display and gives the window back, the frame
// still whole.

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"

namespace engine {
namespace {

constexpr Color kQuarters[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

std::uint32_t Argb(Color c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.f + 0.5f); };
  return 0xff000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Lets the window settle after a change of size (the X server answers asynchronously).
void Settle() {
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

// Draws a frame of four coloured quarters at the game area's size and checks that the window
// shows each quarter where it belongs inside the area, and black bars around it.
void ExpectWholeFrameShown(Window& window, Graphics& graphics, const char* when) {
  Screen screen;
  window.FitScreen(screen);
  graphics.Resize(screen.width, screen.height);
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  graphics.BeginFrame();
  for (int q = 0; q < 4; ++q) {
    graphics.FillRect({(q % 2) * w / 2, (q / 2) * h / 2, w / 2, h / 2}, kQuarters[q]);
  }
  Window::ShownFrame shown;
  window.Present(graphics, &shown);
  ASSERT_FALSE(shown.pixels.empty()) << when;
  const SDL_Rect area = window.gameArea();
  const auto at = [&](int x, int y) { return shown.pixels[y * shown.width + x]; };
  for (int q = 0; q < 4; ++q) {
    // Frame quarters count from the bottom-left; the window's rows from the top.
    const int x = area.x + area.w * (1 + 2 * (q % 2)) / 4;
    const int y = area.y + area.h - area.h * (1 + 2 * (q / 2)) / 4;
    EXPECT_EQ(at(x, y), Argb(kQuarters[q])) << when << ": quarter " << q;
  }
  if (area.x > 0) {
    EXPECT_EQ(at(area.x / 2, shown.height / 2) & 0xffffffu, 0u) << when << ": bar";
  }
}

TEST(WindowOnADisplay, ShowsTheWholeFrameLetterboxedAtEverySize) {
  std::string why;
  auto window = Window::Open({"Inkfall window test", 540, 960, true, false}, &why);
  if (!window) GTEST_SKIP() << "no window: " << why;
  Graphics graphics(540, 960, PROJECT_SOURCE_DIR "/assets/art");
  Settle();
  ExpectWholeFrameShown(*window, graphics, "at its first size");
  SDL_SetWindowSize(window->sdl(), 900, 600);
  Settle();
  ExpectWholeFrameShown(*window, graphics, "resized wide");
  SDL_SetWindowSize(window->sdl(), 700, 1000);
  Settle();
  ExpectWholeFrameShown(*window, graphics, "resized tall");
}

// F11 as the player presses it: a key event through the window's own input.
void PressF11(WindowInput& input, Input& state) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&event);
  input.Poll(0, state);
  Settle();
}

TEST(WindowOnADisplay, F11CoversTheDisplayAndGivesTheWindowBackWithTheWholeFrameShown) {
  std::string why;
  auto window = Window::Open({"Inkfall window test", 540, 960, true, false}, &why);
  if (!window) GTEST_SKIP() << "no window: " << why;
  Graphics graphics(540, 960, PROJECT_SOURCE_DIR "/assets/art");
  WindowInput input(*window);
  Input state;
  Settle();
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();

  PressF11(input, state);
  EXPECT_TRUE(window->fullscreen());
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl(), &width, &height);
  EXPECT_EQ(width, display.w);
  EXPECT_EQ(height, display.h);
  ExpectWholeFrameShown(*window, graphics, "after F11");

  PressF11(input, state);
  EXPECT_FALSE(window->fullscreen());
  SDL_GetWindowSize(window->sdl(), &width, &height);
  EXPECT_EQ(width, 540);
  EXPECT_EQ(height, 960);
  ExpectWholeFrameShown(*window, graphics, "after F11 again");
}

}  // namespace
}  // namespace engine
