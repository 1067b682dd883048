#include "game/rewards/win_game_panel.h"

#include "game/level/game_controller.h"
#include "game/level/level_manager.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/pref_info.h"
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

void WinGamePanel::OnClickReplay() {
  Deactive();
  if (Controller::Instance) Controller::Instance->SetUpNew(currentLevel, currentMode);
}

}  // namespace game
