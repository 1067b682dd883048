#include "game/level/drawing_manager.h"

#include "engine/core/camera.h"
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
    if (drawing) EndDrawing();
    return;
  }
  const engine::Input& input = world().input();
  if (overlapHandling == overlapHandlingChoices::Cut_After_Collision) {
    hit = PointTest(PointerPosition().xy());
  }
  const engine::Camera* camera = engine::Camera::Main(world());
  mouseRay = camera ? PointTest(camera->ScreenToWorld(input.mousePosition())) : nullptr;

  if (input.GetMouseButton() && (lenghLimit == 0 || lineLength < lenghLimit)) {
    if (!drawing) InitStartPoint();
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
  if (hit) mouseHit = true;
  DrawVisibleLine();
}

engine::Color DrawingManager::PenColor() const {
  return EquippedInk().value_or(colorStart);
}

void DrawingManager::ReleaseBody(engine::Rigidbody& body) {
  body.SetBodyType(engine::RigidbodyType::Dynamic);
}

}  // namespace game
