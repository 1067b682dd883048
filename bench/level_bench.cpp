// Whole levels through the game's own run: the busiest shipped water level, from start to its
// ending, headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/log/log.h"
#include "game/app/game_session.h"

namespace {

void BM_BusiestLevel(benchmark::State& state) {
  engine::log::Logger().set_level(spdlog::level::err);
  game::RegisterGameTypes();
  const auto store =
      std::filesystem::temp_directory_path() / ("bench_level_" + std::to_string(getpid()) + ".db");
  game::GameOptions options;
  options.mode = game::GameMode::CandyRush;
  options.level = 4;
  options.host.headless = true;
  options.host.inputFile =
      std::string(PROJECT_SOURCE_DIR) + "/assets/levels/CandyRush/Level 4.win.json";
  std::uint64_t frames = 0;
  double simulated = 0;
  double wall = 0;
  for (auto _ : state) {
    std::filesystem::remove(store);
    options.saveFile = store.string();
    game::SessionResult result;
    const auto start = std::chrono::steady_clock::now();
    if (!game::RunGameSession(options, result) || result.result != game::LevelResult::Win) {
      state.SkipWithError(("the level did not win: " + result.error).c_str());
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += result.frames;
    simulated += static_cast<double>(result.frames) / 60.0;
  }
  for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
    std::filesystem::remove(store.string() + suffix);
  }
  if (wall > 0) {
    state.counters["ms_per_frame"] = 1000.0 * wall / static_cast<double>(frames);
    state.counters["sim_s_per_wall_s"] = simulated / wall;
  }
}
BENCHMARK(BM_BusiestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
