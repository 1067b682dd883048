/*
 * Plays two one-shot reactions to a hit. Each is guarded by a flag set before its effects begin,
 * so repeated events cannot restart it. The fall hands the prop to the physics at once, while the
 * lid is turned frame by frame in a routine.
 */
#include "game/elements/reactions.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/presentation/sound_manager.h"

namespace game {

void KnockOver::Describe(engine::TypeBuilder<KnockOver>& type) {
  type.Field("rigid", &KnockOver::rigid)
      .Field("art", &KnockOver::art)
      .Field("hitTrigger", &KnockOver::hitTrigger)
      .Field("push", &KnockOver::push)
      .Field("spin", &KnockOver::spin)
      .Method("Fall", &KnockOver::Fall);
}

void KnockOver::Fall() {
  if (fallen_) return;
  fallen_ = true;
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::angry, 0.7f);
  if (art) art->SetTrigger(hitTrigger);
  // Sound and animation have already played, so a prop without a body still reacts.
  if (!rigid) return;
  rigid->SetBodyType(engine::RigidbodyType::Dynamic);
  // The push adds to the current velocity, while the spin replaces the old one.
  rigid->SetVelocity(rigid->velocity() + push);
  rigid->SetAngularVelocity(spin);
}

void BoxLid::Describe(engine::TypeBuilder<BoxLid>& type) {
  type.Field("hinge", &BoxLid::hinge)
      .Field("openAngle", &BoxLid::openAngle)
      .Field("openSeconds", &BoxLid::openSeconds)
      .Method("Open", &BoxLid::Open);
}

void BoxLid::Open() {
  // Without a hinge the flag stays unset, so a later call can still open the lid.
  if (opened_ || !hinge) return;
  opened_ = true;
  StartRoutine(DoOpen());
}

engine::Routine BoxLid::DoOpen() {
  const float closed = hinge->localRotation();
  float elapsed = 0;
  while (elapsed < openSeconds) {
    // Eased out: the lid flies up and settles.
    const float t = elapsed / openSeconds;
    // Halfway through, t is 0.5 and the factor 0.75, so a 110 degree lid has already turned 82.5.
    hinge->SetLocalRotation(closed + openAngle * (1 - (1 - t) * (1 - t)));
    co_await engine::NextFrame{};
    elapsed += world().time().deltaTime;
  }
  // Frames rarely end exactly on openSeconds, so the final angle is set outright. A zero duration
  // skips the loop, and its division, and opens at once.
  hinge->SetLocalRotation(closed + openAngle);
}

}  // namespace game
