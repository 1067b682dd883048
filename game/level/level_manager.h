#pragma once
// Loads the level of a mode on demand ("levels/<Mode>/Level <n>"), keeps one level map loaded
// and reuses it when the same level is played again.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/level/level_map.h"
#include "game/shared/game_types.h"

namespace game {

class LevelManager : public engine::Component {
  ENGINE_COMPONENT(LevelManager)
 public:
  static LevelManager* Instance;

  engine::Ref<LevelMap> selectedLevelMap;
  int currentLevel = 0;
  int currentMode = -1;
  // Levels that exist per mode; 0: the mode has none.
  std::vector<int> maxLevels = std::vector<int>(kModeCount, 40);
  bool isInit = false;

  static void Describe(engine::TypeBuilder<LevelManager>& type);

  void OnCreated() override;
  void OnDestroyed() override;

  void Init() { isInit = true; }
  // Loads (or reuses) and shows the level. False when the level cannot be played; the reason
  // is logged and kept in lastError(), and the previously loaded map stays as it was.
  bool SetUp(int level, int mode);
  engine::GameObject* GetMapTransform() const;

  // Whether the level's resource loads and carries the map of its mode's class; fills `error`
  // with which file and what is wrong when not. The resource stays cached for the start.
  bool CanLoad(int level, GameMode mode, std::string* error);
  const std::string& lastError() const { return lastError_; }

  static std::string ResourcePath(int level, GameMode mode);

 private:
  std::string lastError_;
};

}  // namespace game
