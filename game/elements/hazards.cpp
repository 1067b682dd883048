/*
 * Props that respond to contacts and events. The bomb works in two stages: OnExplode changes its
 * look and physics at once and leaves a pending flag, and the next fixed step turns that flag into
 * one push on nearby bodies. The danger area deactivates what enters it, whereas the path
 * deactivates itself. The stick man plays one animation at start and another when the game ends.
 */
#include "game/elements/hazards.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/contact_checks.h"
#include "game/presentation/sound_manager.h"

namespace game {

void BombController::Describe(engine::TypeBuilder<BombController>& type) {
  type.Field("EffectExplode", &BombController::EffectExplode)
      .Field("ropeBurn", &BombController::ropeBurn)
      .Field("rigid", &BombController::rigid)
      .Field("blastRadius", &BombController::blastRadius)
      .Field("blastSpeed", &BombController::blastSpeed)
      .Field("blastLift", &BombController::blastLift)
      .Method("OnExplode", &BombController::OnExplode);
}

void BombController::OnExplode() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::bombExplode, 0.35f);
  // As a trigger the collider still reports overlaps but no longer blocks other bodies.
  if (auto* circle = gameObject().GetComponent<engine::CircleCollider>()) circle->SetTrigger(true);
  if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  if (rigid) {
    rigid->SetFreezeRotation(true);
    rigid->SetVelocity({0, 0});
  }
  if (EffectExplode) EffectExplode->SetActive(true);
  if (ropeBurn) ropeBurn->SetActive(false);
  // From here on another bomb's blast passes this one by, since PushNearbyBodies takes Dynamic
  // bodies only.
  if (rigid) rigid->SetBodyType(engine::RigidbodyType::Kinematic);
  // blasted_ is never cleared, so a repeated explosion cannot queue a second push.
  if (!blasted_) blastPending_ = true;
}

void BombController::OnFixedUpdate() {
  if (!blastPending_) return;
  blastPending_ = false;
  blasted_ = true;
  PushNearbyBodies();
}

void BombController::PushNearbyBodies() {
  // Also keeps a zero radius out of the division below.
  if (!(blastRadius > 0)) return;
  const engine::Vec2 bomb = gameObject().position().xy();
  // Lowering the origin tilts the push upwards: with a lift of 0.5, a body 1 unit to the right at
  // the bomb's height is pushed along (1, 0.5).
  const engine::Vec2 centre = bomb - engine::Vec2{0, blastLift};
  for (engine::Rigidbody* body : world().FindComponents<engine::Rigidbody>()) {
    if (body == rigid.get() || body->bodyType() != engine::RigidbodyType::Dynamic) continue;
    const engine::Vec2 at = body->worldCenterOfMass();
    const float distance = engine::Distance(at, bomb);
    // Reach and strength use the distance to the bomb itself; only the direction uses the lowered
    // centre.
    if (distance >= blastRadius) continue;
    const engine::Vec2 away = at - centre;
    const float length = away.Length();
    // A body sitting on the lowered centre has no direction of its own, so it goes straight up
    // instead of dividing by about zero.
    const engine::Vec2 direction = length > 1e-4f ? away / length : engine::Vec2{0, 1};
    // Added to the present velocity whatever the body's mass: with speed 8 and radius 4, a body 1
    // unit away gains 6 units/s.
    body->SetVelocity(body->velocity() + direction * (blastSpeed * (1 - distance / blastRadius)));
  }
}

std::string AnimName(Anim anim) {
  // The enumerator's value is the index, so the name list must keep the order and length of the
  // enum.
  return std::string(engine::EnumNames<Anim>::names[static_cast<std::size_t>(anim)]);
}

void DangerArea::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (!entering.CompareTag(tagDestroy)) return;
  if (destroyParticle) {
    // Taken while the body is still active, as it is switched off below. The effect keeps its own
    // z, so its depth in the scene does not change.
    const engine::Vec2 nearest = other.ClosestPoint(gameObject().position().xy());
    const float z = destroyParticle->gameObject().position().z;
    destroyParticle->gameObject().SetPosition({nearest.x, nearest.y, z});
  }
  entering.SetActive(false);
  if (destroyParticle) destroyParticle->Play();
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::DrawBlockDestroy, 0.4f);
}

void StickManController::Describe(engine::TypeBuilder<StickManController>& type) {
  type.Field("ske", &StickManController::ske)
      .Field("startAnim", &StickManController::startAnim)
      .Field("endAnim", &StickManController::endAnim)
      .Field("preLoop", &StickManController::preLoop)
      .Method("EndGame", &StickManController::EndGame);
}

void StickManController::OnStart() {
  // preLoop applies to this animation only; EndGame plays its own without looping.
  if (ske) ske->SetAnimation(0, AnimName(startAnim), preLoop);
}

void StickManController::EndGame() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::angry, 0.7f);
  if (ske) ske->SetAnimation(0, AnimName(endAnim), false);
}

void DestroyPath::Describe(engine::TypeBuilder<DestroyPath>& type) {
  type.Field("isPermanent", &DestroyPath::isPermanent)
      .Field("newVerticies", &DestroyPath::newVerticies)
      .Field("destroyCounter", &DestroyPath::destroyCounter)
      .Field("canDestroy", &DestroyPath::canDestroy)
      .Field("centerOfMass", &DestroyPath::centerOfMass)
      .Field("managerScript", &DestroyPath::managerScript)
      .Field("dynamicMass", &DestroyPath::dynamicMass)
      .Field("massScale", &DestroyPath::massScale);
}

void DestroyPath::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(elements::kDrawBlockTag)) gameObject().SetActive(false);
}

void DestroyPath::OnContactBegin(const engine::Contact& contact) {
  if (isTouchGround) return;
  // Set before the tag is looked at, so a first contact with an untagged object uses up the only
  // chance to change layer.
  isTouchGround = true;
  if (!contact.otherObject || contact.otherObject->CompareTag("Untagged")) return;
  gameObject().SetLayer(std::string_view("DrawOnGround"));
}

}  // namespace game
