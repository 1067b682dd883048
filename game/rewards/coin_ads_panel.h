#pragma once
// The coin offer the shop opens when the coins do not reach the random-buy price: half that
// price for a rewarded advertisement watched to the end. Closing it, either way, re-opens the
// shop on the page it was showing.

#include "engine/ui/label.h"
#include "game/shell/scene.h"

namespace game {

class CoinAdsPanel : public Scene {
  ENGINE_COMPONENT(CoinAdsPanel)
 public:
  static CoinAdsPanel* Instance;

  engine::Ref<engine::Label> coinText;
  engine::Ref<engine::Label> infoText;

  static void Describe(engine::TypeBuilder<CoinAdsPanel>& type);
  void InitInstance() override { Instance = this; }
  ~CoinAdsPanel() override;
  void OnBack() override;

  void SetUp();
  void OnClickWatchAdsGetCoin();
  void OnReward();
};

}  // namespace game
