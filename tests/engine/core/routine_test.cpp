/*
 * Starts coroutines on a component and checks in which frame they continue and what ends them.
 * Waiter writes a word to its list at each stage, and the tests compare that list after stepping
 * the world. StartRoutine runs a routine up to its first wait, and later stages come from the
 * frames that follow. The time-based waits run through a table, with a driver counting the frames.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;

// The routines are members that use their component through a plain pointer, so they may not run
// on after it is freed.
class Waiter : public engine::Component {
  ENGINE_COMPONENT(Waiter)
 public:
  std::vector<std::string> steps;
  bool ready = false;

  // The parameters are taken by value because a coroutine keeps copies of them across its waits,
  // while a reference could outlive what it names.
  Routine Waits(int kind, float seconds) {
    steps.push_back("begin");
    if (kind == 0) co_await WaitSeconds{seconds};
    if (kind == 1) co_await WaitRealSeconds{seconds};
    if (kind == 2) co_await NextFrame{};
    steps.push_back("end");
  }
  Routine Inner() {
    steps.push_back("inner");
    co_await NextFrame{};
    steps.push_back("inner done");
  }
  Routine Outer() {
    co_await Inner();
    steps.push_back("outer");
    co_await WaitUntil{[this] { return ready; }};
    steps.push_back("ready");
  }
  Routine StopsItself() {
    steps.push_back("before");
    // Stopping does not cut off the code that is running. The routine goes on to its next wait and
    // is not resumed from there.
    StopAllRoutines();
    co_await NextFrame{};
    steps.push_back("never");
  }
  Routine Forever() {
    for (;;) {
      steps.push_back("tick");
      co_await NextFrame{};
    }
  }
};

// Half a second at 60 frames a second is 30 frames. At half speed it takes 60, and at time scale 0
// it does not end, while a real-time wait still ends after 30.
struct WaitCase {
  const char* name;
  int kind;  // 0 scaled, 1 real, 2 next frame
  float seconds;
  float timeScale;
  int framesUntilEnd;  // at 60 frames a second; -1: not within 120 frames
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeWhenTheirKindOfTimeHasPassed) {
  const WaitCase& c = GetParam();
  engine::World world;
  world.time().timeScale = c.timeScale;
  engine::HeadlessDriver driver(world, 1 / 60.);
  auto& waiter = world.CreateObject("w").AddComponent<Waiter>();
  waiter.StartRoutine(waiter.Waits(c.kind, c.seconds));
  EXPECT_EQ(waiter.steps, std::vector<std::string>{"begin"}) << "runs at once to its first wait";
  int frames = 0;
  const bool ended = driver.RunUntil(
      [&] {
        // RunUntil asks once after each frame, so counting the calls counts the frames.
        ++frames;
        return waiter.steps.size() == 2;
      },
      120);
  // The -1 stands for a wait that was still running when the 120 frames were used up.
  EXPECT_EQ(ended ? frames : -1, c.framesUntilEnd);
}

// A wait of zero seconds still takes one frame. The names use underscores because GoogleTest
// allows only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits,
                         ::testing::Values(WaitCase{"scaled", 0, 0.5f, 1, 30},
                                           WaitCase{"scaled_half_speed", 0, 0.5f, 0.5f, 60},
                                           WaitCase{"scaled_frozen", 0, 0.5f, 0, -1},
                                           WaitCase{"real_frozen", 1, 0.5f, 0, 30},
                                           WaitCase{"real", 1, 1.0f, 1, 60},
                                           WaitCase{"next_frame", 2, 0, 0, 1},
                                           WaitCase{"zero_seconds", 0, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, NestedRoutinesAndConditionsContinueTheCaller) {
  engine::World world;
  auto& waiter = world.CreateObject("w").AddComponent<Waiter>();
  waiter.StartRoutine(waiter.Outer());
  // Two frames are enough for Inner's single wait and for Outer to move on to its condition, where
  // it stays because ready is still false.
  world.RunFrame(1 / 60.);
  world.RunFrame(1 / 60.);
  EXPECT_EQ(waiter.steps, (std::vector<std::string>{"inner", "inner done", "outer"}));
  waiter.ready = true;
  world.RunFrame(1 / 60.);
  EXPECT_EQ(waiter.steps.back(), "ready");
  EXPECT_EQ(waiter.runningRoutineCount(), 0u);
}

TEST(Routines, EndWhenTheOwnerIsDisabledDeactivatedOrDestroyed) {
  // Runs Forever, applies the given stop and returns how many ticks follow in two more frames.
  // There are two ticks by then, one from the start and one from the first frame.
  const auto ticksAfter = [](auto stop) {
    engine::World world;
    auto& waiter = world.CreateObject("w").AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Forever());
    world.RunFrame(1 / 60.);
    engine::Ref<Waiter> alive(&waiter);
    stop(world, waiter);
    // Reading the waiter is still possible after Destroy, because the object is freed only at the
    // end of a frame.
    const auto ticks = waiter.steps.size();
    world.RunFrame(1 / 60.);
    world.RunFrame(1 / 60.);
    // A destroyed owner is freed; a routine that ran on would show under the sanitizers.
    return alive ? alive->steps.size() - ticks : 0;
  };
  EXPECT_EQ(ticksAfter([](auto&, Waiter& w) { w.SetEnabled(false); }), 0u);
  EXPECT_EQ(ticksAfter([](auto&, Waiter& w) { w.gameObject().SetActive(false); }), 0u);
  EXPECT_EQ(ticksAfter([](engine::World& world, Waiter& w) { world.Destroy(w.gameObject()); }), 0u);
  EXPECT_EQ(ticksAfter([](auto&, Waiter& w) { w.StopAllRoutines(); }), 0u);
  // The control case: with no stop the two frames add two ticks, so the zeros above come from
  // stopping and not from a routine that had never run.
  EXPECT_EQ(ticksAfter([](auto&, Waiter&) {}), 2u);
}

TEST(Routines, StoppingItselfAndStoppingOneById) {
  engine::World world;
  auto& waiter = world.CreateObject("w").AddComponent<Waiter>();
  waiter.StartRoutine(waiter.StopsItself());
  world.RunFrame(1 / 60.);
  EXPECT_EQ(waiter.steps, std::vector<std::string>{"before"});

  waiter.steps.clear();
  const auto first = waiter.StartRoutine(waiter.Forever());
  waiter.StartRoutine(waiter.Waits(2, 0));
  // Only the first routine is stopped: its one tick dates from the start, while the other still
  // reaches "end" in the next frame.
  waiter.StopRoutine(first);
  world.RunFrame(1 / 60.);
  EXPECT_EQ(waiter.steps, (std::vector<std::string>{"tick", "begin", "end"}));

  waiter.SetEnabled(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(waiter.StartRoutine(waiter.Forever()), 0u) << "a disabled component starts none";
}

}  // namespace
