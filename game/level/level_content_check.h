#pragma once
// What a level resource must hold before it is played, checked once when it loads: a template
// to copy, ink or clock seconds to play with, and timed checks that really count down. A fault
// names where it is in the file (a JSON pointer) and what is wrong with the value found.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/shared/game_types.h"

namespace game {

struct LevelContentFault {
  std::string pointer;  // into the level file, e.g. "/components/0/numberOfInk"
  std::string what;
  bool refuses = true;  // the level cannot be played; otherwise it plays and the fault is logged
};

// The faults of a level's loaded tree whose root carries the level map of `mode`, in file order.
std::vector<LevelContentFault> CheckLevelContent(const engine::GameObject& root, GameMode mode);

}  // namespace game
