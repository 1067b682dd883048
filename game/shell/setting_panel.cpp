/*
 * Opens the settings panel in place of home and goes back there on closing, reading the switches
 * from the store at start-up and again on each opening.
 */
#include "game/shell/setting_panel.h"

#include "game/services/master_control.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"

namespace game {

SettingPanel* SettingPanel::Instance = nullptr;

void SettingPanel::InitInstance() {
  Instance = this;
  SetUpBtn();
}

SettingPanel::~SettingPanel() {
  if (Instance == this) Instance = nullptr;
}

const char* SettingPanel::Version() {
  return INKFALL_VERSION;
}

void SettingPanel::SetUp() {
  if (MasterControl::Instance) MasterControl::Instance->ShowInterstitialAd(nullptr);
  if (HomeController::Instance) HomeController::Instance->Deactive();
  SetUpBtn();
  if (nameTmp) nameTmp->SetText("SETTING");
  if (versionTmp) versionTmp->SetText(std::string("Version ") + Version());
  gameObject().SetActive(true);
}

void SettingPanel::Deactive() {
  // Hidden first, so the panel is off the back-key stack before the home handler runs.
  gameObject().SetActive(false);
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
}

}  // namespace game
