// Stroke drawing: a stroke drawn point by point to 300 points through DrawArea, each point
// rebuilding the whole outline and replacing the stroke's polygon collider. A frame (with its
// physics step) runs between points, as in play: Box2D settles the replaced pieces in its step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/level/draw_area.h"

namespace {

constexpr int kPoints = 300;

void BM_DrawAreaStroke(benchmark::State& state) {
  engine::World world;
  world.screen().SetSize(1000, 1000);
  world.AddSystem<engine::PhysicsWorld>(world);
  engine::HeadlessDriver driver(world);
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  engine::GameObject& host = world.CreateObject("DrawArea");
  engine::GameObject& pointer = world.CreateObject("Pointer", &host);
  pointer.AddComponent<engine::CircleCollider>().SetTrigger(true);
  engine::GameObject& clones = world.CreateObject("Clones");
  engine::GameObject& path = world.CreateObject("Path");
  path.AddComponent<engine::LineRenderer>();
  path.AddComponent<engine::Rigidbody>();
  path.AddComponent<engine::PolygonCollider>();
  path.AddComponent<engine::EdgeCollider>();
  path.SetActive(false);
  auto& area = host.AddComponent<game::DrawArea>();
  area.path = &path;
  area.listClones = &clones;
  area.verticesDistance = 0.05f;
  driver.RunFrames(1);

  for (auto _ : state) {
    pointer.SetPosition({-4, 0, 0});
    area.drawing = true;
    area.InitStartPoint();
    // A gentle wave across the view, one point past verticesDistance each frame; the area's
    // per-frame step adds it.
    for (int i = 1; i < kPoints; ++i) {
      const float x = -4 + 0.06f * static_cast<float>(i);
      pointer.SetPosition({x, std::sin(x * 2) * 2, 0});
      driver.RunFrames(1);
    }
    if (area.newVerticies.size() < kPoints) state.SkipWithError("points were not all added");
    area.EndDrawing();
    state.PauseTiming();
    world.DestroyImmediate(*area.clone);
    driver.RunFrames(1);
    state.ResumeTiming();
  }
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (kPoints - 1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawAreaStroke)->Unit(benchmark::kMillisecond);

}  // namespace
