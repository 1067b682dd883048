/*
 * Shows the coin offer, waits for the advertisement's answer and pays. SetUp fills the labels, the
 * click hands a callback to GrantAfterRewardedAd, and OnReward adds the coins and leaves through
 * OnBack.
 */
#include "game/rewards/coin_ads_panel.h"

#include <string>

#include "game/progress/pref_info.h"
#include "game/rewards/shop_panel.h"
#include "game/services/rewarded_ad.h"
#include "game/shell/controller.h"

namespace game {

CoinAdsPanel* CoinAdsPanel::Instance = nullptr;

void CoinAdsPanel::Describe(engine::TypeBuilder<CoinAdsPanel>& type) {
  DescribeScene(type);
  type.Field("coinText", &CoinAdsPanel::coinText)
      .Field("infoText", &CoinAdsPanel::infoText)
      .Method("OnClickWatchAdsGetCoin", &CoinAdsPanel::OnClickWatchAdsGetCoin);
}

CoinAdsPanel::~CoinAdsPanel() {
  // Cleared only when it still points here, so destroying an old panel does not drop a newer one.
  if (Instance == this) Instance = nullptr;
}

void CoinAdsPanel::SetUp() {
  // Integer division rounds down: a price of 501 offers 250. OnReward repeats the same formula, so
  // change both together.
  const int coins = PrefInfo::GetPrices() / 2;
  if (coinText) coinText->SetText("+" + std::to_string(coins));
  if (infoText) infoText->SetText("Watch ads to get " + std::to_string(coins) + " coin");
  gameObject().SetActive(true);
}

void CoinAdsPanel::OnClickWatchAdsGetCoin() {
  engine::Ref<CoinAdsPanel> self(this);
  const bool test = Controller::Instance && Controller::Instance->isTest;
  // Granted only while the offer is still open: one advertisement pays once.
  GrantAfterRewardedAd(test, [self] {
    if (self && self->gameObject().activeSelf()) self->OnReward();
  });
}

void CoinAdsPanel::OnReward() {
  PrefInfo::AddCoin(PrefInfo::GetPrices() / 2);
  // Comes after the coins are added, because re-opening the shop redraws its coin label from the
  // store.
  OnBack();
}

void CoinAdsPanel::OnBack() {
  if (ShopPanel::Instance)
    ShopPanel::Instance->SetUp(ShopPanel::Instance->typeShop == typeButton::Pen);
  gameObject().SetActive(false);
}

}  // namespace game
