// The shop and its coin offer through the shipped scene.
#include <algorithm>

#include "engine/core/input_track.h"
#include "engine/render/line_renderer.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/rewards/coin_ads_panel.h"
#include "game/rewards/shop_panel.h"
#include "game/shell/controller.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using game::GameStore;
using game::PrefInfo;
using game::ShopPanel;
using game::typeButton;
using game_test::ShippedScene;
namespace keys = game::keys;

// Works the shop by clicking its scene objects, and checks both the stored values and what the
// screen shows.
class Shop : public ShippedScene {
 protected:
  ShopPanel& shop() { return *ShopPanel::Instance; }
  // Starts from the home screen, so the shop must be closed when this is called. The shop opens on
  // its pens, and the effects take a second click.
  void Open(bool pens = true) {
    Click("Canvas/Home/Shop");
    if (!pens) Click("Canvas/Shop/EffectTab");
  }
  // Sets the ownership flags directly: nothing is charged, the price does not rise and nothing is
  // equipped.
  void Own(typeButton type, std::initializer_list<int> numbers) {
    for (int n : numbers) GameStore().SetInt(keys::Owned(type, n), 1);
  }
  // Buys at random and lets the roulette run out.
  void Buy() {
    Click("Canvas/Shop/Buy");
    driver->RunFrames(90);
  }
  std::string Item(typeButton type, int n) {
    return std::string(type == typeButton::Pen ? "Canvas/Shop/Pens/Item"
                                               : "Canvas/Shop/Effects/Item") +
           std::to_string(n);
  }
  bool Marked(typeButton type, int n) { return Shown(Item(type, n) + "/Mark"); }
};

TEST_F(Shop, RandomBuysChargeTheRisingPriceAndEquipWhatTheyDraw) {
  // The first price is 500, so 100 coins are left over: 2550 falls to 2050, 1250 and then 100.
  PrefInfo::AddCoin(600 + 800 + 1150);
  Open();
  EXPECT_TRUE(Shown("Canvas/Shop"));
  EXPECT_FALSE(Shown("Canvas/Home"));
  EXPECT_EQ(Text("Canvas/Shop/Buy/Text"), "RANDOM \n500<size=25><sprite=1>");
  // The steps grow by 50 each time: 300, 350 and then 400, which gives the 1550 checked at the
  // end.
  const int prices[] = {500, 800, 1150};
  int coins = PrefInfo::GetCoin();
  for (int buy = 0; buy < 3; ++buy) {
    SCOPED_TRACE(buy);
    Buy();
    coins -= prices[buy];
    EXPECT_EQ(PrefInfo::GetCoin(), coins);
    EXPECT_EQ(Text("Overlay/Top/CoinPill/Coins"), std::to_string(coins)) << "at once";
    EXPECT_EQ(PrefInfo::GetBuyTimes(), buy + 1);
    // The picker takes the first candidate: pens 1 and 2 are sold last.
    const int bought = 3 + buy;
    EXPECT_EQ(GameStore().GetInt(keys::Owned(typeButton::Pen, bought)), 1);
    EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), bought) << "equipped when the roulette ends";
    EXPECT_TRUE(Marked(typeButton::Pen, bought));
    EXPECT_FALSE(Interactable(Item(typeButton::Pen, bought))) << "the equipped look";
  }
  EXPECT_EQ(PrefInfo::GetPrices(), 1550);
  EXPECT_EQ(Text("Canvas/Shop/Buy/Text"), "RANDOM \n1550<size=25><sprite=1>");
}

// The offer is opened from the effects page, not the default one, so that coming back to the right
// page can be told from simply reopening the shop.
TEST_F(Shop, TooFewCoinsChangeNothingAndOpenTheCoinOfferWhichReturnsToThePage) {
  PrefInfo::AddCoin(499);
  Open(/*pens=*/false);
  Click("Canvas/Shop/Buy");
  EXPECT_EQ(PrefInfo::GetCoin(), 499);
  EXPECT_EQ(PrefInfo::GetBuyTimes(), 0);
  // Effects 1 to 7 are all still unowned. Effect 0 is within the limit of 8 but does not count as
  // unowned.
  EXPECT_TRUE(game::Unowned(typeButton::Effect, 8).size() == 7u);
  EXPECT_FALSE(Shown("Canvas/Shop"));
  ASSERT_TRUE(Shown("Canvas/CoinAds"));
  EXPECT_EQ(Text("Canvas/CoinAds/Body/Coins"), "+250");
  Click("Canvas/CoinAds/Body/Watch");
  AnswerAd(false);
  EXPECT_EQ(PrefInfo::GetCoin(), 499) << "a skipped advertisement pays nothing";
  EXPECT_TRUE(Shown("Canvas/CoinAds"));
  Click("Canvas/CoinAds/Body/Watch");
  AnswerAd(true);
  // A second answer to the same request must pay nothing: 499 and 250 make 749, not 999.
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 749) << "half the price, once";
  EXPECT_FALSE(Shown("Canvas/CoinAds"));
  EXPECT_TRUE(Shown("Canvas/Shop/Effects")) << "back on the page it left";
}

TEST_F(Shop, TheCoinOfferPaysHalfTheCurrentPrice) {
  // The price is stored directly, without any purchase, and half of 1150 is 575. The panel is also
  // opened on its own here, not through the shop.
  GameStore().SetInt(keys::kPrices, 1150);
  game::CoinAdsPanel::Instance->SetUp();
  EXPECT_EQ(Text("Canvas/CoinAds/Body/Coins"), "+575");
  EXPECT_EQ(Text("Canvas/CoinAds/Body/Info"), "Watch ads to get 575 coin");
  Click("Canvas/CoinAds/Body/Watch");
  AnswerAd(true);
  EXPECT_EQ(PrefInfo::GetCoin(), 575);
}

