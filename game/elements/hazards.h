#pragma once
// Hazards and reacting props: an area that destroys bodies of one tag with a burst, the bomb
// that goes off when a contact check or a designer event says so, the animated stick man, and
// a path that vanishes under a stroke.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/stick_figure.h"

namespace game {

// The stick man's animations; the enumerator's name is the animation played.
enum class Anim {
  antrom_canhsat,
  antrom_stick,
  antrom_stick_1,
  antrom_stick_sau,
  dabong,
  dabong_sau,
  dance_01,
  dance_01_sau,
  dance_02,
  dienthoai_ngu,
  dienthoai_ngu_sau,
  dienthoai_xem,
  dienthoai_xem_sau,
  dungan_khongngu,
  dungan_khongngu_sau,
  naman_khongngu,
  naman_khongngu_sau,
  ngoian_khongngu,
  ngoian_khongngu_sau,
  rungchan,
  rungchan_sau,
  tennis,
  tennis_sau,
  soiguong_chinhdien,
  soiguong_chinhdien_sau,
  tapta,
  tapta_sau,
};
std::string AnimName(Anim anim);

class DangerArea : public engine::Component {
  ENGINE_COMPONENT(DangerArea)
 public:
  engine::Ref<engine::ParticleSystem> destroyParticle;
  std::string tagDestroy;

  static void Describe(engine::TypeBuilder<DangerArea>& type) {
    type.Field("destroyParticle", &DangerArea::destroyParticle)
        .Field("tagDestroy", &DangerArea::tagDestroy);
  }

  // A body of the chosen tag leaves play, with the burst at its point nearest the area.
  void OnTriggerEnter(engine::Collider& other) override;
};

class StickManController : public engine::Component {
  ENGINE_COMPONENT(StickManController)
 public:
  engine::Ref<engine::StickFigure> ske;
  Anim startAnim = Anim::antrom_canhsat;
  Anim endAnim = Anim::antrom_canhsat;
  bool preLoop = true;

  static void Describe(engine::TypeBuilder<StickManController>& type);

  void OnStart() override;
  // The end reaction: the angry sound and the end animation, once.
  void EndGame();
};

class DestroyPath : public engine::Component {
  ENGINE_COMPONENT(DestroyPath)
 public:
  // Kept for designers; no operation reads them.
  bool isPermanent = false;
  std::vector<engine::Vec2> newVerticies;
  int destroyCounter = 0;
  bool canDestroy = false;
  engine::Vec2 centerOfMass;
  engine::Ref<engine::GameObject> managerScript;
  bool dynamicMass = false;
  float massScale = 0;

  static void Describe(engine::TypeBuilder<DestroyPath>& type);

  // A stroke overlapping the path makes it vanish.
  void OnTriggerEnter(engine::Collider& other) override;
  // The first contact only: a tagged body moves the path to the "DrawOnGround" layer.
  void OnContactBegin(const engine::Contact& contact) override;

 private:
  bool isTouchGround = false;
};

class BombController : public engine::Component {
  ENGINE_COMPONENT(BombController)
 public:
  engine::Ref<engine::GameObject> EffectExplode;  // NOLINT: designer name
  engine::Ref<engine::GameObject> ropeBurn;
  engine::Ref<engine::Rigidbody> rigid;
  // The blast: dynamic bodies within `blastRadius` (world units; 0: none) gain up to
  // `blastSpeed` (units/s, at the centre, falling to 0 at the edge) away from a point
  // `blastLift` units below the bomb, so what it throws goes up as well as out.
  float blastRadius = 0;
  float blastSpeed = 8;
  float blastLift = 0.5f;

  static void Describe(engine::TypeBuilder<BombController>& type);

  // Sound, no more physical contacts, sprite hidden, stopped and held in place, the explosion
  // shown and the fuse hidden. A second call repeats the same settings and the sound; the
  // blast pushes once.
  void OnExplode();
  // The blast goes off at the next physics step, so a body the same hit set loose (a prop
  // knocked over by the same contact) is thrown too.
  void OnFixedUpdate() override;

 private:
  void PushNearbyBodies();
  bool blastPending_ = false;
  bool blasted_ = false;
};

}  // namespace game

ENGINE_ENUM_NAMES(game::Anim, "antrom_canhsat", "antrom_stick", "antrom_stick_1",
                  "antrom_stick_sau", "dabong", "dabong_sau", "dance_01", "dance_01_sau",
                  "dance_02", "dienthoai_ngu", "dienthoai_ngu_sau", "dienthoai_xem",
                  "dienthoai_xem_sau", "dungan_khongngu", "dungan_khongngu_sau", "naman_khongngu",
                  "naman_khongngu_sau", "ngoian_khongngu", "ngoian_khongngu_sau", "rungchan",
                  "rungchan_sau", "tennis", "tennis_sau", "soiguong_chinhdien",
                  "soiguong_chinhdien_sau", "tapta", "tapta_sau");
