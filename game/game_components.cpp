#include "game/game_components.h"

#include "engine/core/type_info.h"
#include "game/shell/scene.h"
#include "game/shell/scene_manager_tarn.h"

namespace game {

void RegisterGameComponents() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Add<Scene>();
  registry.Add<SceneManagerTarn>();
}

}  // namespace game
