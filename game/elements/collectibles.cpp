/*
 * Trigger-driven pickup and removal. A star reacts to the first collider with its tag: it reports
 * to the game controller, starts its animation, effect and sound, then runs a routine that fades
 * it and deactivates its object. The remover deactivates whatever enters, apart from one object
 * known by name.
 */
#include "game/elements/collectibles.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/sound_manager.h"

namespace game {

void StarObjectM4::OnTriggerEnter(engine::Collider& other) {
  // isGot is set before anything else happens, so a second stroke touching the star while it fades
  // cannot count it again.
  if (isGot || !other.gameObject().CompareTag(tagGetStar)) return;
  isGot = true;
  if (GameController::Instance) GameController::Instance->OnGetTargetLevel();
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->SetTrigger("isTouch");
  }
  if (EffectManager::Instance) {
    if (engine::ParticleSystem* effect =
            EffectManager::Instance->DisplayStarM4Effect(gameObject())) {
      // The tint is set before Play so that the burst starts in the star's colour.
      effect->startColor = engine::Color::From(color);
      effect->Play();
      EffectManager::Instance->HideBuildingSmokeWhenDone(*effect);
    }
  }
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::collectStarM4, 0.4f);
  StartRoutine(DoLeave());
}

engine::Routine StarObjectM4::DoLeave() {
  auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
  const engine::Vec3 scale = gameObject().localScale();
  // Without a sprite the star still swells for the full time and then hides; only the fade is
  // skipped.
  const engine::Color tint = sprite ? sprite->color : engine::Color{};
  float elapsed = 0;
  while (elapsed < leaveSeconds) {
    // Runs from 0 towards 1: 0.15 s into a 0.3 s leave, t is 0.5, so the scale is 1.3 times and
    // the alpha half of the starting values. A leaveSeconds of 0 skips the loop, so the division
    // never sees it.
    const float t = elapsed / leaveSeconds;
    gameObject().SetLocalScale(scale * (1 + 0.6f * t));
    if (sprite) sprite->color.a = tint.a * (1 - t);
    co_await engine::NextFrame{};
    elapsed += world().time().deltaTime;
  }
  HideObject();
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
