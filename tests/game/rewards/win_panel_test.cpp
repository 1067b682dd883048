// The win panel through the shipped scene.
#include "engine/ui/image.h"
#include "game/level/game_controller.h"
#include "game/level/level_manager.h"
#include "game/rewards/reward_panel.h"
#include "game/rewards/win_game_panel.h"
#include "game/shell/controller.h"
#include "tests/game/shell/screens_fixture.h"
#include "tests/support/silent_clips.h"

namespace {

using game::GameMode;
using game::GameStore;
using game::PrefInfo;
using game::WinGamePanel;
using game_test::ShippedScene;
namespace keys = game::keys;

// Ends in a slash so that a child's name can be appended directly.
constexpr const char* kBody = "Canvas/Win/Body/";

// Opens the win panel directly with chosen results, without playing a level, and checks it through
// its labels, buttons and stored values.
class WinPanel : public ShippedScene {
 protected:
  WinGamePanel& panel() { return *WinGamePanel::Instance; }
  std::string Body(const char* name) { return std::string(kBody) + name; }
  // The store as a player with these gift-bar values would have it.
  void GiftBar(int last, int interval, int total) {
    // The bar shows the levels completed since the last claim as a share of the interval. A last
    // claim at 20, an interval of 10 and a total of 25 give 5 of 10, or 50%.
    GameStore().SetInt(keys::kLastLevelClaimEndGameReward, last);
    GameStore().SetInt(keys::kLevelClaimEndGameReward, interval);
    GameStore().SetInt(keys::kTotalCurrentLevel, total);
  }
  // The mode is set on the controller because the panel's SetUp is not given one. The coins are
  // only passed on for display and doubling; a test that needs them in the store adds them itself.
  void Win(int level, int stars, int coins, GameMode mode = GameMode::HitBadMan) {
    game::GameController::Instance->currentMode = mode;
    game::GameController::Instance->gameStar = stars;
    panel().SetUp(level, stars, coins);
  }
  float Fill() { return Find(Body("BarBack/Fill"))->GetComponent<engine::Image>()->fillAmount; }
};

TEST_F(WinPanel, CoinsDoubleOnceAndOnlyAfterAFinishedAdvertisement) {
  PrefInfo::AddCoin(20);  // what the win itself already added
  Win(1, 2, 20);
  ASSERT_TRUE(Interactable(Body("Double")));
  Click(Body("Double"));
  // The offer stays open after a skipped advertisement, so the player can ask again.
  AnswerAd(false);
  EXPECT_EQ(PrefInfo::GetCoin(), 20) << "a skipped advertisement grants nothing";
  EXPECT_TRUE(Interactable(Body("Double")));
  Click(Body("Double"));
  // The win's 20 coins are already in the store, so doubling adds another 20. Adding the doubled
  // amount would give 60.
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 40) << "twice the win's coins, not three times";
  EXPECT_EQ(Text(Body("Coins")), "40");
  EXPECT_FALSE(Interactable(Body("Double")));
  Click(Body("Double"));
  // Answers any request the click might still have made, so a second payment would show up in the
  // coins.
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 40) << "one win is doubled once";
  // The next win offers it again.
  PrefInfo::AddCoin(10);
  Win(2, 1, 10);
  EXPECT_TRUE(Interactable(Body("Double")));
}

