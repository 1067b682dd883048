// Engine core: instantiating prefabs, copying with reference remapping, running routines.
#include <benchmark/benchmark.h>

#include "engine/core/object_copier.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace {

// A component that mixes plain values, an owned list and two kinds of reference, one to an object
// and one to another part, so a copy has both data to duplicate and links to remap.
class BenchPart : public engine::Component {
  ENGINE_COMPONENT(BenchPart)
 public:
  float weight = 1;
  engine::Vec2 offset;
  engine::Ref<engine::GameObject> partner;
  engine::Ref<BenchPart> next;
  std::vector<int> data{1, 2, 3};
  static void Describe(engine::TypeBuilder<BenchPart>& type) {
    type.Field("weight", &BenchPart::weight)
        .Field("offset", &BenchPart::offset)
        .Field("partner", &BenchPart::partner)
        .Field("next", &BenchPart::next)
        .Field("data", &BenchPart::data);
  }
};

// A 500-object prefab: 50 groups of 10, each part pointing at a sibling and a part elsewhere.
std::unique_ptr<engine::GameObject> MakePrefab() {
  auto root = std::make_unique<engine::GameObject>("prefab");
  std::vector<BenchPart*> parts;
  for (int group = 0; group < 50; ++group) {
    auto& holder = root->AddChild(std::make_unique<engine::GameObject>("group"));
    for (int i = 0; i < 9; ++i) {
      auto& child = holder.AddChild(std::make_unique<engine::GameObject>("part"));
      parts.push_back(&child.AddComponent<BenchPart>());
    }
  }
  // The links wait until all 450 parts exist, because the indexes wrap round the list: part 449
  // gets part 0's object as partner and part 6 as next.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->partner.Reset(&parts[(i + 1) % parts.size()]->gameObject());
    parts[i]->next.Reset(parts[(i + 7) % parts.size()]);
  }
  return root;
}

void BM_Instantiate(benchmark::State& state) {
  auto prefab = MakePrefab();
  engine::World world;
  for (auto _ : state) {
    engine::GameObject& copy = world.Instantiate(*prefab);
    // Each copy is destroyed within the timed loop, so the world does not grow from one iteration
    // to the next and the time covers the copy's whole life.
    world.DestroyImmediate(copy);
    world.RunFrame(0);  // frees what was destroyed
  }
  // 50 groups and 450 parts make the 500; the root is not counted.
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

void BM_CloneRemap(benchmark::State& state) {
  auto prefab = MakePrefab();
  for (auto _ : state) {
    // Copies the tree without a world, so the time leaves out destroying the copy there and
    // running a frame.
    auto copy = engine::CopyObjectTree(*prefab);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_CloneRemap)->Unit(benchmark::kMicrosecond);

class Ticker : public engine::Component {
  ENGINE_COMPONENT(Ticker)
 public:
  long ticks = 0;
  // Counts once per resumption and then suspends until the next frame. It has no end, so the
  // number of live routines stays the same for the whole run.
  engine::Routine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

void BM_Routines(benchmark::State& state) {
  engine::World world;
  auto& owner = world.CreateObject("owners");
  for (int i = 0; i < 100; ++i) {
    auto& ticker = world.CreateObject("ticker", &owner).AddComponent<Ticker>();
    // 100 tickers with 100 routines each give the 10000 items counted per frame below; the
    // routines of one ticker share its count.
    for (int r = 0; r < 100; ++r) ticker.StartRoutine(ticker.Tick());
  }
  for (auto _ : state) world.RunFrame(1 / 60.);
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["routines"] = static_cast<double>(world.routines().size());
}
BENCHMARK(BM_Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
