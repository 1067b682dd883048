/*
 * Checks saved player progress: stars, completions, IQ, level blocks, gift cooldown, daily
 * check-ins and counters. Tests call static PrefInfo methods and often read the raw store keys
 * back, which pins the key names along with the values. Results feed one another: stars raise the
 * total that opens blocks of levels, and the number of completions selects the size of an IQ gain.
 * The store, links, clock and random source are shared by the whole process, so the fixture
 * installs them before a test and resets them afterwards.
 */
#include "game/progress/pref_info.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/date_time.h"
#include "game/progress/game_store.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using engine::store::KeyValueStore;
using engine::store::testing::TempFolder;
using game::GameMode;
using game::GameStore;
using game::PrefInfo;
using std::chrono::system_clock;
namespace keys = game::keys;

// A store on a fresh file, a hand-set clock, and a random source that records every range it
// is asked for and answers with the range's low end.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    game::SetGameStore(KeyValueStore::Open(folder.path() / "progress.db"));
    PrefInfo::Links() = {};
    // 200 is far above the 20 levels open by default, so the maximum does not stop a block from
    // opening unless a test lowers it.
    PrefInfo::Links().maxLevels.fill(200);
    PrefInfo::Links().levelModeMax = &levelModeMax;
    PrefInfo::Links().isNewLevel = &isNewLevel;
    PrefInfo::SetClock([this] { return now; });
    // Returning the low end makes gains predictable, for example 0.35 in the first range, and
    // draws gets one entry per gain.
    PrefInfo::SetRandom([this](float lo, float hi) {
      draws.emplace_back(lo, hi);
      return lo;
    });
  }
  // The links point at members of this fixture and both callbacks capture it, so they must be
  // replaced before it is destroyed. The store is released here too, while the folder still
  // exists.
  void TearDown() override {
    game::SetGameStore(nullptr);
    PrefInfo::Links() = {};
    PrefInfo::SetClock({});
    PrefInfo::SetRandom({});
  }

  TempFolder folder;
  // A whole second at noon, so local-time text round-trips without a DST fold.
  system_clock::time_point now = *engine::store::ParseDateTime("01/15/2026 12:00:00");
  std::vector<std::pair<float, float>> draws;
  // Indexed by mode from 0, while the notice keys count from 1: CandyRush is entry 1 here but
  // Notice2 in the store. PrefInfo clears a flag when it opens a block for that mode.
  std::array<bool, game::kModeCount> levelModeMax{};
  // SetCurrentLevel writes here whether the recorded level was a new one for its mode.
  bool isNewLevel = false;
};

// Nothing has been written yet, so these are the defaults the getters supply. They matter to later
// sums, such as IQ starting from 83 and blocks from 20 levels.
TEST_F(Progress, FreshStoreReadsAsANewInstallation) {
  EXPECT_FLOAT_EQ(PrefInfo::GetIQ(), 83);
  EXPECT_FLOAT_EQ(PrefInfo::GetPrevIQ(), 83);
  for (int m = 0; m < game::kModeCount; ++m) {
    EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(static_cast<GameMode>(m)), 20) << "mode " << m;
  }
  EXPECT_EQ(PrefInfo::GetPrices(), 500);
  EXPECT_EQ(PrefInfo::GetLevelClaimEndGAmeReward(), 5);
  EXPECT_TRUE(PrefInfo::CanGetFreeGift());
  EXPECT_EQ(PrefInfo::GetCoin(), 0);
  EXPECT_EQ(PrefInfo::GetTotalStar(), 0);
  EXPECT_EQ(PrefInfo::CurrentDailyIndex(), 0);
  EXPECT_FALSE(PrefInfo::Complete7Day());
  EXPECT_EQ(PrefInfo::TimeLastDayLogin(), "");
}

