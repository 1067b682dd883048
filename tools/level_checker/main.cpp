// check_levels: loads every shipped level, replays its recorded solution headless and prints one
// line per level: "<Mode>/Level <n>: win, <s> stars, <f> frames", or what went wrong. Exits 1
// when a level is missing or broken or its solution no longer wins.
//
//   check_levels                              every level the game scene ships
//   check_levels --compare-drawn              ...each replayed twice, with every frame drawn and
//                                             with none, which must give the same report
//   check_levels --watch "HitBadMan/Level 1"  replay one solution in a window

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/log/log.h"
#include "game/app/game_session.h"
#include "game/level/level_manager.h"

namespace {

namespace fs = std::filesystem;

// How many levels each mode ships, as the game scene's level loader says.
std::vector<int> ShippedLevels(const engine::Resources& resources) {
  const fs::path scene = resources.PathOf("scenes/game");
  const auto roots = engine::LoadSceneObjects(engine::ReadJsonFile(scene), scene.string());
  for (const auto& root : roots) {
    if (auto* loader = root->GetComponentInChildren<game::LevelManager>(true)) {
      return loader->maxLevels;
    }
  }
  throw engine::LoadError(scene.string() + ": no LevelManager in the game scene");
}

fs::path SolutionOf(const engine::Resources& resources, game::GameMode mode, int level) {
  return resources.root() / "levels" / std::string(game::ModeName(mode)) /
         ("Level " + std::to_string(level) + ".win.json");
}

struct Replay {
  bool won = false;
  std::string line;
  game::SessionResult result;
};

Replay ReplaySolution(const engine::Resources& resources, game::GameMode mode, int level,
                      bool watch, bool drawEveryFrame = false) {
  Replay replay;
  const std::string name =
      std::string(game::ModeName(mode)) + "/Level " + std::to_string(level) + ": ";
  const fs::path solution = SolutionOf(resources, mode, level);
  if (!fs::exists(solution)) {
    replay.line = name + "no recorded solution (" + solution.string() + ")";
    return replay;
  }
  // A fresh folder per level holds its store and everything written beside it (analytics).
  const fs::path folder = fs::temp_directory_path() / ("check_levels_" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  const fs::path store = folder / "progress.db";
  game::GameOptions options;
  options.mode = mode;
  options.level = level;
  options.saveFile = store.string();
  options.host.headless = !watch;
  options.endWithLevel = true;
  options.host.inputFile = solution.string();
  options.host.drawEveryFrame = drawEveryFrame;
  options.host.title = "Inkfall: " + name.substr(0, name.size() - 2);
  game::SessionResult result;
  const bool ran = game::RunGameSession(options, result);
  fs::remove_all(folder, ignored);
  if (!ran) {
    replay.line = name + result.error;
    return replay;
  }
  replay.result = result;
  replay.won = result.result == game::LevelResult::Win;
  replay.line = name + game::ResultName(result.result) + ", " + std::to_string(result.stars) +
                " stars, " + std::to_string(result.frames) + " frames";
  if (!replay.won) replay.line += " (the recorded solution does not win)";
  return replay;
}

// The report of a run: what a replay must repeat, to the bit, whether or not its frames were
// drawn.
bool SameReport(const game::SessionResult& a, const game::SessionResult& b) {
  return a.result == b.result && a.stars == b.stars && a.ink == b.ink && a.strokes == b.strokes &&
         a.frames == b.frames && a.levelTime == b.levelTime;
}

std::string ReportOf(const game::SessionResult& r) {
  return std::string(game::ResultName(r.result)) + ", " + std::to_string(r.stars) + " stars, ink " +
         std::to_string(r.ink) + ", " + std::to_string(r.strokes) + " strokes, " +
         std::to_string(r.frames) + " frames, level time " + std::to_string(r.levelTime);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Replays every shipped level's recorded solution and reports each level"};
  std::string watch;
  app.add_option("--watch", watch,
                 "Replay one level's solution in a window, e.g. \"HitBadMan/Level 1\"");
  bool compareDrawn = false;
  app.add_flag("--compare-drawn", compareDrawn,
               "Replay each level with every frame drawn too; the reports must match");
  CLI11_PARSE(app, argc, argv);
  engine::log::Init({.filePath = "", .diagnostics = false, .toStderr = true});
  engine::log::Logger().set_level(spdlog::level::err);
  try {
    game::RegisterGameTypes();
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "check_levels: %s\n", error.what());
    return 1;
  }
  const engine::Resources resources;

  if (!watch.empty()) {
    static const std::regex kLevel(R"(([A-Za-z]+)/Level (\d+))");
    std::smatch match;
    std::optional<game::GameMode> mode;
    if (std::regex_match(watch, match, kLevel)) {
      for (int m = 0; m < game::kModeCount; ++m) {
        if (game::ModeName(static_cast<game::GameMode>(m)) == match[1].str()) {
          mode = static_cast<game::GameMode>(m);
        }
      }
    }
    if (!mode) {
      std::fprintf(stderr, "check_levels: --watch wants \"<Mode>/Level <n>\", got \"%s\"\n",
                   watch.c_str());
      return 2;
    }
    const Replay replay = ReplaySolution(resources, *mode, std::stoi(match[2].str()), true);
    std::printf("%s\n", replay.line.c_str());
    return replay.won ? 0 : 1;
  }

  std::vector<int> shipped;
  try {
    shipped = ShippedLevels(resources);
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "check_levels: %s\n", error.what());
    return 1;
  }
  int failures = 0;
  for (int m = 0; m < game::kModeCount && m < static_cast<int>(shipped.size()); ++m) {
    for (int level = 1; level <= shipped[m]; ++level) {
      const auto mode = static_cast<game::GameMode>(m);
      Replay replay = ReplaySolution(resources, mode, level, false);
      if (compareDrawn && replay.won) {
        const Replay drawn = ReplaySolution(resources, mode, level, false, true);
        if (!SameReport(drawn.result, replay.result)) {
          replay.won = false;
          replay.line += " (with every frame drawn: " + ReportOf(drawn.result) +
                         ", without: " + ReportOf(replay.result) + ")";
        }
      }
      std::printf("%s\n", replay.line.c_str());
      std::fflush(stdout);
      if (!replay.won) ++failures;
    }
  }
  if (failures > 0) std::printf("%d level(s) failed\n", failures);
  return failures > 0 ? 1 : 0;
}
