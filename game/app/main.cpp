// inkfall: the game. A window where a display exists; headless runs for tests, replays and
// tools. See `inkfall --help` and the README.

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_components.h"
#include "engine/anim/animation_system.h"
#include "engine/app/host.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/core/core_components.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_error.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"
#include "game/app/game_options.h"
#include "game/game_components.h"
#include "game/level/game_controller.h"
#include "game/level/level_manager.h"
#include "game/progress/game_store.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"

namespace {

constexpr int kGameScene = 1;
constexpr int kFailed = 2;
// A headless level run with no frame count still ends: ten minutes of play at most.
constexpr std::uint64_t kHeadlessLevelFrames = 60 * 600;

void RegisterEverything() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  game::RegisterGameComponents();
}

const char* ResultName(game::LevelResult result) {
  switch (result) {
    case game::LevelResult::Win:
      return "win";
    case game::LevelResult::Lose:
      return "lose";
    case game::LevelResult::None:
      break;
  }
  return "none";
}

void PrintReport(const game::GameOptions& options, const engine::World& world,
                 std::uint64_t frames) {
  const game::GameController* run = game::GameController::Instance;
  const game::LevelResult result = run ? run->lastResult : game::LevelResult::None;
  const nlohmann::json report{
      {"mode", std::string(game::ModeName(*options.mode))},
      {"level", options.level},
      {"result", ResultName(result)},
      {"stars", run && result == game::LevelResult::Win ? run->lastWinStars : 0},
      {"ink", run ? run->currentInk : 0},
      {"strokes", run ? run->strokes : 0},
      {"frames", frames},
      {"levelTime", run ? world.time().time - run->attemptStartTime : 0.0}};
  std::printf("%s\n", report.dump().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  game::GameOptions options;
  if (auto exitStatus = game::ParseGameOptions(argc, argv, options)) return *exitStatus;
  engine::log::Init({.filePath = "", .diagnostics = options.diagnostics, .toStderr = true});
  RegisterEverything();

  const auto storeFile = options.saveFile.empty() ? engine::store::KeyValueStore::DefaultPath()
                                                  : std::filesystem::path(options.saveFile);
  try {
    game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
  } catch (const engine::store::StoreError& error) {
    std::fprintf(stderr, "inkfall: %s\n", error.what());
    return kFailed;
  }

  if (options.host.headless && options.mode && options.host.frames == 0) {
    options.host.frames = kHeadlessLevelFrames;
  }
  std::string error;
  bool noDisplay = false;
  auto host = engine::Host::Open(options.host, &error, &noDisplay);
  if (!host) {
    if (noDisplay) {
      std::fprintf(stderr,
                   "inkfall: no display to open a window on (%s).\n"
                   "Run it headless instead, for example:\n"
                   "  inkfall --headless --mode HitBadMan --level 1 --input track.json "
                   "--report\n"
                   "  inkfall --headless --frames 120 --screenshot home.png\n"
                   "(inkfall --help lists every option.)\n",
                   error.c_str());
    } else {
      std::fprintf(stderr, "inkfall: %s\n", error.c_str());
    }
    return kFailed;
  }

  engine::World world;
  host->Attach(world);
  world.AddSystem<engine::PhysicsWorld>(world);
  world.AddSystem<engine::UiInput>(world);
  world.AddSystem<engine::AnimationSystem>(world);
  auto& audio =
      world.AddSystem<engine::Audio>(world, engine::Audio::OpenBackend(!host->windowed()));
  audio.LoadClips(engine::Audio::DefaultSoundFolder());
  auto& renderer = world.AddSystem<engine::Renderer>(world);
  try {
    world.scenes().LoadScene(kGameScene);
  } catch (const engine::LoadError& loadError) {
    std::fprintf(stderr, "inkfall: the game scene cannot be loaded: %s\n", loadError.what());
    return kFailed;
  }
  // The hub starts in the first frame and shows the home screen.
  world.RunFrame(1.0 / 60.0);

  if (options.mode) {
    game::LevelManager* loader = game::LevelManager::Instance;
    if (!loader || !loader->CanLoad(options.level, *options.mode, &error)) {
      std::fprintf(stderr, "inkfall: level %d of %s cannot be played: %s\n", options.level,
                   std::string(game::ModeName(*options.mode)).c_str(),
                   loader ? error.c_str() : "the game scene has no level loader");
      return kFailed;
    }
    // As a tap on the level in the level list: the menus are already out of the way.
    if (game::HomeController::Instance) game::HomeController::Instance->Deactive();
    game::Controller::Instance->SetUpNew(options.level, *options.mode);
  }
  // A headless level run ends at the level's first ending, once its flow is through.
  const bool stopAtEnding = options.mode && !host->windowed();
  const std::uint64_t frames = host->Run(world, renderer, [&] {
    const game::GameController* run = game::GameController::Instance;
    return stopAtEnding && run && run->lastResult != game::LevelResult::None;
  });
  const bool saved = host->FinishScreenshot(renderer);
  if (options.report) PrintReport(options, world, frames + 1);
  return saved ? 0 : kFailed;
}