// Needs no store, because the keys are built purely from their arguments. Notice and IQUnlockMode
// use the mode's value plus one, so RirevEz, value 2, gives 3; Owned uses its number unchanged. A
// changed spelling would leave existing saved values unfound.
TEST(ProgressKeys, PatternKeysSpellModesAndNumbersAsSaved) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {keys::ModeStar(GameMode::CandyRush), "CandyRushStar"},
      {keys::LevelStar(GameMode::HitBadMan, 12), "HitBadManLevelStar12"},
      {keys::ModeLevel(GameMode::RirevEz), "RirevEzLevel"},
      {keys::TotalLevelUnlock(GameMode::HitTheStar), "TotalLevelUnlockHitTheStar"},
      {keys::UnlockLevelStar(GameMode::OpenTheBox), "UnlockLevelOpenTheBoxStar"},
      {keys::Notice(GameMode::HitBadMan), "Notice1"},
      {keys::Notice(GameMode::CandyRush), "Notice2"},
      {keys::IQUnlockMode(GameMode::RirevEz), "IQUnlockMode3"},
      {keys::IQUnlockMode(GameMode::GreenColor), "IQUnlockMode6"},
      {keys::Owned(game::typeButton::Pen, 3), "Pen3"},
      {keys::Owned(game::typeButton::Effect, 0), "Effect0"},
      {keys::Equipped(game::typeButton::Pen), "CurrentPen"},
      {keys::Equipped(game::typeButton::Effect), "CurrentEffect"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST_F(Progress, StarResultsKeepEachLevelsBestAndAddOnlyTheImprovement) {
  // The rows share one store and build on each other, so their order matters. modeSum is the
  // HitBadMan sum and otherModeSum the CandyRush sum, whichever mode the row plays. Going from 2
  // to 3 stars adds 1, giving a sum of 3 and not 5.
  struct Step {
    int level;
    GameMode mode;
    int star;
    int levelBest, modeSum, otherModeSum, total;
  };
  const Step steps[] = {
      {5, GameMode::HitBadMan, 2, 2, 2, 0, 2},
      {5, GameMode::HitBadMan, 3, 3, 3, 0, 3},
      {5, GameMode::HitBadMan, 1, 3, 3, 0, 3},  // a worse result changes nothing
      {5, GameMode::HitBadMan, 3, 3, 3, 0, 3},  // nor does an equal one
      {6, GameMode::HitBadMan, 1, 1, 4, 0, 4},
      {5, GameMode::CandyRush, 2, 2, 4, 2, 6},  // same number, other mode: its own level
  };
  for (const Step& s : steps) {
    PrefInfo::SetStarLevel(s.level, s.mode, s.star);
    SCOPED_TRACE(keys::LevelStar(s.mode, s.level) + " <- " + std::to_string(s.star));
    EXPECT_EQ(PrefInfo::GetStarLevel(s.level, s.mode), s.levelBest);
    EXPECT_EQ(GameStore().GetInt("HitBadManStar"), s.modeSum);
    EXPECT_EQ(GameStore().GetInt("CandyRushStar"), s.otherModeSum);
    EXPECT_EQ(GameStore().GetInt("TotalStar"), s.total);
  }
}

// A completion counts only when the level is above the mode's current one, and a jump counts once:
// going from level 2 to 7 raises completions from 2 to 3. The IQ gain is decided separately, by
// whether the level has stars, so replays gain too.
TEST_F(Progress, CompletionsCountFirstWinsAndGainIqWheneverTheLevelHasStars) {
  struct Step {
    const char* what;
    int level;
    int stars;  // the level's best before the completion is recorded
    bool isNew;
    int current, completions;
    bool gainsIq;
  };
  const Step steps[] = {
      {"first win", 1, 2, true, 1, 1, true},
      {"replay with stars", 1, 2, false, 1, 1, true},
      {"skip (no stars)", 2, 0, true, 2, 2, false},
      {"win of an older level", 1, 3, false, 2, 2, true},
      {"skipping ahead", 7, 0, true, 7, 3, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The stars must be saved before the completion, which looks up the level's best to decide on
    // the IQ gain.
    if (s.stars > 0) PrefInfo::SetStarLevel(s.level, GameMode::RirevEz, s.stars);
    // Preset to the opposite of the expected value, so the check fails if SetCurrentLevel does not
    // write the flag.
    isNewLevel = !s.isNew;
    const float iqBefore = PrefInfo::GetIQ();
    draws.clear();

    PrefInfo::SetCurrentLevel(s.level, GameMode::RirevEz);

    EXPECT_EQ(isNewLevel, s.isNew);
    EXPECT_EQ(GameStore().GetInt("RirevEzLevel"), s.current);
    EXPECT_EQ(GameStore().GetInt("TotalCurrentLevel"), s.completions);
    EXPECT_EQ(draws.size(), s.gainsIq ? 1u : 0u);
    EXPECT_EQ(PrefInfo::GetIQ() > iqBefore, s.gainsIq);
  }
}

// Fewer than 100 completions draw from 0.35 to 0.45, 100 to 199 from 0.15 to 0.25, and 200 or more
// from 0.05 to 0.10. SetIQ saves the old value as the previous IQ and adds the draw, so the first
// row goes from 83 to 83.35.
TEST_F(Progress, IqGainRangeShrinksWithCompletionsCountedBeforeThisOne) {
  struct Case {
    int completionsBefore;
    float lo, hi;
  };
  const Case cases[] = {
      {0, 0.35f, 0.45f},   {99, 0.35f, 0.45f},  {100, 0.15f, 0.25f},
      {199, 0.15f, 0.25f}, {200, 0.05f, 0.10f}, {5000, 0.05f, 0.10f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completionsBefore);
    GameStore().SetInt("TotalCurrentLevel", c.completionsBefore);
    // IQ keeps growing from case to case, so each gain is measured from the value just before it.
    const float before = PrefInfo::GetIQ();
    draws.clear();
    PrefInfo::SetIQ();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].first, c.lo);
    EXPECT_FLOAT_EQ(draws[0].second, c.hi);
    EXPECT_FLOAT_EQ(PrefInfo::GetPrevIQ(), before);
    EXPECT_FLOAT_EQ(PrefInfo::GetIQ(), before + c.lo);
  }
}

