// Whole scenes: drawn outlines as floors and walls, layers, point queries, the pointer and replay.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/input_track.h"
#include "engine/core/layers.h"
#include "engine/core/object_loader.h"
#include "physics_test_util.h"

namespace {

using engine::GameObject;
using engine::Outline;
using engine::RigidbodyType;
using engine::Vec2;
using engine::Vec3;
using physics_test::EventLog;
using physics_test::Scene;
using physics_test::StrokeOutline;

using physics_test::kNone;

// Height of the floor's surface at x. The outline and the height checks share this curve, so they
// cannot drift apart: Valley(-5) is 2 and Valley(0) is 0.
float Valley(float x) {
  return 0.08f * x * x;
}

// Runs anticlockwise: left to right along the bottom, then back over the curve from x = 6 to x =
// -6, where the closing edge drops to the first point.
Outline ValleyFloor() {
  // One concave outline: a parabola on top, a flat bottom.
  Outline floor{{-6, -2}, {6, -2}};
  // The points lie a quarter unit apart. The chords between them run above the true curve by at
  // most 0.08 * 0.125 * 0.125 = 0.00125, far less than the slack in the height checks.
  for (int i = 0; i <= 48; ++i) {
    const float x = 6 - 0.25f * i;
    floor.push_back({x, Valley(x)});
  }
  return floor;
}

// The sideways sine runs twice as fast as the upright one, so the path passes the centre at t = 0
// and again half way round, and ends where it began.
Outline FigureEightPath(Vec2 centre, float halfWidth, float halfHeight) {
  Outline path;
  for (int i = 0; i <= 80; ++i) {
    const float t = 6.2831853f * i / 80;
    path.push_back(centre + Vec2{halfWidth * std::sin(2 * t), halfHeight * std::sin(t)});
  }
  return path;
}

TEST(DrawnShapes, ABallRollsDownAConcaveFloorAndRestsAgainstASelfCrossingStroke) {
  Scene scene;
  scene.Polygon("Floor", ValleyFloor(), kNone);
  // A figure eight drawn upright: its outline crosses itself in the middle.
  const Outline wall = StrokeOutline(FigureEightPath({-1, 1.1f}, 0.4f, 1.15f), 0.15f);
  scene.Polygon("Wall", wall, kNone);
  GameObject& ball = scene.Ball("Ball", {-5, Valley(-5) + 0.35f}, 0.3f, RigidbodyType::Dynamic);
  auto& body = *ball.GetComponent<engine::Rigidbody>();
  // Single steps let the checks see every position on the way; a look at the end alone would miss
  // a ball that sank in and was pushed out again.
  for (int i = 0; i < 400; ++i) {
    scene.Run(1);
    const Vec2 p = ball.position().xy();
    // Measured straight down, a ball resting on a slope stands at least its radius of 0.3 above
    // the curve, so 0.25 leaves 0.05 for overlap.
    ASSERT_GT(p.y, Valley(p.x) + 0.25f) << "fell into the floor at step " << i;
    ASSERT_LT(p.x, -1.0f) << "went through the stroke at step " << i;
  }
  EXPECT_LT(ball.position().x, -1.4f + 0.05f) << "against the stroke's left side";
  // The stroke bulges to x = -1.4. Half its width (0.075) and the ball's radius (0.3) put the
  // resting centre near -1.775; together the two bounds accept -1.875 to -1.35, which rules out a
  // ball stuck further up the slope.
  EXPECT_GT(ball.position().x, -1.4f - 0.075f - 0.3f - 0.1f);
  EXPECT_LT(body.velocity().Length(), 0.05f) << "at rest";
}

class SelfCrossingFloor : public ::testing::TestWithParam<float> {};

TEST_P(SelfCrossingFloor, ABallDroppedAnywhereLandsOnTheStroke) {
  // Out along a straight line and back along a wave that crosses it again and again.
  Outline path;
  for (int i = 0; i <= 30; ++i) path.push_back({-3 + 0.2f * i, 0});
  // Starts at 1 because the way out already ended at (3, 0); starting at 0 would put a second
  // point at the turn.
  for (int i = 1; i <= 60; ++i) {
    const float x = 3 - 0.1f * i;
    path.push_back({x, 0.3f * std::sin(x * 3)});
  }
  Scene scene;
  scene.Polygon("Stroke", StrokeOutline(path, 0.1f), kNone);
  GameObject& ball = scene.Ball("Ball", {GetParam(), 1.5f}, 0.15f, RigidbodyType::Dynamic);
  scene.Run(50);
  // The bound comes to -0.17, well under the 0.2 at which a ball of radius 0.15 sits on the
  // straight run, whose top edge is at 0.05.
  EXPECT_GT(ball.position().y, -0.35f + 0.05f + 0.15f - 0.02f) << "at x " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AlongTheOutline, SelfCrossingFloor,
                         ::testing::Values(-2.8f, -2.3f, -1.7f, -1.05f, -0.5f, 0.f, 0.4f, 1.05f,
                                           1.6f, 2.1f, 2.4f, 2.7f));

TEST(Layers, IgnoredPairsPassThroughAndALayerChangeTakesEffect) {
  engine::Layers::Define(8, "Front");
  engine::Layers::Define(9, "Back");
  // Each pass gets a fresh scene, so the second does not start from the first one's positions or
  // ignore setting.
  for (bool ignore : {false, true}) {
    Scene scene;
    scene.Box("Ground", {0, -0.5f}, {10, 1}, kNone);
    GameObject& lower = scene.Ball("Lower", {0, 0.5f}, 0.5f, RigidbodyType::Dynamic);
    GameObject& upper = scene.Ball("Upper", {0, 1.6f}, 0.5f, RigidbodyType::Dynamic);
    lower.SetLayer("Front");
    upper.SetLayer("Front");
    // Set after the bodies exist and have their layers. The ground keeps the default layer, so it
    // still holds both balls: the upper one stacks at 1.5 when the pair collides and sinks to 0.5
    // when it does not.
    scene.physics.IgnoreLayerCollision(engine::Layers::NameToLayer("Front"),
                                       engine::Layers::NameToLayer("Front"), ignore);
    scene.Run(100);
    EXPECT_NEAR(upper.position().y, ignore ? 0.5f : 1.5f, 0.03f) << "ignore " << ignore;
  }

  Scene scene;
  auto& groundLog = scene.Box("Ground", {0, -0.5f}, {10, 1}, kNone).AddComponent<EventLog>();
  GameObject& ball = scene.Ball("Ball", {0, 0.5f}, 0.5f, RigidbodyType::Dynamic);
  const int drawing = engine::Layers::NameToLayer("Back");
  // The ball is still on the default layer here, so the setting has no effect on it until its
  // layer changes below.
  scene.physics.IgnoreLayerCollision(drawing, 0);
  EXPECT_TRUE(scene.physics.GetIgnoreLayerCollision(0, drawing)) << "both ways";
  scene.Run(20);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
  // Changed while the ball rests in contact. The running contact has to end by itself, which is
  // why the log expects an end event although nothing pushed the ball away.
  ball.SetLayer(drawing);
  scene.Run(20);
  EXPECT_LT(ball.position().y, 0) << "falling through";
  EXPECT_EQ(groundLog.events, (std::vector<std::string>{"begin:Ball", "end:Ball"}));
}

TEST(Layers, IgnoredLayersGiveNoTriggerOverlapsForKinematicPairsEither) {
  // Without gravity, and with the mover placed inside the area from the start, movement cannot be
  // what causes or hides an event.
  Scene scene({0, 0});
  auto& areaLog = scene.Box("Area", {0, 0}, {1, 1}, kNone, true).AddComponent<EventLog>();
  GameObject& mover = scene.Ball("Mover", {0, 0}, 0.2f, RigidbodyType::Kinematic);
  engine::Layers::Define(10, "Hazard");
  const int danger = engine::Layers::NameToLayer("Hazard");
  mover.SetLayer(danger);
  scene.physics.IgnoreLayerCollision(danger, 0);
  scene.Run(3);
  EXPECT_TRUE(areaLog.events.empty());
  // Lifting the rule must bring the pair back without either object moving. Three steps of overlap
  // still give a single enter.
  scene.physics.IgnoreLayerCollision(danger, 0, false);
  scene.Run(3);
  EXPECT_EQ(areaLog.events, std::vector<std::string>{"enter:Mover"});
}

TEST(Queries, PointTestsHonourLayerMasksAndTriggersAndClosestPointIsOnTheSurface) {
  Scene scene({0, 0});
  GameObject& box = scene.Box("Box", {0, 0}, {2, 2}, kNone);
  GameObject& circle = scene.Ball("Circle", {0.5f, 0}, 1, RigidbodyType::Kinematic);
  GameObject& sensor = scene.Box("Sensor", {0, 0}, {0.5f, 0.5f}, kNone, true);
  circle.SetLayer(9);
  auto* boxCollider = box.GetComponent<engine::BoxCollider>();
  auto* circleCollider = circle.GetComponent<engine::CircleCollider>();
  auto* sensorCollider = sensor.GetComponent<engine::BoxCollider>();
  using List = std::vector<engine::Collider*>;

  // The expected list is compared in order, and its first entry is also what the single-hit query
  // must return, or null when the list is empty.
  struct Query {
    Vec2 point;
    std::uint32_t mask;
    bool triggers;
    List expected;
  };
  // Along y = 0 the box covers x from -1 to 1, the circle -0.5 to 1.5 and the sensor -0.25 to
  // 0.25. So 0.1 is inside all three and 1.3 only inside the circle; the mask and the trigger flag
  // then narrow the list.
  const Query queries[] = {
      {{0.1f, 0}, engine::kAllLayers, true, {boxCollider, circleCollider, sensorCollider}},
      {{0.1f, 0}, 1u << 9, true, {circleCollider}},
      {{0.1f, 0}, 1u << 0, false, {boxCollider}},
      {{1.3f, 0}, engine::kAllLayers, true, {circleCollider}},
      {{5, 5}, engine::kAllLayers, true, {}},
  };
  for (const Query& q : queries) {
    EXPECT_EQ(scene.physics.OverlapPointAll(q.point, q.mask, q.triggers), q.expected)
        << q.point.x << "," << q.point.y;
    EXPECT_EQ(scene.physics.OverlapPoint(q.point, q.mask, q.triggers),
              q.expected.empty() ? nullptr : q.expected.front());
  }

  // The nearest point is straight to the left on the side x = 1. The height 0.5 lies within the
  // box and carries over, so it gets the tighter tolerance.
  const Vec2 onBox = boxCollider->ClosestPoint({3, 0.5f});
  EXPECT_NEAR(onBox.x, 1, 0.02f);
  EXPECT_NEAR(onBox.y, 0.5f, 1e-4f);
  const Vec2 onCircle = circleCollider->ClosestPoint({0.5f, 4});
  EXPECT_NEAR(onCircle.y, 1, 1e-4f);
  // A point inside comes back unchanged, hence the exact comparison; it is not moved out to the
  // rim.
  EXPECT_EQ(circleCollider->ClosestPoint({0.6f, 0.1f}), (Vec2{0.6f, 0.1f})) << "inside";
  // The component still exists when its shape cannot be built; it just holds no shapes.
  auto& flat = *scene.Box("Flat", {0, 0}, {10, 0.001f}, kNone).GetComponent<engine::BoxCollider>();
  EXPECT_EQ(flat.shapeCount(), 0u) << "thinner than Box2D can hold";
  const engine::Bounds bounds = circleCollider->bounds();
  EXPECT_NEAR(bounds.min.x, -0.5f, 1e-4f);
  EXPECT_NEAR(bounds.max.y, 1, 1e-4f);
}

// What the pointer does over colliders, frame by frame.
class PointerLog : public engine::Component {
  ENGINE_COMPONENT(PointerLog)
 public:
  // Counters rather than flags, so that a call on every frame can be told from a single one.
  int over = 0, leave = 0, released = 0;
  void OnPointerOver() override { ++over; }
  void OnPointerLeave() override { ++leave; }
  void OnPointerReleased() override { ++released; }
};

// Size 5 shows 10 units over 2000 pixels, which is 200 pixels a unit and 5 units across. Pixel (0,
// 0) is the bottom left, 2.5 units left of the camera and 5 below it.
GameObject& MainCamera(Scene& scene) {
  GameObject& camera = scene.world.CreateObject("Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>().orthographicSize = 5;
  scene.world.screen().SetSize(1000, 2000);
  return camera;
}

TEST(Pointer, OverEveryFrameReleasedWhenLiftedOverItLeaveOnce) {
  Scene scene({0, 0});
  MainCamera(scene).SetPosition(Vec3(10, 0));
  GameObject& area = scene.Box("Area", {10, 0}, {2, 2}, kNone, true);
  auto& log = area.AddComponent<PointerLog>();
  // Press at the screen centre, world (10, 0), lift two frames later, then move away.
  scene.world.input().SetSource(engine::InputTrack::FromJson(engine::Json::parse(R"({"events": [
    {"frame": 0, "pointer": [500, 1000], "button": true},
    {"frame": 2, "button": false},
    {"frame": 3, "pointer": [0, 0]}]})"),
                                                             "track"));
  // Frames 0 to 2. The lifting event carries no position, so the pointer stays put and frame 2
  // counts both as over and as released.
  scene.Run(3);
  EXPECT_EQ(log.over, 3);
  EXPECT_EQ(log.released, 1);
  ASSERT_TRUE(scene.physics.pointerWorldPosition());
  EXPECT_NEAR(scene.physics.pointerWorldPosition()->x, 10, 1e-4f);
  // Pixel (0, 0) is world (7.5, -5), outside the area. Two frames are run to show that leaving is
  // reported on the first one only.
  scene.Run(2);
  EXPECT_EQ(log.leave, 1);
  EXPECT_EQ(log.over, 3);
  EXPECT_EQ(scene.physics.ScreenToWorldPoint({0, 0})->y, -5);
}

