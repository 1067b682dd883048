// Stroke drawing in a small headless world: a camera (100 pixels per world unit, centred on the
// origin), the level run, a drawing component with its pointer and stroke template, and pointer
// paths fed straight into the world's input.

#include "game/level/draw_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/core_components.h"
#include "engine/core/frame_driver.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/target_joint.h"
#include "engine/render/render_components.h"
#include "game/elements/freeze_moving.h"
#include "game/elements/movers.h"
#include "game/game_components.h"
#include "game/level/drawing_manager.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "tests/game/level/finger_source.h"

namespace {

using engine::GameObject;
using engine::RigidbodyType;
using engine::Vec2;
using game::ColliderTypeChoices;
using game::DrawArea;
using game::DrawingManager;
using game::GameController;
using game::StrokeDrawer;

// Both ends of a stroke use this width, so a round cap or a dot has radius 0.1.
constexpr float kWidth = 0.2f;

using level_test::FingerSource;

// Each test builds its own world. The fixture owns the world and the driver. The other pointers
// are borrowed from the world and are valid only until TearDown resets it.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterCoreComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    game::RegisterGameComponents();
    world = std::make_unique<engine::World>();
    world->screen().SetSize(1000, 1000);
    world->AddSystem<engine::PhysicsWorld>(*world);
    // The input takes ownership of the source, so the raw pointer is taken before the move. It
    // lets a test change the finger between frames.
    auto source = std::make_unique<FingerSource>();
    finger = source.get();
    world->input().SetSource(std::move(source));
    driver = std::make_unique<engine::HeadlessDriver>(*world);

    GameObject& cam = world->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    // A half-height of 5 makes the view 10 units tall over 1000 pixels. World x 0.5 is therefore
    // 50 pixels from the middle of the screen.
    camera->orthographicSize = 5;

    run = &world->CreateObject("GameController").AddComponent<GameController>();
    // Strokes are accepted only during play. With the attempt at None, the free drawing test at
    // the end gets no stroke at all.
    run->attempt = game::AttemptState::Playing;
    run->numberOfInk = run->currentInk = 100;
    // With 2, the stroke in the smoothing test, which adds two points after its start, gives one
    // draw effect.
    run->delayVerToEffect = 2;
    effects = &world->CreateObject("EffectManager").AddComponent<game::EffectManager>();