TEST_F(Progress, HundredthFirstWinStillGainsTheFullStepAndTheHundredFirstLess) {
  GameStore().SetInt("TotalCurrentLevel", 99);
  // With 99 as the mode's current level, 100 and 101 are both new. The gain is drawn before the
  // completion is counted: level 100 still sees 99 completions and draws from 0.35, level 101 sees
  // 100 and draws from 0.15.
  GameStore().SetInt("OpenTheBoxLevel", 99);
  for (int level : {100, 101}) {
    PrefInfo::SetStarLevel(level, GameMode::OpenTheBox, 1);
    PrefInfo::SetCurrentLevel(level, GameMode::OpenTheBox);
  }
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0].first, 0.35f);
  EXPECT_FLOAT_EQ(draws[1].first, 0.15f);
  EXPECT_EQ(PrefInfo::GetTotalUnlockedLevel(), 101);
}

TEST_F(Progress, DefaultRandomDrawsInsideTheClosedRange) {
  // An empty function brings back the built-in random source. SetIQ alone does not count a
  // completion, so all 200 draws stay in the first range; the small margin absorbs float rounding
  // when two larger numbers are subtracted.
  PrefInfo::SetRandom({});
  for (int i = 0; i < 200; ++i) {
    const float before = PrefInfo::GetIQ();
    PrefInfo::SetIQ();
    const float gain = PrefInfo::GetIQ() - before;
    ASSERT_GE(gain, 0.35f - 1e-4f);
    ASSERT_LE(gain, 0.45f + 1e-4f);
  }
}

TEST_F(Progress, TwentiethLevelSetsTheNextBlocksStarRequirementWhichStarsFromAnyModeMeet) {
  // Puts the mode one level short of the end of its first block, so completing level 20 is a new
  // win.
  GameStore().SetInt("CandyRushLevel", 19);
  GameStore().SetInt("TotalStar", 52);
  levelModeMax[1] = true;
  PrefInfo::SetStarLevel(20, GameMode::CandyRush, 3);  // TotalStar 55 after the win
  PrefInfo::SetCurrentLevel(20, GameMode::CandyRush);
  // The requirement is fixed at the total held at that moment plus 40: 55 + 40 = 95.
  EXPECT_EQ(GameStore().GetInt("UnlockLevelCandyRushStar"), 95);
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::CandyRush), 20);

  PrefInfo::SetStarLevel(1, GameMode::HitBadMan, 3);
  // SetTotalStar adds its argument to the total: 55 + 3 + 36 = 94, one short of the requirement.
  PrefInfo::SetTotalStar(36);  // 94
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::CandyRush), 20);
  EXPECT_EQ(GameStore().GetInt("Notice2"), 0);

  // A single star won in HitBadMan opens the CandyRush block, so saving a star result also checks
  // the other modes.
  PrefInfo::SetStarLevel(2, GameMode::HitBadMan, 1);  // 95
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::CandyRush), 40);
  EXPECT_EQ(GameStore().GetInt("Notice2"), 1);
  EXPECT_FALSE(levelModeMax[1]);
  EXPECT_EQ(GameStore().GetInt("Notice1"), 0) << "HitBadMan has open levels left";

  PrefInfo::SetTotalStar(50);
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::CandyRush), 40) << "one block per catch-up";
}

