/*
 * Turns the command line into a GameOptions, or into an exit status when the run should not start.
 * CLI11 writes most values straight into the struct and checks single options; the code after the
 * parse handles what needs conversion or depends on another option, namely frame size, mode with
 * level, platform endpoint and report. The first failed check prints its message and stops, so
 * `options` may be partly filled whenever a status is returned.
 */
#include "game/app/game_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "game/platform_client/platform_settings.h"

namespace game {
namespace {

constexpr int kBadUsage = 2;

// Tries each mode number below kModeCount and compares its name exactly, so letter case matters;
// an unknown name gives nullopt.
std::optional<GameMode> ModeByName(const std::string& name) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (ModeName(static_cast<GameMode>(mode)) == name) return static_cast<GameMode>(mode);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& options) {
  CLI::App app{
      "Inkfall: draw a line, it falls, rolls and solves the level.\n"
      "Without options it opens the game in a window."};
  std::string mode;
  // The default takes the same path through ParseFrameSize as typed text, so the host's width and
  // height are set from here even when --size is absent.
  std::string size = "540x960";
  app.add_option("--mode", mode,
                 "Start a level of this mode: HitBadMan, CandyRush, RirevEz, HitTheStar or "
                 "OpenTheBox");
  app.add_option("--level", options.level, "The level of --mode to start (from 1)")
      ->check(CLI::PositiveNumber);
  app.add_option("--save", options.saveFile, "Keep progress in this store file");
  app.add_flag("--headless", options.host.headless,
               "Run without a window on the fixed-step driver");
  app.add_option("--frames", options.host.frames, "Stop after this many frames");
  app.add_option("--input", options.host.inputFile,
                 "Play this input track (see docs/input-tracks.md)")
      ->check(CLI::ExistingFile);
  app.add_option("--screenshot", options.host.screenshot, "Write the last frame to this PNG");
  app.add_option("--record", options.host.recordFile,
                 "Write this run's input (your mouse play) to this file as an input track");
  app.add_option("--size", size, "Frame size WxH in pixels (the window's starting size)");
  app.add_flag("--report", options.report,
               "Print one JSON line when the run ends: mode, level, result, stars, ink, "
               "strokes, frames, levelTime");
  app.add_flag("--diagnostics", options.diagnostics, "Write diagnostic log lines too");
  app.add_option("--platform", options.platform,
                 "The reward platform's endpoint: an https address (production), or plain http "
                 "on a loopback address (development, such as the local emulator); default "
                 "$INKFALL_PLATFORM, else production in a window and none headless");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // CallForHelp derives from ParseError, so this handler must stay ahead of the next one, or
    // --help would end with the bad usage status. Here exit() prints the help and returns 0.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // Called for the message it prints; CLI11's own error code is dropped so that every bad option
    // ends with the same status.
    app.exit(error);
    return kBadUsage;
  }
  if (!engine::ParseFrameSize(size, options.host.width, options.host.height)) {
    std::fprintf(stderr, "inkfall: --size wants WxH, for example 540x960 (got '%s')\n",
                 size.c_str());
    return kBadUsage;
  }
  if (!mode.empty()) {
    options.mode = ModeByName(mode);
    // GreenColor is a name ModeByName can find, yet it is refused here with the unknown ones. The
    // empty case is tested first, which keeps the dereference valid.
    if (!options.mode || *options.mode == GameMode::GreenColor) {
      std::fprintf(stderr,
                   "inkfall: --mode '%s' is not a mode with levels (HitBadMan, CandyRush, "
                   "RirevEz, HitTheStar, OpenTheBox)\n",
                   mode.c_str());
      return kBadUsage;
    }
  } else if (app.count("--level") > 0) {
    // The level defaults to 1, so its value cannot show whether the option was given; the parser's
    // count can.
    std::fprintf(stderr, "inkfall: --level needs --mode\n");
    return kBadUsage;
  }
  if (options.platform.empty()) {
    if (const char* configured = std::getenv("INKFALL_PLATFORM")) options.platform = configured;
  }
  if (!options.platform.empty()) {
    // The endpoint is tried on a throwaway settings object just to get a verdict and a reason. The
    // session later applies the same text to the real settings without asking for a reason, so a
    // bad endpoint has to be stopped here.
    PlatformSettings probe;
    std::string why;
    if (!PointPlatformAt(probe, options.platform, &why)) {
      std::fprintf(stderr, "inkfall: --platform '%s': %s\n", options.platform.c_str(), why.c_str());
      return kBadUsage;
    }
  }
  if (options.report && !options.mode) {
    std::fprintf(stderr, "inkfall: --report needs --mode and --level\n");
    return kBadUsage;
  }
  options.host.title = "Inkfall";
  return std::nullopt;
}

}  // namespace game
