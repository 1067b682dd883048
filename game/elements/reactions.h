#pragma once
// Props that show what a hit did: the bad man knocked over, the box's lid swinging open. Level
// events call them at the moment of the hit (a contact check's onWin, next to the map's Finish).

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "engine/physics/rigidbody.h"

namespace game {

class KnockOver : public engine::Component {
  ENGINE_COMPONENT(KnockOver)
 public:
  // The prop's own body: static while it stands, dynamic once hit.
  engine::Ref<engine::Rigidbody> rigid;
  // The animator of the prop's art (a child, so its clips never move the body), and the trigger
  // that plays its hit; no animator: the art stays as it is.
  engine::Ref<engine::Animator> art;
  std::string hitTrigger = "Hit";
  // Velocity (units/s) and spin (degrees/s, counter-clockwise) the hit gives the prop.
  engine::Vec2 push{-1.2f, 3.5f};
  float spin = 300;

  static void Describe(engine::TypeBuilder<KnockOver>& type);

  // The prop falls: its hit animation, the angry sound, and it is set loose. Once; later hits (the
  // fallen prop keeps touching things) do nothing.
  void Fall();
  bool fallen() const { return fallen_; }

 private:
  bool fallen_ = false;
};

class BoxLid : public engine::Component {
  ENGINE_COMPONENT(BoxLid)
 public:
  // The lid's hinge: the lid turns about this object's position.
  engine::Ref<engine::GameObject> hinge;
  // How far it opens (degrees, counter-clockwise) and in how many seconds of game time.
  float openAngle = 110;
  float openSeconds = 0.4f;

  static void Describe(engine::TypeBuilder<BoxLid>& type);

  // Swings the lid open, once.
  void Open();
  bool opened() const { return opened_; }

 private:
  engine::Routine DoOpen();
  bool opened_ = false;
};

}  // namespace game
