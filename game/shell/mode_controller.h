#pragma once
// The mode screen: one card per mode with its progress, played from its next level or its
// level list. Its back key goes home.

#include <vector>

#include "engine/ui/label.h"
#include "game/shell/mode_button.h"
#include "game/shell/scene.h"

namespace game {

class ModeController : public Scene {
  ENGINE_COMPONENT(ModeController)
 public:
  static ModeController* Instance;
  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> starTmp;
  // One card per mode, by mode value.
  std::vector<engine::Ref<ModeBtn>> listModeBtn;

  static void Describe(engine::TypeBuilder<ModeController>& type) {
    DescribeScene(type);
    type.Field("coinTmp", &ModeController::coinTmp)
        .Field("starTmp", &ModeController::starTmp)
        .Field("listModeBtn", &ModeController::listModeBtn)
        .Method("Active", &ModeController::Active)
        .Method("Deactive", &ModeController::Deactive);
  }
  void InitInstance() override { Instance = this; }
  ~ModeController() override {
    if (Instance == this) Instance = nullptr;
  }
  // Goes home, then hides.
  void OnBack() override;
  void Active();
  void SetStateModeBtn();
  void Deactive() { gameObject().SetActive(false); }
};

}  // namespace game
