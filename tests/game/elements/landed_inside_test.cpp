// The cup counts only what lands in it: a ball against its outside wall, or resting on its rim,
// never wins; one that drops into its mouth wins once.

#include "game/elements/landed_inside.h"

#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using engine::Vec2;

class LandedInside : public ElementScene {
 protected:
  // A cup 1.2 wide and 1.2 tall centred at the origin: two walls, a bottom, and the room inside
  // below the rim as the catching area.
  void MakeCup() {
    engine::GameObject& cup = world->CreateObject("Cup");
    const auto solid = [&](const char* name, Vec2 at, Vec2 size) {
      engine::GameObject& part = world->CreateObject(name, &cup);
      part.SetPosition({at.x, at.y, 0});
      part.AddComponent<engine::BoxCollider>().SetSize(size);
    };
    solid("Left", {-0.6f, 0}, {0.08f, 1.2f});
    solid("Right", {0.6f, 0}, {0.08f, 1.2f});
    solid("Bottom", {0, -0.6f}, {1.28f, 0.08f});
    solid("Floor", {0, -0.7f}, {10, 0.1f});
    engine::GameObject& inside = world->CreateObject("Inside", &cup);
    inside.SetPosition({0, -0.1f, 0});
    auto& area = inside.AddComponent<engine::BoxCollider>();
    area.SetSize({1.1f, 0.9f});
    area.SetTrigger(true);
    check = &inside.AddComponent<game::CheckLandedInside>();
    check->onWin.AddListener([this] { ++wins; });
  }

  game::CheckLandedInside* check = nullptr;
  int wins = 0;
};

TEST_F(LandedInside, OnlyABallThatLandsInsideTheCupWins) {
  const struct {
    const char* name;
    Vec2 from;
    Vec2 push;
    int wins;
  } cases[] = {
      {"rolled against the outside wall", {-2, -0.35f}, {3, 0}, 0},
      {"dropped onto the rim", {0.62f, 1.5f}, {0, 0}, 0},
      {"dropped into the mouth", {0, 2}, {0, 0}, 1},
      {"tossed in from the side", {-2, 1}, {2.5f, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene::TearDown();
    SetUp();
    MakeCup();
    engine::GameObject& ball = MakeBall("Block", c.from, 1);
    ball.GetComponent<engine::Rigidbody>()->SetVelocity(c.push);
    RunSeconds(3);
    EXPECT_EQ(wins, c.wins);
  }
}

}  // namespace
