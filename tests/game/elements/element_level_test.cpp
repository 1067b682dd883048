// Elements inside a real level: loaded from data, copied for the attempt with their references
// pointing into the copy, and winning through the level run.

#include "game/elements/contact_checks.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using Labels = std::vector<std::string>;

class ElementLevel : public ElementScene {
 protected:
  void SetUp() override {
    ElementScene::SetUp();
    world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) /
                               "tests/game/elements/data");
  }
};

TEST_F(ElementLevel, BallThroughTheTeleporterLandsInTheGoalAndWinsAfterTheHold) {
  ASSERT_TRUE(Play(1, game::GameMode::RirevEz)) << game::LevelManager::Instance->lastError();
  engine::GameObject* ball = map().content->Find("Dynamic/Ball");
  ASSERT_NE(ball, nullptr);
  auto* check = map().content->Find("Static/Goal")->GetComponent<game::CheckTrigger>();
  ASSERT_NE(check, nullptr);

  ASSERT_TRUE(driver->RunUntil([&] { return check->isCounting; }, 300));
  EXPECT_NEAR(ball->position().x, 3, 1e-3) << "came out above the goal, offset kept";
  EXPECT_EQ(Timing(), "2");
  EXPECT_NEAR(check->pos.x, 3, 1e-3) << "where the ball entered";
  EXPECT_EQ(LabelsDuring(2.1), (Labels{"1", "0"}));
  EXPECT_TRUE(map().isFinished);
  EXPECT_TRUE(run().isLevelDone);
}

}  // namespace
