/*
 * Refreshes the mode screen before showing it: the coin and star totals become text, each card is
 * set locked or unlocked from the hub, and only then is the object activated.
 */
#include "game/shell/mode_controller.h"

#include "game/progress/pref_info.h"
#include "game/progress/progress_counter.h"
#include "game/shell/controller.h"

namespace game {

ModeController* ModeController::Instance = nullptr;

void ModeController::OnBack() {
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
  Scene::OnBack();
}

void ModeController::Active() {
  if (coinTmp) coinTmp->SetText(ProgressCounter::Text(ProgressCount::Coins));
  if (starTmp) starTmp->SetText(ProgressCounter::Text(ProgressCount::Stars));
  SetStateModeBtn();
  gameObject().SetActive(true);
}

void ModeController::SetStateModeBtn() {
  Controller* hub = Controller::Instance;
  // Stops at the shorter of the card list and kModeCount, so i stays a valid mode value.
  for (std::size_t i = 0; i < listModeBtn.size() && i < static_cast<std::size_t>(kModeCount); ++i) {
    ModeBtn* card = listModeBtn[i].get();
    if (!card) continue;
    // Runs before modeState[i] is read. Without a hub, the cards fall to Lock().
    if (hub) hub->SetModeState(static_cast<int>(i), PrefInfo::GetTotalStar());
    if (hub && hub->modeState[i]) {
      card->Unlock();
    } else {
      card->Lock();
    }
  }
}

}  // namespace game
