#pragma once
// Runs the game executable as a person or a tool would and collects what it prints.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace game_cli_test {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the game; `environment` goes before the command (env ..., or shell set-up ending in ";").
// With no `givenSave`, the run gets
// a store file of its own that is removed afterwards; a given one is left for the caller.
inline Outcome RunGame(const std::string& arguments, const std::string& environment = "",
                       bool withErrors = false, const std::string& givenSave = "") {
  const std::string save = !givenSave.empty()
                               ? givenSave
                               : (std::filesystem::temp_directory_path() /
                                  ("inkfall_cli_" + std::to_string(getpid()) + ".db"))
                                     .string();
  if (givenSave.empty()) std::filesystem::remove(save);
  const std::string command = environment + " '" + INKFALL_GAME + "' --save '" + save + "' " +
                              arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) outcome.out += buffer.data();
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (givenSave.empty()) {
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) std::filesystem::remove(save + suffix);
  }
  return outcome;
}

}  // namespace game_cli_test
