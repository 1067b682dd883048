/*
 * Records the tutorial as shown when it starts, not when it is dismissed, so leaving without a
 * touch still counts.
 */
#include "game/elements/tutorial.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_store.h"

namespace game {

void TutController::OnStart() {
  // Without a store the overlay still shows, but nothing is recorded.
  if (!HasGameStore()) return;
  if (GameStore().GetInt(nameTut, 0) != 0) {
    gameObject().SetActive(false);
    return;
  }
  GameStore().SetInt(nameTut, 1);
}

void TutController::OnUpdate() {
  const engine::Input& input = world().input();
  if (input.GetMouseButton() || input.touchCount() > 0) gameObject().SetActive(false);
}

}  // namespace game
