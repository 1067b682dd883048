// The level checker as CI runs it, over small sets of HitBadMan levels built from a bridge level
// (data/Bridge Level.json: a ball rolls off a ledge and a drawn bridge carries it to the bad man):
// it names each way a level fails and exits non-zero, and it holds designers to its list of
// known faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(PROJECT_SOURCE_DIR) / "assets";
const fs::path kFirstLevel =
    fs::path(PROJECT_SOURCE_DIR) / "tests/tools/level_checker/data/Bridge Level";

struct FixtureLevel {
  // Changes the bridge level into this level.
  std::function<void(nlohmann::json&)> change;
  // The track given as this level's solution.
  std::string solution = "win";
};

// An assets folder that is the shipped one but for its levels: HitBadMan has the given ones,
// the other modes none.
class LevelSet {
 public:
  explicit LevelSet(const std::vector<FixtureLevel>& levels)
      : root_(fs::temp_directory_path() / ("check_levels_test_" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "levels/HitBadMan");
    for (const auto& entry : fs::directory_iterator(kAssets)) {
      if (entry.path().filename() != "levels") {
        fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
      }
    }
    std::ifstream file(kFirstLevel.string() + ".json");
    const auto first = nlohmann::json::parse(file, nullptr, true, true);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const fs::path level = root_ / "levels/HitBadMan" / ("Level " + std::to_string(i + 1));
      nlohmann::json json = first;
      if (levels[i].change) levels[i].change(json);
      std::ofstream(level.string() + ".json") << json.dump(1);
      fs::copy_file(kFirstLevel.string() + "." + levels[i].solution + ".json",
                    level.string() + ".win.json");
    }
  }
  ~LevelSet() { fs::remove_all(root_); }

  test_support::CommandOutcome Check(const std::string& arguments = "") const {
    return test_support::RunCommand("INKFALL_ASSETS='" + root_.string() + "' '" CHECK_LEVELS "' " +
                                    arguments + " 2>&1");
  }

 private:
  fs::path root_;
};

void Contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

nlohmann::json& Ball(nlohmann::json& level) {
  return level["children"][0]["children"][0]["children"][0];
}

TEST(LevelChecker, NamesEachWayALevelFailsAndExitsNonZero) {
  const LevelSet levels({
      {[](nlohmann::json& level) {
        level["components"][0]["design"] = "A short bridge carries the ball to the bad man";
      }},
      // The same level, with a solution that draws nothing.
      {{}, "lose"},
      // The ball starts above the bad man and falls onto him; the solution draws nothing.
      {[](nlohmann::json& level) {
         Ball(level)["position"] = {4.3, 2.5};
       },
       "lose"},
  });
  const auto run = levels.Check();
  EXPECT_EQ(run.status, 1);
  Contains(run.out, "HitBadMan/Level 1: win, 3 stars");
  Contains(run.out, "    design: A short bridge carries the ball to the bad man\n");
  Contains(run.out, "HitBadMan/Level 2: the recorded solution does not win");
  Contains(run.out, "HitBadMan/Level 2: Level 1's solution wins it too");
  Contains(run.out, "HitBadMan/Level 3: it wins without a stroke");
  Contains(run.out, "HitBadMan/Level 3: single taps at 270,480, 135,300,");
  Contains(run.out, "HitBadMan: each level's solution (rows) played on each level (columns)");
  EXPECT_EQ(run.out.find("HitBadMan/Level 1: Level"), std::string::npos)
      << "no other solution wins level 1:\n"
      << run.out;
}

TEST(LevelChecker, AListedFaultIsReportedWithoutFailingAndAListedFaultThatIsGoneFails) {
  const LevelSet twins({{}, {}});
  const std::string both =
      "--known-fault \"HitBadMan/Level 1: Level 2's solution wins it too\" "
      "--known-fault \"HitBadMan/Level 2: Level 1's solution wins it too\"";
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {"", 1, "2 fault(s) at 540x960"},
           {both, 0, "[known] HitBadMan/Level 2: Level 1's solution wins it too"},
           {both + " --known-fault \"HitBadMan/Level 2: a single tap at 270,480 wins\"", 1,
            "take it off the list"},
           // A mode left unchecked keeps its entries.
           {both + " --known-fault \"CandyRush/Level 2: Level 1's solution wins it too\"", 0,
            "0 fault(s) at 540x960, and 2 known one(s) still to be mended"},
       }) {
    const auto run = twins.Check(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
    Contains(run.out, c.says);
  }
}

}  // namespace
