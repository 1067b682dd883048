/*
 * Exercises level elements that react to tilt, countdowns or touch: an object that must stay
 * tipped over, a platform that counts down once, an area and a path that respond to tagged bodies,
 * and the stick man's animations. The tests build objects in the fixture's world, run frames, then
 * read state shared through the scene, such as the timing label, the map's finished flag and the
 * recorded sound volumes. Countdown tests compare lists of label changes, so a label already
 * showing when a window opens is not in its list.
 */
#include "engine/core/layers.h"
#include "game/elements/collapse.h"
#include "game/elements/hazards.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using game::GameMode;
using Labels = std::vector<std::string>;

class Collapse : public ElementScene {
 protected:
  // The position is away from the origin, so the firework check can tell that the burst was placed
  // at the tipper.
  game::CollapseObject& MakeTipper() {
    engine::GameObject& object = world->CreateObject("Tipper");
    object.SetPosition({2, 3, 0});
    return object.AddComponent<game::CollapseObject>();
  }
};

TEST_F(Collapse, TippedCountsFromSixtyDegreesEitherWay) {
  struct Case {
    float rotation;
    bool tipped;
  };
  // The tipped range includes both ends and mirrors around 180: with a limit of 60 it runs from 60
  // to 360 - 60 = 300, so 300 counts and 301 does not.
  for (const Case c :
       {Case{0, false}, {59, false}, {60, true}, {180, true}, {300, true}, {301, false}}) {
    EXPECT_EQ(game::CollapseObject::Tipped(c.rotation, 60), c.tipped) << c.rotation;
  }
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  auto& tipper = MakeTipper();
  for (const Case c : {Case{59, false}, {300, true}}) {
    // An upright frame ends any hold from the case before, so the label read below belongs to this
    // rotation alone.
    tipper.gameObject().SetRotation(0);
    driver->RunFrames(1);
    tipper.gameObject().SetRotation(c.rotation);
    driver->RunFrames(1);
    EXPECT_EQ(Timing(), c.tipped ? "4" : "") << c.rotation;
  }
}

TEST_F(Collapse, HoldsForTheFullTimeAndRightingRestartsIt) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  engine::GameObject& prefab = world->CreateObject("Firework");
  game::EffectManager::Instance->fireworkPrefab = &prefab;
  auto& tipper = MakeTipper();
  // The tipper is seen upright once before it tips, because standing upright is what puts its hold
  // back to the full 3 seconds.
  driver->RunFrames(1);
  tipper.gameObject().SetRotation(90);
  // The label runs one ahead of the whole seconds left: 4 at exactly 3 seconds, 3 while 2.x
  // remain, 2 while 1.x remain. Two seconds of holding therefore show 4, 3, 2.
  EXPECT_EQ(LabelsDuring(2), (Labels{"4", "3", "2"}));
  tipper.gameObject().SetRotation(10);
  // One empty string in the list is a single change to an empty label; an empty list would mean no
  // change at all.
  EXPECT_EQ(LabelsDuring(0.5), Labels{""});
  EXPECT_FLOAT_EQ(tipper.time, 3);
  tipper.gameObject().SetRotation(270);
  // Had the first 2 seconds still counted, the win would come after 1 second more. The windows of
  // 2.9 and 0.2 seconds put the end between them, at a fresh 3.
  EXPECT_EQ(LabelsDuring(2.9), (Labels{"4", "3", "2", "1"}));
  EXPECT_FALSE(map().isFinished) << "the hold started over";
  EXPECT_EQ(LabelsDuring(0.2), Labels{"0"});
  EXPECT_TRUE(map().isFinished);
  const engine::Vec3 shown = game::EffectManager::Instance->gameObject().GetChild(0).position();
  EXPECT_FLOAT_EQ(shown.x, 2);
  EXPECT_FLOAT_EQ(shown.y, 3);
}

