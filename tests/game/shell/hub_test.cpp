/*
 * Calls the hub's handlers and panels directly on the GameScene fixture and reads the outcome from
 * the key-value store, the fields of the hub and the run, and the active flags of canvas objects.
 * Progress is usually written to the store first, because the handlers decide from it. Where one
 * panel follows another, frames have to run before the second can be checked. The ToDecimal cases
 * stand apart and need no scene.
 */
#include "game/level/level_manager.h"
#include "game/shared/number_text.h"
#include "game/shell/dialogs.h"
#include "tests/game/game_scene_fixture.h"

namespace {

using game::GameMode;
using game::PrefInfo;
using game_test::GameScene;

// The cut goes toward zero, not down: -0.15 gives "-0.1", where a floor would give "-0.2".
// Rounding would turn 99.99 into 100. A zero decimal is dropped, so 0.05 becomes "0" and not
// "0.0".
TEST(ToDecimal, TruncatesToOneDecimalInTheShortestForm) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case c : {Case{83.56f, "83.5"},
                       {83.0f, "83"},
                       {99.99f, "99.9"},
                       {-0.15f, "-0.1"},
                       {83.3f, "83.3"},
                       {0.05f, "0"},
                       {120.f, "120"}}) {
    EXPECT_EQ(game::ToDecimal(c.value), c.text) << c.value;
  }
}

class Hub : public GameScene {};

TEST_F(Hub, PlayButtonStartsTheNextOpenLevelOrOpensComingSoon) {
  // 20 open levels, 3 of them shipping: done with either, the mode is finished for now.
  for (const int done : {20, 3}) {
    // The stored number counts finished levels, so 3 asks for level 4, one above the mode's
    // maximum of 3, while 0 further down starts level 1.
    game::GameStore().SetInt("HitBadManLevel", done);
    hub().OnClickPlayBtn(static_cast<int>(GameMode::HitBadMan));
    EXPECT_TRUE(Find("Canvas/ComingSoon")->activeSelf()) << done;
    EXPECT_FALSE(Find("Canvas/Message")->activeSelf()) << "no file path on screen";
    EXPECT_FALSE(Find("Canvas/Loading")->activeSelf()) << "no level starts";
    // Hidden by hand, otherwise the second round would pass on the panel left open by the first.
    Find("Canvas/ComingSoon")->SetActive(false);
  }

  game::GameStore().SetInt("HitBadManLevel", 0);
  hub().OnClickPlayBtn(static_cast<int>(GameMode::HitBadMan));
  EXPECT_TRUE(WaitForLevelStart());
  EXPECT_EQ(run().currentLevel, 1);
  EXPECT_TRUE(Find("Canvas/Hud")->activeSelf());
}

TEST_F(Hub, AModeHasTheLevelsThatShipUpToTheDesignersMaximum) {
  // Designer maximum 3 for each mode; the test data ship HitBadMan 1-5, CandyRush 1-2,
  // RirevEz 1-4, HitTheStar 1-2, OpenTheBox 1-2, GreenColor none.
  const std::vector<int> expected{3, 2, 3, 2, 2, 0};
  // Each entry is the smaller of the two limits: HitBadMan has min(3, 5) = 3 and CandyRush min(3,
  // 2) = 2.
  EXPECT_EQ(game::LevelManager::Instance->maxLevels, expected);
  for (int mode = 0; mode < game::kModeCount; ++mode) {
    EXPECT_EQ(PrefInfo::Links().maxLevels[mode], expected[mode]) << mode;
  }
}

TEST_F(Hub, HomeButtonEndsTheLevelAndShowsOnlyTheHomeScreen) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  // Going home from the pause screen is the case where game time could stay stopped, hence the
  // check for a time scale of 1.
  run().OnClickPause();
  hub().OnClickHomeBtn();
  EXPECT_FALSE(run().isIngame);
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(Find("Canvas/Hud")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Pause")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Home")->activeSelf());
  // The map object outlives the level: it is switched off, and selectedLevelMap must still point
  // to it.
  EXPECT_FALSE(game::LevelManager::Instance->selectedLevelMap->gameObject().activeSelf());
}

TEST_F(Hub, ModesUnlockByIqThresholdsAndNeedLevels) {
  hub().SetModeState(static_cast<int>(GameMode::RirevEz), 0);
  EXPECT_FALSE(hub().modeState[2]) << "IQ 83 is below the default 90";
  // Store keys number the modes from 1 while modeState counts from 0, so "IQUnlockMode3" belongs
  // to modeState[2].
  game::GameStore().SetInt("IQUnlockMode3", 0);
  hub().SetModeState(static_cast<int>(GameMode::RirevEz), 0);
  EXPECT_TRUE(hub().modeState[2]) << "an ad unlock writes 0";
  hub().isTest = true;
  hub().SetModeState(static_cast<int>(GameMode::HitTheStar), 0);
  EXPECT_TRUE(hub().modeState[3]);
  hub().SetModeState(static_cast<int>(GameMode::GreenColor), 0);
  EXPECT_FALSE(hub().modeState[5]) << "a mode without levels stays locked, even in test mode";
}

