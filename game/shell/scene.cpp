#include "game/shell/scene.h"

#include "game/shell/scene_manager_tarn.h"

namespace game {

void Scene::OnEnabled() {
  // A screen outside any manager (a prefab previewed alone) just has no back-key stack.
  if (SceneManagerTarn::Instance) SceneManagerTarn::Instance->listScene.emplace_back(this);
}

void Scene::OnDisabled() {
  if (!SceneManagerTarn::Instance) return;
  auto& shown = SceneManagerTarn::Instance->listScene;
  for (auto it = shown.begin(); it != shown.end(); ++it) {
    if (*it == this) {
      shown.erase(it);
      return;
    }
  }
}

void Scene::OnBack() {
  gameObject().SetActive(false);
}

}  // namespace game
