#pragma once
// The pause dialog over a level: the level is frozen while it is shown.

#include "engine/core/pause_stack.h"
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
  // Shows the dialog; the level is frozen while it is shown, however it is hidden.
  void SetUp();
  // Closes the dialog: time runs again unless something else holds it.
  void OnClickResume();
  void OnBack() override { OnClickResume(); }
  void OnDisabled() override;

 private:
  engine::PauseStack::Hold hold_;
};

}  // namespace game
