/*
 * Takes and drops named holds on a world's clock and checks that time scale is 0 while one is left
 * and 1 when none is.
 */
#include "engine/core/pause_stack.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

TEST(PauseStack, TimeRunsOnlyWhileNothingHoldsIt) {
  engine::World world;
  engine::PauseStack& pauses = world.pauses();
  EXPECT_EQ(world.time().timeScale, 1.f);

  auto dialog = pauses.Push("pause dialog");
  auto freeze = pauses.Push("win freeze");
  EXPECT_EQ(world.time().timeScale, 0.f);
  EXPECT_EQ(pauses.reasons(), (std::vector<std::string>{"pause dialog", "win freeze"}));

  // The freeze ending first must not undo the pause begun under it.
  freeze.Release();
  EXPECT_EQ(world.time().timeScale, 0.f);
  EXPECT_TRUE(pauses.Holds("pause dialog"));
  EXPECT_FALSE(pauses.Holds("win freeze"));
  EXPECT_TRUE(pauses.HoldsAnyBut("win freeze"));
  // The dialog is now the one hold left, so leaving it out of the question leaves nothing.
  EXPECT_FALSE(pauses.HoldsAnyBut("pause dialog"));

  freeze.Release();  // twice: nothing more
  dialog.Release();
  EXPECT_EQ(world.time().timeScale, 1.f);
  EXPECT_FALSE(pauses.paused());
}

TEST(PauseStack, AHoldLetsGoWhenDestroyedOrMovedOver) {
  engine::World world;
  {
    auto hold = world.pauses().Push("overlay");
    // Moving hands the hold over without releasing it, so the world stays paused and only the
    // source becomes empty.
    engine::PauseStack::Hold moved = std::move(hold);
    EXPECT_FALSE(hold.held());
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(world.pauses().paused());
    // Push runs before the assignment, so the new hold is in place when "overlay" is let go and
    // time does not restart in between.
    moved = world.pauses().Push("another");
    EXPECT_EQ(world.pauses().reasons(), std::vector<std::string>{"another"});
  }
  EXPECT_FALSE(world.pauses().paused());
  EXPECT_EQ(world.time().timeScale, 1.f);
}

TEST(PauseStack, AHoldOutlivingItsWorldIsHarmless) {
  // Declared outside the block so that it is destroyed after the world whose stack it was taken
  // from.
  engine::PauseStack::Hold hold;
  {
    engine::World world;
    hold = world.pauses().Push("left behind");
  }
  // The hold notices that the world is gone, so releasing it does not reach into a destroyed
  // stack.
  EXPECT_FALSE(hold.held());
  hold.Release();
}

}  // namespace
