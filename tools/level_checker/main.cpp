// check_levels: loads every shipped level, replays its recorded solution headless and plays it
// once more with no input, and prints one line per level:
// "<Mode>/Level <n>: win, <s> stars, <f> frames; no input: lose, <f> frames", or what went
// wrong. Exits 1 when a level is missing or broken, its solution no longer wins, or it wins
// with no input.
//
//   check_levels                              every level the game scene ships, at 540 x 960
//   check_levels --size 1080x2340             the same on another screen size
//   check_levels --compare-drawn              ...each solution replayed twice, with every frame
//                                             drawn and with none, which must give the same report
//   check_levels --watch "HitBadMan/Level 1"  replay one solution in a window

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/app/host.h"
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

// A level left alone has this long to show it does not win: longer than any shipped solution
// takes, and every shipped level that loses by itself loses sooner.
constexpr std::uint64_t kNoInputFrames = 15 * 60;

struct Run {
  engine::HostOptions host;
  bool watch = false;
  bool compareDrawn = false;
};

// One headless (or watched) run of the level with a fresh folder for its store and everything
// written beside it (analytics); false with `error` set when the run could not happen.
bool PlayLevel(game::GameMode mode, int level, const Run& run, game::SessionResult& result) {
  const fs::path folder = fs::temp_directory_path() / ("check_levels_" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  const fs::path store = folder / "progress.db";
  game::GameOptions options;
  options.mode = mode;
  options.level = level;
  options.saveFile = store.string();
  options.host = run.host;
  options.host.headless = !run.watch;
  options.endWithLevel = true;
  const bool ran = game::RunGameSession(options, result);
  fs::remove_all(folder, ignored);
  return ran;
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

// Replays `run` once more with every frame drawn; false, with the difference added to `line`,
// when its report differs from the undrawn one.
bool SameAsDrawn(game::GameMode mode, int level, Run run, const game::SessionResult& undrawn,
                 std::string& line) {
  run.host.drawEveryFrame = true;
  game::SessionResult drawn;
  if (!PlayLevel(mode, level, run, drawn)) {
    line += " (with every frame drawn: " + drawn.error + ")";
    return false;
  }
  if (SameReport(drawn, undrawn)) return true;
  line += " (with every frame drawn: " + ReportOf(drawn) + ", without: " + ReportOf(undrawn) + ")";
  return false;
}

struct Check {
  bool passed = false;
  std::string line;
};

// The recorded solution wins; with no input the level does not.
Check CheckLevel(const engine::Resources& resources, game::GameMode mode, int level, Run run) {
  Check check;
  const std::string name = std::string(game::ModeName(mode)) + "/Level " + std::to_string(level);
  check.line = name + ": ";
  const fs::path solution = SolutionOf(resources, mode, level);
  if (!fs::exists(solution)) {
    check.line += "no recorded solution (" + solution.string() + ")";
    return check;
  }
  run.host.title = "Inkfall: " + name;
  run.host.inputFile = solution.string();
  game::SessionResult result;
  if (!PlayLevel(mode, level, run, result)) {
    check.line += result.error;
    return check;
  }
  const bool won = result.result == game::LevelResult::Win;
  check.line += std::string(game::ResultName(result.result)) + ", " + std::to_string(result.stars) +
                " stars, " + std::to_string(result.frames) + " frames";
  if (!won) check.line += " (the recorded solution does not win)";
  if (won && run.compareDrawn && !SameAsDrawn(mode, level, run, result, check.line)) return check;
  if (run.watch) {
    check.passed = won;
    return check;
  }

  run.host.inputFile.clear();
  run.host.frames = kNoInputFrames;
  game::SessionResult idle;
  if (!PlayLevel(mode, level, run, idle)) {
    check.line += "; no input: " + idle.error;
    return check;
  }
  const bool idleWon = idle.result == game::LevelResult::Win;
  check.line += std::string("; no input: ") + game::ResultName(idle.result) + ", " +
                std::to_string(idle.frames) + " frames";
  if (idleWon) check.line += " (it wins without a stroke)";
  check.passed = won && !idleWon;
  return check;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Replays every shipped level's recorded solution and reports each level"};
  std::string watch;
  std::string size = "540x960";
  app.add_option("--watch", watch,
                 "Replay one level's solution in a window, e.g. \"HitBadMan/Level 1\"");
  app.add_option("--size", size, "Screen size WxH to play at (the solutions scale to it)");
  bool compareDrawn = false;
  app.add_flag("--compare-drawn", compareDrawn,
               "Replay each level with every frame drawn too; the reports must match");
  CLI11_PARSE(app, argc, argv);
  Run run;
  run.compareDrawn = compareDrawn;
  if (!engine::ParseFrameSize(size, run.host.width, run.host.height)) {
    std::fprintf(stderr, "check_levels: --size wants WxH, for example 540x960 (got '%s')\n",
                 size.c_str());
    return 2;
  }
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
    run.watch = true;
    const Check check = CheckLevel(resources, *mode, std::stoi(match[2].str()), run);
    std::printf("%s\n", check.line.c_str());
    return check.passed ? 0 : 1;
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
      const Check check = CheckLevel(resources, static_cast<game::GameMode>(m), level, run);
      std::printf("%s\n", check.line.c_str());
      std::fflush(stdout);
      if (!check.passed) ++failures;
    }
  }
  if (failures > 0) std::printf("%d level(s) failed at %s\n", failures, size.c_str());
  return failures > 0 ? 1 : 0;
}
