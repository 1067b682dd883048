// Whole levels through the game's own run, headless, each replaying its recorded solution.
// Only the frames of play are timed, not opening the store and loading the game scene.
//
// BM_BusiestLevel: the busiest shipped level by frame cost, CandyRush/Level 10 (a wide spray
// funnelled through a portal into the pot). Replaying every solution headless, the three pours
// cost the most, close together (interleaved runs, best of eight: level 10 0.072-0.082 ms a
// frame, level 3 0.058-0.071, level 4 0.053-0.068); every other level stays under 0.04 ms.
//
// BM_HeadlessReplay: every shipped level's solution, one after the other.
//
// BM_LevelFrame/<mode>: frames of that mode's first level (CandyRush: the busiest level) drawn
// at 1080 x 1920 on the software path, and their share of a 60 Hz frame (16.7 ms): with the
// frame cache (`ms_per_frame`, `vs_60hz_frame`) and, in the same iterations, drawing every
// call (`full_...`).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "game/app/game_session.h"
#include "game/game_components.h"

namespace {

namespace fs = std::filesystem;

constexpr game::GameMode kBusiestMode = game::GameMode::CandyRush;
constexpr int kBusiestLevel = 10;

std::string LevelName(game::GameMode mode, int level) {
  return std::string(game::ModeName(mode)) + "/Level " + std::to_string(level);
}

fs::path SolutionOf(game::GameMode mode, int level) {
  return fs::path(PROJECT_SOURCE_DIR) / "assets" / "levels" / std::string(game::ModeName(mode)) /
         ("Level " + std::to_string(level) + ".win.json");
}

struct Totals {
  double simulated = 0;
  double wall = 0;
  std::uint64_t frames = 0;
};

// Replays one solution in a fresh store; false (with the reason set) when it does not win.
bool Replay(game::GameMode mode, int level, Totals& totals, std::string& why) {
  const fs::path store =
      fs::temp_directory_path() / ("bench_level_" + std::to_string(getpid()) + ".db");
  game::GameOptions options;
  options.mode = mode;
  options.level = level;
  options.host.headless = true;
  options.host.inputFile = SolutionOf(mode, level).string();
  options.saveFile = store.string();
  game::SessionResult result;
  const bool ran = game::RunGameSession(options, result);
  for (const char* suffix : {"", "-wal", "-shm", ".key"}) fs::remove(store.string() + suffix);
  if (!ran || result.result != game::LevelResult::Win) {
    why = LevelName(mode, level) + " did not win: " + result.error;
    return false;
  }
  totals.simulated += static_cast<double>(result.frames) / 60.0;
  totals.wall += result.frameSeconds;
  totals.frames += result.frames;
  return true;
}

void Report(benchmark::State& state, const Totals& totals) {
  if (totals.wall <= 0) return;
  state.counters["ms_per_frame"] = 1000.0 * totals.wall / static_cast<double>(totals.frames);
  state.counters["sim_s_per_wall_s"] = totals.simulated / totals.wall;
}

void BM_BusiestLevel(benchmark::State& state) {
  engine::log::Logger().set_level(spdlog::level::err);
  game::RegisterGameTypes();
  Totals totals;
  for (auto _ : state) {
    std::string why;
    if (!Replay(kBusiestMode, kBusiestLevel, totals, why)) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.SetLabel(LevelName(kBusiestMode, kBusiestLevel));
  Report(state, totals);
}
BENCHMARK(BM_BusiestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HeadlessReplay(benchmark::State& state) {
  engine::log::Logger().set_level(spdlog::level::err);
  game::RegisterGameTypes();
  Totals totals;
  int levels = 0;
  for (auto _ : state) {
    levels = 0;
    for (int m = 0; m < game::kModeCount; ++m) {
      const auto mode = static_cast<game::GameMode>(m);
      for (int level = 1; fs::exists(SolutionOf(mode, level)); ++level) {
        std::string why;
        if (!Replay(mode, level, totals, why)) {
          state.SkipWithError(why.c_str());
          return;
        }
        ++levels;
      }
    }
  }
  state.SetLabel(std::to_string(levels) + " levels");
  Report(state, totals);
}
BENCHMARK(BM_HeadlessReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

// One session of a mode's frames; adds the frames' wall time and count. False with the error.
bool LevelFrames(game::GameMode mode, bool frameReuse, double& wall, std::uint64_t& frames,
                 std::string& error) {
  const fs::path store =
      fs::temp_directory_path() / ("bench_frame_" + std::to_string(getpid()) + ".db");
  game::GameOptions options;
  options.mode = mode;
  options.level = mode == kBusiestMode ? kBusiestLevel : 1;
  options.host.headless = true;
  options.host.width = 1080;
  options.host.height = 1920;
  options.host.frames = 180;
  options.host.drawEveryFrame = true;
  options.host.frameReuse = frameReuse;
  options.saveFile = store.string();
  game::SessionResult result;
  const bool ran = game::RunGameSession(options, result);
  for (const char* suffix : {"", "-wal", "-shm", ".key"}) fs::remove(store.string() + suffix);
  if (!ran) {
    error = result.error;
    return false;
  }
  wall += result.frameSeconds;
  frames += result.frames;
  return true;
}

// Each iteration plays the frames twice, with the frame cache and drawing every call, so the
// two sides see the same load.
void BM_LevelFrame(benchmark::State& state) {
  engine::log::Logger().set_level(spdlog::level::err);
  game::RegisterGameTypes();
  const auto mode = static_cast<game::GameMode>(state.range(0));
  double wall[2] = {0, 0};
  std::uint64_t frames[2] = {0, 0};
  for (auto _ : state) {
    for (int full = 0; full < 2; ++full) {
      std::string error;
      if (!LevelFrames(mode, full == 0, wall[full], frames[full], error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
  }
  state.SetLabel(LevelName(mode, mode == kBusiestMode ? kBusiestLevel : 1) + " at 1080x1920");
  if (frames[0] == 0 || frames[1] == 0) return;
  const double cached = wall[0] / static_cast<double>(frames[0]);
  const double drawnInFull = wall[1] / static_cast<double>(frames[1]);
  state.counters["ms_per_frame"] = 1000.0 * cached;
  state.counters["vs_60hz_frame"] = cached / (1.0 / 60.0);
  state.counters["full_ms_per_frame"] = 1000.0 * drawnInFull;
  state.counters["full_vs_60hz_frame"] = drawnInFull / (1.0 / 60.0);
}
BENCHMARK(BM_LevelFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