TEST_F(Collapse, TippedAtTheStartWithNoHoldLeftWinsInTheFirstFrameOfPlay) {
  hub().SetUpNew(1, GameMode::RirevEz);
  ASSERT_TRUE(driver->RunUntil([&] { return run().attempt == game::AttemptState::Starting; }, 60));
  // Unlike the other tippers, this one is never seen upright before it tips, so no full hold is
  // set and the win needs no waiting.
  auto& tipper = MakeTipper();
  tipper.gameObject().SetRotation(120);
  driver->RunFrames(2);
  EXPECT_FALSE(map().isFinished) << "waits for play";
  ASSERT_TRUE(driver->RunUntil([&] { return map().isFinished; }, 60));
  EXPECT_EQ(run().attempt, game::AttemptState::Won) << "in the first frame of play";
  EXPECT_EQ(Timing(), "0");
}

TEST_F(Collapse, PlatformCountsDownOnceAndEndsOnDoubleZero) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  engine::GameObject& object = world->CreateObject("Platform");
  auto& platform = object.AddComponent<game::PlatformCollapse>();
  platform.CountDown();
  EXPECT_EQ(Timing(), "3");
  // With 30 frames taken as half a second, the checks below end at 2.9 and 3.1 seconds, either
  // side of the finish. A countdown restarted by the second call would still be running then.
  driver->RunFrames(30);
  platform.CountDown();
  EXPECT_EQ(LabelsDuring(2.4), (Labels{"2", "1"})) << "a second call changes nothing";
  EXPECT_FALSE(map().isFinished);
  EXPECT_EQ(LabelsDuring(0.2), Labels{"00"});
  EXPECT_TRUE(map().isFinished);
  EXPECT_TRUE(platform.isCounting);
}

class Hazards : public ElementScene {};

TEST_F(Hazards, DangerAreaRemovesItsTagWithABurstAtTheNearestPointAndTheSound) {
  AddClips({"DrawBlockDestroy"});
  engine::GameObject& burstObject = world->CreateObject("Burst");
  auto& burst = burstObject.AddComponent<engine::ParticleSystem>();
  burst.playOnAwake = false;
  burst.looping = false;
  auto& area = MakeElement<game::DangerArea>({0, 0}, {2, 2}, true);
  area.tagDestroy = "DrawBlock";
  area.destroyParticle = &burst;

  engine::GameObject& ball = MakeBall("Block", {-0.9f, 0});
  driver->RunFrames(2);
  EXPECT_TRUE(ball.activeSelf()) << "another tag passes";
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_TRUE(EffectVolumes("DrawBlockDestroy").empty());

  // The ball's radius is 0.25, so from 1.1 it reaches in to 0.85, past the area's edge at 1. That
  // reach is what makes contact and where the burst must appear.
  engine::GameObject& stroke = MakeBall("DrawBlock", {1.1f, 0});
  driver->RunFrames(2);
  EXPECT_FALSE(stroke.activeSelf());
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(EffectVolumes("DrawBlockDestroy"), (std::vector<float>{0.4f + 0.15f}))
      << "the destroy sound, once";
  EXPECT_NEAR(burstObject.position().x, 0.85f, 1e-3) << "the stroke's point nearest the area";
  EXPECT_NEAR(burstObject.position().y, 0, 1e-3);
}

TEST_F(Hazards, DestroyPathVanishesUnderAStrokeAndOnlyItsFirstContactCounts) {
  struct Case {
    const char* firstTag;
    const char* layer;
  };
  // Both rounds use the same two tags in opposite order. The layer must follow whichever tag
  // touched first, so a later Block cannot switch the path and a later Untagged cannot switch it
  // back.
  for (const Case c : {Case{"Untagged", "Default"}, Case{"Block", "DrawOnGround"}}) {
    SCOPED_TRACE(c.firstTag);
    MakeElement<game::DestroyPath>({0, 0}, {4, 1}, false);
    // The path's top is at 0.5 and a resting ball would sit at 0.75; starting 0.01 lower makes the
    // contact immediate.
    engine::GameObject& first = MakeBall(c.firstTag, {0, 0.74f}, 1);
    driver->RunFrames(3);
    world->DestroyImmediate(first);
    MakeBall(c.firstTag == std::string("Block") ? "Untagged" : "Block", {1, 0.74f}, 1);
    driver->RunFrames(3);
    engine::GameObject& path = *Find("Element");
    EXPECT_EQ(engine::Layers::LayerToName(path.layer()), c.layer);
    world->DestroyImmediate(*Find("Ball"));
    world->DestroyImmediate(path);
  }
  engine::GameObject& path = MakeElement<game::DestroyPath>({0, 0}, {4, 1}, true).gameObject();
  MakeBall("DrawBlock", {0, 0});
  driver->RunFrames(2);
  EXPECT_FALSE(path.activeSelf());
}

