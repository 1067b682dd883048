#pragma once
// The cross check of a mode: no level's recorded solution wins another level of its mode.

#include <string>
#include <vector>

#include "tools/level_checker/level_proof.h"

namespace level_checker {

enum class CrossCell { NotRun, NoWin, Win, Own };

struct CrossTable {
  game::GameMode mode = game::GameMode::HitBadMan;
  // cells[s - 1][l - 1]: what the solution of level s did on level l (Own on the diagonal).
  std::vector<std::vector<CrossCell>> cells;
  // Stars of each level's own solution; -1 when it does not win.
  std::vector<int> ownStars;
  // Each fault with the level it belongs to: the level another level's solution won.
  struct Fault {
    int level = 0;
    std::string why;
  };
  std::vector<Fault> faults;
};

// Plays every level of the mode with every other level's solution. `proofs[n - 1]` is level n's
// own proof: a level that could not be played, or has no solution, is left out of the runs.
CrossTable CrossCheck(const LevelRunner& runner, const engine::Resources& resources,
                      game::GameMode mode, const std::vector<LevelProof>& proofs);
std::string FormatCrossTable(const CrossTable& table);
// What the cells of the tables mean.
inline constexpr const char* kCrossTableLegend =
    "(n star: the level's own solution and its stars; .: no win; WINS: wins that level too; "
    "-: not played)";

}  // namespace level_checker
