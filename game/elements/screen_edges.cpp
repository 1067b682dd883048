#include "game/elements/screen_edges.h"

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/elements/contact_checks.h"

namespace game {

namespace {

struct FitRow {
  float ratio;  // the row applies above this aspect less the tolerance
  float tableSize;
  float match;
  const char* label;
  float logRatio;  // the 9:20 row reports its distance from 9:19.5
};

constexpr float kTolerance = 0.01f;
constexpr FitRow kRows[] = {
    {0.5625f, 5, 1, ": 9/16: ", 0.5625f},
    {0.5f, 5.6f, 0, ": 9/18: ", 0.5f},
    {0.47368422f, 5.95f, 0, ": 9/19: ", 0.47368422f},
    {0.46153846f, 6, 0, ": 9/19.5: ", 0.46153846f},
    {0.45f, 6.25f, 0, ": 9/19.5: ", 0.46153846f},
};
constexpr FitRow kOtherSize{0, 5, 1, ": size other", 0};

// The table's sizes are for a view 5 units high (half) at 9:16. The levels here are drawn at
// 100 reference pixels a unit on the 1080 x 1920 canvas, 9.6 units (half) at 9:16, so every
// size of the table scales by the same factor and keeps the table's proportions.
constexpr float kLevelUnitsPerTableUnit = 9.6f / 5;

const FitRow& RowFor(float aspect) {
  for (const FitRow& row : kRows) {
    if (aspect > row.ratio - kTolerance) return row;
  }
  return kOtherSize;
}

// The canvases the screens are drawn on: every canvas at the top of the scene (the screens' and
// the overlay above them), fitted alike so they keep lining up.
std::vector<engine::Canvas*> ScreenCanvases(const engine::World& world) {
  std::vector<engine::Canvas*> canvases;
  for (const auto& root : world.roots()) {
    if (auto* canvas = root->GetComponent<engine::Canvas>()) canvases.push_back(canvas);
  }
  return canvases;
}

}  // namespace

ScreenFit FitForAspect(float aspect) {
  const FitRow& row = RowFor(aspect);
  return {row.tableSize * kLevelUnitsPerTableUnit, row.match};
}

engine::Vec2 TrackPointOnScreen(const engine::World& world, engine::Vec2 point,
                                engine::Vec2 madeAt) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) {
    return {point.x * world.screen().width / madeAt.x, point.y * world.screen().height / madeAt.y};
  }
  const engine::CameraView recorded{camera->gameObject().position().xy(),
                                    FitForAspect(madeAt.x / madeAt.y).orthographicSize, madeAt};
  return camera->WorldToScreen(recorded.ScreenToWorld(point));
}

void ColliderWithScreenSize::MultiScreen() {
  engine::Camera* camera = camer ? camer.get() : engine::Camera::Main(world());
  const float aspect = camera ? camera->aspect() : world().screen().aspect();
  const FitRow& row = RowFor(aspect);
  if (&row == &kOtherSize) {
    engine::log::Diagnostic("{}{}", aspect, row.label);
  } else {
    engine::log::Diagnostic("{}{}{}", aspect, row.label, aspect - row.logRatio);
  }
  const ScreenFit fit = FitForAspect(aspect);
  if (camera) camera->orthographicSize = fit.orthographicSize;
  if (screenCanvas) {
    screenCanvas->matchWidthOrHeight = fit.matchWidthOrHeight;
  } else {
    for (engine::Canvas* canvas : ScreenCanvases(world())) {
      canvas->matchWidthOrHeight = fit.matchWidthOrHeight;
    }
  }
}

void ColliderWithScreenSize::OnStart() {
  struct Edge {
    const char* name;
    engine::Ref<engine::GameObject>* slot;
  };
  for (const Edge& edge :
       {Edge{"TopCollider", &topCollider}, Edge{"BottomCollider", &bottomCollider},
        Edge{"RightCollider", &rightCollider}, Edge{"LeftCollider", &leftCollider}}) {
    engine::GameObject& object = world().CreateObject(edge.name, &gameObject());
    object.SetTag(elements::kDangerZoneTag);
    object.SetLayer(std::string_view("DangerZone"));
    edge.slot->Reset(&object);
  }

  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera) {
    cameraPos = camera->gameObject().position();
    const engine::Screen& screen = world().screen();
    const engine::Vec2 origin = camera->ScreenToWorld({0, 0});
    screenSize.x =
        engine::Distance(origin, camera->ScreenToWorld({static_cast<float>(screen.width), 0})) / 2;
    screenSize.y =
        engine::Distance(origin, camera->ScreenToWorld({0, static_cast<float>(screen.height)})) / 2;
  }

  const engine::Vec3 side{colDepth, 2 * screenSize.y, colDepth};
  const engine::Vec3 band{4 * screenSize.x, colDepth, colDepth};
  auto place = [&](engine::GameObject& object, engine::Vec3 scale, engine::Vec2 at) {
    object.SetLocalScale(scale);
    object.SetPosition({at.x, at.y, zPosition});
    object.AddComponent<engine::BoxCollider>().SetTrigger(true);
  };
  place(*rightCollider, side, {cameraPos.x + screenSize.x + side.x / 2, cameraPos.y});
  place(*leftCollider, side, {cameraPos.x - screenSize.x - side.x / 2, cameraPos.y});
  place(*topCollider, band, {cameraPos.x, cameraPos.y + screenSize.y + band.y / 2});
  place(*bottomCollider, band, {cameraPos.x, cameraPos.y - screenSize.y - band.y / 2});
}

}  // namespace game