TEST_F(WinPanel, StarsAppearOneByOneWithRisingSoundsAndTheIqCountsUp) {
  GameStore().SetFloat(keys::kPrevIQ, 83);
  // As a float this is slightly below 83.45, so the label with one decimal ends at 83.4.
  GameStore().SetFloat(keys::kIQ, 83.45f);
  Win(3, 2, 20);
  EXPECT_EQ(Text(Body("Level")), "LEVEL 3");
  EXPECT_EQ(Text(Body("IQ")), "IQ: 83") << "the IQ before this win's gain";
  EXPECT_TRUE(Shown(Body("Stars/Star1")));
  EXPECT_FALSE(Shown(Body("Stars/Star2"))) << "the second star waits for the first";
  EXPECT_TRUE(Shown(Body("Stars/Empty2")));
  // The clip is added and the sound record cleared only after the panel has opened, so both star
  // sounds must come from the frames run below, although the first star is already visible.
  test_support::AddSilentClips(*world, {"star"});
  sound->Clear();
  driver->RunFrames(90);
  EXPECT_TRUE(Shown(Body("Stars/Star2")));
  EXPECT_FALSE(Shown(Body("Stars/Star3"))) << "a two-star win shows two";
  EXPECT_TRUE(Shown(Body("Stars/Empty3")));
  EXPECT_FALSE(Shown(Body("Stars/Empty1")));
  // 0.3 and 0.4, each with the sound service's lift of 0.15.
  const auto starVolumes = test_support::EffectVolumes(*sound, "star");
  ASSERT_EQ(starVolumes.size(), 2u);
  EXPECT_NEAR(starVolumes[0], 0.45f, 1e-4);
  EXPECT_NEAR(starVolumes[1], 0.55f, 1e-4);
  EXPECT_EQ(Text(Body("IQ")), "IQ: 83.4") << "counted up to the IQ after the win";

  // A win that earned nothing has no count-up, so it shows the current IQ at once.
  Win(3, 2, 0);
  // No frame is run after opening the panel, so this would still read 83 if a count-up had
  // started.
  EXPECT_EQ(Text(Body("IQ")), "IQ: 83.4");
}

// One state of the gift bar and what the panel shows for it, both at once and after the fill
// animation.
struct GiftCase {
  const char* name;
  int last, interval, total;
  bool firstCompletion;
  const char* info;      // at once
  const char* progress;  // once the bar has settled
  float fill;
  bool claimable;
  const char* infoAfter;  // once the bar has settled
};

// A full bar alone does not open the gift. At exactly 5 of 5 it opens on a first completion but
// not on a replay, while 6 of 5 opens on a replay too, with the bar held at 100%. With one level
// to go the text uses the singular.
const GiftCase kGiftCases[] = {
    {"5th first completion", 0, 5, 5, true, "Complete 0 to get reward!", "100%", 1, true, ""},
    {"3rd first completion", 0, 5, 3, true, "Complete 2 levels to get reward!", "60%", 0.6f, false,
     "Complete 2 levels to get reward!"},
    {"replay at the target, unclaimed", 0, 5, 5, false, "Complete 0 to get reward!", "100%", 1,
     false, "Complete 0 to get reward!"},
    {"replay half way", 20, 10, 25, false, "Complete 5 levels to get reward!", "50%", 0.5f, false,
     "Complete 5 levels to get reward!"},
    {"past the target", 0, 5, 6, false, "", "100%", 1, true, ""},
    {"one to go", 0, 5, 4, false, "Complete 1 level to get reward!", "80%", 0.8f, false,
     "Complete 1 level to get reward!"},
};

TEST_F(WinPanel, GiftBarGrowsOnFirstCompletionsAndOpensAtItsTarget) {
  for (const GiftCase& c : kGiftCases) {
    SCOPED_TRACE(c.name);
    GiftBar(c.last, c.interval, c.total);
    // Set before the panel opens, since the fixture's Win takes no argument for it.
    WinGamePanel::isNewLevel = c.firstCompletion;
    Win(1, 1, 10);
    EXPECT_EQ(Text(Body("Info")), c.info);
    // The fill takes about one second in all, and 150 frames leave ample room for it to finish.
    driver->RunFrames(150);  // the fill runs 51 steps of 0.02 s
    EXPECT_EQ(Text(Body("BarBack/Percent")), c.progress);
    EXPECT_NEAR(Fill(), c.fill, 1e-4);
    EXPECT_EQ(panel().giftClaimable(), c.claimable);
    EXPECT_EQ(Interactable(Body("Gift")), c.claimable);
    EXPECT_EQ(Shown(Body("GiftGlow")), c.claimable);
    EXPECT_EQ(Text(Body("Info")), c.infoAfter);
    panel().Deactive();
  }
  // A static flag outlives this test, so it is cleared for the ones that follow.
  WinGamePanel::isNewLevel = false;
}

