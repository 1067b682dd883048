// Statics and the few out-of-line operations of the shell's screens.
#include "engine/core/world.h"
#include "game/level/game_controller.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"
#include "game/shell/mode_controller.h"
#include "game/shell/pause_panel.h"

namespace game {

HomeController* HomeController::Instance = nullptr;
ModeController* ModeController::Instance = nullptr;
PausePanel* PausePanel::Instance = nullptr;

void ModeController::OnBack() {
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
  Scene::OnBack();
}

void PausePanel::OnClickResume() {
  world().time().timeScale = 1;
  if (GameController::Instance) GameController::Instance->isIngame = true;
  gameObject().SetActive(false);
}

}  // namespace game
