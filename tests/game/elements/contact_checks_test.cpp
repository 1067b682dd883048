/*
 * Tests the elements that win or lose a level through contact: bodies entering or leaving a
 * trigger, landing on or leaving a solid box, and touching danger zones. Five of them share
 * countdown rules, so one table and one factory drive them through the same tests; the factory
 * turns each element into three actions, start, cancel and finished. The remaining tests cover
 * what is particular to one element. Results are read from the shared timing label, the map and
 * run state, or event listeners. Rounds within a test remove their objects, since lookups go by
 * name.
 */
#include "game/elements/contact_checks.h"

#include <functional>

#include "game/elements/hazards.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using elements_test::kAway;
using game::GameMode;
using Labels = std::vector<std::string>;

constexpr engine::Vec2 kInside{0, 0};
// The box's top is at 1 and the ball's radius is 0.25, so 1.25 would just touch. The 0.01 of
// overlap gives contact in the first step.
constexpr engine::Vec2 kOnTop{0, 1.24f};  // resting on the 2 x 2 box

enum class Member { Trigger, UnTrigger, UnCollision, BlockCollision, CollisionM2 };

struct TimedCase {
  const char* name;
  Member member;
  bool cancelEmptiesLabel;
  bool startsWhenNotIngame;
};

// The two flags split the table the same way: the first three clear the label on cancel and need
// play to be on, the last two keep the label and start regardless.
const TimedCase kTimedCases[] = {
    {"CheckTrigger", Member::Trigger, true, false},
    {"CheckUnTrigger", Member::UnTrigger, true, false},
    {"CheckUnCollision", Member::UnCollision, true, false},
    {"CheckBlockCollision", Member::BlockCollision, false, true},
    {"CheckCollisionM2", Member::CollisionM2, false, true},
};

// Turns the five timed elements into one interface, so a test can run the same steps without
// knowing whether going in or going out starts the countdown.
class ContactChecks : public ElementScene {
 protected:
  // One timed element with a watched ball, and what starts and cancels its countdown.
  struct Setup {
    // The actions refer to the ball made with them, so they can be used only until that ball is
    // destroyed.
    std::function<void()> start;
    std::function<void()> cancel;
    std::function<bool()> finished;
  };

  template <class T>
  T& Timed(engine::Vec2 at, bool trigger, int seconds) {
    // Timing is switched on after the element is built but before frames run, so the first contact
    // already sees it.
    auto& check = MakeElement<T>(at, {2, 2}, trigger);
    check.isTiming = true;
    check.timeCountDown = seconds;
    return check;
  }

  // Solid elements get a ball that falls onto them and stays; trigger elements a floating one.
  void Place(engine::GameObject& ball, engine::Vec2 at, bool falls) {
    auto* body = ball.GetComponent<engine::Rigidbody>();
    body->SetGravityScale(falls ? 1.f : 0.f);
    // Clears the speed gained from falling; without this a moved ball would drift on from its new
    // place.
    body->SetVelocity({0, 0});
    Put(ball, at);
  }

  Setup Make(Member member, int seconds) {
    const bool solid = member != Member::Trigger && member != Member::UnTrigger;
    const engine::Vec2 in = solid ? kOnTop : kInside;
    // The two elements that wait for a body to leave need the ball in contact from the beginning;
    // the others start with it away.
    const bool startsInside = member == Member::UnTrigger || member == Member::UnCollision;
    engine::GameObject& ball = MakeBall("Block", startsInside ? in : kAway, solid ? 1.f : 0.f);
    auto goIn = [this, &ball, in, solid] { Place(ball, in, solid); };
    // Away from the element the ball always floats, so it stays where it was put until it is
    // needed again.
    auto goOut = [this, &ball] { Place(ball, kAway, false); };
    auto mapDone = [this] { return map().isFinished; };
    switch (member) {
      case Member::Trigger:
        Timed<game::CheckTrigger>({0, 0}, true, seconds);
        return {goIn, goOut, mapDone};
      case Member::UnTrigger:
        Timed<game::CheckUnTrigger>({0, 0}, true, seconds);
        return {goOut, goIn, mapDone};
      case Member::UnCollision:
        Timed<game::CheckUnCollision>({0, 0}, false, seconds);
        return {goOut, goIn, mapDone};
      case Member::BlockCollision:
        Timed<game::CheckBlockCollision>({0, 0}, false, seconds);
        return {goIn, goOut, mapDone};
      case Member::CollisionM2: {
        auto& check = Timed<game::CheckCollisionM2>({0, 0}, false, seconds);
        // This element reports its win through an event and not through the map. The count is a
        // fixture member because the listener runs long after this function has returned.
        check.onWin.AddListener([this] { ++wins; });
        return {goIn, goOut, [this] { return wins > 0; }};
      }
    }
    return {};
  }

