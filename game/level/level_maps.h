#pragma once
// The level map of each playable mode: its designer numbers and what winning and losing do.
//
//   HitBadManLevelMap, CoffeeLevelMap (CandyRush), HitTheStarLevelMap, OpenTheBoxLevelMap
//                                lose: 1 s, restart
//   DrawLevelMap (RirevEz)       lose: 1 s, game over without restart; no onWin event
//
// A loss is the attempt's ending from its first moment: a win reported during the wait is
// ignored, as every second ending is.

#include <string>

#include "game/level/level_map.h"
#include "game/shared/game_types.h"

namespace game {

// Shared by the maps whose win raises a designer event and whose counters include ink.
class InkLevelMap : public LevelMap {
 public:
  int numberOfInk = 0;
  engine::DesignerEvent onWin;
  engine::DesignerEvent onLose;

  template <class T>
  static void Describe(engine::TypeBuilder<T>& type) {
    LevelMap::Describe(type);
    type.Field("numberOfInk", &InkLevelMap::numberOfInk)
        .Field("onWin", &InkLevelMap::onWin)
        .Field("onLose", &InkLevelMap::onLose);
  }

  void SetUp(int levelNumber) override { SetUpFreshCopy(levelNumber); }
  void Check() override {}
  void Finish() override;
  void Lose() override;

 private:
  engine::Routine DoLose();
};

class HitBadManLevelMap : public InkLevelMap {
  ENGINE_COMPONENT(HitBadManLevelMap)
};

class CoffeeLevelMap : public InkLevelMap {
  ENGINE_COMPONENT(CoffeeLevelMap)
};

// An ink map that also counts targets (stars to collect, boxes to open).
class TargetInkLevelMap : public InkLevelMap {
 public:
  int target = 0;

  template <class T>
  static void Describe(engine::TypeBuilder<T>& type) {
    InkLevelMap::Describe(type);
    type.Field("target", &TargetInkLevelMap::target);
  }
};

class HitTheStarLevelMap : public TargetInkLevelMap {
  ENGINE_COMPONENT(HitTheStarLevelMap)
};

class OpenTheBoxLevelMap : public TargetInkLevelMap {
  ENGINE_COMPONENT(OpenTheBoxLevelMap)
};

class DrawLevelMap : public LevelMap {
  ENGINE_COMPONENT(DrawLevelMap)
 public:
  int numberOfTime = 0;
  int numberOfShape = 0;
  std::string target;

  static void Describe(engine::TypeBuilder<DrawLevelMap>& type) {
    LevelMap::Describe(type);
    type.Field("numberOfTime", &DrawLevelMap::numberOfTime)
        .Field("numberOfShape", &DrawLevelMap::numberOfShape)
        .Field("target", &DrawLevelMap::target);
  }

  void SetUp(int levelNumber) override { SetUpFreshCopy(levelNumber); }
  void Check() override {}
  void Lose() override;

 private:
  engine::Routine DoLose();
};

// The map class each mode's levels must carry; nullptr for a mode without levels of its own.
const engine::TypeInfo* LevelMapTypeFor(GameMode mode);

}  // namespace game
