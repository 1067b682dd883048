// A player's journey through the real executable on a fresh store, then a second run on the
// same store: what the journey wrote is what the game opens with.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/engine/store/store_test_support.h"
#include "tests/game/app/run_game.h"

namespace {

using engine::store::testing::RawSql;
using engine::store::testing::TempFolder;
using game_cli_test::RunGame;

const std::filesystem::path kTrack =
    std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/game/app/data/journey.json";

std::string Value(const std::filesystem::path& save, const std::string& key) {
  return RawSql(
      save, "SELECT coalesce((SELECT value FROM entries WHERE key = '" + key + "'), '<absent>')");
}

TEST(Journey, FromAFreshStoreThroughEveryScreenAndBackAgain) {
  TempFolder folder;
  const std::string save = (folder.path() / "progress.db").string();
  const auto journey = RunGame(
      "--headless --frames 1850 --report --input '" + kTrack.string() + "'", "", false, save);
  ASSERT_EQ(journey.status, 0) << journey.out;
  const auto report = nlohmann::json::parse(journey.out);
  EXPECT_EQ(report["screen"], "Home");
  EXPECT_EQ(report["levelsPlayed"],
            nlohmann::json::array({"HitBadMan/Level 1", "HitBadMan/Level 2"}));
  // 30 for three stars, doubled; 250 free-gift coins doubled; 500 for the pen; 100 on day 1.
  EXPECT_EQ(report["coins"], 30 + 30 + 500 - 500 + 100);
  EXPECT_EQ(report["stars"], 3);

  const std::map<std::string, std::string> written = {
      {"HitBadManLevelStar1", "3"},
      {"HitBadManStar", "3"},
      {"TotalStar", "3"},
      {"HitBadManLevel", "1"},
      {"TotalCurrentLevel", "1"},
      {"PrevIQ", "83.0"},
      {"Coin", "160"},
      {"BuyTimes", "1"},
      {"Prices", "800"},
      {"Pen0", "1"},
      {"Effect0", "1"},
      {"Pen7", "1"},
      {"CurrentPen", "7"},
      {"DayClaimed", "1"},
      {"CurrentDailyIndex", "1"},
      {"ClaimFreeGiftTime", "<absent>"},  // a doubled claim is not counted
  };
  for (const auto& [key, value] : written) EXPECT_EQ(Value(save, key), value) << key;
  EXPECT_GT(std::stof(Value(save, "IQ")), 83.f);
  for (const char* time : {"LastDayLogin", "TimeClaimFreeGift"}) {
    EXPECT_NE(Value(save, time), "<absent>") << time;
  }

  // Opened again: the same counters, items and check-in, and nothing new written.
  const std::string before = RawSql(
      save,
      "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM entries ORDER BY key)");
  const auto again = RunGame("--headless --frames 30 --report", "", false, save);
  ASSERT_EQ(again.status, 0) << again.out;
  const auto reopened = nlohmann::json::parse(again.out);
  for (const char* counter : {"coins", "stars", "iq"}) {
    EXPECT_EQ(reopened[counter], report[counter]) << counter;
  }
  EXPECT_EQ(RawSql(save,
                   "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM entries "
                   "ORDER BY key)"),
            before);
}

}  // namespace
