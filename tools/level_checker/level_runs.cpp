/*
 * Finds the levels, solutions and designs that the checks work on, and plays single runs of the
 * game for them. A LevelRunner owns a temporary folder for its whole life: Play empties and
 * refills the "run" part of it for each session, while TapTrack writes input tracks beside that
 * part. Because the runs share one store path, plays on one runner have to follow one another.
 */
#include "tools/level_checker/level_runs.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/object_loader.h"
#include "game/level/level_manager.h"
#include "game/level/level_map.h"

namespace level_checker {

namespace fs = std::filesystem;

std::string LevelId::Name() const {
  return std::string(game::ModeName(mode)) + "/Level " + std::to_string(level);
}

std::vector<int> ShippedLevels(const engine::Resources& resources) {
  const fs::path scene = resources.PathOf("scenes/game");
  const auto roots = engine::LoadSceneObjects(engine::ReadJsonFile(scene), scene.string());
  for (const auto& root : roots) {
    if (auto* loader = root->GetComponentInChildren<game::LevelManager>(true)) {
      // As the game counts them: the designer's number is a ceiling on the files that ship.
      std::vector<int> counts = loader->maxLevels;
      // The index into the counts doubles as the GameMode value, so the list has to be in the
      // order of that enum.
      for (std::size_t mode = 0; mode < counts.size(); ++mode) {
        counts[mode] = game::LevelManager::ShippedLevelCount(
            resources, static_cast<game::GameMode>(mode), counts[mode]);
      }
      return counts;
    }
  }
  throw engine::LoadError(scene.string() + ": no LevelManager in the game scene");
}

fs::path SolutionOf(const engine::Resources& resources, LevelId id) {
  // For level 2 of HitBadMan this is levels/HitBadMan/Level 2.win.json under the assets root.
  return resources.root() / "levels" / std::string(game::ModeName(id.mode)) /
         ("Level " + std::to_string(id.level) + ".win.json");
}

std::string DesignOf(engine::Resources& resources, LevelId id) {
  const engine::GameObject& level =
      resources.LoadPrefab(game::LevelManager::ResourcePath(id.level, id.mode));
  const auto* map = level.GetComponent<game::LevelMap>();
  // A level without a LevelMap gives an empty design instead of an error.
  return map ? map->design : std::string();
}

// The process id in the folder's name keeps checkers that run at the same time apart. Leftovers
// under the same name are cleared first.
LevelRunner::LevelRunner(engine::HostOptions host, bool watch)
    : host_(std::move(host)),
      watch_(watch),
      folder_(fs::temp_directory_path() / ("check_levels_" + std::to_string(getpid()))) {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
  fs::create_directories(folder_ / "run", ignored);
}

LevelRunner::~LevelRunner() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool LevelRunner::Play(LevelId id, const std::string& track, std::uint64_t frames,
                       game::SessionResult& result, const Extras& extras) const {
  // Every run starts from a new store, so no run sees what an earlier one unlocked or wrote.
  const fs::path run = folder_ / "run";
  std::error_code ignored;
  fs::remove_all(run, ignored);
  fs::create_directories(run, ignored);
  game::GameOptions options;
  options.mode = id.mode;
  options.level = id.level;
  options.saveFile = (run / "progress.db").string();
  options.host = host_;
  // From here on the run's own values replace those in the copied host options, so whatever the
  // caller set for these fields has no effect.
  options.host.headless = !watch_;
  options.host.title = "Inkfall: " + id.Name();
  options.host.inputFile = track;
  options.host.frames = frames;
  options.host.drawEveryFrame = extras.drawEveryFrame;
  options.host.screenshot = extras.screenshot;
  options.endWithLevel = true;
  return game::RunGameSession(options, result);
}

std::string LevelRunner::TapTrack(int x, int y) const {
  const fs::path file = folder_ / ("tap-" + std::to_string(x) + "-" + std::to_string(y) + ".json");
  // The button is down for one frame, 45, and up at 46. The temporary stream closes at the end of
  // this statement, so the track is complete before its path is returned.
  std::ofstream(file) << R"({"size": [540, 960], "events": [{"frame": 45, "pointer": [)" << x
                      << ", " << y << R"(], "button": true}, {"frame": 46, "button": false}]})";
  return file.string();
}

}  // namespace level_checker
