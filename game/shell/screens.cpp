// Statics and the few out-of-line operations of the shell's screens.
#include "engine/core/world.h"
#include "game/level/game_controller.h"
#include "game/shared/pause_reasons.h"
#include "game/shell/controller.h"
#include "game/shell/pause_panel.h"

namespace game {

PausePanel* PausePanel::Instance = nullptr;

void PausePanel::SetUp() {
  // Taken before the dialog appears and kept in hold_ until OnDisabled releases it.
  hold_ = world().pauses().Push(std::string(kPauseDialog));
  ShowSwitches();
  gameObject().SetActive(true);
}

void PausePanel::OnClickResume() {
  // Hiding is enough: it leads to OnDisabled, which releases the hold, so this button and the
  // other ways of hiding share one clean-up.
  gameObject().SetActive(false);
}

void PausePanel::OnDisabled() {
  hold_.Release();
  if (GameController::Instance) GameController::Instance->SyncIngame();
  Scene::OnDisabled();
}

}  // namespace game
