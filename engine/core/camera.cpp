#include "engine/core/camera.h"

#include "engine/core/world.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth);
}

Camera* Camera::Main(const World& world) {
  // Asked several times a frame; the answer only changes with the tree.
  World::CachedSearch& search = world.mainCameraSearch();
  if (search.revision == world.structureRevision()) return static_cast<Camera*>(search.found);
  search.found = nullptr;
  for (Camera* camera : world.FindComponents<Camera>()) {
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) {
      search.found = camera;
      break;
    }
  }
  search.revision = world.structureRevision();
  return static_cast<Camera*>(search.found);
}

float Camera::aspect() const {
  return world().screen().aspect();
}

Vec2 Camera::ScreenToWorld(Vec2 screenPixels) const {
  const Screen& screen = world().screen();
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * screen.aspect();
  const Vec2 centre = gameObject().position().xy();
  return {centre.x + (screenPixels.x / screen.width * 2 - 1) * halfWidth,
          centre.y + (screenPixels.y / screen.height * 2 - 1) * halfHeight};
}

Vec2 Camera::WorldToScreen(Vec2 point) const {
  const Screen& screen = world().screen();
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * screen.aspect();
  const Vec2 centre = gameObject().position().xy();
  return {((point.x - centre.x) / halfWidth + 1) * 0.5f * screen.width,
          ((point.y - centre.y) / halfHeight + 1) * 0.5f * screen.height};
}

}  // namespace engine
