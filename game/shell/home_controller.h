#pragma once
// The title screen the player returns to from everywhere. Its back key does nothing.

#include "game/platform_client/vexo_manager.h"
#include "game/shell/scene.h"

namespace game {

class HomeController : public Scene {
  ENGINE_COMPONENT(HomeController)
 public:
  static HomeController* Instance;
  static void Describe(engine::TypeBuilder<HomeController>& type) {
    DescribeScene(type);
    type.Method("SetUp", &HomeController::SetUp).Method("Deactive", &HomeController::Deactive);
  }
  void InitInstance() override { Instance = this; }
  ~HomeController() override {
    if (Instance == this) Instance = nullptr;
  }
  void OnBack() override {}
  // Every showing may poll the reward platform for a notification.
  void OnEnabled() override {
    Scene::OnEnabled();
    if (VexoManager::Instance) VexoManager::Instance->CheckNewNoti();
  }
  void SetUp() { Active(); }
  void Active() { gameObject().SetActive(true); }
  void Deactive() { gameObject().SetActive(false); }
};

}  // namespace game
