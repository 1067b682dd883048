/*
 * Defines the one shared drawing flag and looks up both references at start.
 */
#include "game/elements/freeze_moving.h"

#include "engine/core/world.h"

namespace game {

bool FreezeMoving::freeze = false;

void FreezeMoving::OnStart() {
  rigiThis_ = gameObject().GetComponent<engine::Rigidbody>();
  drawingManager_ = world().Find("DrawingManager");
}

}  // namespace game
