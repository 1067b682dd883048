#include "game/app/game_session.h"

#include <chrono>
#include <random>

#include "engine/anim/animation_system.h"
#include "engine/app/host.h"
#include "engine/audio/audio.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/device/desktop_devices.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_error.h"
#include "engine/ui/ui_input.h"
#include "game/elements/screen_edges.h"
#include "game/game_components.h"
#include "game/level/level_manager.h"
#include "game/platform_client/platform_devices.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/platform_settings.h"
#include "game/progress/game_store.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"
#include "game/services/analytics_service.h"
#include "game/shared/number_text.h"
#include "game/shell/controller.h"
#include "game/shell/dialogs.h"
#include "game/shell/home_controller.h"
#include "game/shell/scene_manager_tarn.h"

namespace game {
namespace {

constexpr int kBootScene = 0;
// A headless level run with no frame count still ends: ten minutes of play at most.
constexpr std::uint64_t kHeadlessLevelFrames = 60 * 600;
// A headless boot that has not reached the home screen by then never will.
constexpr auto kHeadlessBootLimit = std::chrono::seconds(30);

bool HomeShown() {
  return HomeController::Instance && HomeController::Instance->gameObject().activeInHierarchy();
}

// Which platform the run speaks to: --platform, else production in a window and none headless.
// A settings file that cannot be read leaves the platform off; the game goes on.
void ConfigurePlatform(const GameOptions& options, bool windowed) {
  const auto file = engine::Resources::DefaultRoot() / "platform" / "settings.json";
  std::string why;
  auto settings = LoadPlatformSettings(file.string(), &why);
  if (!settings) {
    engine::log::Error("platform settings: {}; the reward platform is off", why);
    SetPlatformSettings({});
    return;
  }
  if (!options.platform.empty()) {
    PointPlatformAt(*settings, options.platform, nullptr);
  } else {
    settings->enabled = windowed;
  }
  SetPlatformSettings(*settings);
}

// The platform's device facilities for this run, gone before the run returns.
struct PlatformDevicesForRun {
  explicit PlatformDevicesForRun(engine::Host& host, engine::World& world) {
    using engine::device::DeviceBackend;
    const DeviceBackend choice =
        host.windowed() ? DeviceBackend::Automatic : DeviceBackend::StandIn;
    SetPlatformDevices(engine::device::CreateWebViewBackend(choice),
                       engine::device::CreateNotifications("Inkfall", choice));
    if (engine::Window* window = host.window()) {
      SetGameFramePlacement([window, &world] {
        const SDL_Rect area = window->gameAreaOnDesktop();
        return engine::device::GameFramePlacement{
            area.x, area.y, area.w, area.h, world.screen().width, world.screen().height};
      });
    }
  }
  ~PlatformDevicesForRun() {
    SetGameFramePlacement({});
    SetPlatformDevices(nullptr, nullptr);
  }
};

// The boot scene until the home screen's first frame. A headless run has no one to choose at
// the connection panel: it goes on offline.
bool Boot(engine::Host& host, engine::World& world, engine::Renderer& renderer,
          std::uint64_t& frames) {
  const auto started = std::chrono::steady_clock::now();
  bool timedOut = false;
  frames = host.RunBoot(
      world, renderer,
      [&] {
        if (host.windowed()) return HomeShown();
        auto* panel = CheckConnectionPanel::Instance;
        if (panel && panel->offersRetry()) {
          engine::log::Info("platform: a headless run cannot choose; going on offline");
          panel->StartOfflineMode();
        }
        timedOut = std::chrono::steady_clock::now() - started > kHeadlessBootLimit;
        return HomeShown() || timedOut;
      },
      0);
  return HomeShown();
}

// Headless runs draw the game's random numbers (IQ gains, purchases, gifts) from one fixed
// seed, so the same input track always gives the same game; a window plays them as they come.
void SeedRandomDraws(bool seeded) {
  if (!seeded) {
    PrefInfo::SetRandom({});
    SetPicker({});
    return;
  }
  auto engine = std::make_shared<std::mt19937>(20261225u);
  PrefInfo::SetRandom([engine](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(*engine);
  });
  SetPicker(
      [engine](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*engine); });
}

std::string TopScreen() {
  const SceneManagerTarn* screens = SceneManagerTarn::Instance;
  if (!screens) return "";
  for (auto it = screens->listScene.rbegin(); it != screens->listScene.rend(); ++it) {
    if (*it) return (*it)->gameObject().name();
  }
  return "";
}

}  // namespace

const char* ResultName(LevelResult result) {
  switch (result) {
    case LevelResult::Win:
      return "win";
    case LevelResult::Lose:
      return "lose";
    case LevelResult::None:
      break;
  }
  return "none";
}