TEST_F(Hub, CoinChangesReachTheStoreButNotTheLabels) {
  PrefInfo::AddCoin(100);
  // Set by hand so that the hub's own count and the store both start at 100; after the change of
  // -50 both must read 50.
  hub().coin = 100;
  hub().OnChangeCoin(-50);
  EXPECT_EQ(hub().coin, 50);
  EXPECT_EQ(PrefInfo::GetCoin(), 50);
  EXPECT_EQ(Text("Canvas/Top/Coins"), "0") << "labels refresh on their own screens";
}

TEST_F(Hub, ScreensNeverShownLetTheirInstanceGoWithTheWorld) {
  ASSERT_NE(game::GameUI::Instance, nullptr) << "set up at start-up, though hidden";
  ASSERT_NE(game::MessagePanel::Instance, nullptr);
  // The driver was built on the world and goes first. A panel that was never activated must still
  // clear its static Instance, or the pointer would dangle into the next test.
  driver.reset();
  world.reset();
  EXPECT_EQ(game::GameUI::Instance, nullptr);
  EXPECT_EQ(game::MessagePanel::Instance, nullptr);
  EXPECT_EQ(game::PausePanel::Instance, nullptr);
}

TEST_F(Hub, ASecondHubDoesNotTakeOver) {
  game::Controller* first = &hub();
  world->CreateObject("Hub 2").AddComponent<game::Controller>();
  EXPECT_EQ(game::Controller::Instance, first);
}

TEST_F(Hub, RatePromptWithoutRatingOpensTheWinPanelAtOnce) {
  hub().ShowRate(3, 2, 20);
  EXPECT_TRUE(Find("Canvas/Rate")->activeSelf());
  // These frames show that the win panel waits for as long as the prompt is open, not just for a
  // moment.
  driver->RunFrames(3);
  EXPECT_FALSE(Find("Canvas/Win")->activeSelf());
  Find("Canvas/Rate")->GetComponent<game::RatePanel>()->OnBack();
  driver->RunFrames(2);
  EXPECT_TRUE(Find("Canvas/Win")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Thank")->activeSelf());
  EXPECT_EQ(game::GameStore().GetInt("Rate", 0), 0) << "closing with back is no rating";
}

TEST_F(Hub, RatingShowsThanksBeforeTheWinPanel) {
  hub().ShowRate(3, 2, 20);
  auto* rate = Find("Canvas/Rate")->GetComponent<game::RatePanel>();
  auto* submit = Find("Canvas/Rate/Submit")->GetComponent<engine::Button>();
  EXPECT_FALSE(submit->interactable) << "no star chosen yet";
  // The argument counts from 0 and the star objects from 1: index 2 lights up to S3 and leaves S4
  // off.
  rate->SetStar(2);
  EXPECT_TRUE(submit->interactable);
  EXPECT_EQ(Find("Canvas/Rate/S3")->GetComponent<engine::Image>()->sprite, "icons/star");
  EXPECT_EQ(Find("Canvas/Rate/S4")->GetComponent<engine::Image>()->sprite, "icons/star_off");
  rate->SetStar(3);
  rate->OnClickRateNow();
  // The store receives 1 as a mark that a rating was given, not the chosen star index 3.
  EXPECT_EQ(game::GameStore().GetInt("Rate", 0), 1);
  driver->RunFrames(2);
  EXPECT_TRUE(Find("Canvas/Thank")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Win")->activeSelf());
  // Hiding the thanks panel is what releases the win panel, within two frames.
  Find("Canvas/Thank")->SetActive(false);
  driver->RunFrames(2);
  EXPECT_TRUE(Find("Canvas/Win")->activeSelf());
}

TEST_F(Hub, TheRatePromptInterruptsTheTenthHitBadManWin) {
  game::GameStore().SetInt("HitBadManLevel", 9);
  for (int level = 1; level <= 9; ++level) PrefInfo::SetStarLevel(level, GameMode::HitBadMan, 1);
  // Level 10 is not among the test levels; win level 1 after marking nine done so the tenth
  // completion is this one.
  game::GameStore().SetInt("HitBadManLevel", 0);
  // Raises the current level step by step from 2 to 10, the state of a player with nine levels
  // done.
  for (int level = 2; level <= 10; ++level) PrefInfo::SetCurrentLevel(level, GameMode::HitBadMan);
  ASSERT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitBadMan), 10);
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  run().FinishLevel();
  RunSeconds(2.4);
  EXPECT_TRUE(Find("Canvas/Rate")->activeSelf());
  EXPECT_EQ(run().nextLevelRate, 0);
  // The default -1 tells a key that was never written from a stored level.
  EXPECT_EQ(game::GameStore().GetInt("level_show_rate", -1), 10);
}

}  // namespace
