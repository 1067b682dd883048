// Write throughput of the key-value store: each write its own commit, against one batch.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"

namespace {

constexpr int kWrites = 10000;

void BM_StoreWrites(benchmark::State& state) {
  const bool batched = state.range(0) != 0;
  // mkdtemp writes the chosen name over the X's in place, so the path must be a writable string;
  // afterwards it holds the real folder.
  std::string folder = (std::filesystem::temp_directory_path() / "inkfall-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    // The inner block destroys the store handle before the folder is removed below.
    auto store = engine::store::KeyValueStore::Open(std::filesystem::path(folder) / "bench.db");
    std::vector<std::string> keys;
    keys.reserve(kWrites);
    // Keys are built ahead of the loop, so making the strings is not timed.
    for (int i = 0; i < kWrites; ++i) keys.push_back("level/" + std::to_string(i) + "/best");
    // Both modes run this same function, so they differ only in the batch around it.
    const auto writeAll = [&] {
      for (int i = 0; i < kWrites; ++i) store->SetInt(keys[i], i);
    };
    for (auto _ : state) {
      if (batched) {
        store->Batch(writeAll);
      } else {
        writeAll();
      }
      state.PauseTiming();
      store->DeleteAll();  // every round inserts, rather than overwriting the last round's keys
      state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreWrites)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
