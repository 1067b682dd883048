#include "game/level/level_maps.h"

#include "engine/core/world.h"
#include "game/level/game_controller.h"

namespace game {

void InkLevelMap::Finish() {
  if (!MarkFinished()) return;
  onWin.Invoke();
  if (GameController::Instance) GameController::Instance->FinishLevel();
}

void InkLevelMap::Lose() {
  if (!MarkFinished()) return;
  StartRoutine(DoLose());
}

engine::Routine InkLevelMap::DoLose() {
  if (losingEndsTheLevel() && GameController::Instance)
    GameController::Instance->isLevelDone = true;
  co_await engine::WaitSeconds{1};
  if (GameController::Instance) GameController::Instance->RestartAfterLose();
}

void DrawLevelMap::Finish() {
  if (!MarkFinished()) return;
  if (GameController::Instance) GameController::Instance->FinishLevel();
}

void DrawLevelMap::Lose() {
  if (!MarkFinished()) return;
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
    case GameMode::GreenColor:
      break;
  }
  return nullptr;
}

}  // namespace game
