#pragma once
// The settings panel opened from the home screen: the three switches and the application's
// version. Closing it returns home.

#include "engine/ui/label.h"
#include "game/shell/settings_switches.h"

namespace game {

class SettingPanel : public SettingsSwitches {
  ENGINE_COMPONENT(SettingPanel)
 public:
  static SettingPanel* Instance;
  // Sound effects are on: the run-time copy of the stored switch, set from the start of the
  // game (every screen is initialised at start-up).
  static inline bool isSFXEnabled = true;

  engine::Ref<engine::Label> versionTmp;
  engine::Ref<engine::Label> nameTmp;

  static void Describe(engine::TypeBuilder<SettingPanel>& type) {
    DescribeSwitches(type);
    type.Field("versionTmp", &SettingPanel::versionTmp)
        .Field("nameTmp", &SettingPanel::nameTmp)
        .Method("SetUp", &SettingPanel::SetUp)
        .Method("Deactive", &SettingPanel::Deactive);
  }
  void InitInstance() override;
  ~SettingPanel() override;
  void OnBack() override { Deactive(); }

  void SetUp();
  void SetUpBtn() { ShowSwitches(); }
  // Goes home and hides.
  void Deactive();
  // The application's version text.
  static const char* Version();
};

}  // namespace game
