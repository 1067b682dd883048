/*
 * Turns the ending of an attempt into what the mode does next. EndAttempt gates each path, so a
 * repeated report raises no second event and starts no second wait; LevelMapTypeFor pairs a mode
 * with its map class.
 */
#include "game/level/level_maps.h"

#include "engine/core/world.h"
#include "game/level/game_controller.h"

namespace game {

void InkLevelMap::Finish() {
  if (!EndAttempt(LevelResult::Win)) return;
  onWin.Invoke();
  if (GameController::Instance) GameController::Instance->RunWinFlow();
}

void InkLevelMap::Lose() {
  if (!EndAttempt(LevelResult::Lose)) return;
  StartRoutine(DoLose());
}

engine::Routine InkLevelMap::DoLose() {
  co_await engine::WaitSeconds{1};
  // The controller is looked up after the wait, not before, since it may be gone by then.
  if (GameController::Instance) GameController::Instance->RestartAfterLose();
}

void DrawLevelMap::Lose() {
  if (!EndAttempt(LevelResult::Lose)) return;
  StartRoutine(DoLose());
}

engine::Routine DrawLevelMap::DoLose() {
  co_await engine::WaitSeconds{1};
  if (GameController::Instance) GameController::Instance->GameOver();
}

const engine::TypeInfo* LevelMapTypeFor(GameMode mode) {
  switch (mode) {
    case GameMode::HitBadMan:
      return &HitBadManLevelMap::StaticType();
    case GameMode::CandyRush:
      return &CoffeeLevelMap::StaticType();
    case GameMode::RirevEz:
      return &DrawLevelMap::StaticType();
    case GameMode::HitTheStar:
      return &HitTheStarLevelMap::StaticType();
    case GameMode::OpenTheBox:
      return &OpenTheBoxLevelMap::StaticType();
    // Leaves the switch for the nullptr below, where a value outside the enum ends up too.
    case GameMode::GreenColor:
      break;
  }
  return nullptr;
}

}  // namespace game
