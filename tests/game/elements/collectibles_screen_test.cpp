/*
 * Checks what the player collects, loses to the screen edges or sees once as a tutorial, and how
 * the view is fitted to the screen. The pure aspect-ratio function is tested first by table; the
 * scene tests then follow its result into the main camera, the canvases and the trigger boxes
 * built around the visible area. Recorded input points are mapped through the same fit, so a track
 * keeps its meaning on another screen. Scene tests set the screen size before they create whatever
 * reads it.
 */
#include "engine/core/camera.h"
#include "engine/core/layers.h"
#include "engine/ui/rect_transform.h"
#include "game/elements/collectibles.h"
#include "game/elements/contact_checks.h"
#include "game/elements/screen_edges.h"
#include "game/elements/tutorial.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using game::GameMode;

class Collectibles : public ElementScene {};

TEST_F(Collectibles, StarCountsOnceAndOnlyForItsTag) {
  ASSERT_TRUE(Play(1, GameMode::HitTheStar));
  engine::GameObject& prefab = world->CreateObject("StarBurst");
  auto& burst = prefab.AddComponent<engine::ParticleSystem>();
  burst.playOnAwake = false;
  burst.looping = false;
  // The prefab itself stays hidden and outside the effect manager, so the particle system found
  // under the manager later is the one it put there.
  prefab.SetActive(false);
  game::EffectManager::Instance->starM4Prefab = &prefab;
  auto& star = MakeElement<game::StarObjectM4>({0, 0}, {1, 1}, true);
  star.color = {255, 0, 0, 255};

  engine::GameObject& ball = MakeBall("Block", {0, 0});
  driver->RunFrames(2);
  EXPECT_FALSE(star.collected()) << "a non-stroke body leaves it";
  EXPECT_EQ(run().currentTarget, 0);
  // The first ball is moved far off, so that from here on the stroke is the only body that can
  // reach the star.
  Put(ball, {20, 20});
  engine::GameObject& stroke = MakeBall("DrawBlock", {0, 0});
  driver->RunFrames(2);
  EXPECT_TRUE(star.collected());
  EXPECT_EQ(run().currentTarget, 1);
  Put(stroke, {20, 20});
  driver->RunFrames(2);
  // The stroke had a frame outside before it returns, which makes this a second entry and not one
  // long contact.
  Put(stroke, {0, 0});
  driver->RunFrames(2);
  EXPECT_EQ(run().currentTarget, 1) << "entered twice, counted once";
  ASSERT_EQ(game::EffectManager::Instance->starEffectPoolSize(), 1u);
  auto* shown =
      game::EffectManager::Instance->gameObject().GetComponentInChildren<engine::ParticleSystem>();
  ASSERT_NE(shown, nullptr);
  // The star's 0 to 255 colour arrives as 0 to 1 in the particle system: red 255 becomes 1 and
  // green 0 stays 0.
  EXPECT_EQ(shown->startColor.r, 1);
  EXPECT_EQ(shown->startColor.g, 0);
  star.HideObject();
  EXPECT_FALSE(star.gameObject().activeSelf());
}

TEST_F(Collectibles, RemoverTakesOutEverythingButTheDrawingPointer) {
  MakeElement<game::RemoveObject>({0, 0}, {2, 2}, true);
  struct Case {
    const char* name;
    const char* tag;
    bool stays;
  };
  for (const Case c : {Case{"MousePointer", "Untagged", true}, Case{"Stroke", "DrawBlock", false},
                       Case{"Ball", "Block", false}}) {
    engine::GameObject& body = MakeBall(c.tag, {0, 0});
    // The name is in place before a frame runs, so the remover meets the body under its final
    // name. Since the body is renamed, it is destroyed through its reference and not looked up as
    // a ball.
    body.SetName(c.name);
    driver->RunFrames(2);
    EXPECT_EQ(body.activeSelf(), c.stays) << c.name;
    world->DestroyImmediate(body);
  }
}

TEST(ScreenFit, CameraSizeAndCanvasMatchPerAspectRatio) {
  struct Case {
    float width;
    float height;
    float tableSize;  // the table's size; the levels are drawn 9.6 / 5 times larger
    float match;
  };
  // Screens up to 9:16 tall get the base size and match 1. From 9:18 to 9:20 the size grows with
  // the height and match is 0; 9:22 falls back to the base values. For 9:19.5 the size is 6 * 9.6
  // / 5 = 11.52, and 1080 x 2340 has the same ratio.
  for (const Case c : {Case{9, 16, 5, 1},
                       {3, 4, 5, 1},
                       {1440, 1440, 5, 1},
                       {1920, 1080, 5, 1},
                       {9, 18, 5.6f, 0},
                       {9, 19, 5.95f, 0},
                       {9, 19.5f, 6, 0},
                       {9, 20, 6.25f, 0},
                       {9, 22, 5, 1},
                       {1080, 2160, 5.6f, 0},
                       {1080, 2340, 6, 0}}) {
    SCOPED_TRACE(testing::Message() << c.width << ":" << c.height);
    const game::ScreenFit fit = game::FitForAspect(c.width / c.height);
    EXPECT_FLOAT_EQ(fit.orthographicSize, c.tableSize * 9.6f / 5);
    EXPECT_FLOAT_EQ(fit.matchWidthOrHeight, c.match);
  }
}