  int wins = 0;
};

TEST_F(ContactChecks, CountdownShowsEverySecondThenFinishes) {
  for (const TimedCase& c : kTimedCases) {
    SCOPED_TRACE(c.name);
    RunSeconds(2);  // a win freezes the level for a moment before the next start
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    wins = 0;
    Setup element = Make(c.member, 3);
    // Lets the starting contact settle. For the elements that wait for an exit, the empty label
    // also shows that being inside does not start the countdown.
    driver->RunFrames(3);
    EXPECT_EQ(Timing(), "");
    element.start();
    // The label shows 3 at once, 2 after one second and 1 after two. The end at 3 seconds falls
    // between the windows, which close at 2.9 and 3.2.
    EXPECT_EQ(LabelsDuring(2.9), (Labels{"3", "2", "1"}));
    EXPECT_FALSE(element.finished());
    EXPECT_EQ(LabelsDuring(0.3), (Labels{"0"}));
    EXPECT_TRUE(element.finished());
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
  }
}

TEST_F(ContactChecks, CancelStopsTheCountdownAndTheNextStartBeginsAgain) {
  for (const TimedCase& c : kTimedCases) {
    SCOPED_TRACE(c.name);
    RunSeconds(2);  // a win freezes the level for a moment before the next start
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    wins = 0;
    Setup element = Make(c.member, 3);
    driver->RunFrames(3);
    element.start();
    EXPECT_EQ(LabelsDuring(1.5), (Labels{"3", "2"}));
    element.cancel();
    // No digit may appear for the 3 seconds after the cancel, although only 1.5 were left. The
    // label either changes once, to empty, or keeps its 2 and so records no change.
    EXPECT_EQ(LabelsDuring(3), c.cancelEmptiesLabel ? Labels{""} : Labels{});
    EXPECT_FALSE(element.finished());
    element.start();
    // The full 3 seconds run again; resuming would have begun at the 2 where the cancel came.
    EXPECT_EQ(LabelsDuring(3.2), (Labels{"3", "2", "1", "0"}));
    EXPECT_TRUE(element.finished());
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
  }
}

TEST_F(ContactChecks, ZeroSecondsFinishesInTheStartingStepWithTheLabelAtZero) {
  for (const TimedCase& c : kTimedCases) {
    SCOPED_TRACE(c.name);
    RunSeconds(2);  // a win freezes the level for a moment before the next start
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    wins = 0;
    Setup element = Make(c.member, 0);
    driver->RunFrames(3);
    element.start();
    // The window is far shorter than a second, so the win cannot come from a countdown that waits
    // one tick before it looks at zero.
    EXPECT_EQ(LabelsDuring(0.05), (Labels{"0"}));
    EXPECT_TRUE(element.finished());
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
  }
}

TEST_F(ContactChecks, OnlyTheContactMembersStartWhilePlayIsOff) {
  for (const TimedCase& c : kTimedCases) {
    SCOPED_TRACE(c.name);
    RunSeconds(2);  // a win freezes the level for a moment before the next start
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    Setup element = Make(c.member, 3);
    driver->RunFrames(3);
    // Play is switched off only after the ball has settled and just before the starting move, so
    // it is the start itself that is tested.
    run().isIngame = false;
    element.start();
    driver->RunFrames(2);
    EXPECT_EQ(Timing(), c.startsWhenNotIngame ? "3" : "");
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
    // The last two elements leave their label standing. A leftover 3 could let the next case pass
    // without its countdown having started.
    game::elements::SetTimingLabel("");
  }
}

