/*
 * Loads scenes by index from the test data folder, at once or in the background, and checks what
 * is swapped, kept or reported. A background load moves on only as the driver runs frames, and the
 * old scene stays until the new one is activated.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_driver.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using core_test::Recorder;

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    core_test::RegisterTestComponents();
    world.resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/engine/core/data");
    // The journal is static, so entries of earlier tests would otherwise still be in it.
    Recorder::Journal().clear();
  }
  engine::World world;
  // Declared after the world because it is built on it, and so destroyed before it.
  engine::HeadlessDriver driver{world};
};

TEST_F(Scenes, BackgroundLoadIsHeldBelowNinetyPercentUntilActivationIsAllowed) {
  world.scenes().LoadScene(0);
  // Has to happen before the next load, which would remove Manager together with Loader.
  world.KeepAcrossLoads(*world.Find("Manager"));
  driver.RunFrames(30);
  EXPECT_GT(world.time().timeSinceLevelLoad(), 0.4);

  auto load = world.scenes().LoadSceneAsync(1);
  load->SetAllowSceneActivation(false);
  driver.RunFrames(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(world.Find("Hub"), nullptr) << "held back: the boot scene stays";
  EXPECT_NE(world.Find("Loader"), nullptr);

  load->SetAllowSceneActivation(true);
  driver.RunFrames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.f);
  EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(world.Find("Loader"), nullptr);
  EXPECT_NE(world.Find("Manager"), nullptr) << "kept across the load";
  const auto* hub = world.Find("Hub")->GetComponent<core_test::Holder>();
  EXPECT_EQ(hub->target.get(), world.Find("Canvas/Home")) << "scene paths start at a root";
  // One frame of a sixtieth of a second is about 0.017, so the bound leaves no room for the time
  // spent in the first scene.
  EXPECT_LT(world.time().timeSinceLevelLoad(), 0.02) << "level time restarts with the scene";
  EXPECT_NE(std::find(Recorder::Journal().begin(), Recorder::Journal().end(), "Hub.created"),
            Recorder::Journal().end());
}

TEST_F(Scenes, ABrokenSceneIsReportedAndTheCurrentSceneStays) {
  world.scenes().LoadScene(0);
  auto load = world.scenes().LoadSceneAsync(2);
  driver.RunFrames(2);
  // A failed load counts as done too, so a caller has to look at error() to tell it from a
  // success.
  EXPECT_TRUE(load->isDone());
  EXPECT_NE(load->error().find("broken.json: /objects/0/components/0/target"), std::string::npos)
      << load->error();
  EXPECT_NE(world.Find("Loader"), nullptr);
  EXPECT_EQ(world.scenes().activeSceneIndex(), 0);
  // The direct call has no handle to carry an error, so it throws.
  EXPECT_THROW(world.scenes().LoadScene(7), engine::LoadError);
}

}  // namespace
