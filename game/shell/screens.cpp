// Statics and the few out-of-line operations of the shell's screens.
#include "engine/core/world.h"
#include "game/level/game_controller.h"
#include "game/rewards/win_game_panel.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"
#include "game/shell/mode_controller.h"
#include "game/shell/pause_panel.h"

namespace game {

HomeController* HomeController::Instance = nullptr;
ModeController* ModeController::Instance = nullptr;
PausePanel* PausePanel::Instance = nullptr;
WinGamePanel* WinGamePanel::Instance = nullptr;

void ModeController::OnBack() {
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
  Scene::OnBack();
}

void PausePanel::OnClickResume() {
  world().time().timeScale = 1;
  if (GameController::Instance) GameController::Instance->isIngame = true;
  gameObject().SetActive(false);
}

void WinGamePanel::SetUp(int levelNumber, int stars, int coins) {
  level = levelNumber;
  star = stars;
  coinAdd = coins;
  gameObject().SetActive(true);
}

}  // namespace game