TEST_F(ContactChecks, TriggerWinsWithAFireworkWhereTheStrokeEnteredOrAtTheDesignersPoint) {
  struct Case {
    bool drawBlock;
    const char* tag;
    engine::Vec2 firework;
  };
  // The same flag selects the watched tag and the firework's place: with it the stroke wins and
  // marks its own position, without it a Block wins and the firework goes to the fixed point (3,
  // 4).
  for (const Case c : {Case{true, "DrawBlock", {0.5f, -0.25f}}, Case{false, "Block", {3, 4}}}) {
    SCOPED_TRACE(c.tag);
    RunSeconds(2);
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    engine::GameObject& prefab = world->CreateObject("Firework");
    game::EffectManager::Instance->fireworkPrefab = &prefab;
    auto& check = MakeElement<game::CheckTrigger>({0, 0}, {2, 2}, true);
    check.drawBlock = c.drawBlock;
    check.pos = {3, 4};
    MakeBall(c.tag, {0.5f, -0.25f});
    driver->RunFrames(2);
    EXPECT_TRUE(map().isFinished);
    EXPECT_TRUE(run().isLevelDone);
    const engine::Vec3 shown = game::EffectManager::Instance->gameObject().GetChild(0).position();
    EXPECT_NEAR(shown.x, c.firework.x, 1e-4);
    EXPECT_NEAR(shown.y, c.firework.y, 1e-4);
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
    // The firework is read as the manager's first child, so the old one must go or the next case
    // would measure it again.
    world->DestroyImmediate(game::EffectManager::Instance->gameObject().GetChild(0));
    world->DestroyImmediate(prefab);
    // The win slows or stops time; this restores normal speed for the next case instead of waiting
    // it out.
    world->time().timeScale = 1;
  }
}

TEST_F(ContactChecks, TriggerIgnoresOtherTagsAndTheFirstWatchedBodyLeavingCancels) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  auto& check = MakeElement<game::CheckTrigger>({0, 0}, {2, 2}, true);
  check.isTiming = true;
  check.timeCountDown = 3;
  engine::GameObject& stranger = MakeBall("Untagged", kInside);
  EXPECT_EQ(LabelsDuring(0.5), Labels{});
  engine::GameObject& first = MakeBall("Block", {0.5f, 0});
  engine::GameObject& second = MakeBall("Block", {-0.5f, 0});
  EXPECT_EQ(LabelsDuring(1.2), (Labels{"3", "2"}));
  Put(stranger, kAway);
  // The window runs from 1.2 to 1.4 seconds, between the changes due at 1 and 2, so even a running
  // countdown has nothing new to show. Any entry in the list would be a cancel or a restart.
  EXPECT_EQ(LabelsDuring(0.2), Labels{}) << "an unwatched body leaving changes nothing";
  Put(first, kAway);
  // The second ball stays inside all along and yet no new 3 appears: a countdown starts from an
  // entry, not from a body's presence.
  EXPECT_EQ(LabelsDuring(0.2), Labels{""}) << "cancelled although another is still inside";
  EXPECT_FALSE(check.isCounting);
  (void)second;
  Put(first, kInside);
  EXPECT_EQ(LabelsDuring(3.2), (Labels{"3", "2", "1", "0"}));
  EXPECT_TRUE(map().isFinished);
}

TEST_F(ContactChecks, UnTriggerWithoutTimingWinsOnTheFirstWatchedExit) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  MakeElement<game::CheckUnTrigger>({0, 0}, {2, 2}, true);
  engine::GameObject& first = MakeBall("Block", {0.5f, 0});
  MakeBall("Block", {-0.5f, 0});
  driver->RunFrames(5);
  EXPECT_FALSE(map().isFinished) << "entering does nothing";
  // One exit is enough even though the second ball is still inside.
  Put(first, kAway);
  driver->RunFrames(2);
  EXPECT_TRUE(map().isFinished);
}

TEST_F(ContactChecks, BlockCollisionRunsOneCountdownPerContactAndAnEndStopsAll) {
  for (const bool secondLeaves : {false, true}) {
    SCOPED_TRACE(secondLeaves ? "second leaves" : "both stay");
    RunSeconds(2);
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    auto& check = MakeElement<game::CheckBlockCollision>({0, 0}, {2, 2}, false);
    check.isTiming = true;
    check.timeCountDown = 3;
    MakeBall("Block", {0.5f, 1.24f}, 1);
    driver->RunFrames(2);
    EXPECT_EQ(Timing(), "3");
    // The contact lies on the box's top side at y = 1, while the ball's centre is higher, near
    // 1.25.
    EXPECT_NEAR(check.pos.y, 1, 0.05) << "the contact point";
    RunSeconds(1.5);
    engine::GameObject& second = MakeBall("Block", {-0.5f, 1.24f}, 1);
    driver->RunFrames(2);
    // The first countdown is about 1.5 seconds old when the second begins, and neither replaces
    // the other.
    EXPECT_EQ(check.runningRoutineCount(), 2u);
    if (secondLeaves) {
      // Without gravity the ball stays where it is put, so it leaves the box once and does not
      // fall back.
      second.GetComponent<engine::Rigidbody>()->SetGravityScale(0);
      Put(second, kAway);
      EXPECT_EQ(LabelsDuring(3), Labels{}) << "an end stops every countdown, label kept";
      // The first ball still rests on the box, but its countdown was stopped too and an ongoing
      // contact does not start another.
      EXPECT_EQ(check.runningRoutineCount(), 0u);
      EXPECT_FALSE(map().isFinished);
    } else {
      // Both countdowns write the same label. Counted from the first contact, the older one writes
      // 1 at 2 seconds, the younger, begun at 1.5, writes 2 at 2.5, and the older writes 0 at 3.
      EXPECT_EQ(LabelsDuring(1.6), (Labels{"1", "2", "0"})) << "the first to reach 0 wins";
      EXPECT_TRUE(map().isFinished);
    }
    world->DestroyImmediate(*Find("Element"));
    // Both balls carry the same name, so each lookup removes one of them.
    world->DestroyImmediate(*Find("Ball"));
    world->DestroyImmediate(*Find("Ball"));
  }
}

