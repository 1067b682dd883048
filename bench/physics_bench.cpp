// Physics: a pour of circles into a cup through the engine and through Box2D alone, timed
// side by side in one run; the ratio is the engine layer's overhead.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>

#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vec2;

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

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void PourRawBox2D() {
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
}

// The same scene as objects with components, run as 1000 frames of one step each.
void PourEngine() {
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
}

// Each iteration pours once through Box2D alone and once through the engine, in turns, so
// both sides see the same machine load; CPU time of this thread.
void BM_PourEngineVsRawBox2D(benchmark::State& state) {
  double raw = 0;
  double layered = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    PourRawBox2D();
    const double middle = ThreadSeconds();
    PourEngine();
    raw += middle - start;
    layered += ThreadSeconds() - middle;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = 1e3 * raw / runs;
  state.counters["engine_ms"] = 1e3 * layered / runs;
  state.counters["vs_raw"] = layered / raw;
}
BENCHMARK(BM_PourEngineVsRawBox2D)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
