// Audio: synthesising the game's sound set (the build step), decoding the theme (start-up), and
// the per-frame cost of the service with many overlapping effects.
#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/world.h"
#include "tools/sound_generator/sound_generator.h"

namespace {

void BM_GenerateGameSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(soundgen::GenerateGameSounds());
}
BENCHMARK(BM_GenerateGameSounds)->Unit(benchmark::kMillisecond);

void BM_DecodeThemeWav(benchmark::State& state) {
  const auto bytes = engine::EncodeWav(*soundgen::GenerateSound(game::SFX::theme));
  for (auto _ : state) benchmark::DoNotOptimize(engine::DecodeWav(bytes, "theme"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeThemeWav)->Unit(benchmark::kMillisecond);

// 64 effects started a frame, each living a second, with the music running.
void BM_AudioFrameWithManyEffects(benchmark::State& state) {
  engine::World world;
  auto& audio = world.AddSystem<engine::Audio>(world, nullptr);
  audio.AddClip(soundgen::GenerateSound(game::SFX::clickSFX));
  audio.AddClip(soundgen::GenerateSound(game::SFX::firework));
  audio.AddClip(soundgen::GenerateSound(game::SFX::theme));
  audio.PlayMusic("theme", 0.2f, true);
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) audio.PlayOneShot(i % 2 ? "clickSFX" : "firework", 0.4f);
    world.RunFrame(1.0 / 60.0);
    // The recorder would grow without bound; a fresh one per frame keeps memory flat.
    static_cast<engine::SilentAudioBackend&>(audio.backend()).Clear();
  }
}
BENCHMARK(BM_AudioFrameWithManyEffects);

}  // namespace
