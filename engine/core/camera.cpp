/*
 * Converts between frame pixels and world points, and finds the world's main camera through a
 * search result cached in the world. A Camera builds a fresh CameraView from its object's position
 * and the current screen on each request, so moves and resizes need no notification.
 */
#include "engine/core/camera.h"

#include "engine/core/world.h"

namespace engine {

// Pixels become -1..1 across the frame, then scale by the half extents. With size 5, centre (0, 0)
// and an 800x400 frame, halfWidth is 10 and pixel (600, 100) maps to (5, -2.5). The frame height
// must not be zero.
Vec2 CameraView::ScreenToWorld(Vec2 screenPixels) const {
  const float halfWidth = orthographicSize * frameSize.x / frameSize.y;
  return {centre.x + (screenPixels.x / frameSize.x * 2 - 1) * halfWidth,
          centre.y + (screenPixels.y / frameSize.y * 2 - 1) * orthographicSize};
}

Vec2 CameraView::WorldToScreen(Vec2 point) const {
  const float halfWidth = orthographicSize * frameSize.x / frameSize.y;
  return {((point.x - centre.x) / halfWidth + 1) * 0.5f * frameSize.x,
          ((point.y - centre.y) / orthographicSize + 1) * 0.5f * frameSize.y};
}

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth);
}

Camera* Camera::Main(const World& world) {
  // Asked several times a frame; the answer only changes with the tree.
  World::CachedSearch& search = world.mainCameraSearch();
  if (search.revision == world.structureRevision()) return static_cast<Camera*>(search.found);
  // A search without a match is cached as null too, so it isn't repeated until the revision
  // changes.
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

CameraView Camera::view() const {
  const Screen& screen = world().screen();
  return {gameObject().position().xy(),
          orthographicSize,
          {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
}

}  // namespace engine
