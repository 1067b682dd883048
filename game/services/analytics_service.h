#pragma once
// Analytics events by name, appended as JSON lines ({"time": ..., "event": ...}) to a file in
// the user's data folder, so a player or a test can see what was recorded.

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class AnalyticsService {
 public:
  static void LogEvent(std::string_view name);
  // $INKFALL_ANALYTICS, else analytics.jsonl beside the default save file.
  static std::filesystem::path DefaultPath();
  static void SetPath(std::filesystem::path path);
  static const std::filesystem::path& path();
};

}  // namespace game
