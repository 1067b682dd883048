#pragma once
// A headless world with the reward platform's manager (and its canvas from the real assets)
// speaking real HTTP over loopback to an in-process platform emulator, with its own store file,
// the web view stand-in and the recording notifications.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/device/recording_notifications.h"
#include "engine/device/stand_in_web_view.h"
#include "engine/store/key_value_store.h"
#include "game/game_components.h"
#include "game/platform_client/database_controller.h"
#include "game/platform_client/internet_handler.h"
#include "game/platform_client/platform_devices.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/platform_settings.h"
#include "game/platform_client/vexo_manager.h"
#include "game/platform_client/web_view_manager.h"
#include "game/progress/game_store.h"
#include "tools/platform_emulator/emulator.h"

namespace game_test {

inline constexpr const char* kGameToken =
    "$2a$10$testtesttesttesttesttesttesttesttesttesttesttesttesttes";

inline platform_emulator::EmulatorOptions TestEmulatorOptions() {
  platform_emulator::EmulatorOptions options;
  options.gameToken = kGameToken;
  options.welcomeGifts = false;
  options.gameConfig = {{"idleEventRequestFrequency", 1},
                        {"notiRequestFrequency", 30},
                        {"getRewardFrequency", 1000},
                        {"remindSignInFrequency", 6000}};
  return options;
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameTypes();
    storeFile = std::filesystem::temp_directory_path() /
                ("inkfall_platform_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    RemoveStore();
    game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
    emulator = std::make_unique<platform_emulator::Emulator>(TestEmulatorOptions());
    ASSERT_TRUE(emulator->Start());
    PointAt(emulator->baseUrl());
    auto webViews = std::make_unique<engine::device::StandInWebViewBackend>();
    views = webViews.get();
    auto notes = std::make_unique<engine::device::RecordingNotifications>();
    notifications = notes.get();
    game::SetPlatformDevices(std::move(webViews), std::move(notes));
    game::InternetHandler::SetAvailabilityForTests(true);
  }

  void TearDown() override {
    driver.reset();
    world.reset();
    game::SetPlatformDevices(nullptr, nullptr);
    game::InternetHandler::SetAvailabilityForTests(std::nullopt);
    emulator.reset();
    game::SetGameStore(nullptr);
    RemoveStore();
  }

  void RemoveStore() {
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
      std::filesystem::remove(storeFile.string() + suffix);
    }
  }

  static void PointAt(const std::string& url) {
    game::PlatformSettings settings;
    settings.gameToken = kGameToken;
    settings.productionBaseUrl = "https://platform.invalid";
    std::string why;
    ASSERT_TRUE(game::PointPlatformAt(settings, url, &why)) << why;
    game::SetPlatformSettings(settings);
  }

  // The manager alone on a root object, as in the boot scene; its first frame run.
  void StartManager(float requestTimeLimit = 10) {
    world = std::make_unique<engine::World>();
    world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets");
    world->AddSystem<engine::Audio>(*world, std::make_unique<engine::SilentAudioBackend>());
    driver = std::make_unique<engine::HeadlessDriver>(*world);
    auto& object = world->CreateObject("VexoManager");
    object.AddComponent<game::VexoManager>();
    manager().databaseController->requestTimeLimit = requestTimeLimit;
    // Page loads are limited in game time, which headless frames race through; tests of the
    // limit set their own.
    manager().webView->loadTimeLimit = 600;
    driver->RunFrames(1);
  }

  // Runs frames until `done` holds, at most `wallSeconds` of wall time; false if it never did.
  bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      driver->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Every request of the client answered and handled, with as few frames as that takes: the
  // answers are awaited on the wall clock, so game time (and idle events) stand nearly still.
  void Settle() {
    auto& http = manager().databaseController->http();
    for (int round = 0; round < 20; ++round) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (http.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      driver->RunFrames(2);
      if (http.inFlight() == 0) return;
    }
  }

  // Start-up through a good identify.
  void StartIdentified() {
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return manager().isInit; })) << "identify never succeeded";
    Settle();
  }

  // Signs in as the web page would, with tokens the emulator issued.
  game::LoginData SignIn(const std::string& name = "Ann") {
    const auto login = emulator->SignIn(name);
    game::LoginData data{name, login["accessToken"], login["refreshToken"]};
    manager().OnSignIn(data);
    return data;
  }

  game::VexoManager& manager() { return *game::VexoManager::Instance; }
  game::CheckConnectionPanel& connection() { return *game::CheckConnectionPanel::Instance; }
  std::string Message() {
    auto* panel = game::WelcomePanel::Instance;
    return panel && panel->gameObject().activeInHierarchy() && panel->text ? panel->text->text : "";
  }

  std::filesystem::path storeFile;
  std::unique_ptr<platform_emulator::Emulator> emulator;
  engine::device::StandInWebViewBackend* views = nullptr;
  engine::device::RecordingNotifications* notifications = nullptr;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace game_test