TEST_F(Hazards, StickManPlaysItsStartLoopAndItsEndOnce) {
  AddClips({"angry"});
  for (const bool preLoop : {true, false}) {
    SCOPED_TRACE(preLoop);
    engine::GameObject& man = world->CreateObject("StickMan");
    auto& figure = man.AddComponent<engine::StickFigure>();
    auto& controller = man.AddComponent<game::StickManController>();
    controller.ske = &figure;
    controller.startAnim = game::Anim::dance_01;
    controller.endAnim = game::Anim::tennis_sau;
    controller.preLoop = preLoop;
    driver->RunFrames(1);
    EXPECT_EQ(figure.currentAnimation(), "dance_01");
    EXPECT_EQ(figure.looping(), preLoop);
    // Drops sounds recorded so far, so the list below holds only what EndGame plays.
    sound->Clear();
    controller.EndGame();
    EXPECT_EQ(figure.currentAnimation(), "tennis_sau");
    EXPECT_FALSE(figure.looping());
    EXPECT_EQ(EffectVolumes("angry"), (std::vector<float>{0.7f + 0.15f})) << "the angry sound";
    world->DestroyImmediate(man);
  }
}

// The game's clips (assets/anim/stick_figure.json): every name the stick man may be given has
// one, and every clip moves and looks like no other at a glance.
TEST_F(Hazards, EveryStickFigureClipOfTheGamePlaysAndLooksItsOwn) {
  const auto& names = engine::StickFigure::AnimationNames();
  for (std::string_view name : engine::EnumNames<game::Anim>::names) {
    EXPECT_TRUE(engine::StickFigure::HasAnimation(std::string(name))) << name;
  }
  auto& figure = world->CreateObject("Figure").AddComponent<engine::StickFigure>();
  // Sums the angle differences in degrees, each taken the short way round: 350 against 10 gives
  // min(340, 20) = 20. Signatures of unequal length are compared only as far as the shorter one
  // goes.
  const auto difference = [](const std::vector<float>& a, const std::vector<float>& b) {
    float total = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const float d = std::abs(a[i] - b[i]);
      total += std::min(d, 360 - d);
    }
    return total;
  };
  // What a glance sees: the pose a third of a second and a second into the clip.
  const auto glance = [&](const std::string& name) {
    figure.SetAnimation(0, name, true);
    figure.Advance(0.33f);
    // Both poses are joined into one list, so two clips that agree at the first moment can still
    // differ at the second.
    std::vector<float> seen = figure.PoseSignature();
    figure.Advance(0.67f);
    const std::vector<float> later = figure.PoseSignature();
    seen.insert(seen.end(), later.begin(), later.end());
    return seen;
  };
  figure.ResetPose();
  const std::vector<float> standing = figure.PoseSignature();
  std::vector<std::vector<float>> glances;
  for (const auto& name : names) {
    ASSERT_TRUE(figure.SetAnimation(0, name, true)) << name;
    glances.push_back(glance(name));
    // The standing signature holds a single pose, so only the clip's first pose, at 0.33 seconds,
    // is measured here.
    EXPECT_GT(difference(glances.back(), standing), 20) << name << " barely moves";
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_GT(difference(glances[i], glances[j]), 20) << names[i] << " vs " << names[j];
    }
  }
}

}  // namespace
