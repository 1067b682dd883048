// A win, a purchase and a check-in claim each land whole or not at all: through an injected
// write error and through a kill at each of their writes in turn; and counters saturate.

#include "game/progress/transactions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/store/date_time.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using engine::store::KeyValueStore;
using engine::store::StoreError;
using engine::store::testing::RawSql;
using engine::store::testing::TempFolder;
using game::GameMode;
using game::GameStore;
using game::PrefInfo;
using game::typeButton;
using game::TypeReward;
namespace keys = game::keys;

// Parsed once at start-up. The operations read it only when they run, and claims stamped with it
// are compared with it exactly.
const auto kNow = *engine::store::ParseDateTime("01/15/2026 12:00:00");

// One transaction with its starting state. Both functions are run many times, each time after the
// store has been emptied, so they must give the same result on every run and rely on nothing left
// from an earlier one.
struct Operation {
  const char* name;
  std::function<void()> before;  // the state the operation starts from
  std::function<void()> run;
};

const Operation kOperations[] = {
    {"first win", [] {}, [] { game::RecordWin(GameMode::HitBadMan, 1, 2); }},
    {"better win",
     [] {
       // One star is already stored here, worth 10 coins, and 5 more are added. The three-star win
       // then pays only for two new stars, taking the coins from 15 to 35.
       game::RecordWin(GameMode::CandyRush, 20, 1);
       PrefInfo::AddCoin(5);
     },
     [] { game::RecordWin(GameMode::CandyRush, 20, 3); }},
    {"purchase", [] { PrefInfo::AddCoin(600); }, [] { game::BuyItem(typeButton::Pen, 4); }},
    {"coin claim", [] {},
     [] {
       game::ClaimDailyReward({TypeReward::coin, 50, 0, 0}, kNow);
     }},
    {"claim of a pen owned", [] { GameStore().SetInt("Pen3", 1); },
     [] {
       game::ClaimDailyReward({TypeReward::pen, 0, 3, 0}, kNow);
     }},
    {"seventh claim of both",
     [] {
       // Six claims come first so that the operation itself makes the seventh. All of them carry
       // the same moment, so no day passes between them.
       for (int day = 0; day < 6; ++day) game::ClaimDailyReward({TypeReward::coin, 1, 0, 0}, kNow);
     },
     [] {
       game::ClaimDailyReward({TypeReward::all, 0, 2, 5}, kNow);
     }},
    {"free gift", [] {}, [] { game::ClaimFreeGift(250, /*doubled=*/false); }},
    {"end-of-level gift with a pen", [] { game::RecordWin(GameMode::HitBadMan, 1, 1); },
     [] {
       game::ClaimEndGameGift(game::Item{typeButton::Pen, 4});
     }},
};

// Keeps the global game store on a real file in a temporary folder, so that a second connection or
// a child process can read what was truly committed.
class Transactions : public ::testing::Test {
 protected:
  void SetUp() override {
    Open();
    PrefInfo::Links() = {};
    PrefInfo::Links().maxLevels.fill(200);
    // Takes the low end of each range. An operation repeated from the same start must write the
    // same values, because the kill test compares a child's store with the result of an earlier
    // run.
    PrefInfo::SetRandom([](float lo, float) { return lo; });
    // The free gift stores the claim time: one fixed moment, so every run writes the same.
    PrefInfo::SetClock([] { return kNow; });
    game::ClearSaveFailures();
  }
  void TearDown() override {
    // The global store is let go here, while the folder still exists: the fixture's members are
    // destroyed only after TearDown.
    game::SetGameStore(nullptr);
    PrefInfo::Links() = {};
    PrefInfo::SetRandom({});
    PrefInfo::SetClock({});
    game::ClearSaveFailures();
  }
  void Open() { game::SetGameStore(KeyValueStore::Open(file)); }

  // Every plain value in the file, as another process would read it.
  std::string Snapshot() {
    // Sorting by key makes equal contents give equal text, whatever order the rows were written
    // in. An empty table makes group_concat return NULL, which coalesce turns into an empty
    // string.
    return RawSql(file,
                  "SELECT coalesce(group_concat(key || '=' || kind || ':' || value, ' '), '') "
                  "FROM (SELECT * FROM entries ORDER BY key)");
  }

  // The state an operation starts from, and the one it ends in, on a fresh store.
  std::pair<std::string, std::string> BeforeAndAfter(const Operation& operation) {
    GameStore().DeleteAll();
    operation.before();
    const std::string before = Snapshot();
    operation.run();
    const std::string after = Snapshot();
    // The store is put back to the starting state before returning, so a caller can run the
    // operation again straight away and compare with either text.
    GameStore().DeleteAll();
    operation.before();
    return {before, after};
  }

  // Changes to the file the operation makes, its commit included.
  int CountWrites(const Operation& operation) {
    GameStore().DeleteAll();
    operation.before();
    int writes = 0;
    // Installed after the starting state is written, so only the operation's own changes are
    // counted. It refers to a local variable and must be removed before the return. The store is
    // left in its end state, so callers have to reset it.
    GameStore().SetWriteObserver([&](std::string_view) { ++writes; });
    operation.run();
    GameStore().SetWriteObserver(nullptr);
    return writes;
  }

