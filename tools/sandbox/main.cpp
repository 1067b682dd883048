// inkfall_sandbox: the engine's gallery scene, in a window or headless.
//
//   inkfall_sandbox                                  window until closed
//   inkfall_sandbox --headless --frames 90 --screenshot gallery.png --size 540x960
//   inkfall_sandbox --frames 30 --input drag.json --screenshot shot.png

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/core_components.h"
#include "engine/core/frame_driver.h"
#include "engine/core/input_track.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"
#include "tools/sandbox/gallery.h"

#if INKFALL_WITH_AUDIO
#include "engine/audio/audio.h"
#endif

namespace {

constexpr int kNoDisplay = 2;

bool ParseSize(const std::string& text, int& width, int& height) {
  static const std::regex kSize(R"((\d+)[xX](\d+))");
  std::smatch match;
  if (!std::regex_match(text, match, kSize)) return false;
  width = std::stoi(match[1].str());
  height = std::stoi(match[2].str());
  return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void NoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "inkfall_sandbox: no display to open a window on (%s).\n"
               "Run it headless instead, for example:\n"
               "  inkfall_sandbox --headless --frames 120 --screenshot gallery.png "
               "[--size 540x960]\n",
               why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Inkfall engine gallery: widgets, lines, particles and the character"};
  bool headless = false;
  std::uint64_t frames = 0;
  std::string screenshot;
  std::string size = "540x960";
  std::string inputFile;
  app.add_flag("--headless", headless, "Draw off-screen, without a window");
  app.add_option("--frames", frames, "Frames to run, then quit (0: until the window closes)");
  app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
  app.add_option("--size", size, "Frame size WxH in pixels (the window's starting size)");
  app.add_option("--input", inputFile, "Scripted input track (JSON) to play instead of the mouse")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  int width = 0, height = 0;
  if (!ParseSize(size, width, height)) {
    std::fprintf(stderr, "inkfall_sandbox: --size wants WxH, e.g. 540x960 (got '%s')\n",
                 size.c_str());
    return 1;
  }
  engine::log::Init({});
  engine::RegisterCoreComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();

  std::unique_ptr<engine::InputSource> script;
  if (!inputFile.empty()) {
    try {
      script = engine::InputTrack::Load(inputFile);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "inkfall_sandbox: %s\n", error.what());
      return 1;
    }
  }

  // Declared before the window and the world, so SDL shuts down after both are gone.
  struct SdlShutdown {
    ~SdlShutdown() { SDL_Quit(); }
  } sdlShutdown;
  std::unique_ptr<engine::Window> window;
  if (!headless) {
    if (!HasDisplay()) {
      NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
      return kNoDisplay;
    }
    std::string why;
    window = engine::Window::Open({"Inkfall sandbox", width, height, true, false}, &why);
    if (!window) {
      NoDisplay(why);
      return kNoDisplay;
    }
  }

  engine::World world;
  world.screen().SetSize(width, height);
  if (window) window->FitScreen(world.screen());
  auto& renderer = world.AddSystem<engine::Renderer>(world);
  world.AddSystem<engine::UiInput>(world);
  inkfall::sandbox::GalleryHooks hooks;
#if INKFALL_WITH_AUDIO
  auto& audio = world.AddSystem<engine::Audio>(world, engine::Audio::OpenBackend(headless));
  audio.LoadClips(engine::Audio::DefaultSoundFolder());
  hooks.onClick = [&audio] { audio.PlayOneShot("clickSFX", 0.43f); };
#endif
  inkfall::sandbox::BuildGallery(world, hooks);

  if (window) {
    world.input().SetSource(std::make_unique<engine::WindowInput>(*window, std::move(script)));
    // Scripted or counted runs use a fixed frame time so they repeat; free runs follow the clock.
    const bool fixedStep = frames > 0;
    Uint64 last = SDL_GetPerformanceCounter();
    for (std::uint64_t frame = 0; !window->quitRequested() && (frames == 0 || frame < frames);
         ++frame) {
      window->FitScreen(world.screen());
      const Uint64 now = SDL_GetPerformanceCounter();
      const double elapsed = static_cast<double>(now - last) / SDL_GetPerformanceFrequency();
      last = now;
      world.RunFrame(fixedStep ? 1.0 / 60.0 : std::min(elapsed, 0.1));
      window->Present(renderer.graphics());
      if (!fixedStep && elapsed < 1.0 / 60.0) SDL_Delay(1);
    }
  } else {
    if (script) world.input().SetSource(std::move(script));
    engine::HeadlessDriver(world).RunFrames(frames > 0 ? frames : 1);
  }

  if (!screenshot.empty() && !renderer.SaveScreenshot(screenshot)) return 1;
  return 0;
}
