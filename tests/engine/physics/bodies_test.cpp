// Bodies: mass, centre of mass, forces, kinematic moves, type switches, transforms and joints.
#include <gtest/gtest.h>

#include "engine/core/object_loader.h"
#include "physics_test_util.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::RigidbodyType;
using engine::Vec2;
using engine::Vec3;
using physics_test::Scene;

using physics_test::kNone;

TEST(Mass, AutomaticFromAreaAndDensityThenSetScaledWithCentreOfMass) {
  Scene scene({0, 0});
  GameObject& block = scene.Box("Block", {1, 1}, {2, 1}, RigidbodyType::Kinematic);
  auto& body = *block.GetComponent<Rigidbody>();
  // The box is 2 x 1, so at density 2 the automatic mass is 4.
  block.GetComponent<engine::BoxCollider>()->SetDensity(2);

  block.GetComponent<engine::BoxCollider>()->SetOffset({0.5f, 0});
  EXPECT_NEAR(body.centerOfMass().x, 0.5f, 1e-5f) << "kinematic: where it would be";
  // Centred again, because the world centre of mass is checked against the block's own position
  // later.
  block.GetComponent<engine::BoxCollider>()->SetOffset({0, 0});

  // The drawing flow: make it dynamic, read the automatic mass, switch it off, scale it.
  body.SetBodyType(RigidbodyType::Dynamic);
  body.SetUseAutoMass(true);
  EXPECT_NEAR(body.mass(), 4, 1e-4f) << "2 x 1 x density 2";
  // Taken at the automatic mass of 4, as the reference for the scaled inertia.
  const float autoInertia = body.inertia();
  body.SetUseAutoMass(false);
  // autoMass still answers 4 with automatic mass switched off, so this sets 12.
  body.SetMass(body.autoMass() * 3);
  EXPECT_NEAR(body.mass(), 12, 1e-4f);
  EXPECT_NEAR(body.inertia(), autoInertia * 3, 1e-3f) << "inertia follows the mass";
  body.SetBodyType(RigidbodyType::Kinematic);
  body.SetBodyType(RigidbodyType::Dynamic);
  EXPECT_NEAR(body.mass(), 12, 1e-4f) << "kept across type switches";

  EXPECT_NEAR(body.worldCenterOfMass().x, 1, 1e-5f);
  body.SetCenterOfMass({0.5f, -0.25f});
  // The centre is given relative to the body: the block at (1, 1) plus (0.5, -0.25) is (1.5,
  // 0.75).
  EXPECT_NEAR(body.worldCenterOfMass().x, 1.5f, 1e-5f);
  EXPECT_NEAR(body.worldCenterOfMass().y, 0.75f, 1e-5f);

  // F = m a: 12 N on 12 kg for one 0.02 s step.
  body.AddForce({12, 0});
  scene.Run(1);
  EXPECT_NEAR(body.velocity().x, 0.02f, 1e-5f);
  // 24 on a mass of 12 adds 2, read back without running a step.
  body.AddForce({0, 24}, engine::ForceMode::Impulse);
  EXPECT_NEAR(body.velocity().y, 2, 1e-5f) << "an impulse changes velocity at once";
}

TEST(Mass, ForceOffTheCentreOfMassSpinsUnlessRotationIsFrozen) {
  // The same push on the same block both times, so the freeze is the only difference.
  for (bool frozen : {false, true}) {
    Scene scene({0, 0});
    GameObject& block = scene.Box("Block", {0, 0}, {1, 1}, RigidbodyType::Dynamic);
    auto& body = *block.GetComponent<Rigidbody>();
    body.SetFreezeRotation(frozen);
    // Upwards at the middle of the right edge, half a unit from the centre, which turns the block
    // counterclockwise, the positive direction.
    body.AddForceAtPosition({0, 50}, {0.5f, 0});
    scene.Run(5);
    if (frozen) {
      EXPECT_EQ(body.angularVelocity(), 0);
      EXPECT_EQ(block.rotation(), 0);
    } else {
      EXPECT_GT(body.angularVelocity(), 1);
      EXPECT_GT(block.rotation(), 0.1f);
    }
  }
}

