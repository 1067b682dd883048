// The level, scene and input track targets: every fault must be a LoadError, nothing else.

#include <string_view>

#include "engine/core/input.h"
#include "engine/core/input_track.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "fuzz/fuzz_targets.h"
#include "game/game_components.h"

namespace fuzz {
namespace {

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void RegisterOnce() {
  static const bool registered = [] {
    game::RegisterGameTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace

int LevelLoader(const std::uint8_t* data, std::size_t size) {
  RegisterOnce();
  try {
    // A prefab whose name starts with "self" is the level itself (so one input also tries
    // what a prefab may carry, including itself); any other is a small fixed tree.
    engine::LoadOptions options;
    options.readPrefab = [&](const std::string& resource) {
      const std::string_view text = resource.starts_with("self")
                                        ? Text(data, size)
                                        : R"({"name": "Piece", "children": [{"name": "Part"}]})";
      return engine::PrefabSource{engine::ParseJsonText(text, resource), resource};
    };
    auto tree = engine::LoadObjectTree(engine::ParseJsonText(Text(data, size), "level.json"),
                                       "level.json", options);
    // Built objects reach Box2D here: a few frames of physics prove what the loader let through.
    engine::World world;
    world.AddSystem<engine::PhysicsWorld>(world);
    world.Adopt(std::move(tree));
    for (int frame = 0; frame < 3; ++frame) world.RunFrame(1.0 / 60.0);
  } catch (const engine::LoadError&) {
  }
  return 0;
}

int SceneLoader(const std::uint8_t* data, std::size_t size) {
  RegisterOnce();
  try {
    engine::LoadSceneObjects(engine::ParseJsonText(Text(data, size), "scene.json"), "scene.json");
  } catch (const engine::LoadError&) {
  }
  return 0;
}

int InputTrack(const std::uint8_t* data, std::size_t size) {
  try {
    auto track = engine::InputTrack::FromJson(engine::ParseJsonText(Text(data, size), "track.json"),
                                              "track.json");
    engine::Input input;
    for (std::uint64_t frame = 0; frame < 240; ++frame) track->Poll(frame, input);
  } catch (const engine::LoadError&) {
  }
  return 0;
}

}  // namespace fuzz
