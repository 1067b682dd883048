// The menus through the shipped scene: counters, home, check-in, mode cards, level list,
// switches and the free gift.
#include <chrono>

#include "game/progress/game_store.h"
#include "game/rewards/daily_checkin_panel.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"
#include "game/shell/level_controller.h"
#include "game/shell/mode_controller.h"
#include "game/shell/pause_panel.h"
#include "game/shell/setting_panel.h"
#include "tests/game/shell/screens_fixture.h"
#include "tests/support/silent_clips.h"

namespace {

using game::GameStore;
using game::PrefInfo;
using game_test::ShippedScene;
using std::chrono::hours;
using std::chrono::seconds;

class Menus : public ShippedScene {};

TEST_F(Menus, CountersShowTheStoreOnEveryScreenAsSoonAsItChanges) {
  EXPECT_EQ(Text("Overlay/Top/CoinPill/Coins"), "0");
  EXPECT_EQ(Text("Canvas/Home/IqPill/Iq"), "IQ: 83");
  PrefInfo::AddCoin(250);
  PrefInfo::SetTotalStar(3);
  // The label drops a zero decimal: the starting value reads "83", and the updated one shows its
  // decimal as "83.3".
  PrefInfo::SetIQ();
  driver->RunFrames(1);
  EXPECT_EQ(Text("Overlay/Top/CoinPill/Coins"), "250");
  EXPECT_EQ(Text("Overlay/Top/StarPill/Stars"), "3");
  EXPECT_EQ(Text("Canvas/Home/IqPill/Iq"), "IQ: 83.3");
  // A screen opened later shows the value of that moment.
  Click("Canvas/Home/CheckIn");
  EXPECT_EQ(Text("Canvas/CheckIn/Owned/Coins"), "250");
}

TEST_F(Menus, FreeGiftCountdownAcrossTheTwoHourWaitAndAClockSetBack) {
  struct Case {
    seconds sinceClaim;
    const char* label;
    bool available;
  };
  // The label is 7200 seconds minus the time since the claim: after 2 seconds 7198 remain, which
  // is 01:59:58. The gift opens at exactly 7200, not one second later. A claim one hour in the
  // future would leave three hours to wait, but the wait is capped at two, so a clock set back
  // never costs more than a full round.
  for (const Case c : {Case{seconds(2), "01:59:58", false},
                       {seconds(7199), "00:00:01", false},
                       {seconds(7200), "00:00:00", true},
                       {hours(30), "00:00:00", true},
                       {-hours(1), "02:00:00", false}}) {
    GameStore().SetDateTime(game::keys::kTimeClaimFreeGift, now - c.sinceClaim);
    // SetUp reads the claim time again, so each case takes effect without leaving the home screen.
    game::HomeController::Instance->SetUp();
    EXPECT_EQ(Text("Canvas/Home/FreeGift/Caption"), c.label) << c.sinceClaim.count();
    EXPECT_EQ(Interactable("Canvas/Home/FreeGift"), c.available) << c.sinceClaim.count();
    EXPECT_EQ(Shown("Canvas/Home/FreeGift/Glow"), c.available) << c.sinceClaim.count();
  }
  // Waiting on the home screen: the label counts down and the gift opens without leaving.
  GameStore().SetDateTime(game::keys::kTimeClaimFreeGift, now - seconds(7198));
  game::HomeController::Instance->SetUp();
  // Two seconds were left, so three more pass the end. Running frames does not move `now`; the 1.1
  // seconds of frames give the screen time to refresh itself from the changed clock.
  now += seconds(3);
  driver->RunSeconds(1.1);
  EXPECT_EQ(Text("Canvas/Home/FreeGift/Caption"), "00:00:00");
  EXPECT_TRUE(Interactable("Canvas/Home/FreeGift"));
}

TEST_F(Menus, FreeGiftDoubledOnlyByAnAdWatchedToTheEndAndOnlyOnce) {
  Click("Canvas/Home/FreeGift");
  ASSERT_TRUE(Shown("Canvas/Reward/Body/Coins"));
  EXPECT_EQ(Text("Canvas/Reward/Body/Coins/Value"), "+250");
  Click("Canvas/Reward/Body/Coins/ClaimX2");
  // After a skipped advertisement the panel stays usable and the gift unclaimed, so the same
  // button can be tried again.
  AnswerAd(false);
  EXPECT_EQ(PrefInfo::GetCoin(), 0) << "a skipped advertisement grants nothing";
  EXPECT_TRUE(PrefInfo::CanGetFreeGift());
  Click("Canvas/Reward/Body/Coins/ClaimX2");
  AnswerAd(true);
  Click("Canvas/Reward/Body/Coins/Claim");
  // The gift of 250 doubled is 500; a plain claim that still counted would make it 750.
  EXPECT_EQ(PrefInfo::GetCoin(), 500) << "doubled once; the plain claim after it adds nothing";
  EXPECT_FALSE(PrefInfo::CanGetFreeGift());
  driver->RunSeconds(2);
  EXPECT_FALSE(Shown("Canvas/Reward"));
  EXPECT_TRUE(Shown("Canvas/Home"));
  // The label shows the full two hours although two seconds of frames have run, because `now`
  // stands still.
  EXPECT_EQ(Text("Canvas/Home/FreeGift/Caption"), "02:00:00");
}

TEST_F(Menus, CheckInDayOpensOnALaterLocalDateOnly) {
  // A claim at 23:59:30 local time.
  std::tm local{};
  // The evening is built from local calendar fields, so the cases hold in whatever time zone the
  // test runs.
  const std::time_t t = Clock::to_time_t(now);
  localtime_r(&t, &local);
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 30;
  const auto lateEvening = Clock::from_time_t(std::mktime(&local));
  struct Case {
    Clock::duration later;
    bool claimable;
  };
  // The rule compares calendar dates, not elapsed time. From 23:59:30, 40 seconds lead to 00:00:10
  // on the next date, which is enough. Eight hours back is 15:59:30 on the same date and 30 hours
  // back falls on the date before, so neither opens a day. 31 days later can carry the same day
  // number in another month, so comparing day numbers alone would fail. The three-day case shows
  // that a missed day does not block the next claim.
  for (const Case c : {Case{seconds(40), true},
                       {-hours(8), false},
                       {-hours(30), false},
                       {hours(24 * 31), true},
                       {hours(24 * 3), true}}) {
    GameStore().SetInt(game::keys::kDayClaimed, 1);
    GameStore().SetDateTime(game::keys::kLastDayLogin, lateEvening);
    // The clock must move before SetUp, which decides from it whether the notice and the claim
    // button are on.
    now = lateEvening + c.later;
    game::HomeController::Instance->SetUp();
    EXPECT_EQ(Shown("Canvas/Home/CheckIn/Notice"), c.claimable) << c.later.count();
    EXPECT_EQ(Interactable("Canvas/CheckIn/Claim"), c.claimable) << c.later.count();
  }
}

TEST_F(Menus, CheckInGrantsTheListedRewardsAndEndsAfterTheSeventhDay) {
  EXPECT_TRUE(Shown("Canvas/Home/CheckIn/Notice")) << "a fresh player can claim day 1";
  Click("Canvas/Home/CheckIn");
  EXPECT_EQ(Text("Canvas/CheckIn/Day1/Reward"), "+100 <sprite=1>");
  GameStore().SetInt("Pen3", 1);  // day 3 gives pen 3, already owned
  for (int day = 1; day <= 7; ++day) {
    Click("Canvas/CheckIn/Claim");
    // The count checked next must equal `day`; a second tap that counted would already make it 2
    // on the first round.
    Click("Canvas/CheckIn/Claim");  // a second tap the same day grants nothing
    EXPECT_EQ(PrefInfo::GetDayClaim(), day);
    EXPECT_TRUE(Shown("Canvas/CheckIn/Day" + std::to_string(day) + "/Tick"));
    EXPECT_FALSE(Interactable("Canvas/CheckIn/Claim"));
    // Owning the pen does not block the day: it still counts and gets its tick, and a message
    // tells the player.
    if (day == 3) {
      EXPECT_EQ(Text("Canvas/Message/Body/Title"), "OPPS");
      Find("Canvas/Message")->SetActive(false);
    }
    // Moving the clock is not enough while the panel is open; SetUp has to run again to enable the
    // claim button for the new date.
    now += hours(24);
    game::DailyChekinPanel::Instance->SetUp();
  }
  // The sum is 1600; a second tap that paid out would push it higher.
  EXPECT_EQ(PrefInfo::GetCoin(), 100 + 200 + 500 + 300 + 500);
  // The rewarded effect and pen become the current ones without the player choosing them.
  EXPECT_EQ(GameStore().GetInt("CurrentEffect"), 5);
  EXPECT_EQ(GameStore().GetInt("CurrentPen"), 5);
  EXPECT_TRUE(PrefInfo::Complete7Day());
  Click("Canvas/CheckIn/Close");
  EXPECT_TRUE(Shown("Canvas/Home"));
  EXPECT_FALSE(Shown("Canvas/Home/CheckIn")) << "the check-in button goes for good";
}

TEST_F(Menus, ModesUnlockByIqOrByAnAdWatchedToTheEnd) {
  Click("Canvas/Home/Play");
  ASSERT_TRUE(Shown("Canvas/Mode"));
  EXPECT_TRUE(Shown("Canvas/Mode/HitBadMan/Unlocked"));
  EXPECT_EQ(Text("Canvas/Mode/HitBadMan/Unlocked/Levels/Text"), "0/10");
  // Ten levels with up to three stars each make the 30.
  EXPECT_EQ(Text("Canvas/Mode/HitBadMan/Unlocked/Stars/Text"), "0/30");
  EXPECT_TRUE(Shown("Canvas/Mode/HitBadMan/Notice")) << "new to the player";
  EXPECT_TRUE(Shown("Canvas/Mode/CandyRush/Locked"));
  EXPECT_EQ(Text("Canvas/Mode/CandyRush/Locked/Need"), "Get <color=#F7C81C><size=80>85 IQ");

  // The card and its unlock button react differently: the card just explains the needed IQ, the
  // button asks for an advertisement.
  Click("Canvas/Mode/CandyRush");
  EXPECT_EQ(Text("Canvas/Message/Body/Info"), "You must gain 85 IQ to unlock this mode");
  Find("Canvas/Message")->SetActive(false);
  Click("Canvas/Mode/CandyRush/Locked/Unlock");
  AnswerAd(false);
  EXPECT_TRUE(Shown("Canvas/Mode/CandyRush/Locked")) << "an aborted advertisement changes nothing";
  Click("Canvas/Mode/CandyRush/Locked/Unlock");
  AnswerAd(true);
  EXPECT_TRUE(Shown("Canvas/Mode/CandyRush/Unlocked"));
  EXPECT_TRUE(Shown("Canvas/Mode/CandyRush/Notice"));
  // Watching to the end lowers the stored threshold to 0, which the player's IQ passes from then
  // on. The default -1 shows that the key was really written.
  EXPECT_EQ(GameStore().GetInt("IQUnlockMode2", -1), 0);

  // This writes past PrefInfo straight into the store, so Active has to run for the cards to be
  // judged again. At IQ 89 the third mode opens while the fourth stays locked.
  GameStore().SetFloat("IQ", 89);
  game::ModeController::Instance->Active();
  EXPECT_TRUE(Shown("Canvas/Mode/RirevEz/Unlocked")) << "IQ 89 passes the threshold 88";
  EXPECT_TRUE(Shown("Canvas/Mode/HitTheStar/Locked"));
}

TEST_F(Menus, LevelListOpensLevelsUpToTheNextAndScrollsWithinTheList) {
  auto& list = *game::LevelController::Instance;
  struct Case {
    int done;
    int firstLocked;  // 0: none
    int highlighted;  // 0: none
  };
  // The next level is open and highlighted, and locks start one above it: with 2 done, level 3 is
  // highlighted and level 4 is the first locked one. With all 10 done there is neither.
  for (const Case c : {Case{0, 2, 1}, {2, 4, 3}, {10, 0, 0}}) {
    GameStore().SetInt("HitBadManLevel", c.done);
    list.SetUp(game::GameMode::HitBadMan, c.done);
    const auto tiles = list.tiles();
    ASSERT_EQ(tiles.size(), 11u) << "ten levels and the unlock tile";
    for (int level = 1; level <= 10; ++level) {
      // Levels count from 1 and tiles from 0; the last of the eleven tiles is the unlock tile and
      // is checked apart.
      const game::LevelBtn& tile = *tiles[static_cast<std::size_t>(level - 1)];
      EXPECT_EQ(tile.isLock, c.firstLocked != 0 && level >= c.firstLocked) << c.done << level;
      EXPECT_EQ(tile.anim->enabled(), level == c.highlighted) << c.done << level;
    }
    EXPECT_FALSE(tiles.back()->gameObject().activeSelf()) << "no block is left to offer";
    EXPECT_GE(list.scrollPosition(), 0);
    EXPECT_EQ(list.scrollPosition(), 0) << "all ten tiles fit the view: nothing to scroll";
  }
  // A locked tile starts nothing; an open one starts its level.
  list.tiles()[0]->OnSelectedLevel();
  // After the last round every level is open, so the first tile starts level 1: the list closes
  // and the loading screen appears.
  EXPECT_FALSE(Shown("Canvas/Levels"));
  EXPECT_TRUE(Shown("Overlay/Loading"));
}

TEST_F(Menus, SwitchesPersistAndActAtOnce) {
  // Registers a silent clip under this name so that its plays can be counted through the sound
  // backend.
  test_support::AddSilentClips(*world, {"clickSFX"});
  Click("Canvas/Home/Settings");
  ASSERT_TRUE(Shown("Canvas/Setting"));
  EXPECT_EQ(Text("Canvas/Setting/Body/Version"),
            std::string("Version ") + game::SettingPanel::Version());
  EXPECT_TRUE(Shown("Canvas/Setting/Body/Sound/On"));
  Click("Canvas/Setting/Body/Sound");
  EXPECT_EQ(GameStore().GetInt("SoundOn"), 0);
  EXPECT_FALSE(game::SettingPanel::isSFXEnabled);
  EXPECT_TRUE(Shown("Canvas/Setting/Body/Sound/Off"));
  // Earlier taps may already have played the clip, so the test compares with the count at this
  // moment, not with zero.
  const auto clicks = test_support::EffectVolumes(*sound, "clickSFX").size();
  game::Controller::Instance->ClickSound();
  // One frame runs before counting, so a sound started during the update would not be missed.
  driver->RunFrames(1);
  EXPECT_EQ(test_support::EffectVolumes(*sound, "clickSFX").size(), clicks)
      << "no click once sound effects are off";
  Click("Canvas/Setting/Body/Vibration");
  EXPECT_EQ(GameStore().GetInt("Vibration"), 0);
  Click("Canvas/Setting/Body/Music");
  EXPECT_EQ(GameStore().GetInt("MusicOn"), 0);
  Click("Canvas/Setting/Body/Close");
  EXPECT_TRUE(Shown("Canvas/Home"));
  // The pause panel shows the same switches as stored.
  game::PausePanel::Instance->SetUp();
  // Shown requires the parents to be active too, so these checks also need the pause panel itself
  // on screen.
  EXPECT_TRUE(Shown("Canvas/Pause/Body/Sound/Off"));
  EXPECT_TRUE(Shown("Canvas/Pause/Body/Music/Off"));
  EXPECT_TRUE(Shown("Canvas/Pause/Body/Vibration/Off"));
  Click("Canvas/Pause/Body/Sound");
  // Both panels switch the same store key and the same static flag, so a change made here holds
  // for the settings panel as well.
  EXPECT_EQ(GameStore().GetInt("SoundOn"), 1);
  EXPECT_TRUE(game::SettingPanel::isSFXEnabled);
  const auto before = test_support::EffectVolumes(*sound, "clickSFX").size();
  game::Controller::Instance->ClickSound();
  driver->RunFrames(1);
  EXPECT_EQ(test_support::EffectVolumes(*sound, "clickSFX").size(), before + 1)
      << "and a click again once they are on";
}

}  // namespace
