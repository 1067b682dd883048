// The boot scene of the assets: the platform manager and the boot loader, through to the game
// scene's home screen.

#include "engine/anim/animation_system.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"
#include "game/shell/game_loader.h"
#include "game/shell/home_controller.h"
#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

// Plays the boot scene from the assets in a headless world, once with the platform stopped and
// once with it answering. Boot builds the world, adds its systems and driver, then loads scene 0;
// the fixture's RunUntil steps frames until a condition holds. The emulator has to be stopped
// before Boot if start-up is to find it down. Results are read from canvas objects by path and
// from static instances, so the tests hold no pointers across the scene change.
class BootTest : public PlatformTest {
 protected:
  void Boot() {
    engine::RegisterPhysicsComponents();
    world = std::make_unique<engine::World>();
    world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets");
    world->AddSystem<engine::PhysicsWorld>(*world);
    world->AddSystem<engine::UiInput>(*world);
    world->AddSystem<engine::AnimationSystem>(*world);
    world->AddSystem<engine::Audio>(*world, std::make_unique<engine::SilentAudioBackend>());
    driver = std::make_unique<engine::HeadlessDriver>(*world);
    world->scenes().LoadScene(0);
  }
  bool HomeShown() {
    // The instance can be null while the boot scene runs, so it is tested before its object is
    // touched.
    return game::HomeController::Instance &&
           game::HomeController::Instance->gameObject().activeInHierarchy();
  }
  std::string Caption() {
    return world->Find("Canvas/Caption")->GetComponent<engine::Label>()->text;
  }
  float Fill() { return world->Find("Canvas/Bar/Fill")->GetComponent<engine::Image>()->fillAmount; }
};

TEST_F(BootTest, WithThePlatformDownTheBootReachesTheOfflineChoiceThenTheHomeScreen) {
  emulator->Stop();
  Boot();
  // The caption cycles every 0.15 s while the platform's start-up runs; the bar stays.
  std::vector<std::string> captions;
  driver->RunFrames(4);  // samples halfway between changes
  for (int step = 0; step < 7; ++step) {
    captions.push_back(Caption());
    // Nine frames are one 0.15 s step at 60 frames a second. Starting four frames in keeps each
    // sample near the middle of a step, and seven samples cover the climb to three dots and back.
    driver->RunFrames(9);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"LOADING", "LOADING.", "LOADING..", "LOADING...",
                                                "LOADING..", "LOADING.", "LOADING"}));
  ASSERT_TRUE(RunUntil([&] { return connection().offersRetry(); }));
  EXPECT_EQ(Fill(), 0);
  driver->RunSeconds(2);
  EXPECT_FALSE(HomeShown()) << "the boot waits for the player's choice";

  // The panel's Offline button, as the player would press it.
  connection().offlineBtn->GetComponent<engine::Button>()->Click();
  const std::uint64_t chosen = world->time().frameCount;
  // The 600 frame cap also ends the wait, so a stalled boot fails at the next assertion.
  ASSERT_TRUE(RunUntil([&] { return HomeShown() || world->time().frameCount - chosen > 600; }));
  ASSERT_TRUE(HomeShown());
  EXPECT_GE(world->time().frameCount - chosen, 100u) << "the bar needs a hundred frames";
  EXPECT_NE(game::VexoManager::Instance, nullptr) << "the manager survived the scene change";
  EXPECT_FALSE(manager().isInit);
  EXPECT_EQ(world->scenes().activeSceneIndex(), 1);
}

TEST_F(BootTest, AGoodIdentifyLoadsTheGameSceneAndItsTrafficStartsAtHome) {
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HomeShown(); }, 20));
  EXPECT_TRUE(manager().isInit);
  EXPECT_EQ(manager().gameStatus, game::GameStatus::Ready);
  // Exactly one request: loading the game scene must not identify again.
  EXPECT_EQ(emulator->CountRequests("/v1/visitor/identify"), 1);
}

}  // namespace
}  // namespace game_test