    host = &world->CreateObject("DrawHost");
    // The pointer must stay the host's first child, because tests that give it a body and a joint
    // fetch it with GetChild(0). It starts as a trigger, and following the edge makes it solid.
    GameObject& pointer = world->CreateObject("Pointer", host);
    pointer.SetLayer("OnDraw");
    pointer.AddComponent<engine::CircleCollider>().SetTrigger(true);
    clones = &world->CreateObject("Clones");
    // The template carries both a polygon and an edge collider. A finished stroke keeps only the
    // one its collider type needs, and a dot keeps neither.
    path = &world->CreateObject("Path");
    path->SetLayer("OnDraw");
    path->AddComponent<engine::LineRenderer>();
    path->AddComponent<engine::Rigidbody>();
    path->AddComponent<engine::PolygonCollider>();
    path->AddComponent<engine::EdgeCollider>();
    path->SetActive(false);
    // The flag is static and outlives the world, so a test that stopped in mid-stroke would
    // otherwise leave it set for the next one.
    game::FreezeMoving::freeze = false;
  }

  // The driver was built on the world, so it is dropped first.
  void TearDown() override {
    driver.reset();
    world.reset();
  }

  // Settings made in configure are in place before the component's first frame, which is run here.
  // Changes made through the returned reference come after that frame, so they suit only values
  // read later, at the stroke.
  template <class T>
  T& AddDrawer(const std::function<void(T&)>& configure = {}) {
    // Only the DrawArea gets a box. At 20 units a side against the camera's 10, it covers the
    // whole view, so a press is never lost for falling outside the area.
    if constexpr (std::is_same_v<T, DrawArea>) {
      auto& area = host->AddComponent<engine::BoxCollider>();
      area.SetSize({20, 20});
      area.SetTrigger(true);
    }
    T& drawer = host->AddComponent<T>();
    drawer.path = path;
    drawer.listClones = clones;
    drawer.widthStart = drawer.widthEnd = kWidth;
    drawer.verticesDistance = 0.1f;
    if (configure) configure(drawer);
    driver->RunFrames(1);
    return drawer;
  }

  // One call is one pointer sample: it sets the position and the button, then runs exactly one
  // frame. Going through the camera gives the drawer pixels, as real input would.
  void Point(Vec2 p, bool held) {
    finger->screen = camera->WorldToScreen(p);
    finger->held = held;
    driver->RunFrames(1);
  }
  // The source plays the whole list as press, moves and release in its next poll and then empties
  // it. Clearing held keeps the frames after the flick from pressing again.
  void Flick(const std::vector<Vec2>& points) {
    for (Vec2 p : points) finger->flick.push_back(camera->WorldToScreen(p));
    finger->held = false;
    driver->RunFrames(1);
  }
  // Presses at the first point, moves through the rest a frame each, and releases at the last.
  void Stroke(const std::vector<Vec2>& points) {
    // A path of one point takes two frames, a press and a release at the same place, which makes
    // it a tap. The path must not be empty, since the release reads its last point.
    for (Vec2 p : points) Point(p, true);
    Point(points.back(), false);
  }
  // The rock serves two kinds of test: its tag can be listed in tagCantDraw, and its solid box is
  // the obstacle for a stroke that is cut.
  void AddRock(Vec2 at, Vec2 size) {
    GameObject& rock = world->CreateObject("Rock");
    rock.SetTag("NoDraw");
    rock.SetPosition({at.x, at.y, 0});
    rock.AddComponent<engine::BoxCollider>().SetSize(size);
  }
  // Strokes are numbered from 0 in the order they start. The result is null when that stroke was
  // never made, which is how the tests check a refusal.
  GameObject* Drawn(int n) { return clones->Find("Drawing" + std::to_string(n)); }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::HeadlessDriver> driver;
  FingerSource* finger = nullptr;
  engine::Camera* camera = nullptr;
  GameController* run = nullptr;
  game::EffectManager* effects = nullptr;
  GameObject* host = nullptr;
  GameObject* clones = nullptr;
  GameObject* path = nullptr;
};

// The tolerance is a hundredth of a pixel at this camera scale, enough for the rounding of a trip
// from world to screen and back.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

// Every path point but the last gives one pair of side points, so three points give four and two
// give two. The outline runs back along one side to the start and then forward along the other.
// The last point only supplies a direction.
TEST(StrokeOutline, SidesTaperAndTheEndsFollowTheirRules) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;
    bool keepLastAngle;
    std::vector<Vec2> outline;
  };
  const Case cases[] = {
      // Rightward: the sides point down-then-up; the doubled end is offset along +y.
      {"doubled end",
       {{0, 0}, {1, 0}, {1, 0}},
       false,
       {{1, -0.2f}, {0, 0.1f}, {0, -0.1f}, {1, 0.2f}}},
      // The last segment keeps the incoming direction, so the release point does not shape it.
      {"kept angle",
       {{0, 0}, {1, 0}, {5, 5}},
       true,
       {{1, 0.2f}, {0, 0.1f}, {0, -0.1f}, {1, -0.2f}}},
      {"upward", {{0, 0}, {0, 2}}, false, {{-0.1f, 0}, {0.1f, 0}}},
  };
  for (const Case& c : cases) {
    // The angle is passed by reference and can carry over between calls, so each case starts from
    // zero.
    float angle = 0;
    std::vector<Vec2> outline;
    // Start width 0.2 and end width 0.4 give half widths of 0.1 and 0.2, the offsets seen at x 0
    // and x 1. With a single pair, as in the upward case, only the start width shows.
    game::BuildStrokeOutline(c.path, 0.2f, 0.4f, c.keepLastAngle, angle, outline);
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(outline.size(), c.outline.size()) << c.name;
    for (std::size_t i = 0; i < outline.size(); ++i) ExpectNear(outline[i], c.outline[i], c.name);
  }
}

