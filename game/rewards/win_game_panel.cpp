#include "game/rewards/win_game_panel.h"

#include "game/level/game_controller.h"
#include "game/level/level_manager.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/pref_info.h"
#include "game/services/analytics_service.h"
#include "game/services/rewarded_ad.h"
#include "game/shared/number_text.h"
#include "game/shell/controller.h"
#include "game/shell/dialogs.h"

namespace game {

WinGamePanel* WinGamePanel::Instance = nullptr;

void WinGamePanel::Describe(engine::TypeBuilder<WinGamePanel>& type) {
  DescribeScene(type);
  type.Field("levelNameTmp", &WinGamePanel::levelNameTmp)
      .Field("coinTmp", &WinGamePanel::coinTmp)
      .Field("coinTopTmp", &WinGamePanel::coinTopTmp)
      .Field("iqTmp", &WinGamePanel::iqTmp)
      .Field("listStars", &WinGamePanel::listStars)
      .Field("x3CoinBtn", &WinGamePanel::x3CoinBtn)
      .Method("OnClickX2Money", &WinGamePanel::OnClickX2Money)
      .Method("OnClickNextLevel", &WinGamePanel::OnClickNextLevel)
      .Method("OnClickReplay", &WinGamePanel::OnClickReplay);
}

WinGamePanel::~WinGamePanel() {
  if (Instance == this) Instance = nullptr;
}

void WinGamePanel::OnDisabled() {
  for (std::size_t i = 0; i < listStars.size() && i < 3; ++i) {
    if (listStars[i]) listStars[i]->SetActive(false);
  }
  Scene::OnDisabled();
}

void WinGamePanel::OnBack() {
  OnClickNextLevel();
  Scene::OnBack();
}

void WinGamePanel::SetUp(int level, int stars, int coins) {
  coin = coins;
  if (coinTopTmp) coinTopTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  doubled_ = false;
  if (x3CoinBtn) {
    x3CoinBtn->gameObject().SetActive(true);
    x3CoinBtn->SetInteractable(true);
  }
  star = stars;
  if (iqTmp) iqTmp->SetText("IQ: " + ToDecimal(PrefInfo::GetPrevIQ()));
  currentLevel = level;
  if (GameController::Instance) currentMode = GameController::Instance->currentMode;
  if (levelNameTmp) levelNameTmp->SetText("LEVEL " + std::to_string(level));
  if (coinTmp) coinTmp->SetText(std::to_string(coin));
  for (std::size_t i = 0; i < listStars.size(); ++i) {
    if (listStars[i]) listStars[i]->SetActive(static_cast<int>(i) < star);
  }
  Active();
  // Any platform popup shows over the panel.
  if (VexoManager::Instance) VexoManager::Instance->CheckAndShowPushNotification();
}

void WinGamePanel::OnClickNextLevel() {
  Deactive();
  if (Controller::Instance) Controller::Instance->PlayNextLevel(currentLevel, currentMode);
}

void WinGamePanel::OnClickX2Money() {
  if (doubled_) return;
  engine::Ref<WinGamePanel> self(this);
  const bool test = Controller::Instance && Controller::Instance->isTest;
  // The answer counts only for the win still shown: a later win starts its own offer.
  const int forLevel = currentLevel;
  const GameMode forMode = currentMode;
  GrantAfterRewardedAd(test, [self, forLevel, forMode] {
    if (self && self->gameObject().activeSelf() && self->currentLevel == forLevel &&
        self->currentMode == forMode) {
      self->X2Reward();
    }
  });
}

void WinGamePanel::X2Reward() {
  if (doubled_) return;
  doubled_ = true;
  if (x3CoinBtn) x3CoinBtn->SetInteractable(false);
  const int level = Controller::Instance ? Controller::Instance->currentLevel : currentLevel;
  AnalyticsService::LogEvent("x2_reward_level_" + std::to_string(level));
  PrefInfo::AddCoin(coin);
  if (coinTopTmp) coinTopTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  if (coinTmp) coinTmp->SetText(std::to_string(2 * coin));
}

void WinGamePanel::OnClickReplay() {
  Deactive();
  if (Controller::Instance) Controller::Instance->SetUpNew(currentLevel, currentMode);
}

}  // namespace game