// Chases the pointer with a target joint, as the drawing pointer does.
class Chaser : public engine::Component {
  ENGINE_COMPONENT(Chaser)
 public:
  // Without a touch the joint keeps its last target. It needs a TargetJoint on the same object,
  // which the scene below adds first.
  void OnUpdate() override {
    auto& physics = engine::PhysicsWorld::Of(world());
    if (world().input().touchCount() == 0) return;
    if (auto target = physics.ScreenToWorldPoint(world().input().firstTouchPosition())) {
      gameObject().GetComponent<engine::TargetJoint>()->SetTarget(*target);
    }
  }
};

std::uint64_t ReplayHash(const engine::Json& track) {
  Scene scene;
  MainCamera(scene);
  scene.world.input().SetSource(engine::InputTrack::FromJson(track, "track"));
  scene.Polygon("Floor", ValleyFloor(), kNone);
  GameObject& pointer = scene.Ball("Pointer", {0, 2}, 0.3f, RigidbodyType::Dynamic);
  pointer.AddComponent<engine::TargetJoint>();
  pointer.AddComponent<Chaser>();
  std::vector<GameObject*> bodies{&pointer};
  // Neighbours are about 0.22 apart but 0.3 across, so they overlap from the start and the solver
  // has many contacts to order the same way each run.
  for (int i = 0; i < 30; ++i) {
    bodies.push_back(
        &scene.Ball("Ball", {-3 + 0.2f * i, 3 + 0.1f * (i % 5)}, 0.15f, RigidbodyType::Dynamic));
  }
  // 60 frames a second against a 50 Hz step: some frames step twice, some not at all.
  engine::HeadlessDriver driver(scene.world, 1.0 / 60);
  // Four seconds, which leaves 90 frames after the last event of the track for the balls to go on
  // colliding.
  driver.RunFrames(240);
  std::uint64_t hash = 1469598103934665603ull;
  for (const GameObject* body : bodies) {
    for (float v : {body->position().x, body->position().y, body->rotation()}) {
      // Hashes the bits of each float, so a difference in the last place shows. The multiplication
      // makes the order of bodies and values count too.
      hash = (hash ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull;
    }
  }
  return hash;
}

TEST(Replay, TheSameInputTrackGivesTheSamePositionsToTheLastBit) {
  const auto track = engine::Json::parse(R"({"events": [
    {"frame": 10, "drag": [[500, 1000], [450, 980], [400, 960], [350, 950], [300, 950],
                           [250, 960], [200, 990], [300, 1000], [400, 1010], [500, 1000]]},
    {"frame": 60, "pointer": [700, 900], "button": true},
    {"frame": 150, "button": false}]})");
  const std::uint64_t first = ReplayHash(track);
  EXPECT_EQ(ReplayHash(track), first);
  auto other = track;
  // Moves the held press from world (1, -0.5) to (-1, -0.5). If the hash stayed the same, the
  // equality above would prove nothing.
  other["events"][1]["pointer"] = engine::Json::array({300, 900});
  EXPECT_NE(ReplayHash(other), first) << "the pointer does steer the scene";
}