  // Must stay above the file path, which is built from it: members are initialised in the order
  // they are declared.
  TempFolder folder;
  std::filesystem::path file = folder.path() / "progress.db";
};

TEST_F(Transactions, AWinAddsTenCoinsPerStarAboveTheStoredBest) {
  EXPECT_EQ(game::RecordWin(GameMode::HitBadMan, 1, 2), 20);
  // Three stars over a stored two leave one new star, so 10 coins. The one-star win after it pays
  // nothing and does not lower the best, and the total is 3 stars, not the 6 that were won.
  EXPECT_EQ(game::RecordWin(GameMode::HitBadMan, 1, 3), 10);
  EXPECT_EQ(game::RecordWin(GameMode::HitBadMan, 1, 1), 0);
  EXPECT_EQ(PrefInfo::GetCoin(), 30);
  EXPECT_EQ(PrefInfo::GetStarLevel(1, GameMode::HitBadMan), 3);
  EXPECT_EQ(PrefInfo::GetTotalStar(), 3);
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitBadMan), 1);
}

TEST_F(Transactions, APurchaseChargesOnlyWhatTheCoinsCover) {
  PrefInfo::AddCoin(499);
  EXPECT_FALSE(game::BuyItem(typeButton::Pen, 4));
  EXPECT_EQ(PrefInfo::GetCoin(), 499);
  EXPECT_EQ(PrefInfo::GetBuyTimes(), 0);
  // 499 and 101 make 600. The first price of 500 leaves 100, and the next price is 800.
  PrefInfo::AddCoin(101);
  EXPECT_TRUE(game::BuyItem(typeButton::Pen, 4));
  EXPECT_EQ(PrefInfo::GetCoin(), 100);
  EXPECT_EQ(PrefInfo::GetPrices(), 800);
  EXPECT_EQ(GameStore().GetInt("Pen4"), 1);
  // 5100 coins would cover the price of 800, so only ownership can be the reason for the refusal
  // below.
  PrefInfo::AddCoin(5000);
  EXPECT_FALSE(game::BuyItem(typeButton::Pen, 4)) << "nothing is owned twice";
  EXPECT_EQ(PrefInfo::GetCoin(), 5100);
}

TEST_F(Transactions, TheEndOfLevelGiftRestartsItsBarAndEquipsItsItem) {
  for (int level = 1; level <= 5; ++level) game::RecordWin(GameMode::HitBadMan, level, 1);
  // The result is the number of gift claims so far: 1 here, and 2 for the claim without an item.
  // The five one-star wins account for all 50 coins at the end.
  EXPECT_EQ(game::ClaimEndGameGift(game::Item{typeButton::Effect, 3}), 1);
  EXPECT_EQ(PrefInfo::GetLastLevelClaimEndGameReward(), 5);
  EXPECT_EQ(PrefInfo::GetLevelClaimEndGAmeReward(), 10);
  EXPECT_EQ(GameStore().GetInt("Effect3"), 1);
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentEffect), 3);
  EXPECT_EQ(game::ClaimEndGameGift(std::nullopt), 2) << "coins are given only on their claim";
  EXPECT_EQ(PrefInfo::GetCoin(), 50);
}

struct ClaimCase {
  const char* name;
  TypeReward type;
  bool penOwned;
  int coins;  // after the claim
  int pen, effect, currentPen, currentEffect;
  bool refunded;
};

// Every row is offered the same 50 coins, pen 3 and effect 5, and the type decides which of them
// count. An owned pen pays 500 instead of the offered 50 and is not equipped, while the combined
// reward equips both items and pays nothing back.
const ClaimCase kClaims[] = {
    {"coins", TypeReward::coin, false, 50, 0, 0, 0, 0, false},
    {"new pen", TypeReward::pen, false, 0, 1, 0, 3, 0, false},
    {"owned pen pays 500", TypeReward::pen, true, 500, 1, 0, 0, 0, true},
    {"new effect", TypeReward::effect, false, 0, 0, 1, 0, 5, false},
    {"both, even when owned", TypeReward::all, true, 0, 1, 1, 3, 5, false},
};

TEST_F(Transactions, AClaimGrantsItsRewardAndCountsTheDay) {
  for (const auto& c : kClaims) {
    SCOPED_TRACE(c.name);
    GameStore().DeleteAll();
    if (c.penOwned) GameStore().SetInt("Pen3", 1);
    const auto outcome = game::ClaimDailyReward({c.type, 50, 3, 5}, kNow);
    EXPECT_EQ(outcome.refunded, c.refunded);
    EXPECT_EQ(PrefInfo::GetCoin(), c.coins);
    EXPECT_EQ(GameStore().GetInt("Pen3"), c.pen);
    EXPECT_EQ(GameStore().GetInt("Effect5"), c.effect);
    EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), c.currentPen);
    EXPECT_EQ(GameStore().GetInt(keys::kCurrentEffect), c.currentEffect);
    EXPECT_EQ(PrefInfo::GetDayClaim(), 1);
    EXPECT_EQ(GameStore().GetDateTime(keys::kLastDayLogin), kNow);
  }
}

