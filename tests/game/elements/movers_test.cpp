/*
 * Runs Teleport, MoveablePad and DrawObjectM4 in a bare physics scene with no level loaded.
 * Teleports and driven strokes are built in code with balls that have no gravity, so a ball
 * changes course only through the velocity it is given, a contact or the element under test. The
 * pad is parsed from JSON instead. Each test wires its element first, then advances frames and
 * reads back positions and velocities.
 */
#include "game/elements/movers.h"

#include "engine/core/object_loader.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;

class Movers : public ElementScene {};

TEST_F(Movers, TeleportKeepsTheOffsetFromItsCentreAndTheVelocity) {
  engine::GameObject& exit = world->CreateObject("Exit");
  exit.SetPosition({10, 5, 0});
  engine::GameObject& carrier = world->CreateObject("Carrier");
  auto& teleport = MakeElement<game::Teleport>({0, 0}, {1, 2}, true);
  teleport.endPos = &exit;
  teleport.carrier = &carrier;
  engine::GameObject& ball = MakeBall("Block", {-1.5f, 0.2f});
  auto* body = ball.GetComponent<engine::Rigidbody>();
  // At 6 units a second, 60 frames carry the ball from -1.5 to 4.5 at most, so only the teleport
  // can bring it past 5.
  body->SetVelocity({6, 0});
  // The ball reaches the area's left edge about 0.3 units left of its centre.
  ASSERT_TRUE(driver->RunUntil([&] { return ball.position().x > 5; }, 60));
  // Exit height 5 plus the ball's 0.2 above the area's centre.
  EXPECT_NEAR(ball.position().y, 5.2f, 1e-3);
  const float offset = ball.position().x - 10;
  EXPECT_LT(offset, 0) << "came out on the same side it went in";
  EXPECT_GT(offset, -0.6f);
  EXPECT_NEAR(body->velocity().x, 6, 1e-3) << "moving as before";
  EXPECT_NEAR(body->velocity().y, 0, 1e-3);
  // The carrier ends at the exit's own x, without the ball's offset.
  EXPECT_NEAR(carrier.position().x, 10, 1e-4) << "the carrier made the trip too";
}

TEST_F(Movers, TeleportPutsTheBodyAtTheExitPlusItsEntryOffset) {
  engine::GameObject& exit = world->CreateObject("Exit");
  exit.SetPosition({10, 5, 0});
  MakeElement<game::Teleport>({0, 0}, {2, 2}, true).endPos = &exit;
  struct Case {
    engine::Vec2 entry;
  };
  // Both balls start at rest inside the area, so the overlap alone must trigger the trip: -0.3
  // comes out at x 9.7, and (0.4, -0.5) at (10.4, 4.5).
  for (const Case c : {Case{{-0.3f, 0}}, Case{{0.4f, -0.5f}}}) {
    engine::GameObject& ball = MakeBall("Block", c.entry);
    // A frame is shorter than a 0.02 s physics step, so a single one might not step at all.
    driver->RunFrames(2);
    EXPECT_NEAR(ball.position().x, 10 + c.entry.x, 1e-4);
    EXPECT_NEAR(ball.position().y, 5 + c.entry.y, 1e-4);
    world->DestroyImmediate(ball);
  }
}

TEST_F(Movers, PadShuttlesThroughItsStopsAndWaitsAtEach) {
  // The pad's designer fields are private: it comes from data as in a level.
  engine::GameObject& loaded = world->Adopt(engine::LoadObjectTree(engine::Json::parse(R"(
    {"name": "Pad", "components": [
       {"type": "Rigidbody", "bodyType": "Kinematic"},
       {"type": "BoxCollider", "size": [1, 0.2]},
       {"type": "MoveablePad", "waypoint": "Stops"}],
     "children": [{"name": "Stops", "children": [
       {"name": "A", "position": [0, 0]}, {"name": "B", "position": [1, 0]},
       {"name": "C", "position": [1, 1]}]}]})"),
                                                                   "pad.json"));
  auto* moving = loaded.GetComponent<game::MoveablePad>();
  auto* body = loaded.GetComponent<engine::Rigidbody>();
  driver->RunFrames(1);
  ASSERT_EQ(moving->stops().size(), 3u);

  // Record each stop reached and how long the pad stayed there, step by step.
  struct Visit {
    int stop;
    int steps;
  };
  std::vector<Visit> visits;
  int lastStop = moving->currentStop();
  int steps = 0;
  // Time is counted in physics steps, since frames and steps do not line up; 400 steps are 8 s.
  const std::uint64_t start = physics->stepCount();
  while (physics->stepCount() - start < 400) {
    const engine::Vec2 before = body->position();
    const std::uint64_t seen = physics->stepCount();
    driver->RunFrames(1);
    const int stepped = static_cast<int>(physics->stepCount() - seen);
    // Only frames in which the pad stood still count towards the wait, so travel between stops is
    // left out.
    if (engine::Distance(before, body->position()) < 1e-6f) steps += stepped;
    // A new index closes the visit to the previous stop.
    if (moving->currentStop() != lastStop) {
      visits.push_back({lastStop, steps});
      lastStop = moving->currentStop();
      steps = 0;
    }
  }
  // Stops the test here if the loop below would read past the end.
  ASSERT_GE(visits.size(), 4u);
  // After the last stop the pad heads straight for the first, not back through the middle one.
  const int order[] = {0, 1, 2, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(visits[i].stop, order[i]);
    // 0.5 s at 0.02 s a step, give or take the step that arrives and a frame's batch.
    EXPECT_NEAR(visits[i].steps, 25, 3) << "stop " << i;
  }
}

TEST_F(Movers, DriveKeepsAStrokeAtItsVelocityWhateverHitsIt) {
  engine::GameObject& stroke = MakeBall("DrawBlock", {0, 0});
  auto& drive = stroke.AddComponent<game::DrawObjectM4>();
  drive.SetUp({2, 0}, 5);
  EXPECT_TRUE(drive.move);
  // The gap between the two balls is 0.5 and they close at 6 units a second, so they meet within
  // about 0.1 s of the 0.5 s run.
  MakeBall("Block", {1, 0}).GetComponent<engine::Rigidbody>()->SetVelocity({-4, 0});
  driver->RunFrames(30);
  EXPECT_NEAR(stroke.GetComponent<engine::Rigidbody>()->velocity().x, 2, 0.5f);
  EXPECT_NEAR(stroke.GetComponent<engine::Rigidbody>()->velocity().y, 0, 1e-4);

  // A zero velocity leaves the drive switched off.
  auto& idle = MakeBall("DrawBlock", {0, -5}).AddComponent<game::DrawObjectM4>();
  idle.SetUp({0, 0}, 5);
  EXPECT_FALSE(idle.move);
}

}  // namespace