// The component keeps a running sum and a count, not an average. In the first case 5.5 over 11
// samples gives the midpoint 0.5. The widths passed in differ between cases, but the expected
// numbers follow from the segment lengths alone.
TEST(StrokeCentreOfMass, SegmentMidpointsWeightedByLengthWithoutTheReleaseSegment) {
  struct Case {
    std::vector<Vec2> path;
    float width;
    Vec2 sum;
    int count;
  };
  const Case cases[] = {
      // One segment of length 1 at precision 10: its midpoint 11 times.
      {{{0, 0}, {1, 0}, {9, 9}}, 2, {5.5f, 0}, 11},
      // Lengths 1 and 2: 11 and 21 samples; the segment to (5, 5) is left out.
      {{{0, 0}, {1, 0}, {1, 2}, {5, 5}}, 3, {5.5f + 21, 21}, 32},
      // A zero-length segment still gives one sample.
      {{{2, 3}, {2, 3}, {4, 4}}, 2, {2, 3}, 1},
  };
  for (const Case& c : cases) {
    // The calculation works on the component's own fields, so it needs no world. A new area for
    // each case starts from an empty sum.
    DrawArea area;
    area.massCenterPrecision = 10;
    area.newVerticies = c.path;
    area.CalculatesPrevCenterOfMassAndMass(c.width);
    EXPECT_EQ(area.centerOfMassCount, c.count);
    ExpectNear(area.centerOfMass, c.sum, "sum");
  }
}

TEST_F(Drawing, ATapIsARoundDotCostingOneInkAndOneStroke) {
  // This mode makes the tap show two more effects: it starts the countdown and counts as a shape.
  run->currentMode = game::GameMode::RirevEz;
  run->numberOfTime = 30;
  AddDrawer<DrawArea>();
  Stroke({{1, 2}});
  GameObject* dot = Drawn(0);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->GetComponent<engine::PolygonCollider>(), nullptr);
  EXPECT_EQ(dot->GetComponent<engine::EdgeCollider>(), nullptr);
  const auto circles = dot->GetComponents<engine::CircleCollider>();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_FLOAT_EQ(circles[0]->radius(), kWidth / 2);
  // A dot's object is moved to the tap itself. A longer stroke places its caps by collider offsets
  // instead.
  ExpectNear(dot->position().xy(), {1, 2}, "dot position");
  EXPECT_EQ(dot->tag(), "DrawBlock");
  EXPECT_EQ(dot->layer(), engine::Layers::NameToLayer("Drawing"));
  EXPECT_EQ(run->currentInk, 99);
  EXPECT_EQ(run->currentShape, 1);
  EXPECT_TRUE(run->isCountDown);
  EXPECT_FALSE(game::FreezeMoving::freeze);
}

