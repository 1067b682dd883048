// inkfall_sandbox: the engine's gallery scene, in a window or headless.
//
//   inkfall_sandbox                                  window until closed
//   inkfall_sandbox --headless --frames 90 --screenshot gallery.png --size 540x960
//   inkfall_sandbox --frames 30 --input drag.json --screenshot shot.png

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "engine/app/host.h"
#include "engine/core/core_components.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/stick_figure.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"
#include "tools/sandbox/gallery.h"

#if INKFALL_WITH_AUDIO
#include "engine/audio/audio.h"
#endif

namespace {
// Exit status for a missing display, kept apart from the 1 that the other failures in main return;
// the smoke test expects exactly 2.
constexpr int kNoDisplay = 2;
}  // namespace

// The size and the animation clips are checked before the host opens, so a bad value or an
// unreadable clip ends the run with 1 and no window appears.
int main(int argc, char** argv) {
  CLI::App app{"Inkfall engine gallery: widgets, lines, particles and the character"};
  engine::HostOptions options;
  options.title = "Inkfall sandbox";
  std::string size = "540x960";
  app.add_flag("--headless", options.headless, "Draw off-screen, without a window");
  app.add_option("--frames", options.frames,
                 "Frames to run, then quit (0: until the window closes)");
  app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
  app.add_option("--size", size, "Frame size WxH in pixels (the window's starting size)");
  app.add_option("--input", options.inputFile,
                 "Scripted input track (JSON) to play instead of the mouse")
      ->check(CLI::ExistingFile);
  // The macro returns from main by itself on a bad option or on --help, with CLI11's own exit
  // code.
  CLI11_PARSE(app, argc, argv);

  if (!engine::ParseFrameSize(size, options.width, options.height)) {
    std::fprintf(stderr, "inkfall_sandbox: --size wants WxH, e.g. 540x960 (got '%s')\n",
                 size.c_str());
    return 1;
  }
  engine::log::Init({});
  engine::RegisterCoreComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  // The character cycles through the game's clips.
  try {
    const engine::Resources assets;
    engine::StickFigure::LoadClips(assets.LoadJson("anim/stick_figure"),
                                   assets.PathOf("anim/stick_figure").string());
  } catch (const engine::LoadError& loadError) {
    std::fprintf(stderr, "inkfall_sandbox: %s\n", loadError.what());
    return 1;
  }

  std::string error;
  bool noDisplay = false;
  // A failed Open gives an empty host. The noDisplay flag then picks the answer: headless advice
  // and status 2 when it is set, the plain error and status 1 otherwise.
  auto host = engine::Host::Open(options, &error, &noDisplay);
  if (!host) {
    if (!noDisplay) {
      std::fprintf(stderr, "inkfall_sandbox: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr,
                 "inkfall_sandbox: no display to open a window on (%s).\n"
                 "Run it headless instead, for example:\n"
                 "  inkfall_sandbox --headless --frames 120 --screenshot gallery.png "
                 "[--size 540x960]\n",
                 error.c_str());
    return kNoDisplay;
  }

  // Declared after the host, so the world and its systems are destroyed first, while the host
  // still exists.
  engine::World world;
  host->Attach(world);
  // The renderer and the UiInput must be in the world before BuildGallery, which expects both. The
  // reference is kept for Run and the screenshot.
  auto& renderer = world.AddSystem<engine::Renderer>(world);
  world.AddSystem<engine::UiInput>(world);
  // Without audio onClick stays empty, and calling an empty std::function throws, so a caller has
  // to test it first.
  inkfall::sandbox::GalleryHooks hooks;
#if INKFALL_WITH_AUDIO
  auto& audio =
      world.AddSystem<engine::Audio>(world, engine::Audio::OpenBackend(!host->windowed()));
  audio.LoadClips(engine::Audio::DefaultSoundFolder());
  // The lambda holds a reference to the Audio system, so it must not be called after the world has
  // dropped that system.
  hooks.onClick = [&audio] { audio.PlayOneShot("clickSFX", 0.43f); };
#endif
  inkfall::sandbox::BuildGallery(world, hooks);

  host->Run(world, renderer);
  return host->FinishScreenshot(renderer) ? 0 : 1;
}
