/*
 * Shows the star price of the next level block and grants that block after a rewarded
 * advertisement. SetUp() remembers the mode and where the offer came from, and UnlockLevelReward()
 * stores the grant and then picks the way back. From the level list it rebuilds the tiles and
 * hides; from elsewhere it goes through the title screen to the mode screen.
 */
#include "game/shell/max_level_panel.h"

#include "game/progress/pref_info.h"
#include "game/services/analytics_service.h"
#include "game/services/rewarded_ad.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"
#include "game/shell/level_controller.h"

namespace game {

MaxLevelPanel* MaxLevelPanel::Instance = nullptr;

void MaxLevelPanel::Describe(engine::TypeBuilder<MaxLevelPanel>& type) {
  DescribeScene(type);
  type.Field("titleTmp", &MaxLevelPanel::titleTmp)
      .Field("infoTmp", &MaxLevelPanel::infoTmp)
      .Method("OnClickUnlockLevel", &MaxLevelPanel::OnClickUnlockLevel)
      .Method("Deactive", &MaxLevelPanel::Deactive);
}

MaxLevelPanel::~MaxLevelPanel() {
  if (Instance == this) Instance = nullptr;
}

void MaxLevelPanel::SetUp(const std::string& title, int star, GameMode currentMode, bool fromList) {
  isBtn_ = fromList;
  mode = currentMode;
  if (titleTmp) titleTmp->SetText(title);
  if (infoTmp) {
    infoTmp->SetText("Collect <font=\"hlscomic SDF\"><color=#F7C81C><size=65>" +
                     std::to_string(star) + " <sprite=0>");
  }
  gameObject().SetActive(true);
}

void MaxLevelPanel::OnClickUnlockLevel() {
  // The callback may run after the panel is gone, so it holds a Ref it can test instead of a bare
  // this.
  engine::Ref<MaxLevelPanel> self(this);
  const bool test = Controller::Instance && Controller::Instance->isTest;
  // Granted only while the offer is still open: one advertisement opens one block.
  GrantAfterRewardedAd(test, [self] {
    if (self && self->gameObject().activeSelf()) self->UnlockLevelReward();
  });
}

void MaxLevelPanel::UnlockLevelReward() {
  AnalyticsService::LogEvent("ADS_REWARDED_UNLOCKLEVEL_" + std::string(ModeName(mode)));
  // Stored before the list is rebuilt, because Build() reads the unlocked total from PrefInfo.
  PrefInfo::SetStarUnlockLevelAdsReward(mode);
  if (isBtn_) {
    if (LevelController::Instance) LevelController::Instance->Reload();
    Deactive();
    return;
  }
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
  if (HomeController::Instance) HomeController::Instance->OnClickPlayBtn();
}

}  // namespace game