TEST(Bodies, GravityScaleAndTypeSwitchesAtRunTime) {
  Scene scene;
  GameObject& light = scene.Ball("Light", {0, 0}, 0.2f, RigidbodyType::Dynamic);
  GameObject& stroke = scene.Ball("Stroke", {2, 0}, 0.2f, RigidbodyType::Kinematic);
  light.GetComponent<Rigidbody>()->SetGravityScale(0.5f);
  // 50 steps of 0.02 s make 1 s. The exact fall is 2.45, and the tolerance absorbs the error of
  // stepping.
  scene.Run(50);
  EXPECT_NEAR(light.position().y, -0.5f * 9.81f / 2, 0.1f) << "half gravity for 1 s";
  EXPECT_EQ(stroke.position().y, 0) << "kinematic: gravity does not move it";
  stroke.GetComponent<Rigidbody>()->SetBodyType(RigidbodyType::Dynamic);
  scene.Run(10);
  EXPECT_LT(stroke.position().y, -0.1f) << "dynamic now";
  stroke.GetComponent<Rigidbody>()->SetBodyType(RigidbodyType::Static);
  // Read after the switch to static, so the exact comparison below sees just what happens from
  // then on.
  const float y = stroke.position().y;
  scene.Run(10);
  EXPECT_EQ(stroke.position().y, y);
}

TEST(Bodies, KinematicMovePositionCarriesWhatStandsOnIt) {
  Scene scene;
  GameObject& pad = scene.Box("Pad", {0, 0}, {3, 0.2f}, RigidbodyType::Kinematic);
  // Half of the crate below 0.35 puts its underside at 0.1, exactly the top of the pad.
  GameObject& crate = scene.Box("Crate", {0, 0.35f}, {0.5f, 0.5f}, RigidbodyType::Dynamic);
  scene.Run(20);
  auto& body = *pad.GetComponent<Rigidbody>();
  for (int i = 1; i <= 50; ++i) {
    // The target is a world position, moved on by 0.02 before each step: 50 steps end at x = 1, a
    // speed of 1 unit per second.
    body.MovePosition({0.02f * i, 0});
    scene.Run(1);
  }
  EXPECT_NEAR(pad.position().x, 1, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 0, 1e-6f) << "a move lasts one step";
  // The crate may lag while friction brings it up to speed, hence 0.8 and not 1.
  EXPECT_GT(crate.position().x, 0.8f) << "friction carried the crate";
}

TEST(Bodies, GameCodeMovingTheObjectTeleportsTheBodyAndChildrenFollowTheirParent) {
  Scene scene({0, 0});
  // The holder has no body, so only its transform can move the ball.
  GameObject& holder = scene.Object("Holder", {0, 0}, kNone);
  GameObject& ball = scene.Ball("Ball", {1, 0}, 0.2f, RigidbodyType::Dynamic);
  ball.SetParent(holder);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetVelocity({1, 0});
  scene.Run(50);
  // One unit per second for 1 s, starting at x = 1.
  EXPECT_NEAR(ball.position().x, 2, 1e-3f);
  ball.SetPosition(Vec3(-5, 3, 7));
  ball.SetRotation(90);
  scene.Run(1);
  // The teleport keeps the velocity: from -5 the ball has moved one step of 0.02 by now.
  EXPECT_NEAR(body.position().x, -5 + 0.02f, 1e-4f);
  EXPECT_NEAR(ball.position().y, 3, 1e-4f);
  EXPECT_EQ(ball.position().z, 7) << "z is the object's own";
  EXPECT_NEAR(body.rotation(), 90, 1e-3f);
  // The ball stood at y = 3 under a holder at 0; lifting the holder by 10 takes it to 13, and its
  // body must follow.
  holder.SetPosition(Vec3(0, 10));
  scene.Run(1);
  EXPECT_NEAR(body.position().y, 13, 1e-4f) << "the parent carried it";
}

TEST(Bodies, CollidersOnChildrenJoinTheParentBody) {
  Scene scene;
  GameObject& ground = scene.Box("Ground", {0, -0.5f}, {20, 1}, kNone);
  (void)ground;
  // The cart has no collider itself; its mass and contacts come from the wheel on the child
  // object.
  GameObject& cart = scene.Object("Cart", {0, 2}, RigidbodyType::Dynamic);
  GameObject& wheel = scene.world.CreateObject("Wheel", &cart);
  wheel.SetLocalPosition(Vec3(1, 0));
  wheel.AddComponent<engine::CircleCollider>().SetRadius(0.5f);
  auto& body = *cart.GetComponent<Rigidbody>();
  EXPECT_EQ(wheel.GetComponent<engine::CircleCollider>()->attachedRigidbody(), &body);
  EXPECT_NEAR(body.worldCenterOfMass().x, 1, 1e-4f) << "the wheel is the only mass";
  // The ground's top is at y = 0, so a wheel of radius 0.5 comes to rest with its centre at 0.5.
  scene.Run(100);
  EXPECT_NEAR(wheel.position().y, 0.5f, 0.03f) << "the wheel rests on the ground";

  body.SetEnabled(false);
  // Switching off the body does not remove the collider; it just stops belonging to a body.
  EXPECT_EQ(wheel.GetComponent<engine::CircleCollider>()->attachedRigidbody(), nullptr)
      << "without the body the collider is static";
}

