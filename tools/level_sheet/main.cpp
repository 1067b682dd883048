// level_sheet: a contact sheet of each mode's shipped levels, headless at 1080 x 1920: every
// level at the frame its play begins (no input yet) and at the frame its recorded solution wins
// it, scaled down, written as <out>/<Mode>.png.
//
//   level_sheet                      every mode, into docs/levels
//   level_sheet --mode RirevEz       one mode
//   level_sheet --out /tmp/sheets    somewhere else

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "game/game_components.h"
#include "tools/level_checker/level_runs.h"
#include "tools/level_sheet/contact_sheet.h"

namespace {

namespace fs = std::filesystem;
using level_checker::LevelId;

// Takes the level's two frames into `folder`; false with `why` set when one is missing.
bool ShootLevel(const level_checker::LevelRunner& runner, engine::Resources& resources, LevelId id,
                const fs::path& folder, level_sheet::SheetLevel& shot, std::string& why) {
  const std::string name = std::string(game::ModeName(id.mode)) + "-" + std::to_string(id.level);
  shot.level = id.level;
  try {
    shot.design = level_checker::DesignOf(resources, id);
  } catch (const engine::LoadError& error) {
    why = error.what();
    return false;
  }
  const fs::path solution = level_checker::SolutionOf(resources, id);
  game::SessionResult solved;
  if (!runner.Play(id, fs::exists(solution) ? solution.string() : "", 0, solved)) {
    why = solved.error;
    return false;
  }
  if (solved.playingFrame == 0) {
    why = "the level never came into play";
    return false;
  }
  // Frames are counted with the start-up frame, which a run's frame limit leaves out.
  game::SessionResult ignored;
  shot.start = folder / (name + "-start.png");
  if (!runner.Play(id, "", solved.playingFrame - 1, ignored,
                   {.drawEveryFrame = false, .screenshot = shot.start.string()})) {
    why = ignored.error;
    return false;
  }
  if (solved.result != game::LevelResult::Win || solved.endingFrame == 0) {
    why = fs::exists(solution) ? "its recorded solution does not win" : "no recorded solution";
    return true;  // the sheet shows the start and says there is no win
  }
  shot.win = folder / (name + "-win.png");
  if (!runner.Play(id, solution.string(), solved.endingFrame - 1, ignored,
                   {.drawEveryFrame = false, .screenshot = shot.win.string()})) {
    why = ignored.error;
    shot.win.clear();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws each mode's levels at their start and at their win as one contact sheet"};
  std::string out = "docs/levels";
  std::string onlyMode;
  app.add_option("--out", out, "Folder the <Mode>.png sheets go into");
  app.add_option("--mode", onlyMode, "Only this mode's sheet, e.g. CandyRush");
  CLI11_PARSE(app, argc, argv);
  engine::log::Init({.filePath = "", .diagnostics = false, .toStderr = true});
  engine::log::Logger().set_level(spdlog::level::err);
  engine::Resources resources;
  std::vector<int> shipped;
  try {
    game::RegisterGameTypes();
    shipped = level_checker::ShippedLevels(resources);
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "level_sheet: %s\n", error.what());
    return 1;
  }
  std::error_code failed;
  fs::create_directories(out, failed);
  const fs::path frames = fs::temp_directory_path() / ("level_sheet_" + std::to_string(getpid()));
  fs::create_directories(frames, failed);
  if (failed) {
    std::fprintf(stderr, "level_sheet: %s: %s\n", frames.c_str(), failed.message().c_str());
    return 1;
  }
  engine::HostOptions host;
  host.width = 1080;
  host.height = 1920;
  const level_checker::LevelRunner runner(host, false);
  int faults = 0;
  bool modeFound = onlyMode.empty();
  for (int m = 0; m < game::kModeCount && m < static_cast<int>(shipped.size()); ++m) {
    const auto mode = static_cast<game::GameMode>(m);
    const std::string modeName(game::ModeName(mode));
    if ((!onlyMode.empty() && modeName != onlyMode) || shipped[m] == 0) continue;
    modeFound = true;
    std::vector<level_sheet::SheetLevel> levels;
    for (int level = 1; level <= shipped[m]; ++level) {
      const LevelId id{mode, level};
      level_sheet::SheetLevel shot;
      std::string why;
      const bool shown = ShootLevel(runner, resources, id, frames, shot, why);
      if (!why.empty()) {
        std::fprintf(stderr, "level_sheet: %s: %s\n", id.Name().c_str(), why.c_str());
        ++faults;
      }
      if (shown) levels.push_back(std::move(shot));
    }
    const fs::path sheet = fs::path(out) / (modeName + ".png");
    std::string error;
    if (!level_sheet::WriteContactSheet(modeName, levels, sheet, error)) {
      std::fprintf(stderr, "level_sheet: %s\n", error.c_str());
      ++faults;
    } else {
      std::printf("%s: %zu levels\n", sheet.c_str(), levels.size());
    }
  }
  fs::remove_all(frames, failed);
  // Cairo and fontconfig keep the fonts looked up for the captions until told to let them go;
  // letting go keeps a leak checker's report to what the program itself forgot.
  cairo_debug_reset_static_data();
  FcFini();
  if (!modeFound) {
    std::fprintf(stderr, "level_sheet: --mode wants a mode with levels, got \"%s\"\n",
                 onlyMode.c_str());
    return 2;
  }
  return faults > 0 ? 1 : 0;
}