class ScreenEdges : public ElementScene {
 protected:
  engine::Camera& MakeMainCamera() {
    engine::GameObject& cameraObject = world->CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    // Off the origin, so edges placed around (0, 0) and not around the camera would fail the
    // checks.
    cameraObject.SetPosition({1, 2, -10});
    return cameraObject.AddComponent<engine::Camera>();
  }
};

// A level's frame names no camera or canvas (it cannot reach the game scene's): it fits the main
// camera and the canvases at the top of the scene, then frames the fitted view.
TEST_F(ScreenEdges, FitTheMainCameraAtEverySizeAndFrameTheFittedViewWithDangerZones) {
  engine::Camera& camera = MakeMainCamera();
  auto& canvas = world->Find("Canvas")->AddComponent<engine::Canvas>();
  auto& overlay = world->CreateObject("Overlay").AddComponent<engine::Canvas>();
  auto& nested = world->CreateObject("Panel", &overlay.gameObject()).AddComponent<engine::Canvas>();
  struct Case {
    int width;
    int height;
    float size;
    float match;
  };
  for (const Case c : {Case{540, 960, 9.6f, 1},
                       {1080, 1920, 9.6f, 1},
                       {1080, 2340, 11.52f, 0},
                       {1440, 1440, 9.6f, 1},
                       {1920, 1080, 9.6f, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    world->screen().SetSize(c.width, c.height);
    // None of the cases expects a size of 3 or a match of 0.5, so a correct value afterwards
    // proves that the frame wrote it, and the nested canvas keeping 0.5 proves that it was left
    // alone.
    camera.orthographicSize = 3;
    canvas.matchWidthOrHeight = overlay.matchWidthOrHeight = nested.matchWidthOrHeight = 0.5f;
    engine::GameObject& frameObject = world->CreateObject("Frame");
    // Adding the component to an active object does the fitting at once; the checks below run
    // before a frame has passed. The screen size therefore has to be set earlier.
    auto& frame = frameObject.AddComponent<game::ColliderWithScreenSize>();
    EXPECT_FLOAT_EQ(camera.orthographicSize, c.size);
    EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight, c.match);
    EXPECT_FLOAT_EQ(overlay.matchWidthOrHeight, c.match);
    EXPECT_FLOAT_EQ(nested.matchWidthOrHeight, 0.5f) << "a canvas inside another is its own";
    driver->RunFrames(1);

    const float halfHeight = c.size;
    // The float comes first, so the division is not cut to whole numbers. At 1080 x 2340 it gives
    // 11.52 * 1080 / 2340, about 5.32.
    const float halfWidth = c.size * c.width / c.height;
    EXPECT_NEAR(frame.halfScreenSize().x, halfWidth, 1e-4);
    EXPECT_NEAR(frame.halfScreenSize().y, halfHeight, 1e-4);
    struct Edge {
      const char* name;
      engine::Vec2 position;
      engine::Vec2 scale;
    };
    // The bars are 4 thick and their centres lie 2 beyond the view, which puts their inner sides
    // exactly on its border. The top and bottom ones are twice the view's width, so they also
    // close the corners.
    for (const Edge e : {Edge{"RightCollider", {1 + halfWidth + 2, 2}, {4, 2 * halfHeight}},
                         {"LeftCollider", {1 - halfWidth - 2, 2}, {4, 2 * halfHeight}},
                         {"TopCollider", {1, 2 + halfHeight + 2}, {4 * halfWidth, 4}},
                         {"BottomCollider", {1, 2 - halfHeight - 2}, {4 * halfWidth, 4}}}) {
      SCOPED_TRACE(e.name);
      engine::GameObject* edge = frameObject.FindChild(e.name);
      ASSERT_NE(edge, nullptr);
      EXPECT_EQ(edge->tag(), "DangerZone");
      EXPECT_EQ(edge->layer(), engine::Layers::NameToLayer("DangerZone"));
      EXPECT_NEAR(edge->position().x, e.position.x, 1e-4);
      EXPECT_NEAR(edge->position().y, e.position.y, 1e-4);
      EXPECT_NEAR(edge->localScale().x, e.scale.x, 1e-4);
      EXPECT_NEAR(edge->localScale().y, e.scale.y, 1e-4);
      auto* box = edge->GetComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger());
    }

    // Inside the view nothing is touched; a body leaving it to the right enters the frame.
    engine::GameObject& ball = MakeBall("Block", {1 + halfWidth - 0.5f, 2});
    int loses = 0;
    // The listener refers to this round's counter, so the ball that carries it is destroyed before
    // the round ends.
    ball.AddComponent<game::CheckLoseM2>().onLose.AddListener([&] { ++loses; });
    driver->RunFrames(2);
    EXPECT_EQ(loses, 0);
    Put(ball, {1 + halfWidth + 0.5f, 2});
    driver->RunFrames(2);
    EXPECT_EQ(loses, 1);
    world->DestroyImmediate(ball);
    world->DestroyImmediate(frameObject);
  }
}

