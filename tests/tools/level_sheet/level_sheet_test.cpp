// The contact sheet of a mode: a picture of every level, and a level without a win named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/level_set.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header chunk; 0, 0 when the file is no PNG.
std::array<std::uint32_t, 2> PngSize(const fs::path& file) {
  std::array<unsigned char, 24> head{};
  std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(head.data()), head.size());
  if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  const auto number = [&](int at) {
    return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
           std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
  };
  return {number(16), number(20)};
}

TEST(LevelSheet, ShowsEveryLevelAndNamesOneItsSolutionDoesNotWin) {
  const test_support::LevelSet levels({{}, {{}, "lose"}});
  const fs::path out = fs::temp_directory_path() / ("level_sheet_test_" + std::to_string(getpid()));
  fs::remove_all(out);
  const auto run = levels.Run(LEVEL_SHEET, "--out '" + out.string() + "'");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("HitBadMan/Level 2: its recorded solution does not win"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("HitBadMan.png: 2 levels"), std::string::npos) << run.out;
  // Two levels side by side, each a start and a win frame at a fifth of 1080 x 1920.
  const auto [width, height] = PngSize(out / "HitBadMan.png");
  EXPECT_GT(width, 4u * 1080 / 5);
  EXPECT_GT(height, 1920u / 5);
  EXPECT_EQ(fs::exists(out / "CandyRush.png"), false) << "a mode without levels has no sheet";
  fs::remove_all(out);
}

}  // namespace
