// Contacts and triggers: which pairs report, what they carry, and what happens when one side
// goes away or callbacks change the world.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace {

using engine::GameObject;
using engine::RigidbodyType;
using engine::Vec2;
using engine::Vec3;
using physics_test::EventLog;
using physics_test::Scene;
using Events = std::vector<std::string>;
using Body = std::optional<RigidbodyType>;

using physics_test::kNone;

// A body of kNone means a bare collider without a Rigidbody.
struct TriggerCase {
  const char* name;
  Body area;  // the trigger
  Body ball;
  bool ballIsTrigger;
  bool reported;
};

class TriggerPairs : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerPairs, EnterAndLeaveReachBothSidesWhenEitherSideCanMove) {
  const TriggerCase& c = GetParam();
  // Without gravity the dynamic bodies stay where the test puts them.
  Scene scene({0, 0});
  GameObject& area = scene.Box("Area", {0, 0}, {1, 1}, c.area, true);
  GameObject& ball = scene.Ball("Ball", {-3, 0}, 0.25f, c.ball, c.ballIsTrigger);
  auto& areaLog = area.AddComponent<EventLog>();
  auto& ballLog = ball.AddComponent<EventLog>();
  scene.Run(2);
  // The ball jumps from outside to inside and then out on the far side. The area spans -0.5 to
  // 0.5, so both outer positions are well clear of it.
  ball.SetPosition(Vec3(0.2f, 0));
  scene.Run(3);
  ball.SetPosition(Vec3(3, 0));
  scene.Run(3);
  // An unreported pair must leave both logs empty, not just one of them.
  const Events expectedArea = c.reported ? Events{"enter:Ball", "leave:Ball"} : Events{};
  const Events expectedBall = c.reported ? Events{"enter:Area", "leave:Area"} : Events{};
  EXPECT_EQ(areaLog.events, expectedArea);
  EXPECT_EQ(ballLog.events, expectedBall);
}

