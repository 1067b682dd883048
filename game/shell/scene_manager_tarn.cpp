/*
 * Sets up the screens at start-up and then routes the back key to them. Creation runs Init, which
 * goes through the designer's list first and then appends and sets up the children's screens.
 * After that OnUpdate reads only listScene, while Clean walks the full list.
 */
#include "game/shell/scene_manager_tarn.h"

#include <exception>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {

SceneManagerTarn::~SceneManagerTarn() {
  if (Instance == this) Instance = nullptr;
}

void SceneManagerTarn::OnCreated() {
  Init();
}

void SceneManagerTarn::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void SceneManagerTarn::Init() {
  // A later manager still sets up its own screens but does not take over Instance.
  if (!Instance) Instance = this;
  // By index: a screen's set-up may not touch the list, but a copy would hide that it did.
  const std::size_t listed = list.size();
  for (std::size_t i = 0; i < listed; ++i) {
    if (Scene* screen = list[i].get()) InitScreen(*screen);
  }
  for (const auto& child : gameObject().children()) {
    Scene* screen = child->GetComponent<Scene>();
    if (!screen) {
      engine::log::Warn("SceneManagerTarn: child '{}' has no screen component", child->name());
      continue;
    }
    list.emplace_back(screen);
    InitScreen(*screen);
  }
}

void SceneManagerTarn::InitScreen(Scene& screen) {
  // One broken screen must not leave the others without their Instance.
  try {
    screen.InitInstance();
  } catch (const std::exception& error) {
    engine::log::Error("SceneManagerTarn: InitInstance of '{}' failed: {}",
                       screen.gameObject().name(), error.what());
  } catch (...) {
    engine::log::Error("SceneManagerTarn: InitInstance of '{}' failed", screen.gameObject().name());
  }
}

void SceneManagerTarn::OnUpdate() {
  if (!canBack || !world().input().GetBackKeyDown()) return;
  engine::log::Diagnostic("Back");
  if (listScene.empty()) return;
  // The default OnBack hides the screen, which erases its entry from listScene, so the list is not
  // touched after this call.
  if (Scene* top = listScene.back().get()) top->OnBack();
}

void SceneManagerTarn::Clean() {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (Scene* screen = list[i].get()) screen->gameObject().SetActive(false);
  }
}

// The action is taken by value so that the routine owns it across the wait, after the caller has
// returned.
engine::Routine SceneManagerTarn::DoAction(engine::DesignerEvent action) {
  co_await engine::WaitSeconds{0.5f};
  action.Invoke();
}

}  // namespace game