TEST_F(Shop, TheLastItemsAreSoldLastAndTheLastOneSkipsTheRoulette) {
  struct Case {
    const char* name;
    typeButton type;
    std::vector<int> owned;
    std::vector<int> drawable;  // what the draw may give
  };
  const Case cases[] = {
      {"pens 1 and 2 wait for the rest", typeButton::Pen, {}, {3, 4, 5, 6, 7}},
      {"only pens 1 and 2 left", typeButton::Pen, {3, 4, 5, 6, 7}, {1, 2}},
      {"effects 1, 3 and 4 wait", typeButton::Effect, {}, {2, 5, 6, 7}},
      {"one effect left", typeButton::Effect, {1, 2, 3, 5, 6, 7}, {4}},
  };
  for (const Case& c : cases) {
    // At most five items can be drawn, so eight picks reach every one of them; with five, picks 5
    // to 7 wrap round to the first three.
    for (int pick = 0; pick < 8; ++pick) {
      SCOPED_TRACE(std::string(c.name) + ", pick " + std::to_string(pick));
      // Emptying the store also puts the price back to 500, which the coins added below cover
      // exactly.
      GameStore().DeleteAll();
      for (int n : c.owned) GameStore().SetInt(keys::Owned(c.type, n), 1);
      PrefInfo::AddCoin(500);
      game::SetPicker([pick](int count) { return pick % count; });
      Open(c.type == typeButton::Pen);
      Click("Canvas/Shop/Buy");
      // Holds the numbers still unowned after the click, so a drawable number missing from it is
      // the one just bought. No frame has run yet: the purchase is stored at the click, before the
      // roulette ends.
      const auto owned = game::Unowned(c.type, 8);
      std::vector<int> bought;
      for (int n : c.drawable) {
        if (std::find(owned.begin(), owned.end(), n) == owned.end()) bought.push_back(n);
      }
      // A draw from outside the drawable list would leave this empty, so the check also catches an
      // item sold too early.
      ASSERT_EQ(bought.size(), 1u);
      if (c.drawable.size() == 1) {
        EXPECT_FALSE(Shown("Canvas/Shop/Buy")) << "nothing left to buy";
        driver->RunFrames(13);  // 0.2 s and a frame
        EXPECT_EQ(PrefInfo::GetEquipped(c.type, nullptr), bought[0]) << "without a roulette";
      }
      // Back to the home screen, where the next round clicks the shop button. Rounds with several
      // candidates leave while the roulette is still running.
      game::Controller::Instance->OnClickHomeBtn();
    }
  }
}

TEST_F(Shop, TapsPreviewLockedItemsEquipOwnedOnesAndWaitForTheRoulette) {
  Own(typeButton::Pen, {4});
  PrefInfo::AddCoin(500);
  Open();
  Click(Item(typeButton::Pen, 6));
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), 0) << "a locked item is only tried on";
  EXPECT_EQ(Find("Canvas/Shop/Preview/Pen")->GetComponent<engine::Image>()->sprite, "pens/pen_6");
  Click(Item(typeButton::Pen, 4));
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), 4);
  EXPECT_TRUE(Marked(typeButton::Pen, 4));
  // Pen 0 is the one equipped in an empty store, so it holds the mark until another pen is chosen.
  EXPECT_FALSE(Marked(typeButton::Pen, 0)) << "the old one is back to the owned look";
  EXPECT_TRUE(Interactable(Item(typeButton::Pen, 0)));

  Click("Canvas/Shop/Buy");
  ASSERT_TRUE(shop().isWaitting);
  Click(Item(typeButton::Pen, 0));
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), 4) << "taps wait for the roulette";
  driver->RunFrames(90);
  EXPECT_FALSE(shop().isWaitting);
  // The tap on pen 0 was dropped, not kept for later. The draw gives pen 3, since pens 1 and 2
  // wait and pen 4 is owned.
  EXPECT_EQ(GameStore().GetInt(keys::kCurrentPen), 3);
}

TEST_F(Shop, TheEquippedPenAndEffectSurviveARestartAndDrawTheNextStroke) {
  Own(typeButton::Pen, {2});
  Own(typeButton::Effect, {5});
  Open();
  Click(Item(typeButton::Pen, 2));
  Click("Canvas/Shop/EffectTab");
  Click(Item(typeButton::Effect, 5));
  // A new game on the same store.
  Restart();
  // The level is started without touching the shop again, so the pen and effect can only come from
  // the store.
  game::Controller::Instance->SetUpNew(1, game::GameMode::HitBadMan);
  world->screen().SetSize(540, 960);  // the recorded solution's screen
  world->input().SetSource(engine::InputTrack::Load(std::filesystem::path(PROJECT_SOURCE_DIR) /
                                                    "assets/levels/HitBadMan/Level 1.win.json"));
  driver->RunFrames(120);
  EXPECT_EQ(game::GameController::Instance->currentPen, 2);
  EXPECT_EQ(game::GameController::Instance->currentEffect, 5);
  ASSERT_NE(game::EffectManager::Instance, nullptr);
  const auto& ink = game::EffectManager::Instance->colorDraw;
  int strokes = 0;
  for (auto* line : world->FindComponents<engine::LineRenderer>()) {
    // Other lines in the world are skipped; only drawn strokes carry this tag.
    if (line->gameObject().tag() != "DrawBlock") continue;
    ++strokes;
    EXPECT_EQ(line->startColor, engine::Color::From(ink[2]));
  }
  // Without this count the test would pass with no stroke drawn, because the colour check inside
  // the loop would never run.
  EXPECT_EQ(strokes, 1);
}

}  // namespace
