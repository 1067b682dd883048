// The window as a player sees it, under a virtual X server (CTest runs this program through
// xvfb-run): whatever the window's size, it shows the whole frame letterboxed, read back from
// the window's own renderer; F11 covers the display and gives the window back, the frame
// still whole; and a level drawn through the window's renderer looks as the software frame of
// a headless run does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "tests/support/picture_difference.h"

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

// A level's parts in the game's own art: ground, a ball, a box, the star and a drawn stroke.
void BuildLevel(World& world) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = 9.6f;
  camera.backgroundColor = {0.96f, 0.94f, 0.9f, 1};
  const struct {
    const char* art;
    Vec2 position;
    float rotation;
  } kParts[] = {{"objects/ground", {0, -7}, 0},
                {"objects/ball", {-2, 1}, 0},
                {"objects/box", {2.5f, -3}, 20},
                {"objects/star_target", {0, 4}, 0}};
  for (const auto& part : kParts) {
    GameObject& object = world.CreateObject(part.art);
    object.SetPosition({part.position.x, part.position.y, 0});
    object.SetRotation(part.rotation);
    object.AddComponent<SpriteRenderer>().sprite = part.art;
  }
  auto& stroke = world.CreateObject("Stroke").AddComponent<LineRenderer>();
  stroke.positions = {{-4, -2, 0}, {-1, -3, 0}, {1, -1.5f, 0}, {3.5f, 0.5f, 0}};
  stroke.startWidth = stroke.endWidth = 0.3f;
  stroke.startColor = stroke.endColor = {0.13f, 0.14f, 0.23f, 1};
  stroke.numCornerVertices = stroke.numCapVertices = 4;
}

TEST(WindowOnADisplay, DrawsALevelThroughItsRendererAsTheSoftwareFrameShowsIt) {
  std::string why;
  auto window = Window::Open({"Inkfall window test", 540, 960, true, false}, &why);
  if (!window) GTEST_SKIP() << "no window: " << why;
  Settle();
  setenv("INKFALL_ASSETS", PROJECT_SOURCE_DIR "/assets", 1);
  World world;
  window->FitScreen(world.screen());
  Renderer& renderer = world.AddSystem<Renderer>(world);
  BuildLevel(world);
  HeadlessDriver(world).RunFrames(1);
  const int width = world.screen().width, height = world.screen().height;
  std::vector<std::uint32_t> software(static_cast<std::size_t>(width) * height);
  ASSERT_TRUE(renderer.graphics().ReadFrame({0, 0, width, height}, software.data(), width * 4));

  renderer.DrawThrough(window->device());
  EXPECT_EQ(renderer.graphics().frameTexture() != nullptr, window->accelerated());
  HeadlessDriver(world).RunFrames(1);
  Window::ShownFrame shown;
  window->Present(renderer.graphics(), &shown);
  ASSERT_FALSE(shown.pixels.empty());
  const SDL_Rect area = window->gameArea();
  ASSERT_EQ(area.w, width);
  ASSERT_EQ(area.h, height);

  std::vector<std::uint32_t> onScreen;
  for (int y = 0; y < height; ++y) {
    const auto row = shown.pixels.begin() + (area.y + y) * shown.width + area.x;
    onScreen.insert(onScreen.end(), row, row + width);
  }
  const auto drawn = std::count_if(software.begin(), software.end(),
                                   [&](std::uint32_t p) { return p != software[0]; });
  ASSERT_GT(static_cast<double>(drawn) / software.size(), 0.1)
      << "the level's parts are missing from the frame";
  const double share = test_support::DifferingShare(software, onScreen);
  RecordProperty("differing_share", std::to_string(share));
  if (window->accelerated()) {
    EXPECT_LT(share, 0.01) << "the window's renderer draws another picture";
  } else {
    // A window shows colour only; the frame's alpha (a few values just below full from the
    // blending's rounding) never reaches the screen.
    for (std::uint32_t& p : software) p &= 0xffffffu;
    for (std::uint32_t& p : onScreen) p &= 0xffffffu;
    EXPECT_EQ(onScreen, software) << "the software fallback shows the frame as drawn";
  }
}

}  // namespace
}  // namespace engine
