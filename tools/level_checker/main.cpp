// check_levels: proves every shipped level both ways. Its recorded solution wins (its stars are
// printed); no input, and a single tap at each of a few fixed spots, do not win; and no level's
// solution wins another level of its mode (a table per mode at the end). One line per level,
//   "<Mode>/Level <n>: win, <s> stars, <f> frames; no input: lose, <f> frames; 5 single taps:
//   none wins", its design note below it, or what went wrong; then every fault. Exits 1 when a
//   level fails.
//
//   check_levels                              every level the game scene ships, at 540 x 960
//   check_levels --mode CandyRush             one mode's levels
//   check_levels --size 1080x2340 --only-solution-and-empty
//                                             the solution and no input, on another screen size
//   check_levels --compare-drawn              ...each solution replayed twice, with every frame
//                                             drawn and with none, which must give the same report
//   check_levels --known-fault "HitBadMan/Level 2: Level 1's solution wins it too"
//                                             a fault still to be mended: reported, not failed
//   check_levels --watch "HitBadMan/Level 1"  replay one solution in a window

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>

#include "engine/log/log.h"
#include "game/game_components.h"
#include "tools/level_checker/cross_check.h"
#include "tools/level_checker/known_faults.h"

namespace {

using level_checker::LevelId;

std::optional<game::GameMode> ModeNamed(const std::string& name) {
  for (int m = 0; m < game::kModeCount; ++m) {
    if (game::ModeName(static_cast<game::GameMode>(m)) == name) {
      return static_cast<game::GameMode>(m);
    }
  }
  return std::nullopt;
}

std::optional<LevelId> LevelNamed(const std::string& name) {
  static const std::regex kLevel(R"(([A-Za-z]+)/Level (\d{1,4}))");
  std::smatch match;
  if (!std::regex_match(name, match, kLevel)) return std::nullopt;
  const auto mode = ModeNamed(match[1].str());
  if (!mode) return std::nullopt;
  return LevelId{*mode, std::stoi(match[2].str())};
}

struct Failure {
  std::string where;
  std::string why;
  bool known = false;
};

struct Outcome {
  std::vector<Failure> failures;
  std::string tables;
};

// Proves each level of the mode, then (with `crossCheck`) plays each with the others'
// solutions; prints each level as it goes and collects the faults and the table.
void CheckMode(const level_checker::LevelRunner& runner, engine::Resources& resources,
               game::GameMode mode, int levels, const level_checker::ProofOptions& options,
               bool crossCheck, Outcome& outcome) {
  std::vector<level_checker::LevelProof> proofs;
  for (int level = 1; level <= levels; ++level) {
    const LevelId id{mode, level};
    proofs.push_back(level_checker::ProveLevel(runner, resources, id, options));
    std::printf("%s: %s\n", id.Name().c_str(), proofs.back().line.c_str());
    try {
      const std::string design = level_checker::DesignOf(resources, id);
      if (!design.empty()) std::printf("    design: %s\n", design.c_str());
    } catch (const engine::LoadError&) {
      // The level's own line already says why it cannot be loaded.
    }
    std::fflush(stdout);
    for (const std::string& why : proofs.back().faults) {
      outcome.failures.push_back({id.Name(), why});
    }
  }
  if (!crossCheck) return;
  const auto table = level_checker::CrossCheck(runner, resources, mode, proofs);
  outcome.tables += "\n" + level_checker::FormatCrossTable(table);
  for (const auto& fault : table.faults) {
    outcome.failures.push_back({LevelId{mode, fault.level}.Name(), fault.why});
  }
}

// Prints every fault, the known ones marked, and the known ones that did not happen as faults
// of their own; returns how many faults fail the check.
int ReportFaults(Outcome& outcome, const std::vector<std::string>& knownFaults,
                 const std::vector<std::string>& checkedModes, const std::string& size) {
  level_checker::KnownFaults known(knownFaults);
  int failing = 0;
  for (Failure& failure : outcome.failures) {
    failure.known = known.Excuses(failure.where, failure.why);
    if (!failure.known) ++failing;
  }
  for (const std::string& fault : known.Unseen(checkedModes)) {
    outcome.failures.push_back(
        {"known fault \"" + fault + "\"", "it does not happen (any more): take it off the list"});
    ++failing;
  }
  if (outcome.failures.empty()) return 0;
  const int excused = static_cast<int>(outcome.failures.size()) - failing;
  std::printf("\n%d fault(s) at %s", failing, size.c_str());
  if (excused > 0) std::printf(", and %d known one(s) still to be mended", excused);
  std::printf(":\n");
  for (const Failure& failure : outcome.failures) {
    std::printf("  %s%s: %s\n", failure.known ? "[known] " : "", failure.where.c_str(),
                failure.why.c_str());
  }
  return failing;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Proves every shipped level: its solution wins, stray input and other levels' solutions "
      "do not"};
  std::string watch;
  std::string size = "540x960";
  std::string onlyMode;
  bool compareDrawn = false;
  bool onlySolutionAndEmpty = false;
  std::vector<std::string> knownFaults;
  app.add_option("--watch", watch,
                 "Replay one level's solution in a window, e.g. \"HitBadMan/Level 1\"");
  app.add_option("--size", size, "Screen size WxH to play at (the solutions scale to it)");
  app.add_option("--mode", onlyMode, "Check only this mode's levels, e.g. CandyRush");
  app.add_flag("--compare-drawn", compareDrawn,
               "Replay each level with every frame drawn too; the reports must match");
  app.add_flag("--only-solution-and-empty", onlySolutionAndEmpty,
               "Play only the solution and no input: no taps, no other levels' solutions");
  app.add_option("--known-fault", knownFaults,
                 "A fault still to be mended, as reported: \"<Mode>/Level <n>: <why>\"");
  CLI11_PARSE(app, argc, argv);

