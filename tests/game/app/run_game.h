#pragma once
// Runs the game executable as a person or a tool would and collects what it prints.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace game_cli_test {

struct Outcome {
  int status = -1;
  std::string out;
  // The files a run with a folder of its own left there.
  std::vector<std::string> written;
};

inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the game; `environment` goes before the command (env ..., or shell set-up ending in ";").
// With no `givenSave`, the run gets a folder of its own holding its store file, listed in
// `written` and removed afterwards; a given store is left for the caller.
inline Outcome RunGame(const std::string& arguments, const std::string& environment = "",
                       bool withErrors = false, const std::string& givenSave = "") {
  const auto folder =
      std::filesystem::temp_directory_path() / ("inkfall_cli_" + std::to_string(getpid()));
  if (givenSave.empty()) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  const std::string save = !givenSave.empty() ? givenSave : (folder / "progress.db").string();
  const std::string command = environment + " '" + INKFALL_GAME + "' --save '" + save + "' " +
                              arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  const test_support::CommandOutcome ran = test_support::RunCommand(command);
  Outcome outcome{ran.status, ran.out, {}};
  if (givenSave.empty()) {
    outcome.written = FilesIn(folder);
    std::filesystem::remove_all(folder);
  }
  return outcome;
}

}  // namespace game_cli_test
