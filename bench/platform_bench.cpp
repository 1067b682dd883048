// The reward platform client's cost to the frame: the whole boot to the first home frame
// against the local emulator, and frames with ten requests in flight.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "game/app/game_session.h"
#include "game/game_components.h"
#include "game/platform_client/database_controller.h"
#include "game/platform_client/platform_devices.h"
#include "game/platform_client/platform_settings.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/game_store.h"
#include "tools/platform_emulator/emulator.h"

namespace {

// Gives an empty token when the settings do not load, and drops the reason. The emulator and the
// client in BM_PlatformFrame both take their token from here, so the two sides agree.
std::string GameToken() {
  std::string why;
  const auto settings = game::LoadPlatformSettings(
      std::string(PROJECT_SOURCE_DIR) + "/assets/platform/settings.json", &why);
  return settings ? settings->gameToken : "";
}

// Removes the store together with the side files named after it, so no leftover is picked up by
// the next store at that path. Removing a file that does not exist is not an error, so this can
// run before the first open as well as after the last.
void RemoveStore(const std::filesystem::path& store) {
  for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
    std::filesystem::remove(store.string() + suffix);
  }
}

// The emulator on loopback with the game's token, quiet logs; null (the benchmark skipped) when
// it cannot start.
std::unique_ptr<platform_emulator::Emulator> StartEmulator(benchmark::State& state) {
  engine::log::Logger().set_level(spdlog::level::err);
  game::RegisterGameTypes();
  platform_emulator::EmulatorOptions options;
  options.gameToken = GameToken();
  auto emulator = std::make_unique<platform_emulator::Emulator>(options);
  if (!emulator->Start()) {
    state.SkipWithError("the emulator did not start");
    return nullptr;
  }
  return emulator;
}

// Headless boot to the first home frame, the platform answering on loopback.
void BM_BootToHome(benchmark::State& state) {
  const auto emulator = StartEmulator(state);
  if (!emulator) return;
  // The process id in the name keeps two benchmark runs at the same time from sharing a store.
  const auto store =
      std::filesystem::temp_directory_path() / ("bench_boot_" + std::to_string(getpid()) + ".db");
  double bootMs = 0;
  double frameMs = 0;
  std::uint64_t bootFrames = 0;
  for (auto _ : state) {
    // Every boot starts without a store, so a later iteration gains nothing from what an earlier
    // one saved.
    RemoveStore(store);
    game::GameOptions options;
    options.host.headless = true;
    options.host.frames = 1;
    options.saveFile = store.string();
    options.platform = emulator->baseUrl();
    game::SessionResult result;
    const auto start = std::chrono::steady_clock::now();
    options.startTime = start;
    if (!game::RunGameSession(options, result)) {
      // Leaves the loop rather than the function, so the store is still removed below.
      state.SkipWithError(("the boot failed: " + result.error).c_str());
      break;
    }
    // The counters use the session's own boot figures; the benchmark's printed time also covers
    // removing the old store and the rest of the session.
    bootMs += result.bootMs;
    bootFrames += result.bootFrames;
  }
  RemoveStore(store);
  const auto runs = static_cast<double>(state.iterations());
  // Guards both divisions. For example, 3 runs with 600 ms and 90 boot frames in total give 200 ms
  // and 30 frames a boot, and 6.67 ms a frame.
  if (runs > 0 && bootFrames > 0) {
    frameMs = bootMs / static_cast<double>(bootFrames);
    state.counters["boot_ms"] = bootMs / runs;
    state.counters["boot_frames"] = static_cast<double>(bootFrames) / runs;
    state.counters["ms_per_boot_frame"] = frameMs;
  }
}
BENCHMARK(BM_BootToHome)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the client while ten requests wait on a slow platform: the frame's cost must not
// depend on the answers being late.
void BM_PlatformFrame(benchmark::State& state) {
  const auto emulator = StartEmulator(state);
  if (!emulator) return;
  const auto store =
      std::filesystem::temp_directory_path() / ("bench_frame_" + std::to_string(getpid()) + ".db");
  RemoveStore(store);
  game::SetGameStore(engine::store::KeyValueStore::Open(store));
  game::PlatformSettings settings;
  settings.gameToken = GameToken();
  // Needs the running emulator's address, and must come before the settings are handed over on the
  // next line.
  game::PointPlatformAt(settings, emulator->baseUrl(), nullptr);
  game::SetPlatformSettings(settings);
  {
    // The world lives in an inner block so that it and its components are gone before the devices
    // and the store are reset below.
    engine::World world;
    world.resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets");
    world.AddSystem<engine::Audio>(world, std::make_unique<engine::SilentAudioBackend>());
    engine::HeadlessDriver driver(world);
    world.CreateObject("VexoManager").AddComponent<game::VexoManager>();
    // Instance is dereferenced at once, so adding the component must already have set it.
    game::VexoManager& manager = *game::VexoManager::Instance;
    // Runs frames until the client is initialised, with a limit of ten seconds of real time so
    // that a failed identify ends in a skipped benchmark and not an endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!manager.isInit && std::chrono::steady_clock::now() < until) driver.RunFrames(1);
    if (!manager.isInit) {
      state.SkipWithError("identify did not succeed");
    } else {
      // The delay is set after the client has initialised and before the events are sent, so it
      // holds back the events and not the start-up.
      emulator->InjectFault({platform_emulator::Fault::Kind::Delay, "/v1/events", 10, 0, 3000});
      for (int i = 0; i < 10; ++i) manager.databaseController->TrackEvent(i, "PLAYING", false, 0);
      std::size_t inFlight = 0;
      for (auto _ : state) {
        driver.RunFrames(1);
        // Summed each frame and divided by the iterations afterwards: ten waiting in all 300
        // frames gives 3000 / 300 = 10, and a lower mean shows that some requests finished during
        // the run.
        inFlight += manager.databaseController->http().inFlight();
      }
      state.counters["requests_in_flight"] =
          static_cast<double>(inFlight) / static_cast<double>(state.iterations());
    }
  }
  game::SetPlatformDevices(nullptr, nullptr);
  // Drops the global hold on the store before its files are removed.
  game::SetGameStore(nullptr);
  RemoveStore(store);
}
BENCHMARK(BM_PlatformFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
