#pragma once
// Builds object trees from JSON and dumps them back.
//
//   {
//     "name": "Ball", "tag": "Block", "layer": "Default", "active": true,
//     "position": [0, 2], "rotation": 30, "scale": [1, 1],
//     "components": [{"type": "Spinner", "enabled": true, "speed": 45, "target": "Goal"}],
//     "children": [ ... ]
//   }
//
// A scene file is {"objects": [ ... ]}. References are paths of names inside the same file: in
// a single-object file relative to its root ("." is the root), in a scene starting with a root
// object's name. Any fault (unknown key, component type or field, wrong value type, reference
// that does not resolve) throws LoadError naming the file and the JSON pointer, and nothing
// that was built survives.
//
// An object may be a copy of a shared description, a prefab: {"name": "Art", "prefab":
// "prefabs/bad_man_art", "position": [0, 0.1]}. Its keys replace the prefab root's (name, tag,
// layer, active, transform) and its components and children come after the prefab's own. The
// prefab's references resolve inside the prefab's file; the including file may name objects of
// the copy. A prefab that includes itself is refused, and a file's objects count with those of
// its prefabs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"

namespace engine {

// The object description a "prefab" key names, and the file it came from (for errors).
struct PrefabSource {
  Json data;
  std::string file;
};

struct LoadOptions {
  const TypeRegistry* registry = nullptr;  // null: TypeRegistry::Global()
  std::function<void(float)> progress;     // fraction of objects built, 0..1
  // Reads the resource a "prefab" key names (throws LoadError); null: prefabs are refused.
  std::function<PrefabSource(const std::string& resource)> readPrefab;
};

std::unique_ptr<GameObject> LoadObjectTree(const Json& data, const std::string& file,
                                           const LoadOptions& options = {});
std::vector<std::unique_ptr<GameObject>> LoadSceneObjects(const Json& data, const std::string& file,
                                                          const LoadOptions& options = {});
// The tree in the same format, for debugging and tests.
Json DumpObjectTree(const GameObject& root);

}  // namespace engine
