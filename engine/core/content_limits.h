#pragma once
// The bounds every file the game reads (levels, scenes, prefabs, input tracks) must keep. They
// are checked before work grows with them, so a hostile or broken file costs a clear error, not
// the process. Shipped content stays far inside them (largest: 100 KB, 15 levels, 151 objects,
// numbers up to 1,360).

#include <cstddef>

namespace engine::limits {

// Bytes of one JSON file.
inline constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
// Arrays and objects inside one another; an object's child sits three levels below it.
inline constexpr int kMaxNesting = 64;
// Objects built from one file (a scene counts all of its roots, a file the objects of its prefabs).
inline constexpr std::size_t kMaxObjects = 10000;
// Prefabs inside prefabs (a level's prefab that uses a prefab is two deep): keeps the building
// of one file's objects from recursing without end through distinct files.
inline constexpr std::size_t kMaxPrefabDepth = 16;
// Largest magnitude of a number read as a float (positions, sizes, forces, scales...): keeps
// products of two such values finite and every body well inside what Box2D simulates.
inline constexpr double kMaxMagnitude = 100000;

}  // namespace engine::limits