// A block adds 20 levels and needs both open levels below the maximum and enough total stars. The
// maximum is compared before adding, so 40 of 50 becomes 60, while 60 of 50 stays as it is.
TEST_F(Progress, BlockOpensByStarsOnlyWhenLevelsRemainAndTheRequirementIsMet) {
  struct Case {
    const char* what;
    int open, max, totalStar, requirement;
    int openAfter;
  };
  const Case cases[] = {
      {"requirement met", 20, 100, 95, 95, 40},
      {"one star short", 20, 100, 94, 95, 20},
      {"mode fully open", 60, 60, 500, 0, 60},
      {"last block may pass the maximum", 40, 50, 100, 80, 60},
      {"beyond the maximum", 60, 50, 500, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameMode mode = GameMode::HitTheStar;
    GameStore().SetInt("TotalLevelUnlockHitTheStar", c.open);
    GameStore().SetInt("TotalStar", c.totalStar);
    GameStore().SetInt("UnlockLevelHitTheStarStar", c.requirement);
    // The store carries over between cases, so the notice is cleared and the flag below is set
    // again; otherwise an earlier opening could pass for this one.
    GameStore().SetInt("Notice4", 0);
    PrefInfo::Links().maxLevels[3] = c.max;
    levelModeMax[3] = true;

    PrefInfo::SetTotalLevelUnlock(mode);

    const bool opened = c.openAfter != c.open;
    EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(mode), c.openAfter);
    EXPECT_EQ(GameStore().GetInt("Notice4"), opened ? 1 : 0);
    EXPECT_EQ(levelModeMax[3], !opened);
  }
}

// 60 open levels already exceed the maximum of 50, and no stars are held against a requirement of
// 1000. Either would stop the star route, yet the reward still adds 20 levels.
TEST_F(Progress, AdvertisementOpensABlockIgnoringStarsAndTheMaximum) {
  GameStore().SetInt("TotalLevelUnlockGreenColor", 60);
  PrefInfo::Links().maxLevels[5] = 50;
  GameStore().SetInt("UnlockLevelGreenColorStar", 1000);
  levelModeMax[5] = true;
  PrefInfo::SetStarUnlockLevelAdsReward(GameMode::GreenColor);
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::GreenColor), 80);
  EXPECT_EQ(GameStore().GetInt("Notice6"), 1);
  EXPECT_FALSE(levelModeMax[5]);

  PrefInfo::SetStarUnlockLevelAdsReward(GameMode::HitBadMan);
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::HitBadMan), 40) << "from the default 20";
}

TEST_F(Progress, TestModeOpensEveryLevelWithoutReadingTheStore) {
  PrefInfo::Links().isTest = true;
  // 137 differs from both the stored 20 and the fixture's 200, so the result can only come from
  // this entry.
  PrefInfo::Links().maxLevels[2] = 137;
  GameStore().SetInt("TotalLevelUnlockRirevEz", 20);
  EXPECT_EQ(PrefInfo::GetTotalLevelUnlock(GameMode::RirevEz), 137);
}

// The time left is 7200 minus the elapsed whole seconds: 3475 elapsed leaves 3725, or 01:02:05.
// Fractions are cut off, so 7199.9 still counts as 7199. A clock set back gives negative elapsed
// time, but the display stays capped at the full two hours.
TEST_F(Progress, FreeGiftCooldownIsTwoHoursOfWholeSeconds) {
  struct Case {
    double elapsed;
    bool available;
    int seconds;
    const char* left;
  };
  const Case cases[] = {
      {0, false, 0, "02:00:00"},
      {1, false, 1, "01:59:59"},
      {7200 - 3725, false, 3475, "01:02:05"},
      {7199, false, 7199, "00:00:01"},
      {7199.9, false, 7199, "00:00:01"},
      {7200, true, 7200, "00:00:00"},
      {90000, true, 90000, "00:00:00"},
      {-60, false, -60, "02:00:00"},  // the clock was set back
  };
  const auto claimed = now;
  PrefInfo::SetTimeClaimFreeGift();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    // Each case counts from the claim and not from the previous case. The fractional seconds must
    // be cast to the clock's own tick before they can be added to a time point.
    now = claimed + std::chrono::duration_cast<system_clock::duration>(
                        std::chrono::duration<double>(c.elapsed));
    EXPECT_EQ(PrefInfo::CanGetFreeGift(), c.available);
    EXPECT_EQ(PrefInfo::GetSecGetFreeGift(), c.seconds);
    EXPECT_EQ(PrefInfo::GetTimeGetFreeGift(), c.left);
  }
}

TEST_F(Progress, UnreadableClaimTimeCountsAsNoClaim) {
  // This layout differs from the month/day/year text the store parses, so reading it fails and the
  // gift is offered instead of staying locked.
  GameStore().SetString("TimeClaimFreeGift", "2026-01-15T12:00:00");
  EXPECT_TRUE(PrefInfo::CanGetFreeGift());
  EXPECT_EQ(PrefInfo::GetTimeGetFreeGift(), "00:00:00");
}

