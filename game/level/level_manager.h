#pragma once
// Loads the level of a mode on demand ("levels/<Mode>/Level <n>"), keeps one level map loaded
// and reuses it when the same level is played again.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/core/schema.h"
#include "game/level/level_map.h"
#include "game/shared/game_types.h"

namespace game {

// What the player is told when a level cannot be opened; the log names the file and the fault.
inline constexpr std::string_view kLevelUnavailableText =
    "This level won't open.\nPlease try another one.";

class LevelManager : public engine::Component {
  ENGINE_COMPONENT(LevelManager)
 public:
  static LevelManager* Instance;

  engine::Ref<LevelMap> selectedLevelMap;
  int currentLevel = 0;
  int currentMode = -1;
  // Levels each mode has; 0: the mode has none. The designer's value is a ceiling: when the
  // loader is created each entry becomes the number of the mode's levels that ship, if fewer.
  std::vector<int> maxLevels = std::vector<int>(kModeCount, 40);
  bool isInit = false;

  static void Describe(engine::TypeBuilder<LevelManager>& type);

  void OnCreated() override;
  void OnDestroyed() override;

  void Init() { isInit = true; }
  // Loads (or reuses) and shows the level. False when the level cannot be played; the fault is
  // logged, lastError() holds what the player is told, and the loaded map stays as it was.
  bool SetUp(int level, int mode);
  engine::GameObject* GetMapTransform() const;
  // How many levels of the mode can be played (entry of maxLevels; 0 outside the modes).
  int LevelCount(GameMode mode) const;

  // Whether the level's resource loads, carries the map of its mode's class and holds what a
  // level needs (level_content_check.h); fills `error` with the file, the place in it and what
  // is wrong when not. Faults that let the level play are logged once. The resource stays
  // cached for the start.
  bool CanLoad(int level, GameMode mode, std::string* error);
  const std::string& lastError() const { return lastError_; }

  static std::string ResourcePath(int level, GameMode mode);
  // Levels 1, 2, ... of the mode that exist under `resources`, counted up to `ceiling`.
  static int ShippedLevelCount(const engine::Resources& resources, GameMode mode, int ceiling);

 private:
  std::string lastError_;
  // Per level file: the refusing fault found when it was first checked, empty when it plays.
  std::map<std::string, std::string, std::less<>> checked_;
};

}  // namespace game