// Follows one stroke while the button is still down, then its release. Caps, centre of mass and
// the stroke count are checked only after the release.
TEST_F(Drawing, TheSecondPointSmoothsTheColliderAndEveryPolygonPointCostsInk) {
  DrawArea& area = AddDrawer<DrawArea>();
  for (Vec2 p : {Vec2{0, 0}, Vec2{0.5f, 0}, Vec2{0.55f, 0}, Vec2{1, 0}}) Point(p, true);
  // 0.55 is within verticesDistance of 0.5 and adds nothing.
  const std::vector<float> colliderX{0, 0.5f, 0.5f, 0.75f, 0.875f, 1};
  // Three accepted points become six collider vertices. The bend at 0.5 is doubled, then 0.75 is
  // halfway from 0.5 to 1, and 0.875 is halfway from 0.75 to 1.
  ASSERT_EQ(area.newVerticies.size(), colliderX.size());
  for (std::size_t i = 0; i < colliderX.size(); ++i) {
    EXPECT_NEAR(area.newVerticies[i].x, colliderX[i], 1e-4f) << i;
  }
  const auto* line = Drawn(0)->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(line->positionCount(), 3);
  // The visible line keeps one position per accepted point, but its middle one moves from 0.5 to
  // 0.875 with the smoothing.
  EXPECT_NEAR(line->GetPosition(1).x, 0.875f, 1e-4f);
  EXPECT_FLOAT_EQ(line->GetPosition(2).z, 10);  // pointer z minus camera z
  // The outline gives no side points for the last path point. Repeating it makes the polygon reach
  // x 1 instead of stopping at 0.875.
  std::vector<Vec2> doubled = area.newVerticies;
  doubled.push_back(doubled.back());
  float angle = 0;
  std::vector<Vec2> outline;
  game::BuildStrokeOutline(doubled, kWidth, kWidth, false, angle, outline);
  // The comparison can be exact, because the expected outline comes from the same function with
  // the same input.
  EXPECT_EQ(Drawn(0)->GetComponent<engine::PolygonCollider>()->points(), outline);
  EXPECT_EQ(run->currentInk, 97);            // the stroke object and two polygon points
  EXPECT_EQ(effects->drawEffectCount(), 1);  // every second point
  // The flag is up for as long as the button is held and comes down at the release.
  EXPECT_TRUE(game::FreezeMoving::freeze);

  Point({1, 0}, false);
  const auto caps = Drawn(0)->GetComponents<engine::CircleCollider>();
  ASSERT_EQ(caps.size(), 2u);
  ExpectNear(caps[0]->offset(), {0, 0}, "first cap");
  ExpectNear(caps[1]->offset(), {1, 0}, "last cap");
  auto* body = Drawn(0)->GetComponent<engine::Rigidbody>();
  // This asks only for a centre near the middle of a stroke from 0 to 1. The exact sums are
  // checked in StrokeCentreOfMass.
  EXPECT_NEAR(body->centerOfMass().y, 0, 1e-5f);
  EXPECT_GT(body->centerOfMass().x, 0.3f);
  EXPECT_LT(body->centerOfMass().x, 0.7f);
  EXPECT_EQ(run->strokes, 1);
  EXPECT_FALSE(game::FreezeMoving::freeze);
}

// Once the pointer has a body and a joint it is pulled towards the finger by physics, so the
// stroke follows the pointer's real path and not the finger's jump.
TEST_F(Drawing, ThePointerChasesTheFingerThroughItsJointAndIsSolidWhileFollowingTheEdge) {
  GameObject& pointer = host->GetChild(0);
  // Without gravity the joint is the only pull, so the pointer does not sag below the finger.
  pointer.AddComponent<engine::Rigidbody>().SetGravityScale(0);
  auto& joint = pointer.AddComponent<engine::TargetJoint>();
  joint.SetMaxForce(1e4f);
  joint.SetFrequency(20);
  DrawArea& area = AddDrawer<DrawArea>(
      [](DrawArea& a) { a.overlapHandling = game::overlapHandlingChoices::Follow_The_Edge; });
  const auto* circle = pointer.GetComponent<engine::CircleCollider>();
  Point({0, 0}, true);
  EXPECT_FALSE(circle->isTrigger());
  // The finger jumps from 0 to 2 in one frame. The 40 frames, about two thirds of a second at 60
  // Hz, give the joint time to bring the pointer there.
  for (int frame = 0; frame < 40; ++frame) Point({2, 0}, true);
  EXPECT_NEAR(pointer.position().x, 2, 0.05f);
  // The finger was only ever at two places, so more than two points prove that the drawer sampled
  // the pointer on its way.
  EXPECT_GT(area.posCount, 2);
  Point({2, 0}, false);
  EXPECT_TRUE(circle->isTrigger());
  EXPECT_EQ(Drawn(0)->tag(), "DrawBlock");
}

TEST_F(Drawing, AnEdgeStrokeChargesOnlyItsStart) {
  DrawArea& area = AddDrawer<DrawArea>();
  // The collider type is read when a stroke is drawn, so it can still be changed after the
  // component's first frame.
  area.colliderType = ColliderTypeChoices::Edge_Collider;
  Stroke({{0, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}});
  GameObject* stroke = Drawn(0);
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->GetComponent<engine::PolygonCollider>(), nullptr);
  // Three points give six vertices through the smoothed first bend, and the fourth point adds one
  // more.
  EXPECT_EQ(stroke->GetComponent<engine::EdgeCollider>()->points().size(), 7u);
  // Only the start is paid for. The same four points as a polygon would leave 96, as the flick
  // test shows.
  EXPECT_EQ(run->currentInk, 99);
}