  engine::HostOptions host;
  if (!engine::ParseFrameSize(size, host.width, host.height)) {
    std::fprintf(stderr, "check_levels: --size wants WxH, for example 540x960 (got '%s')\n",
                 size.c_str());
    return 2;
  }
  std::optional<game::GameMode> modeFilter;
  if (!onlyMode.empty() && !(modeFilter = ModeNamed(onlyMode))) {
    std::fprintf(stderr, "check_levels: --mode wants a mode name, got \"%s\"\n", onlyMode.c_str());
    return 2;
  }
  engine::log::Init({.filePath = "", .diagnostics = false, .toStderr = true});
  engine::log::Logger().set_level(spdlog::level::err);
  try {
    game::RegisterGameTypes();
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "check_levels: %s\n", error.what());
    return 1;
  }
  engine::Resources resources;

  if (!watch.empty()) {
    const auto id = LevelNamed(watch);
    if (!id) {
      std::fprintf(stderr, "check_levels: --watch wants \"<Mode>/Level <n>\", got \"%s\"\n",
                   watch.c_str());
      return 2;
    }
    const level_checker::LevelRunner runner(host, true);
    const auto proof = level_checker::ReplaySolution(runner, resources, *id);
    std::printf("%s: %s\n", id->Name().c_str(), proof.line.c_str());
    return proof.passed ? 0 : 1;
  }

  std::vector<int> shipped;
  try {
    shipped = level_checker::ShippedLevels(resources);
  } catch (const engine::LoadError& error) {
    std::fprintf(stderr, "check_levels: %s\n", error.what());
    return 1;
  }
  const level_checker::LevelRunner runner(host, false);
  const level_checker::ProofOptions options{.taps = !onlySolutionAndEmpty,
                                            .compareDrawn = compareDrawn};
  Outcome outcome;
  std::vector<std::string> checkedModes;
  for (int m = 0; m < game::kModeCount && m < static_cast<int>(shipped.size()); ++m) {
    const auto mode = static_cast<game::GameMode>(m);
    if ((modeFilter && mode != *modeFilter) || shipped[m] == 0) continue;
    checkedModes.emplace_back(game::ModeName(mode));
    CheckMode(runner, resources, mode, shipped[m], options, !onlySolutionAndEmpty, outcome);
  }
  if (!outcome.tables.empty()) {
    std::printf("%s%s\n", outcome.tables.c_str(), level_checker::kCrossTableLegend);
  }
  return ReportFaults(outcome, knownFaults, checkedModes, size) > 0 ? 1 : 0;
}
