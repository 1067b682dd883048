#pragma once
// The pause dialog over a level: the level is frozen while it is shown.

#include "game/shell/scene.h"

namespace game {

class PausePanel : public Scene {
  ENGINE_COMPONENT(PausePanel)
 public:
  static PausePanel* Instance;
  static void Describe(engine::TypeBuilder<PausePanel>& type) {
    DescribeScene(type);
    type.Method("OnClickResume", &PausePanel::OnClickResume);
  }
  void InitInstance() override { Instance = this; }
  ~PausePanel() override {
    if (Instance == this) Instance = nullptr;
  }
  // Shows the dialog; the level run has already stopped play and frozen time.
  void SetUp() { gameObject().SetActive(true); }
  // Closes the dialog: time runs again and the player may play.
  void OnClickResume();
  void OnBack() override { OnClickResume(); }
};

}  // namespace game
