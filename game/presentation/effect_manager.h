#pragma once
// The game's effects: the firework where a level was won and the level-complete effect.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/render/particle_system.h"

namespace game {

class EffectManager : public engine::Component {
  ENGINE_COMPONENT(EffectManager)
 public:
  static EffectManager* Instance;
  // Copied for each firework; copies are reused once they have finished.
  engine::Ref<engine::GameObject> fireworkPrefab;
  // Seconds a firework copy stays out before it can be reused.
  float fireworkSeconds = 1.5f;
  // Stroke colour per pen number.
  std::vector<engine::Color32> colorDraw;
  // Copied for each collected star (a particle system); copies are reused once they stopped.
  engine::Ref<engine::GameObject> starM4Prefab;

  static void Describe(engine::TypeBuilder<EffectManager>& type) {
    type.Field("fireworkPrefab", &EffectManager::fireworkPrefab)
        .Field("fireworkSeconds", &EffectManager::fireworkSeconds)
        .Field("colorDraw", &EffectManager::colorDraw)
        .Field("starM4Prefab", &EffectManager::starM4Prefab);
  }

  void OnCreated() override;
  void OnDestroyed() override;

  void FireWorkAt(engine::Vec2 pos);
  // The firework sound and a burst at the middle of the view.
  void DisplayCompleteTut();

  // Called at each stroke start; the level look does not follow the pen colour.
  void ChangeColorDrawLevel(engine::Color32) {}
  // The selected draw effect at a point of the stroke being drawn.
  void DisplayDrawEffect(engine::Vec2 pos);
  int drawEffectCount() const { return drawEffectCount_; }

  std::size_t fireworkPoolSize() const { return fireworks_.size(); }

  // The star collect effect placed at `at`; the caller tints and plays it. Null without a
  // prefab or when the prefab has no particle system.
  engine::ParticleSystem* DisplayStarM4Effect(engine::GameObject& at);
  std::size_t starEffectPoolSize() const { return starEffects_.size(); }

 private:
  engine::Routine DoRetire(engine::Ref<engine::GameObject> firework);
  std::vector<engine::Ref<engine::GameObject>> fireworks_;
  std::vector<engine::Ref<engine::ParticleSystem>> starEffects_;
  int drawEffectCount_ = 0;
};

}  // namespace game
