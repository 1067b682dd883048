#pragma once
// The game's effects: the firework where a level was won and the level-complete effect.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class EffectManager : public engine::Component {
  ENGINE_COMPONENT(EffectManager)
 public:
  static EffectManager* Instance;
  // Copied for each firework; copies are reused once they have finished.
  engine::Ref<engine::GameObject> fireworkPrefab;
  // Seconds a firework copy stays out before it can be reused.
  float fireworkSeconds = 1.5f;

  static void Describe(engine::TypeBuilder<EffectManager>& type) {
    type.Field("fireworkPrefab", &EffectManager::fireworkPrefab)
        .Field("fireworkSeconds", &EffectManager::fireworkSeconds);
  }

  void OnCreated() override;
  void OnDestroyed() override;

  void FireWorkAt(engine::Vec2 pos);
  // The firework sound and a burst at the middle of the view.
  void DisplayCompleteTut();

  std::size_t fireworkPoolSize() const { return fireworks_.size(); }

 private:
  engine::Routine DoRetire(engine::Ref<engine::GameObject> firework);
  std::vector<engine::Ref<engine::GameObject>> fireworks_;
};

}  // namespace game