// A stroke of no width has no area to weigh. The centre stays at (0, 0), although the path itself
// runs around (2.5, 3).
TEST_F(Drawing, WithBothWidthsZeroTheCentreOfMassStaysAtTheOrigin) {
  DrawArea& area = AddDrawer<DrawArea>();
  area.widthStart = area.widthEnd = 0;
  Stroke({{2, 3}, {2.5f, 3}, {3, 3}});
  ExpectNear(Drawn(0)->GetComponent<engine::Rigidbody>()->centerOfMass(), {0, 0}, "centre");
}

// Each row draws the same stroke with other settings and checks the body type, the freeze marker,
// the mass and whether the stroke is set moving.
TEST_F(Drawing, EndingsFollowFixedPositionKinematicAndTheMassRule) {
  struct Case {
    bool fixedPosition;
    bool isKinematic;
    bool dynamicMass;
    RigidbodyType type;
    bool freezeMarker;
  };
  const Case cases[] = {
      {false, true, false, RigidbodyType::Kinematic, true},
      {false, false, true, RigidbodyType::Dynamic, true},
      {true, false, false, RigidbodyType::Static, false},
  };
  // The component goes on the template before anything is drawn, so every stroke copied from it
  // carries one.
  path->AddComponent<game::DrawObjectM4>();
  DrawArea& area = AddDrawer<DrawArea>();
  // With dynamicMass off, the scale itself is the mass, 2. With it on, the mass is twice what the
  // body's shape would give.
  area.massScale = 2;
  area.dir = {1, 0};
  int n = 0;
  for (const Case& c : cases) {
    area.fixedPosition = c.fixedPosition;
    area.isKinematic = c.isKinematic;
    area.dynamicMass = c.dynamicMass;
    // Each stroke is drawn at its own height, 0, 1 and 2, so that it does not start on top of the
    // one before.
    const float y = static_cast<float>(n);
    Stroke({{-2, y}, {-1, y}, {0, y}});
    // The index moves on here, so the failure messages below count the cases from 1.
    GameObject* stroke = Drawn(n++);
    ASSERT_NE(stroke, nullptr);
    auto* body = stroke->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body->bodyType(), c.type) << n;
    EXPECT_EQ(stroke->GetComponent<game::FreezeMoving>() != nullptr, c.freezeMarker) << n;
    // Automatic mass is off even under the dynamic rule, which reads the automatic value once and
    // stores a scaled copy.
    EXPECT_FALSE(body->useAutoMass());
    // Only a stroke released as dynamic is set moving.
    EXPECT_EQ(stroke->GetComponent<game::DrawObjectM4>()->move, !c.isKinematic) << n;
    if (c.type != RigidbodyType::Static) {
      EXPECT_NEAR(body->mass(), c.dynamicMass ? 2 * body->autoMass() : 2.f, 1e-4f) << n;
    }
  }
}

TEST_F(Drawing, TheAreaRefusesStrokesStartingOnCantDrawTags) {
  AddRock({3, 3}, {1, 1});
  // The setting is a comma-separated list, and the rock's tag is its second entry, so the match
  // must look past the first.
  DrawArea& area = AddDrawer<DrawArea>([](DrawArea& a) { a.tagCantDraw = "Wall,NoDraw"; });
  // The whole press is refused, not only its first point. Both points lie on the rock, which spans
  // 2.5 to 3.5.
  Stroke({{3, 3}, {3.2f, 3}});
  EXPECT_EQ(Drawn(0), nullptr);
  EXPECT_FALSE(area.drawing);
  EXPECT_EQ(run->currentInk, 100);
  // The refused press used up no number, so the next stroke is still Drawing0.
  Stroke({{0, 0}, {0.5f, 0}});
  EXPECT_NE(Drawn(0), nullptr);
}

