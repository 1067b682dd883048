// The interstitial pacing: the rules as a table, and through the shipped scene a win whose
// advertisement waits for the win panel's stars, and a retry that never gets one.
#include "game/services/ad_pacing.h"

#include <gtest/gtest.h>

#include "engine/core/input_track.h"
#include "game/level/game_controller.h"
#include "game/rewards/win_game_panel.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using game::AdDecision;
using game::AdMoment;

struct PacingCase {
  const char* name;
  AdMoment moment;
  double now, lastAd;
  int levelsFinished;
  bool overlayShown;
  AdDecision expected;
};

const PacingCase kPacing[] = {
    {"menus, due", AdMoment::Menu, 200, 0, 3, false, AdDecision::Show},
    {"during play (a retry too)", AdMoment::Play, 200, 0, 9, false, AdDecision::No},
    {"too few levels", AdMoment::Menu, 200, 0, 2, false, AdDecision::No},
    {"too soon after the start", AdMoment::Menu, 179, 0, 3, false, AdDecision::No},
    {"too soon after the last", AdMoment::Menu, 500, 400, 3, false, AdDecision::No},
    {"three minutes after the last", AdMoment::Menu, 580, 400, 3, false, AdDecision::Show},
    {"a clock set back", AdMoment::Menu, 100, 400, 3, false, AdDecision::No},
    {"over another ad or the web view", AdMoment::Menu, 200, 0, 3, true, AdDecision::No},
    {"a win before its stars", AdMoment::WinStarting, 200, 0, 3, false, AdDecision::WaitForStars},
    {"a win too soon", AdMoment::WinStarting, 100, 0, 3, false, AdDecision::No},
    {"the win panel with its stars", AdMoment::WinPanelShown, 200, 0, 3, false, AdDecision::Show},
};

TEST(AdPacing, InterstitialsFollowTheRules) {
  const game::AdPacing pacing;
  for (const PacingCase& c : kPacing) {
    SCOPED_TRACE(c.name);
    const game::AdRequest request{c.moment, c.now, c.lastAd, c.levelsFinished, c.overlayShown};
    EXPECT_EQ(game::DecideInterstitial(pacing, request).decision, c.expected);
  }
}

class Interstitials : public game_test::ShippedScene {
 protected:
  void WinLevelOne() {
    // As a tap in the level list: the menus are out of the way.
    game::HomeController::Instance->Deactive();
    game::Controller::Instance->SetUpNew(1, game::GameMode::HitBadMan);
    // The recorded solution's pixels are of a 540 x 960 screen.
    world->screen().SetSize(540, 960);
    world->input().SetSource(engine::InputTrack::Load(std::filesystem::path(PROJECT_SOURCE_DIR) /
                                                      "assets/levels/HitBadMan/Level 1.win.json"));
  }
};

TEST_F(Interstitials, AWinsAdvertisementWaitsForTheStarsAndARetryGetsNone) {
  game::GameStore().SetInt(game::keys::kTotalCurrentLevel, 5);
  // The gap is the table's; here every moment is due by time.
  game::MasterControl::Instance->pacing.minimumGapSeconds = 0;
  WinLevelOne();
  bool waited = false;
  for (int frame = 0; frame < 900 && ads->interstitialsShown == 0; ++frame) {
    driver->RunFrames(1);
    waited = waited || game::MasterControl::Instance->interstitialWaiting();
  }
  EXPECT_TRUE(waited) << "asked at the win, it waited";
  ASSERT_EQ(ads->interstitialsShown, 1);
  EXPECT_TRUE(game::WinGamePanel::Instance->starsShown()) << "shown after the stars";

  // A retry never gets one.
  Click("Canvas/Win/Body/Replay");
  driver->RunSeconds(2);
  game::GameController::Instance->OnClickReplayBtn();
  driver->RunFrames(2);
  EXPECT_EQ(ads->interstitialsShown, 1);
  // Home is the menus: due there.
  game::Controller::Instance->OnClickHomeBtn();
  EXPECT_EQ(ads->interstitialsShown, 2);
}

}  // namespace
