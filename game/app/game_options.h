#pragma once
// The game's command line.

#include <chrono>
#include <optional>
#include <string>

#include "engine/app/host.h"
#include "game/shared/game_types.h"

namespace game {

struct GameOptions {
  engine::HostOptions host;
  std::optional<GameMode> mode;
  int level = 1;
  std::string saveFile;  // empty: the default store
  bool report = false;
  // End a windowed run too at the level's first ending, two seconds after it (replays to watch).
  bool endWithLevel = false;
  bool diagnostics = false;
  // The reward platform's endpoint (--platform, else $INKFALL_PLATFORM); empty: the settings'
  // production endpoint in a window, no platform in a headless run.
  std::string platform;
  // When the process started: boot_ms counts from here.
  std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
};

// Parses the command line. Returns the exit status to stop with (0 for --help, 2 for a bad
// option, with the message already printed), or nullopt to run.
std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& options);

}  // namespace game
