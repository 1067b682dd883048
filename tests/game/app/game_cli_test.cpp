// The game executable as a person or a tool runs it: options, exit codes, the report line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/game/app/run_game.h"

namespace {

using game_cli_test::FilesIn;
using game_cli_test::Outcome;
using game_cli_test::RunGame;

std::string Track(const std::string& mode, const std::string& result) {
  return "'" PROJECT_SOURCE_DIR "/assets/levels/" + mode + "/Level 1." + result + ".json'";
}

class TinyLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(TinyLevel, EndsBothWaysWithAReport) {
  const std::string mode = GetParam();
  {
    for (const std::string result : {"win", "lose"}) {
      const Outcome run = RunGame("--headless --mode " + mode + " --level 1 --report --input " +
                                  Track(mode, result));
      ASSERT_EQ(run.status, 0) << mode << " " << result;
      const auto report = nlohmann::json::parse(run.out);
      EXPECT_EQ(report["mode"], mode);
      EXPECT_EQ(report["level"], 1);
      EXPECT_EQ(report["result"], result) << mode;
      for (const char* key : {"stars", "strokes", "frames", "levelTime"}) {
        EXPECT_TRUE(report.contains(key)) << key;
      }
      // Each mode reports the counter its stars come from, and only that one.
      const bool timed = mode == "RirevEz";
      EXPECT_EQ(report.contains("ink"), !timed) << mode;
      EXPECT_EQ(report.contains("shapes"), timed) << mode;
      EXPECT_EQ(report.contains("timeLeft"), timed) << mode;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, TinyLevel,
                         ::testing::Values("HitBadMan", "CandyRush", "RirevEz", "HitTheStar",
                                           "OpenTheBox"));

TEST(GameCommandLine, FramesBoundARunThatDoesNotEnd) {
  const Outcome run = RunGame("--headless --mode HitBadMan --level 1 --frames 30 --report");
  ASSERT_EQ(run.status, 0);
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["result"], "none");
  EXPECT_EQ(report["frames"], 31) << "the start-up frame and the thirty asked for";
}

TEST(GameCommandLine, BadOptionsAndFilesExitWithStatusTwo) {
  for (const std::string arguments :
       {"--headless --mode Nowhere", "--headless --mode HitBadMan --level 0",
        "--headless --level 3", "--headless --report", "--headless --mode GreenColor",
        "--headless --mode HitBadMan --level 11", "--headless --size big",
        "--headless --input /no/such/track.json", "--bogus"}) {
    EXPECT_EQ(RunGame(arguments).status, 2) << arguments;
  }
  EXPECT_EQ(RunGame("--help").status, 0);
}

TEST(GameCommandLine, WithoutADisplayItSaysSoAndNamesTheHeadlessOptions) {
  const Outcome run = RunGame("", "env -u DISPLAY -u WAYLAND_DISPLAY", true);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
}

TEST(GameCommandLine, WritesBesideItsStoreAndNeverIntoTheHome) {
  const auto home =
      std::filesystem::temp_directory_path() / ("inkfall_cli_home_" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const Outcome run = RunGame(
      "--headless --mode HitBadMan --level 1 --input " + Track("HitBadMan", "win"),
      "env -u INKFALL_SAVE -u INKFALL_ANALYTICS -u XDG_DATA_HOME HOME='" + home.string() + "'");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(std::find(run.written.begin(), run.written.end(), "analytics.jsonl"), run.written.end())
      << "the level start is an analytics event, recorded beside the store";
  EXPECT_TRUE(FilesIn(home).empty()) << FilesIn(home).front();
  std::filesystem::remove_all(home);
}

}  // namespace
