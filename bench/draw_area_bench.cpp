// Stroke drawing through the game's own DrawArea (its trigger area, pointer and stroke
// template), a frame with its physics step between points as in play.
//
// BM_DrawAreaStroke: the marginal cost of one added point when the stroke already has 50, 200,
// 500 and 1000 points, all from one run, and the ratio of the dearest to the cheapest.
// BM_FinishedStrokeOutline: the one whole cleaning of a finished stroke's outline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/physics/decompose.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/level/draw_area.h"
#include "game/level/game_controller.h"

namespace {

constexpr int kSizes[] = {50, 200, 500, 1000};
constexpr int kMeasured = 10;  // points timed at each size
constexpr float kStep = 0.06f;

// Rows across the area joined by half turns, walked in steps of kStep: a long stroke that
// stays inside the view without crossing itself.
engine::Vec2 Serpentine(int i) {
  constexpr float kRow = 7.f;
  constexpr float kRadius = 0.25f;
  constexpr float kTurn = std::numbers::pi_v<float> * kRadius;
  const float s = kStep * static_cast<float>(i);
  const int lap = static_cast<int>(s / (kRow + kTurn));
  const float along = s - static_cast<float>(lap) * (kRow + kTurn);
  const float direction = lap % 2 == 0 ? 1.f : -1.f;
  const float startX = lap % 2 == 0 ? -3.5f : 3.5f;
  const float y = -6 + 2 * kRadius * static_cast<float>(lap);
  if (along < kRow) return {startX + direction * along, y};
  const float a = (along - kRow) / kRadius;
  return {startX + direction * (kRow + kRadius * std::sin(a)), y + kRadius - kRadius * std::cos(a)};
}

// The finger held where the benchmark puts it: the draw area follows the finger's own path.
struct HeldFinger : engine::InputSource {
  engine::Vec2 screen;
  bool held = false;
  void Poll(std::uint64_t, engine::Input& input) override {
    input.SetPointer(screen);
    input.SetButtonHeld(held);
  }
};

void BM_DrawAreaStroke(benchmark::State& state) {
  engine::World world;
  world.screen().SetSize(1080, 1920);
  world.AddSystem<engine::PhysicsWorld>(world);
  engine::HeadlessDriver driver(world);
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = 9.6f;
  auto source = std::make_unique<HeldFinger>();
  HeldFinger& finger = *source;
  world.input().SetSource(std::move(source));
  // Strokes reach play only during an attempt, with ink enough for the longest one.
  auto& run = world.CreateObject("GameController").AddComponent<game::GameController>();
  run.attempt = game::AttemptState::Playing;
  run.numberOfInk = run.currentInk = 100000;
  engine::GameObject& host = world.CreateObject("Draw Area");
  auto& areaBox = host.AddComponent<engine::BoxCollider>();
  areaBox.SetSize({10.8f, 19.2f});
  areaBox.SetTrigger(true);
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
  area.widthStart = area.widthEnd = 0.18f;
  driver.RunFrames(1);

  double seconds[std::size(kSizes)] = {};
  for (auto _ : state) {
    pointer.SetPosition(engine::Vec3(Serpentine(0)));
    finger.screen = camera.WorldToScreen(Serpentine(0));
    finger.held = true;
    driver.RunFrames(1);
    area.drawing = true;
    area.InitStartPoint();
    double measured = 0;
    int point = 1;
    for (std::size_t k = 0; k < std::size(kSizes); ++k) {
      for (; point < kSizes[k] + kMeasured; ++point) {
        pointer.SetPosition(engine::Vec3(Serpentine(point)));
        finger.screen = camera.WorldToScreen(Serpentine(point));
        const auto start = std::chrono::steady_clock::now();
        driver.RunFrames(1);
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (point >= kSizes[k]) {
          seconds[k] += spent;
          measured += spent;
        }
      }
    }
    // The collider path carries three extra points from the softened first bend.
    if (area.newVerticies.size() < static_cast<std::size_t>(point)) {
      state.SkipWithError(
          ("points were not all added: " + std::to_string(area.newVerticies.size()) + " of " +
           std::to_string(point))
              .c_str());
    }
    area.EndDrawing();
    finger.held = false;
    world.DestroyImmediate(*area.clone);
    driver.RunFrames(1);
    state.SetIterationTime(measured);
  }
  const double runs = static_cast<double>(state.iterations()) * kMeasured;
  for (std::size_t k = 0; k < std::size(kSizes); ++k) {
    state.counters["us_at_" + std::to_string(kSizes[k])] = 1e6 * seconds[k] / runs;
  }
  state.counters["ratio_1000_to_50"] = seconds[3] / seconds[0];
}
BENCHMARK(BM_DrawAreaStroke)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FinishedStrokeOutline(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  std::vector<engine::Vec2> path;
  for (int i = 0; i <= points; ++i) path.push_back(Serpentine(i));
  float angle = 0;
  std::vector<engine::Vec2> outline;
  game::BuildStrokeOutline(path, 0.18f, 0.18f, true, angle, outline);
  engine::DecomposeOptions options;
  options.weld = engine::kShapeWeld;
  for (auto _ : state) benchmark::DoNotOptimize(engine::DecomposeOutline(outline, options));
}
BENCHMARK(BM_FinishedStrokeOutline)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
