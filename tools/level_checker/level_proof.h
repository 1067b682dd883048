#pragma once
// The checks of one level on its own: its recorded solution wins (with the same report whether
// or not its frames are drawn), and no input or a single stray tap does not.

#include <string>
#include <vector>

#include "tools/level_checker/level_runs.h"

namespace level_checker {

struct ProofOptions {
  // The single taps at the fixed spots; without them only the solution and no input are tried.
  bool taps = true;
  // Replays the solution a second time with every frame drawn; the reports must match.
  bool compareDrawn = false;
};

struct LevelProof {
  bool passed = false;
  // The level loaded and its solution ran; `solution` is that run's report.
  bool played = false;
  bool solutionWins = false;
  game::SessionResult solution;
  // What was seen, e.g. "win, 3 stars, 411 frames; no input: lose, 363 frames; ...".
  std::string line;
  // Why the level failed, one reason each.
  std::vector<std::string> faults;
};

// Replays the recorded solution only (the checker's window mode).
LevelProof ReplaySolution(const LevelRunner& runner, const engine::Resources& resources,
                          LevelId id);
LevelProof ProveLevel(const LevelRunner& runner, const engine::Resources& resources, LevelId id,
                      const ProofOptions& options);

}  // namespace level_checker
