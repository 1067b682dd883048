// Physics: rebuilding a growing stroke outline, and a pour of circles into a cup through the
// engine and through Box2D alone (the ratio is the engine layer's overhead).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>

#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using engine::Outline;
using engine::Vec2;

Outline StrokeOutline(const Outline& path, float width) {
  Outline outline;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const float a = std::atan2(path[i].y - path[i + 1].y, path[i].x - path[i + 1].x) + 1.5707963f;
    const Vec2 side{std::cos(a) * width / 2, std::sin(a) * width / 2};
    outline.push_back(path[i] + side);
    outline.insert(outline.begin(), path[i] - side);
  }
  return outline;
}

// A stroke drawn point by point; the whole outline is replaced on every point and a frame runs
// between points, as drawing does.
void BM_StrokeOutlineGrow(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::World world;
    world.AddSystem<engine::PhysicsWorld>(world);
    engine::GameObject& stroke = world.CreateObject("Stroke");
    stroke.AddComponent<engine::Rigidbody>().SetBodyType(engine::RigidbodyType::Kinematic);
    auto& polygon = stroke.AddComponent<engine::PolygonCollider>();
    Outline path{{0, 0}};
    state.ResumeTiming();
    for (int i = 1; i < points; ++i) {
      // A spiral-ish scribble that keeps turning, so the outline has real concavities.
      const float t = 0.1f * i;
      path.push_back({t * std::cos(t * 0.7f) * 0.3f, t * std::sin(t * 0.7f) * 0.3f});
      polygon.SetPoints(StrokeOutline(path, 0.15f));
      world.RunFrame(0.02);
    }
    benchmark::DoNotOptimize(polygon.shapeCount());
  }
  state.counters["per_point"] = benchmark::Counter(
      points - 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrokeOutlineGrow)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

constexpr int kCircles = 300;
constexpr int kSteps = 1000;
constexpr float kRadius = 0.1f;

struct Wall {
  Vec2 centre;
  Vec2 half;
};
constexpr Wall kCup[] = {{{0, 0}, {2, 0.1f}}, {{-2, 2}, {0.1f, 2}}, {{2, 2}, {0.1f, 2}}};

Vec2 DropPosition(int i) {
  return {-1.5f + 0.22f * static_cast<float>(i % 14), 1 + 0.22f * static_cast<float>(i / 14)};
}

double rawSeconds = 0;  // mean of the last raw run, for the ratio

void BM_PourRawBox2D(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b2World world({0, -9.81f});
    for (const Wall& wall : kCup) {
      b2BodyDef def;
      def.position = {wall.centre.x, wall.centre.y};
      b2PolygonShape box;
      box.SetAsBox(wall.half.x, wall.half.y);
      world.CreateBody(&def)->CreateFixture(&box, 0);
    }
    for (int i = 0; i < kCircles; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      const Vec2 p = DropPosition(i);
      def.position = {p.x, p.y};
      b2CircleShape circle;
      circle.m_radius = kRadius;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1;
      fixture.friction = 0.4f;
      world.CreateBody(&def)->CreateFixture(&fixture);
    }
    for (int s = 0; s < kSteps; ++s) world.Step(0.02f, 8, 3);
    benchmark::DoNotOptimize(world.GetBodyList()->GetPosition());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  rawSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PourRawBox2D)->Unit(benchmark::kMillisecond);

// The same scene as objects with components, run as 1000 frames of one step each.
void BM_PourEngine(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::World world;
    world.AddSystem<engine::PhysicsWorld>(world);
    for (const Wall& wall : kCup) {
      engine::GameObject& object = world.CreateObject("Cup");
      object.SetPosition(engine::Vec3(wall.centre));
      object.AddComponent<engine::BoxCollider>().SetSize(wall.half * 2);
    }
    for (int i = 0; i < kCircles; ++i) {
      engine::GameObject& drop = world.CreateObject("Drop");
      drop.SetPosition(engine::Vec3(DropPosition(i)));
      drop.AddComponent<engine::Rigidbody>().SetUseAutoMass(true);
      drop.AddComponent<engine::CircleCollider>().SetRadius(kRadius);
    }
    engine::HeadlessDriver(world, 0.02).RunFrames(kSteps);
    benchmark::DoNotOptimize(world.roots().back()->position());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (rawSeconds > 0) {
    state.counters["vs_raw"] = total / static_cast<double>(state.iterations()) / rawSeconds;
  }
}
BENCHMARK(BM_PourEngine)->Unit(benchmark::kMillisecond);

}  // namespace
