#pragma once
// Hazards: the bomb that goes off when a contact check or a designer event says so.

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace engine {
class Rigidbody;
}

namespace game {

class BombController : public engine::Component {
  ENGINE_COMPONENT(BombController)
 public:
  engine::Ref<engine::GameObject> EffectExplode;  // NOLINT: designer name
  engine::Ref<engine::GameObject> ropeBurn;
  engine::Ref<engine::Rigidbody> rigid;

  static void Describe(engine::TypeBuilder<BombController>& type);

  // Sound, no more physical contacts, sprite hidden, stopped and held in place, the explosion
  // shown and the fuse hidden. A second call repeats the same settings and the sound.
  void OnExplode();
};

}  // namespace game
