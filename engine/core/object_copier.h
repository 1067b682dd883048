#pragma once
// Deep copy of an object tree with references remapped into the copy.

#include <memory>

#include "engine/core/game_object.h"

namespace engine {

// Copies `original` and its whole subtree (inactive parts included) with every component's
// designer fields. A reference to an object or component inside the copied subtree points to
// its copy; any other reference is kept. The copy belongs to no world yet.
std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original);

}  // namespace engine
