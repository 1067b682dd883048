// inkfall: the game. A window where a display exists; headless runs for tests, replays and
// tools. See `inkfall --help` and the README.

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "game/app/game_options.h"
#include "game/app/game_session.h"
#include "game/game_components.h"

namespace {

// The same value as the parser's status for a bad option, so a caller can tell the two apart only
// by the message on stderr.
constexpr int kFailed = 2;

// Writes the whole report as a single line on stdout, since dump() without an indent adds no line
// breaks. The error messages in Run and main go to stderr, which keeps them out of the JSON.
void PrintReport(const game::GameOptions& options, const game::SessionResult& result) {
  if (!options.mode) {
    const nlohmann::json report{{"screen", result.screen},
                                {"coins", result.coins},
                                {"stars", result.totalStars},
                                {"iq", result.iq},
                                {"levelsPlayed", result.levelsPlayed},
                                {"frames", result.frames}};
    std::printf("%s\n", report.dump().c_str());
    return;
  }
  nlohmann::json report{{"mode", std::string(game::ModeName(*options.mode))},
                        {"level", options.level},
                        {"result", game::ResultName(result.result)},
                        {"stars", result.stars},
                        {"strokes", result.strokes},
                        {"frames", result.frames},
                        {"levelTime", result.levelTime},
                        {"boot_ms", result.bootMs}};
  // Each mode reports the counter its stars come from.
  if (*options.mode == game::GameMode::RirevEz) {
    report["shapes"] = result.shapes;
    report["timeLeft"] = result.timeLeft;
  } else {
    report["ink"] = result.ink;
  }
  std::printf("%s\n", report.dump().c_str());
}

int Run(int argc, char** argv) {
  game::GameOptions options;
  // Tests whether a status is present, not its value: --help yields 0, which must also end the
  // run.
  if (auto exitStatus = game::ParseGameOptions(argc, argv, options)) return *exitStatus;
  // Logging starts after the parse because --diagnostics decides what it writes, and before
  // registration and the session.
  engine::log::Init({.filePath = "", .diagnostics = options.diagnostics, .toStderr = true});
  try {
    // Registration comes before the session, which loads the boot scene and may start a level.
    game::RegisterGameTypes();
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "inkfall: %s\n", error.what());
    return kFailed;
  }

  game::SessionResult result;
  // The session takes its options by value, so changes it makes, such as the frame limit for a
  // headless level, do not reach the `options` used for the report below.
  if (!game::RunGameSession(options, result)) {
    if (result.noDisplay) {
      std::fprintf(stderr,
                   "inkfall: no display to open a window on (%s).\n"
                   "Run it headless instead, for example:\n"
                   "  inkfall --headless --mode HitBadMan --level 1 --input track.json "
                   "--report\n"
                   "  inkfall --headless --frames 120 --screenshot home.png\n"
                   "(inkfall --help lists every option.)\n",
                   result.error.c_str());
    } else {
      std::fprintf(stderr, "inkfall: %s\n", result.error.c_str());
    }
    return kFailed;
  }
  // Reached only when the session succeeded, so a run that could not save its progress prints no
  // report. A lost level is still a success here: the report says "lose" and the status is 0.
  if (options.report) PrintReport(options, result);
  return 0;
}

}  // namespace

// Whatever escapes the run (a fault in content or code nobody caught) ends it with a message
// and the failure status, never an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "inkfall: stopped by an unexpected error: %s\n", error.what());
  } catch (...) {
    // Catches thrown values that do not derive from std::exception and so have no what() text to
    // print; both handlers then fall through to the failure status.
    std::fprintf(stderr, "inkfall: stopped by an unexpected error\n");
  }
  return kFailed;
}