TEST_F(ScreenEdges, TheFrameFitsTheCameraAndCanvasItNames) {
  engine::Camera& main = MakeMainCamera();
  world->screen().SetSize(1080, 2160);  // 9:18
  auto& other = world->CreateObject("Other").AddComponent<engine::Camera>();
  auto& canvas = world->CreateObject("Panel").AddComponent<engine::Canvas>();
  engine::GameObject& frameObject = world->CreateObject("Frame");
  // The frame fits as soon as it is active, so it is held inactive until its camera and canvas are
  // named. Otherwise it would already have fitted the main camera.
  frameObject.SetActive(false);
  auto& frame = frameObject.AddComponent<game::ColliderWithScreenSize>();
  frame.camer = &other;
  frame.screenCanvas = &canvas;
  frameObject.SetActive(true);
  EXPECT_FLOAT_EQ(other.orthographicSize, 5.6f * 9.6f / 5);
  EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight, 0);
  EXPECT_FLOAT_EQ(main.orthographicSize, 5) << "left as it was";
}

// A track made at 540 x 960 points at the same level positions on any screen.
TEST_F(ScreenEdges, ATrackPointLandsOnTheSameWorldPointAtEverySize) {
  engine::Camera& camera = MakeMainCamera();
  const engine::Vec2 madeAt{540, 960};
  const engine::Vec2 recorded{155, 552};
  const engine::CameraView recording{{1, 2}, 9.6f, madeAt};
  // The reference point in the level: across, 155 lies 115 pixels left of the middle and one pixel
  // is 19.2 / 960 = 0.02 units, so x = 1 - 2.3 = -1.3.
  const engine::Vec2 target = recording.ScreenToWorld(recorded);
  for (const auto& [width, height] :
       {std::pair{540, 960}, {1080, 1920}, {1080, 2340}, {1440, 1440}, {1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    world->screen().SetSize(width, height);
    // No frame exists here, so the test applies the fit to the camera itself. The cast matters: as
    // whole numbers 540 / 960 would be 0.
    camera.orthographicSize =
        game::FitForAspect(static_cast<float>(width) / height).orthographicSize;
    // The level point must survive the trip back through the camera. On 1080 x 2340 the point at x
    // = -1.3 lies about 234 pixels left of the middle, near 306.
    const engine::Vec2 onScreen = game::TrackPointOnScreen(*world, recorded, madeAt);
    const engine::Vec2 seen = camera.ScreenToWorld(onScreen);
    EXPECT_NEAR(seen.x, target.x, 1e-4);
    EXPECT_NEAR(seen.y, target.y, 1e-4);
  }
}

class Tutorial : public ElementScene {
 protected:
  engine::GameObject& MakeTutorial() {
    engine::GameObject& overlay = world->CreateObject("Tutorial");
    // The name is given after the component is added, so it has to be in place before the first
    // frame.
    overlay.AddComponent<game::TutController>().nameTut = "TutDraw";
    return overlay;
  }
};

TEST_F(Tutorial, ShowsOnlyOnItsFirstAppearanceUntilTheFirstTouch) {
  engine::GameObject& first = MakeTutorial();
  driver->RunFrames(3);
  EXPECT_TRUE(first.activeSelf()) << "a fresh install shows it";
  // The key is stored while the overlay is still up, before any touch: being shown is what uses up
  // the one appearance, not being dismissed.
  EXPECT_EQ(game::GameStore().GetInt("TutDraw", 0), 1);
  world->input().SetButtonHeld(true);
  driver->RunFrames(1);
  EXPECT_FALSE(first.activeSelf()) << "hidden at the first touch";
  // The button is released before the second overlay appears, so that one can only be hidden by
  // the stored key and not by a held touch.
  world->input().SetButtonHeld(false);
  driver->RunFrames(1);

  engine::GameObject& again = MakeTutorial();
  driver->RunFrames(1);
  EXPECT_FALSE(again.activeSelf()) << "the key is set: never shown again";
}

}  // namespace
