#pragma once
// Analytics events by name, appended as JSON lines ({"time": ..., "event": ...}) to a file beside
// the progress store in use (or where $INKFALL_ANALYTICS says), so a player or a test can see
// what was recorded and a run given its own store never writes into the user's data folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class AnalyticsService {
 public:
  static void LogEvent(std::string_view name);
  // $INKFALL_ANALYTICS, else analytics.jsonl beside the default save file.
  static std::filesystem::path DefaultPath();
  // $INKFALL_ANALYTICS, else analytics.jsonl beside `storeFile`.
  static std::filesystem::path PathBeside(const std::filesystem::path& storeFile);
  static void SetPath(std::filesystem::path path);
  static const std::filesystem::path& path();
};

}  // namespace game