// A press and release inside one frame leave nothing to sample between frames. Both components
// must therefore take the path from the input's moves, including the free one, which otherwise
// follows once per physics step.
TEST_F(Drawing, AFlickWithinOneFrameDrawsThePathItTravelled) {
  const std::vector<Vec2> flick{{0, 0}, {0.5f, 0.2f}, {1, 0.5f}, {1.5f, 1}};
  for (const bool freeDrawing : {false, true}) {
    SCOPED_TRACE(freeDrawing ? "free drawing" : "draw area");
    StrokeDrawer* drawer = nullptr;
    if (freeDrawing) {
      drawer = &AddDrawer<DrawingManager>();
    } else {
      drawer = &AddDrawer<DrawArea>();
    }
    // Both passes share one run, so the second starts again with full ink and no strokes.
    run->currentInk = 100;
    run->strokes = 0;
    Flick(flick);
    ASSERT_EQ(clones->childCount(), freeDrawing ? 2 : 1);
    // The stroke is taken as the newest child and not by name, so the check does not depend on how
    // a second component numbers its strokes.
    GameObject* stroke = &clones->GetChild(clones->childCount() - 1);
    const auto* line = stroke->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->positionCount(), 4);
    // Point 1 is where the softer first bend puts it.
    for (int i : {0, 2, 3}) ExpectNear(line->GetPosition(i).xy(), flick[i], "line point");
    ASSERT_NE(stroke->GetComponent<engine::PolygonCollider>(), nullptr);
    EXPECT_EQ(stroke->GetComponents<engine::CircleCollider>().size(), 2u);  // the round ends
    EXPECT_EQ(run->currentInk, 96);  // the stroke and its three points
    EXPECT_EQ(run->strokes, 1);
    EXPECT_FALSE(drawer->drawing);
    // The component and its box must be gone before the second pass, or two drawers would answer
    // the same flick. The second pass adds no box, hence the check.
    world->DestroyImmediate(*drawer);
    if (auto* area = host->GetComponent<engine::BoxCollider>()) world->DestroyImmediate(*area);
  }
}

TEST_F(Drawing, StrokesAreRoundAndTakeTheSelectedPensColourAndLineWidth) {
  // Without a store the first pen is the one equipped.
  effects->colorDraw = {{230, 57, 70, 255}};
  effects->widthDraw = {1.5f};
  // The component asks for blue, so a red line proves that the pen's colour wins over the
  // component's own.
  AddDrawer<DrawArea>([](DrawArea& a) { a.colorStart = a.colorEnd = {0, 0, 1, 1}; });
  Stroke({{0, 0}, {1, 0}});
  const auto* line = Drawn(0)->GetComponent<engine::LineRenderer>();
  EXPECT_EQ(line->startColor, engine::Color::From({230, 57, 70, 255}));
  EXPECT_EQ(line->endColor, line->startColor);
  EXPECT_GT(line->numCapVertices, 0);
  EXPECT_GT(line->numCornerVertices, 0);
  // The line is 0.3 wide, one and a half times the level's 0.2.
  EXPECT_FLOAT_EQ(line->startWidth, 1.5f * kWidth);
  // The body keeps the level's width: a pen never changes a puzzle.
  for (const auto* cap : Drawn(0)->GetComponents<engine::CircleCollider>()) {
    EXPECT_FLOAT_EQ(cap->radius(), kWidth / 2);
  }
}

