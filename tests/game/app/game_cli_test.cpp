// The game executable as a person or a tool runs it: options, exit codes, the report line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/game/app/run_game.h"

namespace {

using game_cli_test::FilesIn;
using game_cli_test::Outcome;
using game_cli_test::RunGame;

// The single quotes are for the shell that runs the command, because the file name contains a
// space.
std::string Track(const std::string& mode, const std::string& result) {
  return "'" PROJECT_SOURCE_DIR "/assets/levels/" + mode + "/Level 1." + result + ".json'";
}

class TinyLevel : public ::testing::TestWithParam<std::string> {};

// Both recorded tracks must end with status 0: losing a level is a normal result, not an error of
// the program.
TEST_P(TinyLevel, EndsBothWaysWithAReport) {
  const std::string mode = GetParam();
  {
    for (const std::string result : {"win", "lose"}) {
      const Outcome run = RunGame("--headless --mode " + mode + " --level 1 --report --input " +
                                  Track(mode, result));
      // ASSERT leaves the test here, so the output of a failed run is never parsed. The parse also
      // requires the output to be nothing but the report, as stray text around the JSON would make
      // it throw.
      ASSERT_EQ(run.status, 0) << mode << " " << result;
      const auto report = nlohmann::json::parse(run.out);
      EXPECT_EQ(report["mode"], mode);
      EXPECT_EQ(report["level"], 1);
      EXPECT_EQ(report["result"], result) << mode;
      for (const char* key : {"stars", "strokes", "frames", "levelTime", "boot_ms"}) {
        EXPECT_TRUE(report.contains(key)) << key;
      }
      // Each mode reports the counter its stars come from, and only that one.
      const bool timed = mode == "RirevEz";
      // RirevEz has to report shapes and timeLeft without ink, and CandyRush, for instance, ink
      // without the other two.
      EXPECT_EQ(report.contains("ink"), !timed) << mode;
      EXPECT_EQ(report.contains("shapes"), timed) << mode;
      EXPECT_EQ(report.contains("timeLeft"), timed) << mode;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, TinyLevel,
                         ::testing::Values("HitBadMan", "CandyRush", "RirevEz", "HitTheStar",
                                           "OpenTheBox"));

// With no input track nothing decides the level, so the frame limit is what ends the run. That
// still counts as success: status 0, with the result none.
TEST(GameCommandLine, FramesBoundARunThatDoesNotEnd) {
  const Outcome run = RunGame("--headless --mode HitBadMan --level 1 --frames 30 --report");
  ASSERT_EQ(run.status, 0);
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["result"], "none");
  EXPECT_EQ(report["frames"], 31) << "the start-up frame and the thirty asked for";
}

// A solution recorded on a tall phone replays on a small phone and on a landscape screen: the
// track says the size it was made at and its strokes land on the same level positions.
TEST(GameCommandLine, ASolutionRecordedAtOneSizeWinsAtOthers) {
  // The process id keeps test processes running side by side from writing to the same file.
  const std::string recording = (std::filesystem::temp_directory_path() /
                                 ("inkfall_cli_" + std::to_string(getpid()) + "_recorded.json"))
                                    .string();
  // Runs the level once at the given size. A failed run is recorded as a failure and yields null
  // JSON, so its output is not parsed.
  const auto play = [](const std::string& size, const std::string& track,
                       const std::string& extra = "") {
    const Outcome run = RunGame("--headless --mode HitBadMan --level 1 --report --size " + size +
                                " --input " + track + extra);
    EXPECT_EQ(run.status, 0) << size;
    return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json{};
  };
  const auto original = play("1080x2340", Track("HitBadMan", "win"), " --record " + recording);
  // The replays mean nothing unless the recorded run itself won, so the test stops here otherwise.
  ASSERT_EQ(original["result"], "win");
  std::ifstream file(recording);
  // The last argument lets the parser skip comments, and the one before it makes malformed JSON
  // throw.
  const auto recorded = nlohmann::json::parse(file, nullptr, true, true);
  EXPECT_EQ(recorded["size"], nlohmann::json::array({1080, 2340}));
  for (const std::string size : {"540x960", "1920x1080"}) {
    const auto replay = play(size, "'" + recording + "'");
    EXPECT_EQ(replay["result"], "win") << size;
    // A win alone could come from a different stroke that happens to work. Equal ink shows that
    // the stroke kept its length in the level at every size.
    EXPECT_EQ(replay["ink"], original["ink"]) << size << ": the same stroke";
  }
  std::filesystem::remove(recording);
}

TEST(GameCommandLine, APressOnTheHintCounterIsNeverAStroke) {
  const std::string track = (std::filesystem::temp_directory_path() /
                             ("inkfall_hint_" + std::to_string(getpid()) + ".json"))
                                .string();
  {
    // The counter's button at the top right of a 540 x 960 screen, pressed once play is on and
    // dragged down over the level, where a press begun there would draw.
    std::FILE* file = std::fopen(track.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The track gives positions for a 540 x 960 screen and the command below passes no size, so
    // the press hits the button only while that is the default.
    std::fputs(R"({"events": [{"frame": 50, "pointer": [495, 875], "button": true},
                              {"frame": 52, "pointer": [495, 800]},
                              {"frame": 54, "pointer": [495, 700]},
                              {"frame": 56, "button": false}]})",
               file);
    std::fclose(file);
  }
  // Both runs share this command and its limit of 110 frames, well past the release at frame 56.
  // The run without input gives the ink level to compare with.
  const std::string level = "--headless --mode HitBadMan --level 1 --frames 110 --report";
  const auto untouched = nlohmann::json::parse(RunGame(level).out);
  const auto tapped = nlohmann::json::parse(RunGame(level + " --input '" + track + "'").out);
  std::filesystem::remove(track);
  EXPECT_EQ(tapped["strokes"], 0);
  EXPECT_EQ(tapped["ink"], untouched["ink"]) << "no ink spent on the press";
  EXPECT_EQ(tapped["result"], "none");
}

