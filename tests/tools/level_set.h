#pragma once
// Small sets of HitBadMan levels for the level tools' tests, built from a bridge level
// (data/Bridge Level.json: a ball rolls off a ledge and a drawn bridge carries it to the bad man),
// in an assets folder that is the shipped one but for its levels.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace test_support {

namespace fs = std::filesystem;

inline const fs::path kAssets = fs::path(PROJECT_SOURCE_DIR) / "assets";
inline const fs::path kFirstLevel = fs::path(PROJECT_SOURCE_DIR) / "tests/tools/data/Bridge Level";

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
      : root_(fs::temp_directory_path() / ("level_set_" + std::to_string(getpid()))) {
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

  // Runs a level tool on these levels; its output and errors together.
  CommandOutcome Run(const std::string& program, const std::string& arguments = "") const {
    return RunCommand("INKFALL_ASSETS='" + root_.string() + "' '" + program + "' " + arguments +
                      " 2>&1");
  }

 private:
  fs::path root_;
};

}  // namespace test_support