// Three strokes are dropped together: one from high above a thin ledge, one hanging over its end
// and a short one for comparing mass.
TEST_F(Drawing, AFallingStrokeLandsOnThinGroundTipsOverAnEdgeAndWeighsItsInk) {
  // A ledge 0.05 thick from x -5 to 0, its top at y 0.
  GameObject& ledge = world->CreateObject("Ledge");
  ledge.SetPosition({-2.5f, -0.025f, 0});
  // At 50 physics steps a second, a body faster than 2.5 units per second moves further than this
  // thickness in one step, so a fast fall could jump over the ledge if only end positions were
  // checked.
  ledge.AddComponent<engine::BoxCollider>().SetSize({5, 0.05f});
  DrawArea& area = AddDrawer<DrawArea>([](DrawArea& a) {
    a.fixedPosition = false;
    a.isKinematic = false;
    a.dynamicMass = true;
  });
  // Dropped from high up, resting well on the ledge, and hanging mostly past its edge.
  Stroke({{-4, 4.5f}, {-3.5f, 4.5f}, {-3, 4.5f}, {-2.5f, 4.5f}});
  // The stroke runs from x -0.5 to 2.5 and balances near x 1, while the ledge ends at 0. Only a
  // centre of mass that follows the ink makes it tip.
  Stroke({{-0.5f, 0.4f}, {0.5f, 0.4f}, {1.5f, 0.4f}, {2.5f, 0.4f}});
  Stroke({{-4, 2}, {-3.5f, 2}});
  driver->RunSeconds(3);
  // A stroke is made of a polygon and round caps, so its lowest point is sought over all its
  // colliders.
  const auto lowest = [](GameObject& stroke) {
    float y = 1e9f;
    for (auto* c : stroke.GetComponents<engine::Collider>()) y = std::min(y, c->bounds().min.y);
    return y;
  };
  // The ledge's underside is at -0.05. A stroke found above -0.1 is still held up by it.
  EXPECT_GT(lowest(*Drawn(0)), -0.1f) << "a fast fall does not pass through thin ground";
  EXPECT_LT(lowest(*Drawn(1)), -2) << "a stroke whose ink is past the edge tips off";
  const auto* heavy = Drawn(0)->GetComponent<engine::Rigidbody>();
  const auto* light = Drawn(2)->GetComponent<engine::Rigidbody>();
  EXPECT_EQ(heavy->bodyType(), RigidbodyType::Dynamic);
  // The drawn lengths are 1.5 and 0.5. The round ends add the same to both, so the masses differ
  // by less than three times, and the check leaves room for that.
  EXPECT_GT(heavy->mass(), 1.5f * light->mass()) << "mass follows the ink";
  EXPECT_FALSE(area.drawing);
}

// The free drawing component follows the finger once per physics step, so each pointer sample
// is held for two frames (a 60 Hz frame is shorter than the 50 Hz step).
class FreeDrawing : public Drawing {
 protected:
  // Two frames last about 33 ms against a step of 20 ms, so at least one physics step sees every
  // sample.
  void Hold(Vec2 p, bool held) {
    Point(p, held);
    Point(p, held);
  }
  void FreeStroke(const std::vector<Vec2>& points) {
    for (Vec2 p : points) Hold(p, true);
    Hold(points.back(), false);
  }
};

// The first stroke leaves the pointer trailing behind the finger. If the next press did not bring
// it to the finger at once, the dot would become a line from its old place.
TEST_F(FreeDrawing, APressHeldStillIsOneDotWhereverThePointerWasPulledBefore) {
  // A solid pointer draws where it goes, so what it carries into a stroke shows.
  GameObject& pointer = host->GetChild(0);
  auto& body = pointer.AddComponent<engine::Rigidbody>();
  body.SetGravityScale(0);
  auto& joint = pointer.AddComponent<engine::TargetJoint>();
  joint.SetMaxForce(1e4f);
  // The joint is much softer than in the edge test above, so the pointer lags far behind during
  // the first stroke.
  joint.SetFrequency(5);
  AddDrawer<DrawingManager>(
      [](DrawingManager& d) { d.overlapHandling = game::overlapHandlingChoices::Follow_The_Edge; });
  FreeStroke({{-3, -3}, {-1, -3}, {1, -3}, {3, -3}});
  ASSERT_NE(Drawn(0), nullptr);
  // Half a second is long enough for leftover speed to show. A drift beyond verticesDistance would
  // add a point and turn the dot into a polygon.
  for (int frame = 0; frame < 30; ++frame) Point({-3, 3}, true);
  Point({-3, 3}, false);
  GameObject* dot = Drawn(1);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->GetComponent<engine::PolygonCollider>(), nullptr);
  EXPECT_EQ(dot->GetComponents<engine::CircleCollider>().size(), 1u);
  ExpectNear(dot->position().xy(), {-3, 3}, "dot");
}