// Box2D makes no contacts between two bodies when neither is dynamic, so the rows pairing
// kinematic with static or kinematic cover pairs its own contact list does not supply. The last
// two rows hold the other limit: two sides that cannot move stay silent even while they overlap.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerPairs,
    ::testing::Values(
        TriggerCase{"DynamicInDynamic", RigidbodyType::Dynamic, RigidbodyType::Dynamic, false,
                    true},
        TriggerCase{"DynamicInStatic", kNone, RigidbodyType::Dynamic, false, true},
        TriggerCase{"DynamicInKinematic", RigidbodyType::Kinematic, RigidbodyType::Dynamic, false,
                    true},
        TriggerCase{"KinematicInStatic", kNone, RigidbodyType::Kinematic, false, true},
        TriggerCase{"KinematicInStaticBody", RigidbodyType::Static, RigidbodyType::Kinematic, false,
                    true},
        TriggerCase{"StaticInKinematic", RigidbodyType::Kinematic, kNone, false, true},
        TriggerCase{"KinematicInKinematic", RigidbodyType::Kinematic, RigidbodyType::Kinematic,
                    false, true},
        TriggerCase{"KinematicTriggerInKinematic", RigidbodyType::Kinematic,
                    RigidbodyType::Kinematic, true, true},
        TriggerCase{"StaticInStatic", kNone, kNone, false, false},
        TriggerCase{"StaticInStaticBody", RigidbodyType::Static, kNone, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, AKinematicBodyMovingByVelocityEntersAndLeavesAStaticArea) {
  Scene scene({0, 0});
  auto& areaLog = scene.Box("Area", {0, 0}, {1, 1}, kNone, true).AddComponent<EventLog>();
  GameObject& mover = scene.Ball("Mover", {-2, 0}, 0.2f, RigidbodyType::Kinematic);
  mover.GetComponent<engine::Rigidbody>()->SetVelocity({2, 0});
  // 100 frames of 0.02 s at speed 2 carry the mover from -2 to about 2. With its radius of 0.2 it
  // touches the area from x = -0.7 to 0.7, so enter and leave both fall within the run.
  scene.Run(100);
  EXPECT_EQ(areaLog.events, (Events{"enter:Mover", "leave:Mover"}));
  EXPECT_GT(mover.position().x, 1.5f);
}

TEST(Contacts, BeginCarriesTheContactPointsAndEndComesWhenApart) {
  Scene scene;
  GameObject& ground = scene.Box("Ground", {0, 0}, {10, 1}, kNone);
  GameObject& ball = scene.Ball("Ball", {0, 2}, 0.5f, RigidbodyType::Dynamic);
  auto& groundLog = ground.AddComponent<EventLog>();
  auto& ballLog = ball.AddComponent<EventLog>();
  // The ball has a gap of 1 to fall, which takes about 0.45 s of these 2 s; the rest lets it
  // settle.
  scene.Run(100);
  // One entry exactly: a resting contact must not be reported again frame after frame.
  ASSERT_EQ(ballLog.events, Events{"begin:Ground"});
  ASSERT_EQ(groundLog.events, Events{"begin:Ball"});
  ASSERT_FALSE(ballLog.lastPoints.empty());
  for (const auto& point : ballLog.lastPoints) {
    EXPECT_NEAR(point.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(point.point.x, 0, 0.05f);
    EXPECT_NEAR(point.normal.y, -1, 1e-3f) << "from the ball towards the ground";
  }
  // Each side gets the normal pointing away from itself, so the ground sees the opposite sign of
  // what the ball sees.
  EXPECT_NEAR(groundLog.lastPoints.at(0).normal.y, 1, 1e-3f);
  EXPECT_NEAR(ball.position().y, 1, 0.02f) << "resting on the ground";

  ball.SetPosition(Vec3(0, 5));
  // In two frames the ball drops less than 0.01 from its new height, so no new contact can begin
  // before the logs are read.
  scene.Run(2);
  EXPECT_EQ(ballLog.events, (Events{"begin:Ground", "end:Ground"}));
  EXPECT_EQ(groundLog.events, (Events{"begin:Ball", "end:Ball"}));
}

TEST(Contacts, AGrowingStrokeKeepsTheContactsOfWhatRestsOnIt) {
  Scene scene;
  GameObject& stroke = scene.Object("Stroke", {0, 0}, RigidbodyType::Kinematic);
  auto& polygon = stroke.AddComponent<engine::PolygonCollider>();
  auto& strokeLog = stroke.AddComponent<EventLog>();
  // Two path points give an outline of just two corners, which has no area yet; the stroke becomes
  // solid as points are added below.
  engine::Outline path{{-1, 0}, {-0.9f, 0}};
  polygon.SetPoints(physics_test::StrokeOutline(path, 0.2f));
  // The ball starts 0.2 above the stroke's upper side and needs about ten frames to fall, by which
  // time the stroke has grown beneath it.
  GameObject& ball = scene.Ball("Ball", {-0.9f, 0.5f}, 0.2f, RigidbodyType::Dynamic);
  // A ball free to turn could roll away over the small bumps that i % 3 puts in the path.
  ball.GetComponent<engine::Rigidbody>()->SetFreezeRotation(true);
  for (int i = 0; i < 60; ++i) {
    // A point a frame, and the whole outline replaced each time, as drawing does.
    path.push_back({path.back().x + 0.05f, 0.02f * static_cast<float>(i % 3)});
    polygon.SetPoints(physics_test::StrokeOutline(path, 0.2f));
    scene.Run(1);
  }
  // Contacts dropped and remade by an outline change would add further end and begin entries here.
  EXPECT_EQ(strokeLog.events, Events{"begin:Ball"});
  EXPECT_GT(polygon.shapeCount(), 1u);
  // Half the stroke's width plus the ball's radius: 0.1 + 0.2.
  EXPECT_NEAR(ball.position().y, 0.3f, 0.05f);
}

// StrokeOutline makes corners for each path point except the last, so 40 points give 78 corners.
// Appending one keeps those 78 as they were and adds two for the former end point, which is why
// most pieces can stay.
TEST(Contacts, AGrowingStrokeReplacesOnlyThePiecesNearItsNewEnd) {
  Scene scene;
  GameObject& stroke = scene.Object("Stroke", {0, 0}, RigidbodyType::Kinematic);
  auto& polygon = stroke.AddComponent<engine::PolygonCollider>();
  engine::Outline path;
  for (int i = 0; i < 40; ++i) path.push_back({0.1f * i, 0.3f * std::sin(0.5f * i)});
  polygon.SetPoints(physics_test::StrokeOutline(path, 0.2f));
  // Box2D reuses freed memory, so mark the pieces themselves to tell old from new.
  constexpr float kMark = 0.123f;
  for (b2Fixture* f = polygon.body()->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(kMark);
  path.push_back({4.1f, 0.5f});
  polygon.SetPoints(physics_test::StrokeOutline(path, 0.2f));
  std::size_t kept = 0, all = 0;
  for (const b2Fixture* f = polygon.body()->GetFixtureList(); f; f = f->GetNext(), ++all) {
    // Exact float comparison works because the mark is stored and read back without arithmetic.
    kept += f->GetFriction() == kMark;
  }
  EXPECT_GE(kept * 2, all) << kept << " of " << all << " pieces kept";
  EXPECT_LT(kept, all) << "the new end is new";
  // The switch has to reach the kept pieces and the new ones alike.
  polygon.SetTrigger(true);
  for (const b2Fixture* f = polygon.body()->GetFixtureList(); f; f = f->GetNext()) {
    EXPECT_TRUE(f->IsSensor());
  }
}

TEST(Contacts, SwitchingTriggerOnEndsTheContactAndEntersTheTrigger) {
  Scene scene;
  GameObject& ground = scene.Box("Ground", {0, 0}, {10, 1}, kNone);
  auto& groundLog = ground.AddComponent<EventLog>();
  // Ball and ground touch from the start: 1 - 0.5 equals the ground's top at 0.5.
  scene.Ball("Ball", {0, 1}, 0.5f, RigidbodyType::Dynamic);
  scene.Run(5);
  ground.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  scene.Run(1);
  // The order matters as well: the contact ends before the trigger is entered.
  EXPECT_EQ(groundLog.events, (Events{"begin:Ball", "end:Ball", "enter:Ball"}));
}

// --- a side that goes away while touching

enum class Away { Deactivate, Destroy, DestroyImmediate, DisableCollider, DisableRigidbody };

struct AwayCase {
  const char* name;
  Away how;
  RigidbodyType drop;
  int dropHearsLeave;  // the drop's own side: told only when its collider stays live
};

class GoingAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(GoingAway, TheOtherSideHearsLeaveOnceAndTheLeavingSideNothing) {
  const AwayCase& c = GetParam();
  Scene scene({0, 0});
  auto& potLog = scene.Box("Pot", {0, 0}, {2, 2}, kNone, true).AddComponent<EventLog>();
  GameObject& drop = scene.Ball("Drop", {0, 0}, 0.2f, c.drop);
  auto& dropLog = drop.AddComponent<EventLog>();
  scene.Run(2);
  // The drop must be known to be inside first, or a missing leave later would say nothing.
  ASSERT_EQ(potLog.events, Events{"enter:Drop"});

  switch (c.how) {
    case Away::Deactivate:
      drop.SetActive(false);
      break;
    case Away::Destroy:
      scene.world.Destroy(drop);
      break;
    case Away::DestroyImmediate:
      scene.world.DestroyImmediate(drop);
      break;
    case Away::DisableCollider:
      drop.GetComponent<engine::CircleCollider>()->SetEnabled(false);
      break;
    // The collider stays enabled inside the pot, yet the pot is to hear one leave and no new
    // enter: without a working body neither side can move, as in the static pairs above.
    case Away::DisableRigidbody:
      drop.GetComponent<engine::Rigidbody>()->SetEnabled(false);
      break;
  }
  // Several frames, so that a second leave or a fresh enter would show up in the log.
  scene.Run(3);
  EXPECT_EQ(potLog.events, (Events{"enter:Drop", "leave:Drop"}));
  // dropLog refers to a component of the drop, so it must not be read once the drop has been
  // destroyed.
  if (c.how != Away::Destroy && c.how != Away::DestroyImmediate) {
    EXPECT_EQ(dropLog.Count("leave"), c.dropHearsLeave);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GoingAway,
    ::testing::Values(
        AwayCase{"Deactivate", Away::Deactivate, RigidbodyType::Dynamic, 0},
        AwayCase{"Destroy", Away::Destroy, RigidbodyType::Dynamic, 0},
        AwayCase{"DestroyImmediate", Away::DestroyImmediate, RigidbodyType::Dynamic, 0},
        AwayCase{"DisableCollider", Away::DisableCollider, RigidbodyType::Dynamic, 0},
        AwayCase{"DisableRigidbody", Away::DisableRigidbody, RigidbodyType::Dynamic, 1},
        AwayCase{"KinematicDeactivate", Away::Deactivate, RigidbodyType::Kinematic, 0},
        AwayCase{"KinematicDestroyImmediate", Away::DestroyImmediate, RigidbodyType::Kinematic, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoingAwayAndBack, AReactivatedDropEntersAgain) {
  Scene scene({0, 0});
  auto& potLog = scene.Box("Pot", {0, 0}, {2, 2}, kNone, true).AddComponent<EventLog>();
  GameObject& drop = scene.Ball("Drop", {0, 0}, 0.2f, RigidbodyType::Dynamic);
  scene.Run(2);
  // Switched off and on with no frame between, yet the pot must still hear both the leave and the
  // new enter.
  drop.SetActive(false);
  drop.SetActive(true);
  scene.Run(2);
  EXPECT_EQ(potLog.events, (Events{"enter:Drop", "leave:Drop", "enter:Drop"}));
}

// Destroys, deactivates or disables what touches it, and spawns a new body while at it.
class Crusher : public engine::Component {
  ENGINE_COMPONENT(Crusher)
 public:
  int begins = 0;
  int ends = 0;
  void OnContactBegin(const engine::Contact& contact) override {
    GameObject& other = *contact.otherObject;
    // The count before the increment picks the treatment, so the first and fifth contacts destroy
    // at once, the second and sixth use Destroy, and so on.
    switch (begins++ % 4) {
      case 0:
        // From here on other may be gone, so the code after the switch uses just the world and the
        // counter.
        world().DestroyImmediate(other);
        break;
      case 1:
        world().Destroy(other);
        break;
      case 2:
        other.SetActive(false);
        break;
      case 3:
        contact.otherCollider->SetEnabled(false);
        break;
    }
    GameObject& spawned = world().CreateObject("Spawned");
    // begins has already gone up, so the first body appears at x = 1. Later ones are spaced 1
    // apart, high enough to stay clear of the floor for about two seconds.
    spawned.SetPosition(Vec3(begins * 1.f, 20));
    spawned.AddComponent<engine::Rigidbody>();
    spawned.AddComponent<engine::CircleCollider>();
  }
  void OnContactEnd(const engine::Contact&) override { ++ends; }
};

// Eight balls go through the four treatments twice, all within the dispatch of a single step's
// contacts.
TEST(Callbacks, DestroyingDeactivatingAndSpawningDuringDispatchIsSafe) {
  Scene scene;
  GameObject& floor = scene.Box("Floor", {0, 0}, {20, 1}, kNone);
  auto& crusher = floor.AddComponent<Crusher>();
  // Refs turn empty when their object is destroyed, which lets the loop below tell survivors from
  // the rest.
  std::vector<engine::Ref<GameObject>> balls;
  for (int i = 0; i < 8; ++i) {
    GameObject& ball =
        scene.Ball("Ball" + std::to_string(i), {-7 + 2.f * i, 0.99f}, 0.5f, RigidbodyType::Dynamic);
    ball.AddComponent<EventLog>();
    balls.emplace_back(&ball);
  }
  scene.Run(3);
  EXPECT_EQ(crusher.begins, 8) << "every ball touched in the same step";
  EXPECT_EQ(crusher.ends, 8) << "each ball that went away ended once";
  int survivors = 0;
  for (const auto& ball : balls) {
    if (!ball) continue;
    ++survivors;
    EXPECT_EQ(ball->GetComponent<EventLog>()->Count("end"), 0) << "the side that left: not told";
  }
  // Two rounds of four treatments: the two destroying ones remove four balls, the other two leave
  // four objects alive.
  EXPECT_EQ(survivors, 4) << "deactivated or with the collider off";
  scene.Run(150);
  // The eight bodies spawned at x = 1 to 8 are above the floor, which reaches to 10, and land
  // after about 100 frames. Each landing spawns another, hence at least 16.
  EXPECT_GE(crusher.begins, 16) << "the spawned bodies landed and were handled too";
}

}  // namespace

namespace {

TEST(Triggers, AnAreaMovedOntoARestingBodyReportsIt) {
  Scene scene;
  scene.Box("Ground", {0, -0.5f}, {10, 1}, kNone);
  GameObject& crate = scene.Box("Crate", {0, 0.25f}, {0.5f, 0.5f}, RigidbodyType::Dynamic);
  GameObject& area = scene.Box("Area", {5, 5}, {1, 1}, kNone, true);
  auto& areaLog = area.AddComponent<EventLog>();
  scene.Run(150);
  // The case depends on a sleeping crate. Box2D skips contacts where neither body is both awake
  // and non-static, so moving a static area onto it is not reported by itself.
  ASSERT_TRUE(crate.GetComponent<engine::Rigidbody>()->IsSleeping());
  area.SetPosition(Vec3(0, 0.25f));
  scene.Run(2);
  EXPECT_EQ(areaLog.events, Events{"enter:Crate"});
}

// Builds the object in the reverse of the usual order, collider first, and expects the collider to
// move over to the new body.
TEST(Bodies, ARigidbodyAddedAfterItsColliderTakesItOver) {
  Scene scene;
  GameObject& ball = scene.Ball("Ball", {0, 0}, 0.5f, kNone);
  auto* circle = ball.GetComponent<engine::CircleCollider>();
  EXPECT_EQ(circle->attachedRigidbody(), nullptr);
  auto& body = ball.AddComponent<engine::Rigidbody>();
  EXPECT_EQ(circle->attachedRigidbody(), &body);
  body.SetUseAutoMass(true);
  // Circle area times a density of 1: pi * 0.5 * 0.5, about 0.785.
  EXPECT_NEAR(body.mass(), 3.14159265f * 0.25f, 1e-4f);
  // Ten frames are 0.2 s, a free fall of about 0.2, so passing -0.1 shows that the body really
  // moves the ball.
  scene.Run(10);
  EXPECT_LT(ball.position().y, -0.1f);
}

}  // namespace