bool RunGameSession(GameOptions options, SessionResult& result) {
  const auto storeFile = options.saveFile.empty() ? engine::store::KeyValueStore::DefaultPath()
                                                  : std::filesystem::path(options.saveFile);
  ClearSaveFailures();
  try {
    SetGameStore(engine::store::KeyValueStore::Open(storeFile));
  } catch (const engine::store::StoreError& error) {
    result.error = error.what();
    return false;
  }
  AnalyticsService::SetPath(AnalyticsService::PathBeside(storeFile));
  if (options.host.headless && options.mode && options.host.frames == 0) {
    options.host.frames = kHeadlessLevelFrames;
  }
  auto host = engine::Host::Open(options.host, &result.error, &result.noDisplay);
  if (!host) return false;
  ConfigurePlatform(options, host->windowed());
  SeedRandomDraws(!host->windowed());

  // Views and notifications outlive the world that uses them.
  std::unique_ptr<PlatformDevicesForRun> devices;
  engine::World world;
  devices = std::make_unique<PlatformDevicesForRun>(*host, world);
  world.AddSystem<engine::PhysicsWorld>(world);
  world.AddSystem<engine::UiInput>(world);
  world.AddSystem<engine::AnimationSystem>(world);
  auto& audio =
      world.AddSystem<engine::Audio>(world, engine::Audio::OpenBackend(!host->windowed()));
  audio.LoadClips(engine::Audio::DefaultSoundFolder());
  auto& renderer = world.AddSystem<engine::Renderer>(world);
  try {
    world.scenes().LoadScene(kBootScene);
  } catch (const engine::LoadError& loadError) {
    result.error = std::string("the boot scene cannot be loaded: ") + loadError.what();
    return false;
  }
  if (!Boot(*host, world, renderer, result.bootFrames)) {
    if (host->windowed()) return true;  // the window was closed during the boot
    result.error = "the boot did not reach the home screen";
    return false;
  }
  result.bootMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            options.startTime)
                      .count();
  // A track made at another frame size points at the same level positions here.
  host->Attach(world, [&world](engine::Vec2 point, engine::Vec2 madeAt) {
    return TrackPointOnScreen(world, point, madeAt);
  });
  // On the home screen the player reads it; a level started from the command line goes straight
  // to play (a dialog over it would hold the input), and the log carries the notice.
  if (!options.mode && !GameStore().DamageNotice().empty() && MessagePanel::Instance) {
    MessagePanel::Instance->SetUp("SAVE DAMAGED",
                                  "Your save file was damaged. It was kept aside and a new one "
                                  "was started.");
  }

  if (options.mode) {
    LevelManager* loader = LevelManager::Instance;
    std::string why = "the game scene has no level loader";
    if (!loader || !loader->CanLoad(options.level, *options.mode, &why)) {
      result.error = "level " + std::to_string(options.level) + " of " +
                     std::string(ModeName(*options.mode)) + " cannot be played: " + why;
      return false;
    }
    // As a tap on the level in the level list: the menus are already out of the way.
    if (HomeController::Instance) HomeController::Instance->Deactive();
    Controller::Instance->SetUpNew(options.level, *options.mode);
  }
  // A headless level run ends at the level's first ending, once its flow is through; a watched
  // replay shows the ending for two more seconds first.
  const bool stopAtEnding = options.mode && (!host->windowed() || options.endWithLevel);
  const std::uint64_t linger = host->windowed() ? 120 : 0;
  std::uint64_t framesSinceEnding = 0;
  const auto framesStart = std::chrono::steady_clock::now();
  std::uint64_t framesRun = 1;
  double levelStarted = -1;
  result.frames = 1 + host->Run(world, renderer, [&] {
    const GameController* run = GameController::Instance;
    ++framesRun;
    if (run && run->attempt == AttemptState::Playing && result.playingFrame == 0) {
      result.playingFrame = framesRun;
    }
    const bool ended =
        run && (run->attempt == AttemptState::Won || run->attempt == AttemptState::Lost);
    if (ended && result.endingFrame == 0) result.endingFrame = framesRun;
    if (run && run->attempt == AttemptState::Starting && run->attemptStartTime != levelStarted) {
      levelStarted = run->attemptStartTime;
      const std::string level =
          std::string(ModeName(run->currentMode)) + "/Level " + std::to_string(run->currentLevel);
      if (result.levelsPlayed.empty() || result.levelsPlayed.back() != level) {
        result.levelsPlayed.push_back(level);
      }
    }
    if (!stopAtEnding || !run || run->lastResult == LevelResult::None) return false;
    return framesSinceEnding++ >= linger;
  });
  result.frameSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count();
  if (const GameController* run = GameController::Instance) {
    result.result = run->lastResult;
    result.stars = run->lastResult == LevelResult::Win ? run->lastWinStars : 0;
    result.ink = run->currentInk;
    result.shapes = run->currentShape;
    result.timeLeft = run->currentTime;
    result.strokes = run->strokes;
    result.levelTime = world.time().time - run->attemptStartTime;
  }
  result.screen = TopScreen();
  result.coins = PrefInfo::GetCoin();
  result.totalStars = PrefInfo::GetTotalStar();
  result.iq = ToDecimal(PrefInfo::GetIQ());
  SeedRandomDraws(false);
  if (!host->FinishScreenshot(renderer)) {
    result.error = "the screenshot could not be written";
    return false;
  }
  if (!host->FinishRecording()) {
    result.error = "the input recording could not be written";
    return false;
  }
  // A run whose progress did not land is not a success, whatever the level did.
  if (!SaveFailures().empty()) {
    result.error = "progress was not saved: " + SaveFailures().front();
    return false;
  }
  return true;
}

}  // namespace game
