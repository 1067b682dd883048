// inkfall_platform_emulator: the reward platform on a loopback port, for development runs.
// Prints "PORT <n>" on its first line once it serves, then serves until stopped.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/platform_emulator/emulator.h"

namespace {
// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler. The wait loop in main polls it and does the real shutdown.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The reward platform's REST API and sign-in page, on a loopback port."};
  platform_emulator::EmulatorOptions options;
  app.add_option("--port", options.port, "port to listen on (0: any free port)");
  std::string settingsFile;
  app.add_option("--settings", settingsFile,
                 "the game's platform settings (assets/platform/settings.json): its game token")
      ->required()
      ->check(CLI::ExistingFile);
  bool noGifts = false;
  app.add_flag("--no-welcome-gifts", noGifts,
               "no first notification per device and no first reward per user");
  CLI11_PARSE(app, argc, argv);
  std::ifstream in(settingsFile);
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are off and comments in the file are allowed. Text that fails to parse gives a
  // discarded value, which is no object and so ends in the error below.
  const auto settings = nlohmann::json::parse(text.str(), nullptr, false, true);
  // The object test has to come first, because value() throws on anything else. A missing key
  // yields null, which fails is_string just as a number would.
  if (!settings.is_object() || !settings.value("gameToken", nlohmann::json()).is_string()) {
    std::fprintf(stderr, "inkfall_platform_emulator: %s: no \"gameToken\" text\n",
                 settingsFile.c_str());
    return 2;
  }
  options.gameToken = settings["gameToken"].get<std::string>();
  // Short intervals, so a person trying the game sees polls, reminders and rewards soon.
  options.gameConfig = {{"idleEventRequestFrequency", 30},
                        {"notiRequestFrequency", 10},
                        {"getRewardFrequency", 15000},
                        {"remindSignInFrequency", 6000}};
  options.welcomeGifts = !noGifts;
  platform_emulator::Emulator emulator(options);
  if (!emulator.Start()) {
    std::fprintf(stderr, "inkfall_platform_emulator: cannot listen on 127.0.0.1:%d\n",
                 options.port);
    return 1;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // With --port 0 the number is known only after Start, so it is read from the emulator and not
  // from the options.
  std::printf("PORT %d\n", emulator.port());
  // Output to a pipe is buffered, so without the flush a waiting parent process would not see the
  // port while the emulator runs.
  std::fflush(stdout);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  emulator.Stop();
  return 0;
}
