// The win panel through the shipped scene.
#include "game/rewards/win_game_panel.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using game::PrefInfo;
using game_test::ShippedScene;

class WinPanel : public ShippedScene {};

TEST_F(WinPanel, CoinsDoubleOnceAndOnlyAfterAFinishedAdvertisement) {
  PrefInfo::AddCoin(20);  // what the win itself already added
  game::WinGamePanel::Instance->SetUp(1, 2, 20);
  ASSERT_TRUE(Interactable("Canvas/Win/Body/Double"));
  Click("Canvas/Win/Body/Double");
  AnswerAd(false);
  EXPECT_EQ(PrefInfo::GetCoin(), 20) << "a skipped advertisement grants nothing";
  EXPECT_TRUE(Interactable("Canvas/Win/Body/Double"));
  Click("Canvas/Win/Body/Double");
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 40) << "twice the win's coins, not three times";
  EXPECT_EQ(Text("Canvas/Win/Body/Coins"), "40");
  EXPECT_FALSE(Interactable("Canvas/Win/Body/Double"));
  Click("Canvas/Win/Body/Double");
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 40) << "one win is doubled once";
  // The next win offers it again.
  PrefInfo::AddCoin(10);
  game::WinGamePanel::Instance->SetUp(2, 1, 10);
  EXPECT_TRUE(Interactable("Canvas/Win/Body/Double"));
}

}  // namespace