TEST_F(FreeDrawing, TheLengthCapCoversAllStrokesOfTheComponent) {
  DrawingManager& drawer = AddDrawer<DrawingManager>([](DrawingManager& d) { d.lenghLimit = 5; });
  FreeStroke({{0, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {2.5f, 0}, {3, 0}});
  // Six steps of 0.5 make 3, which leaves 2 of the limit for later strokes.
  EXPECT_NEAR(drawer.lineLength, 3, 1e-3f);
  FreeStroke({{0, 2}, {0.5f, 2}, {1, 2}, {1.5f, 2}, {2, 2}, {2.5f, 2}, {3, 2}});
  // The second stroke alone would bring the total to 6. It stops growing once the limit is
  // reached, so the total may pass 5 by at most about one step.
  EXPECT_GE(drawer.lineLength, 5);
  EXPECT_LT(drawer.lineLength, 5.6f);
  // With the limit used up a new press starts nothing, so there is no third object and the stroke
  // count stays at 2.
  FreeStroke({{0, -2}, {1, -2}, {2, -2}});
  EXPECT_NE(Drawn(1), nullptr);
  EXPECT_EQ(Drawn(2), nullptr);
  EXPECT_EQ(run->strokes, 2);
  EXPECT_EQ(Drawn(0)->tag(), "DrawBlock");
  EXPECT_EQ(Drawn(0)->GetComponent<engine::Rigidbody>()->bodyType(), RigidbodyType::Dynamic);
}

TEST_F(FreeDrawing, AStrokeStartsOnlyOnceThePointerLeavesACantDrawCollider) {
  AddRock({3, 3}, {1, 1});
  DrawingManager& drawer =
      AddDrawer<DrawingManager>([](DrawingManager& d) { d.tagCantDraw = "NoDraw"; });
  // The button stays down after this, so the path below continues the same press. Here the rock
  // delays the stroke, while the DrawArea refuses the press outright.
  Hold({3, 3}, true);
  EXPECT_FALSE(drawer.drawing);
  EXPECT_EQ(Drawn(0), nullptr);
  // 3.2 is still on the rock, whose right side is at 3.5, so 4.5 is the first point where a stroke
  // can start.
  FreeStroke({{3.2f, 3}, {4.5f, 3}, {5, 3}});
  ASSERT_NE(Drawn(0), nullptr);
  ExpectNear(drawer.newVerticies_.front(), {4.5f, 3}, "start");
}

// Only the collider is cut. The visible line goes on to the finger's last point at x 4.
TEST_F(FreeDrawing, CutAfterCollisionEndsTheColliderAtTheFirstObstacle) {
  AddRock({2, 0}, {0.4f, 2});
  DrawingManager& drawer = AddDrawer<DrawingManager>([](DrawingManager& d) {
    d.overlapHandling = game::overlapHandlingChoices::Cut_After_Collision;
  });
  FreeStroke({{0, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {2.5f, 0}, {3, 0}, {4, 0}});
  GameObject* stroke = Drawn(0);
  ASSERT_NE(stroke, nullptr);
  const auto* line = stroke->GetComponent<engine::LineRenderer>();
  EXPECT_NEAR(line->GetPosition(line->positionCount() - 1).x, 4, 1e-3f);
  for (Vec2 p : stroke->GetComponent<engine::PolygonCollider>()->points()) {
    // The rock's left side is at 1.8 and the last point before it is 1.5. One width of margin
    // allows for the polygon's sides and still ends short of the rock.
    EXPECT_LE(p.x, 1.5f + kWidth) << p.x;
  }
  EXPECT_FALSE(drawer.mouseHit);  // cleared at the stroke end
}

TEST_F(FreeDrawing, NothingIsDrawnOutOfPlayAndStrokesTakeThePenColour) {
  effects->colorDraw = {{255, 0, 0, 255}};
  AddDrawer<DrawingManager>();
  // The attempt state is checked when the finger draws, so changing it after the component has
  // started is enough to block strokes and later to allow them.
  run->attempt = game::AttemptState::None;
  FreeStroke({{0, 0}, {1, 0}});
  EXPECT_EQ(Drawn(0), nullptr);
  run->attempt = game::AttemptState::Playing;
  FreeStroke({{0, 0}, {1, 0}});
  ASSERT_NE(Drawn(0), nullptr);
  EXPECT_EQ(Drawn(0)->GetComponent<engine::LineRenderer>()->startColor,
            (engine::Color{1, 0, 0, 1}));
}

}  // namespace
