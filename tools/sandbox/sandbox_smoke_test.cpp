// Runs the real sandbox program: under a virtual X server with a scripted drag (the window
// path), headless, and with no display at all.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/picture_difference.h"

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("inkfall_sandbox_" + std::to_string(::getpid()) + "_" + name);
}

// Distinct colours in the picture; a blank or failed frame has one.
std::size_t ColourCount(const fs::path& png, int* width, int* height) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return 0;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < argb->h; y += 3) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; x += 3) colours.insert(row[x]);
  }
  *width = argb->w;
  *height = argb->h;
  SDL_FreeSurface(argb);
  return colours.size();
}

std::vector<std::uint32_t> Pixels(const fs::path& png) {
  std::vector<std::uint32_t> pixels;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return pixels;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

const std::string kSandbox = SANDBOX_EXE;

TEST(SandboxWindow, RunsUnderAVirtualXServerWithAScriptedDrag) {
  if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb): no X server";
  }
  // Under the sanitizer build the X, D-Bus and GL libraries keep a few allocations to the end;
  // those are theirs, and our own code's leaks are caught by the headless runs below.
  const std::string server = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 720x1280x24' ";
  if (Shell(server + "true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no virtual X server could be started here (xvfb-run failed)";
  }
  const fs::path shot = TempFile("window.png");
  const int status = Shell(server + "'" + kSandbox + "' --frames 40 --size 540x960 --input '" +
                           SANDBOX_TRACK + "' --screenshot '" + shot.string() + "' 2>/dev/null");
  ASSERT_EQ(status, 0) << "the sandbox failed in the virtual X server";
  int width = 0, height = 0;
  EXPECT_GT(ColourCount(shot, &width, &height), 50u) << "the window's frame looks blank";
  EXPECT_EQ(width, 540);
  EXPECT_EQ(height, 960);

  // The same track headless draws the same picture; a window with an accelerated renderer
  // draws it on the GPU, which rounds the edges of rotated art, text and the liquid a little
  // differently (about 1.3 % of the pixels here), where another picture differs in most.
  const fs::path headless = TempFile("same_track.png");
  ASSERT_EQ(Shell("'" + kSandbox + "' --headless --frames 40 --size 540x960 --input '" +
                  SANDBOX_TRACK + "' --screenshot '" + headless.string() + "' 2>/dev/null"),
            0);
  EXPECT_LT(test_support::DifferingShare(Pixels(shot), Pixels(headless)), 0.03)
      << "window and headless frames differ";
  fs::remove(shot);
  fs::remove(headless);
}

TEST(SandboxHeadless, WritesTheScreenshotAtTheAskedSize) {
  const fs::path shot = TempFile("headless.png");
  ASSERT_EQ(Shell("env -u DISPLAY -u WAYLAND_DISPLAY '" + kSandbox +
                  "' --headless --frames 5 --size 270x480 --screenshot '" + shot.string() + "'"),
            0);
  int width = 0, height = 0;
  EXPECT_GT(ColourCount(shot, &width, &height), 50u);
  EXPECT_EQ(width, 270);
  EXPECT_EQ(height, 480);
  fs::remove(shot);
}

TEST(SandboxHeadless, WithoutADisplayNamesTheHeadlessOptionsAndExitsWithTwo) {
  const fs::path log = TempFile("nodisplay.txt");
  EXPECT_EQ(Shell("env -u DISPLAY -u WAYLAND_DISPLAY '" + kSandbox + "' --frames 1 2>'" +
                  log.string() + "'"),
            2);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  EXPECT_NE(text.find("--screenshot"), std::string::npos) << text;
  fs::remove(log);
}

}  // namespace
