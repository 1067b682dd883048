/*
 * Appends each event as one JSON line to a file whose path is shared by the whole process. The
 * path starts at the default and can be replaced through SetPath before or between events.
 */
#include "game/services/analytics_service.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/store/date_time.h"
#include "engine/store/key_value_store.h"

namespace game {
namespace {

// The default is worked out once, on first use; later changes to the environment variable do not
// move the file.
std::filesystem::path& CurrentPath() {
  static std::filesystem::path path = AnalyticsService::DefaultPath();
  return path;
}

}  // namespace

std::filesystem::path AnalyticsService::DefaultPath() {
  return PathBeside(engine::store::KeyValueStore::DefaultPath());
}

std::filesystem::path AnalyticsService::PathBeside(const std::filesystem::path& storeFile) {
  // A variable that is set but empty counts as unset.
  if (const char* configured = std::getenv("INKFALL_ANALYTICS"); configured && *configured) {
    return configured;
  }
  return storeFile.parent_path() / "analytics.jsonl";
}

void AnalyticsService::SetPath(std::filesystem::path path) {
  CurrentPath() = std::move(path);
}

const std::filesystem::path& AnalyticsService::path() {
  return CurrentPath();
}

void AnalyticsService::LogEvent(std::string_view name) {
  const nlohmann::json line{
      {"time", engine::store::FormatDateTime(std::chrono::system_clock::now())},
      {"event", std::string(name)}};
  // A failure here is not reported by itself; if the file then cannot be opened, the warning below
  // covers it.
  std::error_code ignored;
  std::filesystem::create_directories(CurrentPath().parent_path(), ignored);
  std::ofstream out(CurrentPath(), std::ios::app);
  if (!out) {
    engine::log::Warn("analytics event {} not recorded: cannot write {}", name,
                      CurrentPath().string());
    return;
  }
  out << line.dump() << '\n';
}

}  // namespace game
