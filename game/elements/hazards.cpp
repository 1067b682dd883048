#include "game/elements/hazards.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "game/presentation/sound_manager.h"

namespace game {

void BombController::Describe(engine::TypeBuilder<BombController>& type) {
  type.Field("EffectExplode", &BombController::EffectExplode)
      .Field("ropeBurn", &BombController::ropeBurn)
      .Field("rigid", &BombController::rigid)
      .Method("OnExplode", &BombController::OnExplode);
}

void BombController::OnExplode() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::bombExplode, 0.35f);
  if (auto* circle = gameObject().GetComponent<engine::CircleCollider>()) circle->SetTrigger(true);
  if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  if (rigid) {
    rigid->SetFreezeRotation(true);
    rigid->SetVelocity({0, 0});
  }
  if (EffectExplode) EffectExplode->SetActive(true);
  if (ropeBurn) ropeBurn->SetActive(false);
  if (rigid) rigid->SetBodyType(engine::RigidbodyType::Kinematic);
}

}  // namespace game
