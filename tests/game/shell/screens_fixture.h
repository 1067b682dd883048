/*
 * Gives tests a complete game whose outside influences they control. SetUp fixes the clock and the
 * random choices and opens the store, then LoadGame builds the world on it; helpers address
 * objects by path, and a test moves time by changing `now`. Everything is taken down in reverse:
 * the driver before the world it runs, and the world before the store. Restart follows the same
 * order but keeps the file, which shows what progress survives.
 */
#pragma once
// The shipped game scene (assets/scenes/game.json) with the shipped assets, headless, on a
// store file of its own and with scripted advertisements.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/game_components.h"
#include "game/progress/game_store.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/services/ad_presenter.h"
#include "game/services/master_control.h"

namespace game_test {

class ShippedScene : public ::testing::Test {
 protected:
  using Clock = std::chrono::system_clock;

  void SetUp() override {
    game::RegisterGameTypes();
    // Process id and test name keep the files of tests running side by side apart.
    storeFile = std::filesystem::temp_directory_path() /
                ("inkfall_screens_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    // A run that broke off could have left a file of this name, and its progress would leak into
    // the test.
    RemoveStore();
    game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
    now = Clock::now();
    // The clock reads `now` through this fixture, so TearDown must remove it before the object is
    // gone.
    game::PrefInfo::SetClock([this] { return now; });
    // Random values are the lower bound and picks are index 0, so results can be compared exactly.
    game::PrefInfo::SetRandom([](float lo, float) { return lo; });
    game::SetPicker([](int) { return 0; });
    LoadGame();
  }

  // The game scene on the store, as the executable starts it.
  void LoadGame() {
    const auto assets = std::filesystem::path(PROJECT_SOURCE_DIR) / "assets";
    world = std::make_unique<engine::World>();
    world->resources().SetRoot(assets);
    // The systems are in place before the scene loads, so its components find them from the start.
    world->AddSystem<engine::PhysicsWorld>(*world);
    world->AddSystem<engine::AnimationSystem>(*world);
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    sound = backend.get();
    world->AddSystem<engine::Audio>(*world, std::move(backend));
    driver = std::make_unique<engine::HeadlessDriver>(*world);
    const auto scene = assets / "scenes/game.json";
    world->ReplaceScene(engine::LoadSceneObjects(engine::ReadJsonFile(scene), scene.string()));
    auto presenter = std::make_unique<game::ScriptedAdPresenter>();
    ads = presenter.get();
    // Instance comes from the loaded scene, so the presenter can be set only after ReplaceScene.
    game::MasterControl::Instance->SetPresenter(std::move(presenter));
    driver->RunFrames(1);
  }

  // The game closed and started again on the same store file.
  void Restart() {
    driver.reset();
    world.reset();
    // Releases the open store before the same file is opened again. `now` is left alone, so
    // waiting times carry on across the restart.
    game::SetGameStore(nullptr);
    game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
    LoadGame();
  }

  void TearDown() override {
    driver.reset();
    world.reset();
    game::SetGameStore(nullptr);
    game::PrefInfo::SetClock({});
    game::PrefInfo::SetRandom({});
    game::SetPicker({});
    RemoveStore();
  }

  void RemoveStore() {
    // SQLite keeps its write-ahead log and shared memory in the -wal and -shm files. Removing a
    // file that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
      std::filesystem::remove(storeFile.string() + suffix);
    }
  }

  engine::GameObject* Find(std::string_view path) { return world->Find(path); }
  bool Shown(std::string_view path) {
    engine::GameObject* object = Find(path);
    // An unknown path counts as not shown, and an object that is active itself does not count
    // while a parent is off.
    return object && object->activeInHierarchy();
  }
  std::string Text(std::string_view path) {
    engine::GameObject* object = Find(path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    // The placeholder keeps a missing label distinct from an empty one in a failed comparison.
    return label ? label->text : "<no label>";
  }
  bool Interactable(std::string_view path) {
    engine::GameObject* object = Find(path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    return button && button->interactable;
  }
  // The button's on-click, as a tap on it would run it.
  void Click(std::string_view path) {
    engine::GameObject* object = Find(path);
    // A failed assertion leaves just this helper; the calling test goes on.
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Click();
  }
  // Answers the pending rewarded advertisement in the next frame.
  void AnswerAd(bool watchedToTheEnd) {
    ads->Script(watchedToTheEnd);
    driver->RunFrames(2);
  }

  std::filesystem::path storeFile;
  Clock::time_point now;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::HeadlessDriver> driver;
  // Owned elsewhere, by the audio system and MasterControl; LoadGame renews both pointers, so
  // copies must not be kept across Restart.
  engine::SilentAudioBackend* sound = nullptr;
  game::ScriptedAdPresenter* ads = nullptr;
};

}  // namespace game_test
