/*
 * Implements a designer-callable lookup whose result is discarded; an object without a parent is
 * tolerated.
 */
#include "game/elements/level_data.h"

#include "engine/core/game_object.h"

namespace game {

void ObjectM2::CallCheck() {
  engine::GameObject* parent = gameObject().parent();
  if (parent) (void)parent->GetComponent<ObjectManagerM2>();
}

}  // namespace game