struct JointCase {
  const char* name;
  bool solid;
};

class TargetJointDrag : public ::testing::TestWithParam<JointCase> {};

TEST_P(TargetJointDrag, PullsToTheTargetAndASolidBodySlidesAlongAWall) {
  Scene scene;
  // 0.2 thick around x = 1.5, so the near face is at 1.4.
  scene.Box("Wall", {1.5f, 0}, {0.2f, 10}, kNone);
  GameObject& pointer =
      scene.Ball("Pointer", {0, 0}, 0.25f, RigidbodyType::Dynamic, !GetParam().solid);
  auto& joint = pointer.AddComponent<engine::TargetJoint>();
  joint.SetTarget({0, 2});
  scene.Run(100);
  EXPECT_NEAR(pointer.position().x, 0, 0.05f);
  EXPECT_NEAR(pointer.position().y, 2, 0.05f) << "held at the target against gravity";

  // This target lies behind the wall, so the joint keeps pulling a solid ball against it.
  joint.SetTarget({3, 0});
  scene.Run(100);
  const float x = pointer.position().x;
  if (GetParam().solid) {
    // The ball's centre stops one radius short of the face, at 1.4 - 0.25 = 1.15. The lower bound
    // below checks that it is pressed against the wall, not held up earlier.
    EXPECT_LT(x, 1.4f - 0.25f + 0.02f) << "stopped by the wall";
    EXPECT_GT(x, 1.4f - 0.25f - 0.05f);
    // x stays out of reach but y does not; the pull along the wall must win over the contact.
    joint.SetTarget({3, 3});
    scene.Run(100);
    EXPECT_NEAR(pointer.position().y, 3, 0.1f) << "slid up along the wall";
    EXPECT_LT(pointer.position().x, 1.4f - 0.25f + 0.02f);
  } else {
    EXPECT_NEAR(x, 3, 0.05f) << "a trigger passes through";
  }
}

