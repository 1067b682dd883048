#pragma once
// The mode screen: each mode with its progress, played from its next level.

#include "game/shell/scene.h"

namespace game {

class ModeController : public Scene {
  ENGINE_COMPONENT(ModeController)
 public:
  static ModeController* Instance;
  static void Describe(engine::TypeBuilder<ModeController>& type) {
    DescribeScene(type);
    type.Method("Active", &ModeController::Active).Method("Deactive", &ModeController::Deactive);
  }
  void InitInstance() override { Instance = this; }
  ~ModeController() override {
    if (Instance == this) Instance = nullptr;
  }
  // Goes home, then hides.
  void OnBack() override;
  void Active() { gameObject().SetActive(true); }
  void Deactive() { gameObject().SetActive(false); }
};

}  // namespace game