TEST_F(Transactions, AFailedWriteAnywhereLeavesNothingAndIsRemembered) {
  for (const auto& operation : kOperations) {
    const int writes = CountWrites(operation);
    // With a single write there would be no halfway state to leave behind, and the test would
    // prove nothing.
    ASSERT_GT(writes, 1) << operation.name;
    // The count includes the commit, so the last round fails the commit itself after every other
    // write has gone through.
    for (int failAt = 1; failAt <= writes; ++failAt) {
      SCOPED_TRACE(std::string(operation.name) + ", write " + std::to_string(failAt));
      const auto [before, after] = BeforeAndAfter(operation);
      game::ClearSaveFailures();
      int write = 0;
      GameStore().SetWriteObserver([&](std::string_view) {
        if (++write == failAt) throw StoreError("injected: database or disk is full");
      });
      EXPECT_THROW(operation.run(), StoreError);
      // Removed before the next round, whose reset also writes to the store and would otherwise
      // reach the counter of this finished round.
      GameStore().SetWriteObserver(nullptr);
      EXPECT_EQ(Snapshot(), before);
      // The error is both passed on to the caller and kept in the list, exactly once.
      ASSERT_EQ(game::SaveFailures().size(), 1u);
      EXPECT_NE(game::SaveFailures()[0].find("disk is full"), std::string::npos);
    }
  }
}

// SIGKILL cannot be caught, so the child gets no chance to roll back or close anything. What the
// file holds afterwards depends on the store's transaction alone.
TEST_F(Transactions, AKillAtEachWriteLeavesAllOrNothing) {
  for (const auto& operation : kOperations) {
    const int writes = CountWrites(operation);
    const auto [before, after] = BeforeAndAfter(operation);
    // The extra round kills nothing. With 4 writes, rounds 1 to 4 die and round 5 finishes
    // normally.
    for (int killAt = 1; killAt <= writes + 1; ++killAt) {
      SCOPED_TRACE(std::string(operation.name) + ", kill at write " + std::to_string(killAt));
      GameStore().DeleteAll();
      operation.before();
      game::SetGameStore(nullptr);  // no connection crosses the fork
      // The variable shares its name with the namespace, but a name in front of :: is looked up
      // only among namespaces and types, so game::SetGameStore below still resolves.
      const pid_t game = ::fork();
      ASSERT_GE(game, 0);
      if (game == 0) {
        game::SetGameStore(KeyValueStore::Open(file));
        int write = 0;
        GameStore().SetWriteObserver([&](std::string_view) {
          // A kill at the commit is expected to leave the old state, so the observer has to be
          // called before the commit takes effect.
          if (++write == killAt) ::raise(SIGKILL);
        });
        operation.run();
        // Ends the child without returning into the test runner, running static destructors or
        // flushing output buffers copied from the parent.
        std::_Exit(0);
      }
      int status = 0;
      ::waitpid(game, &status, 0);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      // Past the last write (the commit) the operation ends normally, whole.
      EXPECT_EQ(killed, killAt <= writes);
      EXPECT_EQ(RawSql(file, "PRAGMA integrity_check"), "ok");
      EXPECT_EQ(Snapshot(), killed ? before : after);
      // The parent dropped its connection before the fork, and the next round or the next
      // operation starts by emptying the store through it.
      Open();
    }
  }
}

TEST_F(Transactions, CountersSaturateInsteadOfWrapping) {
  GameStore().SetInt(keys::kCoin, INT_MAX - 5);
  GameStore().SetInt(keys::kTotalStar, INT_MAX - 1);
  GameStore().SetInt(keys::ModeStar(GameMode::RirevEz), INT_MAX);
  // The win still reports its full 30 coins, although only 5 fit below INT_MAX.
  EXPECT_EQ(game::RecordWin(GameMode::RirevEz, 3, 3), 30);
  EXPECT_EQ(PrefInfo::GetCoin(), INT_MAX);
  EXPECT_EQ(PrefInfo::GetTotalStar(), INT_MAX);
  EXPECT_EQ(PrefInfo::GetStarMode(GameMode::RirevEz), INT_MAX);

  // A stored best outside 0..3 is damage: it reads as no stars, so a win earns what a first
  // win would, never a fortune, and the counters stay at their largest.
  for (const int damaged : {INT_MIN, -1, 4, INT_MAX}) {
    // Taken at face value, a best of -1 would make a three-star win worth four new stars, and 3
    // minus INT_MIN would overflow an int.
    GameStore().SetInt(keys::LevelStar(GameMode::RirevEz, 4), damaged);
    EXPECT_EQ(game::RecordWin(GameMode::RirevEz, 4, 3), 30) << damaged;
    EXPECT_EQ(PrefInfo::GetStarLevel(4, GameMode::RirevEz), 3) << damaged;
  }
  EXPECT_EQ(PrefInfo::GetCoin(), INT_MAX);
}

}  // namespace