TEST_F(WinPanel, ClaimingTheGiftGrantsOneItemAndRestartsTheBar) {
  // Six levels against a target of five make the gift claimable without a first completion.
  GiftBar(0, 5, 6);
  PrefInfo::AddCoin(70);
  Win(1, 1, 10);
  ASSERT_TRUE(Interactable(Body("Gift")));
  Click(Body("Gift"));
  // Calling the handler directly bypasses the button's disabled state, so the handler itself has
  // to refuse the second claim.
  panel().OnClickEndGameRewardBtn();  // a second tap before the bar has reset
  EXPECT_EQ(PrefInfo::GetEndGameRewardTime(), 1) << "one claim";
  // The bar restarts from the current total of 6, not from the target of 5 that was passed, and
  // the interval grows from 5 to 10.
  EXPECT_EQ(PrefInfo::GetLastLevelClaimEndGameReward(), 6);
  EXPECT_EQ(PrefInfo::GetLevelClaimEndGAmeReward(), 10);
  EXPECT_EQ(Text(Body("Info")), "Complete 10 levels to get reward!");
  EXPECT_EQ(Text(Body("BarBack/Percent")), "0%");
  EXPECT_FALSE(Interactable(Body("Gift")));
  // The picker takes the first unowned item: pen 1, owned and equipped at once.
  EXPECT_TRUE(Shown("Canvas/Reward/Body/Item"));
  EXPECT_EQ(Text("Canvas/Reward/Body/Owned/Coins"), std::to_string(PrefInfo::GetCoin()));
  EXPECT_EQ(GameStore().GetInt("Pen1"), 1);
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), 1);
}

TEST_F(WinPanel, NextGoesOnOrOffersTheBlockOrSaysComingSoon) {
  struct Case {
    const char* name;
    int levelsInMode, levelsOpen, level;
    bool startsNext, blockOffer, comingSoon;
  };
  constexpr GameMode kMode = GameMode::CandyRush;
  // With 4 levels in the mode and 20 open, level 4 has nothing after it, so being the mode's last
  // level decides. With 40 levels and 20 open, level 20 is followed by a closed block, and the
  // offer to open it appears.
  for (const Case c : {Case{"an open next level", 4, 20, 1, true, false, false},
                       Case{"the end of the open block", 40, 20, 20, false, true, false},
                       Case{"the mode's last level", 4, 20, 4, false, false, true}}) {
    SCOPED_TRACE(c.name);
    game::LevelManager::Instance->maxLevels[static_cast<int>(kMode)] = c.levelsInMode;
    GameStore().SetInt(keys::TotalLevelUnlock(kMode), c.levelsOpen);
    // The star count the block asks for; the offer's text must contain this number.
    GameStore().SetInt(keys::UnlockLevelStar(kMode), 48);
    Win(c.level, 3, 0, kMode);
    Click(Body("Next"));
    driver->RunFrames(60);
    EXPECT_FALSE(Shown("Canvas/Win"));
    EXPECT_EQ(game::GameController::Instance->currentLevel == c.level + 1, c.startsNext);
    EXPECT_EQ(Shown("Canvas/MaxLevel"), c.blockOffer);
    EXPECT_EQ(Shown("Canvas/ComingSoon"), c.comingSoon);
    EXPECT_EQ(Shown("Canvas/Mode"), !c.startsNext) << "the offers open over the mode screen";
    if (c.blockOffer) {
      EXPECT_EQ(Text("Canvas/MaxLevel/Body/Title"), "GOOD JOB!");
      EXPECT_NE(Text("Canvas/MaxLevel/Body/Info").find("48"), std::string::npos);
    }
    // Leaves whichever screen the row ended on, be it a running level or an offer, before the next
    // row starts.
    game::Controller::Instance->OnClickHomeBtn();
  }
}

}  // namespace
