#pragma once
// One run of the game as the command line describes it: store, window or headless host, the
// game scene, optionally a level started through the hub, frames until the end. The executable
// and the level checker both run the game through here.

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/game_options.h"
#include "game/level/game_controller.h"

namespace game {

struct SessionResult {
  LevelResult result = LevelResult::None;
  int stars = 0;
  // Ink modes: ink units left.
  int ink = 0;
  // RirevEz: strokes counted against the level's allowance and seconds left on the clock.
  int shapes = 0;
  float timeLeft = 0;
  int strokes = 0;
  std::uint64_t frames = 0;
  // Frames counted as `frames` counts them, up to and including the one on which the attempt
  // came into play (its start fade over) and the one on which it was won or lost; 0: never.
  std::uint64_t playingFrame = 0;
  std::uint64_t endingFrame = 0;
  double levelTime = 0;
  // Wall time from the process start to the first frame of the home screen.
  double bootMs = 0;
  std::uint64_t bootFrames = 0;
  // Wall-clock seconds the frames took, set-up and loading before them left out.
  double frameSeconds = 0;
  // Where the run ended and what the player has: the screen on top (its object's name), the
  // store's coins, total stars and IQ (as shown), and each level started ("HitBadMan/Level 1"),
  // a level restarted in a row listed once.
  std::string screen;
  int coins = 0;
  int totalStars = 0;
  std::string iq;
  std::vector<std::string> levelsPlayed;
  // Set when the run could not happen; `noDisplay` when only the window was missing.
  std::string error;
  bool noDisplay = false;
};

// Runs the session; false with `result.error` set when it could not start or finish.
bool RunGameSession(GameOptions options, SessionResult& result);
const char* ResultName(LevelResult result);

}  // namespace game