TEST(Loading, ComponentsLoadFromJsonWithTheirFields) {
  // Has to come before the load, which turns type names such as "Rigidbody" into components.
  engine::RegisterPhysicsComponents();
  const auto data = engine::Json::parse(R"({
    "name": "Bomb", "position": [0, 3],
    "components": [
      {"type": "Rigidbody", "bodyType": "Kinematic", "mass": 2.5, "gravityScale": 0.5,
       "freezeRotation": true},
      {"type": "CircleCollider", "radius": 0.75, "offset": [0, 0.1], "isTrigger": true,
       "material": {"friction": 0.1, "bounciness": 0.6}},
      {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]},
      {"type": "TargetJoint", "maxForce": 50}
    ]})");
  Scene scene;
  GameObject& bomb = scene.world.Adopt(engine::LoadObjectTree(data, "bomb.json"));
  auto* body = bomb.GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->bodyType(), RigidbodyType::Kinematic);
  EXPECT_EQ(body->mass(), 2.5f);
  EXPECT_TRUE(body->freezeRotation());
  auto* circle = bomb.GetComponent<engine::CircleCollider>();
  EXPECT_EQ(circle->radius(), 0.75f);
  EXPECT_TRUE(circle->isTrigger());
  EXPECT_EQ(circle->material(), (engine::PhysicsMaterial{0.1f, 0.6f}));
  // 3 for the position, 0.1 for the offset and 0.75 for the radius. No step has run yet, so the
  // shape must be in place right after the object is adopted.
  EXPECT_NEAR(circle->bounds().max.y, 3.85f, 1e-4f) << "built from the loaded fields";
  EXPECT_EQ(bomb.GetComponent<engine::PolygonCollider>()->shapeCount(), 1u);
  EXPECT_EQ(bomb.GetComponent<engine::TargetJoint>()->maxForce(), 50);

  // Designer events reach the setters.
  EXPECT_TRUE(engine::InvokeMethod(*circle, "SetTrigger", false));
  EXPECT_FALSE(circle->isTrigger());
  EXPECT_TRUE(engine::InvokeMethod(*body, "SetGravityScale", 2.f));
  EXPECT_EQ(body->gravityScale(), 2);

  // A copy (a stroke made from its template) is a body of its own.
  GameObject& copy = scene.world.Instantiate(bomb);
  copy.SetPosition(Vec3(5, 3));
  ASSERT_TRUE(copy.GetComponent<engine::Rigidbody>()->body());
  EXPECT_NE(copy.GetComponent<engine::Rigidbody>()->body(), body->body());
  // Both bodies are kinematic, so gravity leaves them alone and the step shows only whether the
  // copy's move reached its own shapes and not the original's.
  scene.Run(1);
  EXPECT_NEAR(copy.GetComponent<engine::CircleCollider>()->bounds().center().x, 5, 1e-4f);
  EXPECT_NEAR(circle->bounds().center().x, 0, 1e-4f);
}

}  // namespace