// Each line runs on its own, so one refusal cannot hide another. HitBadMan is a valid mode
// elsewhere in these tests, so levels 0 and 11 are refused for the level number alone.
TEST(GameCommandLine, BadOptionsAndFilesExitWithStatusTwo) {
  for (const std::string arguments :
       {"--headless --mode Nowhere", "--headless --mode HitBadMan --level 0",
        "--headless --level 3", "--headless --mode GreenColor",
        "--headless --mode HitBadMan --level 11", "--headless --size big",
        "--headless --input /no/such/track.json", "--bogus",
        "--headless --platform http://platform.example", "--headless --platform ftp://127.0.0.1",
        "--headless --platform nonsense"}) {
    EXPECT_EQ(RunGame(arguments).status, 2) << arguments;
  }
  EXPECT_EQ(RunGame("--help").status, 0);
}

TEST(GameCommandLine, WithoutADisplayItSaysSoAndNamesTheHeadlessOptions) {
  // Removing both variables hides any X11 or Wayland session of the machine running the test, so
  // the outcome does not depend on where it runs.
  const Outcome run = RunGame("", "env -u DISPLAY -u WAYLAND_DISPLAY", true);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
}

TEST(GameCommandLine, WritesBesideItsStoreAndNeverIntoTheHome) {
  const auto home =
      std::filesystem::temp_directory_path() / ("inkfall_cli_home_" + std::to_string(getpid()));
  // Clears what an earlier process with the same id may have left, since any file found here later
  // counts as written by the game.
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  // Removing the three variables takes away settings inherited from the caller that could send
  // files elsewhere, so a stray write based on HOME would land in the empty folder.
  const Outcome run = RunGame(
      "--headless --mode HitBadMan --level 1 --input " + Track("HitBadMan", "win"),
      "env -u INKFALL_SAVE -u INKFALL_ANALYTICS -u XDG_DATA_HOME HOME='" + home.string() + "'");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(std::find(run.written.begin(), run.written.end(), "analytics.jsonl"), run.written.end())
      << "the level start is an analytics event, recorded beside the store";
  // The message after the check is evaluated only when the check fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(FilesIn(home).empty()) << FilesIn(home).front();
  std::filesystem::remove_all(home);
}

}  // namespace
