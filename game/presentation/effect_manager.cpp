#include "game/presentation/effect_manager.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/presentation/sound_manager.h"

namespace game {

EffectManager* EffectManager::Instance = nullptr;

void EffectManager::OnCreated() {
  if (!Instance) Instance = this;
}

void EffectManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void EffectManager::DisplayDrawEffect(engine::Vec2) {
  ++drawEffectCount_;
}

void EffectManager::FireWorkAt(engine::Vec2 pos) {
  if (!fireworkPrefab) return;
  engine::GameObject* firework = nullptr;
  for (const auto& pooled : fireworks_) {
    if (pooled && !pooled->activeSelf()) firework = pooled.get();
  }
  if (!firework) {
    firework = &world().Instantiate(*fireworkPrefab, &gameObject());
    fireworks_.emplace_back(firework);
  }
  firework->SetPosition({pos.x, pos.y, 0});
  firework->SetActive(false);
  firework->SetActive(true);
  StartRoutine(DoRetire(engine::Ref<engine::GameObject>(firework)));
}

engine::Routine EffectManager::DoRetire(engine::Ref<engine::GameObject> firework) {
  co_await engine::WaitSeconds{fireworkSeconds};
  if (firework) firework->SetActive(false);
}

void EffectManager::DisplayCompleteTut() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::firework, 0.3f);
  const engine::Camera* camera = engine::Camera::Main(world());
  FireWorkAt(camera ? camera->gameObject().position().xy() : engine::Vec2{});
}

engine::ParticleSystem* EffectManager::DisplayStarM4Effect(engine::GameObject& at) {
  if (!starM4Prefab) return nullptr;
  engine::ParticleSystem* effect = nullptr;
  for (const auto& pooled : starEffects_) {
    if (pooled && !pooled->isPlaying()) effect = pooled.get();
  }
  if (!effect) {
    engine::GameObject& copy = world().Instantiate(*starM4Prefab, &gameObject());
    effect = copy.GetComponent<engine::ParticleSystem>();
    if (!effect) return nullptr;
    starEffects_.emplace_back(effect);
  }
  effect->gameObject().SetActive(true);
  effect->gameObject().SetPosition(at.position());
  return effect;
}

}  // namespace game
