#include "game/elements/collectibles.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/sound_manager.h"

namespace game {

void StarObjectM4::OnTriggerEnter(engine::Collider& other) {
  if (isGot || !other.gameObject().CompareTag(tagGetStar)) return;
  isGot = true;
  if (GameController::Instance) GameController::Instance->OnGetTargetLevel();
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->SetTrigger("isTouch");
  }
  if (EffectManager::Instance) {
    if (engine::ParticleSystem* effect =
            EffectManager::Instance->DisplayStarM4Effect(gameObject())) {
      effect->startColor = engine::Color::From(color);
      effect->Play();
    }
  }
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::collectStarM4, 0.4f);
}

void StarObjectM4::HideObject() {
  gameObject().SetActive(false);
}

void RemoveObject::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (entering.name() == kPointerName) return;
  entering.SetActive(false);
}

}  // namespace game
