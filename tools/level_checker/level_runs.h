#pragma once
// Plays shipped levels for the level tools (the checker, the contact sheets): which levels ship,
// where their solutions and design notes are, and one run of a level with a given track, each
// in a fresh store.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/host.h"
#include "engine/core/resources.h"
#include "game/app/game_session.h"
#include "game/shared/game_types.h"

namespace level_checker {

struct LevelId {
  game::GameMode mode = game::GameMode::HitBadMan;
  int level = 1;
  // "<Mode>/Level <n>"
  std::string Name() const;
};

// How many levels each mode ships, as the game counts them. Throws LoadError.
std::vector<int> ShippedLevels(const engine::Resources& resources);
std::filesystem::path SolutionOf(const engine::Resources& resources, LevelId id);
// The level map's one-line idea; empty when it has none. Throws LoadError.
std::string DesignOf(engine::Resources& resources, LevelId id);

// A level left alone, tapped once or given another level's solution has this long to show it
// does not win: longer than any shipped solution takes.
inline constexpr std::uint64_t kStrayInputFrames = 15 * 60;

// Runs levels in a scratch folder of its own, removed with it: each run's store and what is
// written beside it (analytics), and the tap tracks.
class LevelRunner {
 public:
  LevelRunner(engine::HostOptions host, bool watch);
  ~LevelRunner();
  LevelRunner(const LevelRunner&) = delete;
  LevelRunner& operator=(const LevelRunner&) = delete;

  struct Extras {
    // Draws every frame, as a window does, instead of none.
    bool drawEveryFrame = false;
    // A PNG of the last frame run, or empty.
    std::string screenshot;
  };
  // Plays the level with `track` (empty: no input) until its first ending, or for `frames`
  // when not 0; false with `result.error` set when the run could not happen.
  bool Play(LevelId id, const std::string& track, std::uint64_t frames, game::SessionResult& result,
            const Extras& extras) const;
  bool Play(LevelId id, const std::string& track, std::uint64_t frames,
            game::SessionResult& result) const {
    return Play(id, track, frames, result, {});
  }
  // A track, made at 540 x 960, that taps once at (x, y) in pixels (origin bottom-left) as the
  // solutions' first strokes would, once the level is in play.
  std::string TapTrack(int x, int y) const;

 private:
  engine::HostOptions host_;
  bool watch_;
  std::filesystem::path folder_;
};

}  // namespace level_checker
