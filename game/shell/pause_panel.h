#pragma once
// The pause dialog over a level: the level is frozen while it is shown, and the three device
// switches can be flipped.

#include "engine/core/pause_stack.h"
#include "game/shell/settings_switches.h"

namespace game {

class PausePanel : public SettingsSwitches {
  ENGINE_COMPONENT(PausePanel)
 public:
  static PausePanel* Instance;
  static void Describe(engine::TypeBuilder<PausePanel>& type) {
    DescribeSwitches(type);
    type.Method("OnClickResume", &PausePanel::OnClickResume);
  }
  void InitInstance() override { Instance = this; }
  ~PausePanel() override {
    if (Instance == this) Instance = nullptr;
  }
  // Shows the dialog with the switches as stored; the level is frozen while it is shown,
  // however it is hidden.
  void SetUp();
  // Closes the dialog: time runs again unless something else holds it.
  void OnClickResume();
  void OnBack() override { OnClickResume(); }
  void OnDisabled() override;

 private:
  engine::PauseStack::Hold hold_;
};

}  // namespace game
