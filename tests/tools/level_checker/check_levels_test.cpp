// The level checker as CI runs it, over small sets of levels built from a bridge level (see
// tests/tools/level_set.h): it names each way a level fails and exits non-zero, and it holds
// designers to its list of known faults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tools/level_set.h"

namespace {

using test_support::LevelSet;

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
  const auto run = levels.Run(CHECK_LEVELS);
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
    const auto run = twins.Run(CHECK_LEVELS, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
    Contains(run.out, c.says);
  }
}

}  // namespace