TEST_F(ContactChecks, CollisionM2ExplodesATouchingBombAndWinsInTheSameStep) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  AddClips({"bombExplode"});
  auto& check = MakeElement<game::CheckCollisionM2>({0, 0}, {2, 2}, false);
  int raised = 0;
  check.onWin.AddListener([&] { ++raised; });
  engine::GameObject& bomb = MakeBall("Block", kOnTop, 1);
  auto& controller = bomb.AddComponent<game::BombController>();
  controller.rigid = bomb.GetComponent<engine::Rigidbody>();
  engine::GameObject& fuse = world->CreateObject("Fuse", &bomb);
  engine::GameObject& blast = world->CreateObject("Blast", &bomb);
  // The blast starts hidden and the fuse visible, so the explosion has to change both for the
  // checks to hold.
  blast.SetActive(false);
  controller.ropeBurn = &fuse;
  controller.EffectExplode = &blast;
  driver->RunFrames(2);
  // Timing is left off, so the touch wins directly. The explosion turns the bomb's collider into a
  // trigger while it is touching, and that must not raise a second win.
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(bomb.GetComponent<engine::CircleCollider>()->isTrigger());
  EXPECT_TRUE(controller.rigid->isKinematic());
  EXPECT_TRUE(controller.rigid->freezeRotation());
  EXPECT_TRUE(blast.activeSelf());
  EXPECT_FALSE(fuse.activeSelf());
  EXPECT_EQ(EffectVolumes("bombExplode"), (std::vector<float>{0.35f + 0.15f}))
      << "the explosion sound, once";
}

TEST_F(ContactChecks, LoseM2ReactsToDangerZonesUnlessTheLevelIsDone) {
  struct Case {
    const char* tag;
    bool trigger;
    bool levelDone;
    bool paused;
    int loses;
  };
  // The third row shows that losing does not depend on play being on, the fourth that a finished
  // level blocks it. The trigger flag sets the element's own collider, so both kinds of contact
  // are covered.
  for (const Case c : {Case{"DangerZone", false, false, false, 1},
                       {"DangerZone", true, false, false, 1},
                       {"DangerZone", false, false, true, 1},
                       {"DangerZone", true, true, false, 0},
                       {"Block", false, false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.tag << c.trigger << c.levelDone << c.paused);
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    auto& check = MakeElement<game::CheckLoseM2>({0, 0}, {2, 2}, c.trigger);
    int loses = 0;
    check.onLose.AddListener([&] { ++loses; });
    // Set before the ball exists, so the flag is already in force at the first contact.
    run().isLevelDone = c.levelDone;
    if (c.paused) run().isIngame = false;
    MakeBall(c.tag, c.trigger ? kInside : kOnTop, c.trigger ? 0.f : 1.f);
    driver->RunFrames(2);
    EXPECT_EQ(loses, c.loses);
    world->DestroyImmediate(*Find("Element"));
    world->DestroyImmediate(*Find("Ball"));
    // Cleared by hand so that a finished level does not carry over into the next case.
    run().isLevelDone = false;
  }
}

TEST_F(ContactChecks, FinishingOutsideARirevEzLevelIsRefusedAndPlayGoesOn) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  elements_test::LogCapture log;
  auto& check = MakeElement<game::CheckTrigger>({0, 0}, {2, 2}, true);
  // No seconds are set, so the end is reached within the two frames. The label gets its 0 before
  // the finish is refused, and the refusal leaves the run state as it was.
  check.isTiming = true;
  MakeBall("Block", kInside);
  driver->RunFrames(2);
  EXPECT_EQ(Timing(), "0");
  EXPECT_TRUE(log.Contains("InvalidCastException"));
  EXPECT_FALSE(map().isFinished);
  EXPECT_TRUE(run().isIngame);
  EXPECT_FALSE(run().isLevelDone);
}

}  // namespace
