#pragma once
// The game scene's wiring (tests/game/data/game_scene.json) in a headless world with its own
// folder for the store and analytics, and the test levels of tests/game/data/levels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/game_components.h"
#include "game/level/game_controller.h"
#include "game/level/game_ui.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/rewards/win_game_panel.h"
#include "game/services/analytics_service.h"
#include "game/shell/controller.h"
#include "game/shell/pause_panel.h"
#include "tests/support/silent_clips.h"

namespace game_test {

class GameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameTypes();
    // The test's own folder holds its store and what the game writes beside it (analytics).
    folder = std::filesystem::temp_directory_path() /
             ("inkfall_game_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    storeFile = folder / "progress.db";
    game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
    game::AnalyticsService::SetPath(game::AnalyticsService::PathBeside(storeFile));
    game::PrefInfo::SetRandom([](float lo, float) { return lo; });
    data = std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/game/data";
    world = std::make_unique<engine::World>();
    world->resources().SetRoot(data);
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    sound = backend.get();
    world->AddSystem<engine::Audio>(*world, std::move(backend));
    driver = std::make_unique<engine::HeadlessDriver>(*world);
    const auto scene = data / "game_scene.json";
    world->ReplaceScene(engine::LoadSceneObjects(engine::ReadJsonFile(scene), scene.string()));
    driver->RunFrames(1);
  }

  void TearDown() override {
    driver.reset();
    world.reset();
    game::SetGameStore(nullptr);
    game::PrefInfo::SetRandom({});
    game::AnalyticsService::SetPath(game::AnalyticsService::DefaultPath());
    std::filesystem::remove_all(folder);
  }

  game::GameController& run() { return *game::GameController::Instance; }
  game::Controller& hub() { return *game::Controller::Instance; }
  game::GameUI& hud() { return *game::GameUI::Instance; }
  engine::GameObject* Find(std::string_view path) { return world->Find(path); }
  std::string Text(std::string_view path) {
    engine::GameObject* object = Find(path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text : "<no label>";
  }

  // Starts a level through the hub and runs frames until it is playable.
  bool Play(int level, game::GameMode mode) {
    hub().SetUpNew(level, mode);
    return WaitForLevelStart();
  }
  // Runs frames until the level-start fade is over and the level is playable.
  bool WaitForLevelStart() {
    engine::GameObject* loading = Find("Canvas/Loading");
    return driver->RunUntil([&] { return !loading->activeSelf() && run().isIngame; }, 120);
  }
  void RunSeconds(double seconds) { driver->RunSeconds(seconds); }
  // The game's main camera as its scene sets it (the shipped levels are laid out for it).
  engine::Camera& AddMainCamera() {
    engine::GameObject& view = world->CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.SetPosition({0, 0, -10});
    auto& camera = view.AddComponent<engine::Camera>();
    camera.orthographicSize = 9.6f;
    return camera;
  }

  void AddClips(std::initializer_list<const char*> names, std::size_t samples = 441) {
    test_support::AddSilentClips(*world, names, samples);
  }
  std::vector<float> EffectVolumes(const std::string& clip) const {
    return test_support::EffectVolumes(*sound, clip);
  }

  std::filesystem::path folder;
  std::filesystem::path storeFile;
  std::filesystem::path data;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::HeadlessDriver> driver;
  engine::SilentAudioBackend* sound = nullptr;
};

}  // namespace game_test
