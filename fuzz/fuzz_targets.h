#pragma once
// The fuzz targets: each takes one input and must return 0 for anything, never crash, hang or
// grow without bound. libFuzzer drives them from scripts/fuzz; the test build replays every file
// of their corpora (fuzz/corpus/<name>/, seeds and every crash found) under the sanitizers.

#include <cstddef>
#include <cstdint>

namespace fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// A level or prefab file: parsed, built, then stepped in a world with physics.
int LevelLoader(const std::uint8_t* data, std::size_t size);
// A scene file ({"objects": [...]}) parsed and built.
int SceneLoader(const std::uint8_t* data, std::size_t size);
// An input track parsed and played into an input state.
int InputTrack(const std::uint8_t* data, std::size_t size);
// A stored value of any kind and bytes read back through every getter.
int StoreValues(const std::uint8_t* data, std::size_t size);
// A reward platform answer (its status header and body), resolved, logged and read as records.
int PlatformAnswer(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
  const char* name;  // also the corpus folder
  Target run;
};
inline constexpr NamedTarget kTargets[] = {
    {"level_loader", LevelLoader}, {"scene_loader", SceneLoader},       {"input_track", InputTrack},
    {"store_values", StoreValues}, {"platform_answer", PlatformAnswer},
};

}  // namespace fuzz