TEST_F(Progress, CheckInTimeKeepsItsTextAndRefusesOtherFormats) {
  const std::string text = engine::store::FormatDateTime(now);
  PrefInfo::SaveTimeLastLogin(text);
  EXPECT_EQ(PrefInfo::TimeLastDayLogin(), text);
  // Equality holds because now is a whole second; the saved text carries no fraction.
  EXPECT_EQ(GameStore().GetDateTime("LastDayLogin"), now);

  PrefInfo::SaveTimeLastLogin("yesterday");
  EXPECT_EQ(PrefInfo::TimeLastDayLogin(), text);
}

// The index wraps to 0 on the seventh check-in, while DayClaimed goes on to 7 and the completion
// flag is set.
TEST_F(Progress, SeventhCheckInCompletesTheCycle) {
  struct After {
    int index, dayClaimed;
    bool complete;
  };
  const After claims[] = {{1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 4, false},
                          {5, 5, false}, {6, 6, false}, {0, 7, true}};
  for (const After& a : claims) {
    PrefInfo::SetCurrentDailyGiftIndex();
    SCOPED_TRACE(a.dayClaimed);
    EXPECT_EQ(GameStore().GetInt("CurrentDailyIndex"), a.index);
    EXPECT_EQ(GameStore().GetInt("DayClaimed"), a.dayClaimed);
    EXPECT_EQ(PrefInfo::Complete7Day(), a.complete);
  }
  EXPECT_EQ(GameStore().GetInt("Complete7Day"), 1);
}

TEST_F(Progress, RandomBuyPriceGrowsWithEachBuy) {
  // The price starts at 500 and the step grows by 50 with each buy: 300, 350, 400, then 450.
  const int prices[] = {800, 1150, 1550, 2000};
  for (int n = 1; n <= 4; ++n) {
    PrefInfo::SetPrices();
    EXPECT_EQ(PrefInfo::GetPrices(), prices[n - 1]);
    EXPECT_EQ(PrefInfo::GetBuyTimes(), n);
  }
}

// Each action runs twice so that a starting default shows up in the result: the gift interval goes
// 5, 10, 15, and the coins gain 20 net per round to reach 40.
TEST_F(Progress, CountersStartFromTheirDefaults) {
  struct Case {
    const char* what;
    std::function<void()> bump;
    std::function<int()> read;
    int afterTwo;
  };
  const std::vector<Case> cases = {
      {"gift interval", PrefInfo::SetLevelClaimEndGAmeReward, PrefInfo::GetLevelClaimEndGAmeReward,
       15},
      {"coins up and down",
       [] {
         PrefInfo::AddCoin(30);
         PrefInfo::AddCoin(-10);
       },
       PrefInfo::GetCoin, 40},
      {"end-of-level gifts", PrefInfo::SetGetEndGameRewardTime, PrefInfo::GetEndGameRewardTime, 2},
      {"free-gift claims", PrefInfo::SetClaimFreeGiftTime, PrefInfo::GetClaimFreeGiftTime, 2},
  };
  for (const Case& c : cases) {
    c.bump();
    c.bump();
    EXPECT_EQ(c.read(), c.afterTwo) << c.what;
  }
}

TEST_F(Progress, ProgressSurvivesReopeningTheStore) {
  PrefInfo::SetStarLevel(3, GameMode::HitBadMan, 2);
  PrefInfo::SetCurrentLevel(3, GameMode::HitBadMan);
  PrefInfo::AddCoin(120);
  PrefInfo::SetTimeClaimFreeGift();
  PrefInfo::SetCurrentDailyGiftIndex();
  PrefInfo::SetPrices();
  const float iq = PrefInfo::GetIQ();

  // Releases the first store before the same file is opened again, so the values below come from
  // what was saved.
  game::SetGameStore(nullptr);
  game::SetGameStore(KeyValueStore::Open(folder.path() / "progress.db"));

  EXPECT_EQ(PrefInfo::GetStarLevel(3, GameMode::HitBadMan), 2);
  EXPECT_EQ(PrefInfo::GetTotalStar(), 2);
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitBadMan), 3);
  EXPECT_EQ(PrefInfo::GetTotalUnlockedLevel(), 1);
  EXPECT_EQ(PrefInfo::GetCoin(), 120);
  EXPECT_FLOAT_EQ(PrefInfo::GetIQ(), iq);
  EXPECT_FLOAT_EQ(PrefInfo::GetPrevIQ(), 83);
  // The clock has not moved since the claim, so the saved claim time must still block the gift.
  EXPECT_FALSE(PrefInfo::CanGetFreeGift());
  EXPECT_EQ(PrefInfo::CurrentDailyIndex(), 1);
  EXPECT_EQ(PrefInfo::GetPrices(), 800);
}

}  // namespace