// The names become part of the test names, where GoogleTest accepts only unique alphanumeric ones.
INSTANTIATE_TEST_SUITE_P(Pointer, TargetJointDrag,
                         ::testing::Values(JointCase{"Solid", true}, JointCase{"Trigger", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(Bodies, ANestedBodyEndsWhereItsOwnBodyPutItNotWhereItsParentCarriedIt) {
  Scene scene({0, 0});
  GameObject& parent = scene.Ball("Parent", {0, 0}, 0.2f, RigidbodyType::Dynamic);
  GameObject& child = scene.Ball("Child", {0, 5}, 0.2f, RigidbodyType::Dynamic);
  child.SetParent(parent);
  parent.GetComponent<Rigidbody>()->SetVelocity({1, 0});
  child.GetComponent<Rigidbody>()->SetVelocity({0, 1});
  scene.Run(50);
  EXPECT_NEAR(parent.position().x, 1, 1e-3f);
  // The parent moved 1 to the right. If its transform had carried the child as well, x would be 1
  // here.
  EXPECT_NEAR(child.position().x, 0, 1e-3f);
  // 5 plus one second at its own speed of 1.
  EXPECT_NEAR(child.position().y, 6, 1e-3f);
}

TEST(Bodies, AStrokeBodyWithEndCapsAndAnEdgeChain) {
  Scene scene;
  // A finished stroke: outline plus a circle at each end, all one body.
  GameObject& stroke = scene.Object("Stroke", {0, 0}, RigidbodyType::Kinematic);
  const engine::Outline path{{-1, 0}, {0, 0.1f}, {1, 0}};
  stroke.AddComponent<engine::PolygonCollider>().SetPoints(physics_test::StrokeOutline(path, 0.2f));
  // A cap's radius is half the stroke width of 0.2, so the ends round off flush with the outline.
  for (Vec2 end : {path.front(), path.back()}) {
    auto& cap = stroke.AddComponent<engine::CircleCollider>();
    cap.SetRadius(0.1f);
    cap.SetOffset(end);
  }
  auto& body = *stroke.GetComponent<Rigidbody>();
  // The areas add up even where caps and outline overlap. The first segment is 1.005 long, from 1
  // across and 0.1 up, which gives 0.201; the two caps add 0.063, together about 0.264 at density
  // 1.
  EXPECT_EQ(body.attachedColliders().size(), 3u);
  // The outline spans the first segment (the last point does not shape it), plus two caps.
  EXPECT_NEAR(body.autoMass(), 1.005f * 0.2f + 3.14159265f * 0.01f * 2, 0.01f) << "area x density";
  const engine::Bounds bounds = stroke.GetComponent<engine::PolygonCollider>()->bounds();
  EXPECT_LT(bounds.min.x, -0.95f);

  GameObject& chain = scene.Object("Chain", {0, -3}, kNone);
  auto& edge = chain.AddComponent<engine::EdgeCollider>();
  edge.SetPoints({{-2, 0}});
  EXPECT_EQ(edge.shapeCount(), 0u) << "one point collides nowhere";
  // The two middle points are 0.001 apart and count as one, leaving three points and so two
  // segments.
  edge.SetPoints({{-2, 1}, {0, 0}, {0, 0.001f}, {2, 1}});
  EXPECT_EQ(edge.shapeCount(), 2u) << "points closer than the slop are merged";
  // Dropped to the right of the lowest point, which is at (0, -3) in the world.
  GameObject& ball = scene.Ball("Ball", {0.5f, -1}, 0.2f, RigidbodyType::Dynamic);
  scene.Run(150);
  EXPECT_NEAR(ball.position().x, 0, 0.15f) << "rolling about the bottom of the V";
  // A ball that slipped through the chain would be far below this.
  EXPECT_GT(ball.position().y, -3 + 0.1f);
}

}  // namespace

namespace {

TEST(Mass, AShapelessBodyWithACentreOfMassAwayFromItsOriginIsValid) {
  Scene scene;
  GameObject& stroke = scene.Object("Stroke", {0, 0}, RigidbodyType::Dynamic);
  auto& body = *stroke.GetComponent<Rigidbody>();
  // There is no collider to derive mass from, so the centre and the mass are both given by hand,
  // the centre first.
  body.SetCenterOfMass({3, 4});
  body.SetMass(2);
  EXPECT_NEAR(body.worldCenterOfMass().y, 4, 1e-5f);
  scene.Run(5);
  EXPECT_LT(stroke.position().y, 0) << "falls, without turning";
}

TEST(Bodies, AReactivatedBodyStartsFromItsDesignerVelocityNotFromWhatItDid) {
  Scene scene;
  GameObject& drop = scene.Ball("Drop", {0, 0}, 0.1f, RigidbodyType::Dynamic);
  auto& body = *drop.GetComponent<Rigidbody>();
  scene.Run(30);
  // 30 steps are 0.6 s, which gives a fall speed of about 5.9.
  EXPECT_LT(body.velocity().y, -5);
  drop.SetActive(false);
  // Moved while inactive, so the body has to take up the new position on reactivation.
  drop.SetPosition(Vec3(0, 0));
  drop.SetActive(true);
  // Read before any step runs, so it is reactivation itself that cleared the fall speed.
  EXPECT_EQ(body.velocity(), (Vec2{0, 0}));
  body.AddForce({0, 100});
  scene.Run(1);
  EXPECT_GT(body.velocity().y, 0) << "the push acts from rest";
}

TEST(Bodies, ANegativeDragIsNoDragNotABox2dAssertion) {
  // The loader finds component types by the names in the JSON, so they must be registered before
  // the tree is loaded.
  engine::RegisterPhysicsComponents();
  // Loaded from a file, and set at run time.
  Scene scene;
  GameObject& loaded = scene.world.Adopt(engine::LoadObjectTree(engine::Json::parse(R"({
    "name": "Drop", "components": [{"type": "Rigidbody", "linearDrag": -1, "angularDrag": -2},
                                   {"type": "CircleCollider", "radius": 0.1}]})"),
                                                                "drop.json"));
  // The reference: no drag is set on it. The three balls start at the same height, 3 apart, and do
  // not touch.
  GameObject& free = scene.Ball("Free", {3, 0}, 0.1f, RigidbodyType::Dynamic);
  GameObject& set = scene.Ball("Set", {6, 0}, 0.1f, RigidbodyType::Dynamic);
  set.GetComponent<Rigidbody>()->SetLinearDrag(-3);
  scene.Run(30);
  for (const GameObject* drop : {&loaded, &set}) {
    // Matching the reference rules out damping, and also a negative drag that would speed up the
    // fall.
    EXPECT_NEAR(drop->position().y, free.position().y, 1e-5f) << drop->name() << " falls undamped";
  }
}

}  // namespace
