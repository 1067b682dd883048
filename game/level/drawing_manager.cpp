/*
 * Drives a stroke from held input: fixed steps aim the physical pointer at the finger and place
 * the pen, while frame updates start, grow and end the stroke through the shared base. Both hooks
 * first ask whether input reaches play.
 */
#include "game/level/drawing_manager.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"

namespace game {

int DrawingManager::cloneNumber = 0;

void DrawingManager::OnStart() {
  StrokeDrawer::OnStart();
  posCount = 0;
  if (isChangeColor && EffectManager::Instance) {
    EffectManager::Instance->ChangeColorDrawLevel(colorDrawEffect);
  }
}

void DrawingManager::OnFixedUpdate() {
  if (!InputReachesPlay()) return;
  FollowFinger();
  if (drawing) PlacePenAtPointer();
}

engine::Collider* DrawingManager::PointTest(engine::Vec2 point) const {
  const auto mask = static_cast<std::uint32_t>(layerMask);
  for (engine::Collider* c : engine::PhysicsWorld::Of(world()).OverlapPointAll(point, mask)) {
    const engine::GameObject* owner = &c->gameObject();
    if (owner == mousePointer.get() || owner == clone.get()) continue;
    return c;
  }
  return nullptr;
}

void DrawingManager::OnUpdate() {
  if (!InputReachesPlay()) {
    // Losing the input mid-stroke finishes the body here, since the release may come while this
    // method returns early.
    if (drawing) EndDrawing();
    return;
  }
  const engine::Input& input = world().input();
  const bool pressed = input.GetMouseButton() || input.GetMouseButtonDown();
  // The cap is tested before growing: with lenghLimit 5, a lineLength of 4.9 still grows this
  // frame and 5 does not.
  if (pressed && (lenghLimit == 0 || lineLength < lenghLimit)) {
    if (!drawing) InitStartPoint();
    // Tested again because InitStartPoint can refuse the start and leave drawing false.
    if (drawing) Drawing();
  }
  if (input.GetMouseButtonUp()) {
    engine::log::Diagnostic("Enddd!!!");
    EndDrawing();
  }
}

void DrawingManager::Drawing() {
  if (useCombinedClick && !world().input().GetKeyDown(combinedKey)) return;
  if (!canDraw) return;
  DrawVisibleLine();
}

bool DrawingManager::CutsColliderAt(engine::Vec2 at) const {
  return overlapHandling == overlapHandlingChoices::Cut_After_Collision && PointTest(at);
}

void DrawingManager::ReleaseBody(engine::Rigidbody& body) {
  body.SetBodyType(engine::RigidbodyType::Dynamic);
}

}  // namespace game
