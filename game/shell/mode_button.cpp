/*
 * Drives one mode card: its locked and open looks, its progress figures and its taps. Unlock()
 * recomputes the card from PrefInfo and records in Controller::levelModeMax whether every open
 * level is done; the play tap and the level list's unlock tile rely on that flag later. The mode
 * and play taps first rule out a mode with nothing to play, then handle test mode, and only then
 * look at the lock.
 */
#include "game/shell/mode_button.h"

#include <algorithm>

#include "game/level/level_manager.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/services/analytics_service.h"
#include "game/services/rewarded_ad.h"
#include "game/shared/number_text.h"
#include "game/shell/controller.h"
#include "game/shell/dialogs.h"
#include "game/shell/level_controller.h"
#include "game/shell/max_level_panel.h"
#include "game/shell/mode_controller.h"

namespace game {
namespace {

int Index(GameMode mode) {
  return static_cast<int>(mode);
}

// Gives 0 as well when there is no Controller or its table has no entry for the mode.
float DefaultThreshold(GameMode mode) {
  const Controller* hub = Controller::Instance;
  const int i = Index(mode);
  if (!hub || i >= static_cast<int>(hub->defaultIQUnlockLevel.size())) return 0;
  return static_cast<float>(hub->defaultIQUnlockLevel[static_cast<std::size_t>(i)]);
}

void SetLevelModeMax(GameMode mode, bool value) {
  if (Controller::Instance)
    Controller::Instance->levelModeMax[static_cast<std::size_t>(Index(mode))] = value;
}

void ComingSoon() {
  if (ComingSoonPanel::Instance) ComingSoonPanel::Instance->SetUp();
}

}  // namespace

void ModeBtn::Describe(engine::TypeBuilder<ModeBtn>& type) {
  type.Field("mode", &ModeBtn::mode)
      .Field("progressLevelImg", &ModeBtn::progressLevelImg)
      .Field("progressStarImg", &ModeBtn::progressStarImg)
      .Field("progressLevelTmp", &ModeBtn::progressLevelTmp)
      .Field("progressStarTmp", &ModeBtn::progressStarTmp)
      .Field("unlockGameObject", &ModeBtn::unlockGameObject)
      .Field("lockGameObject", &ModeBtn::lockGameObject)
      .Field("animPreview", &ModeBtn::animPreview)
      .Field("starUnlockTmp", &ModeBtn::starUnlockTmp)
      .Field("notice", &ModeBtn::notice)
      .Method("OnClickModeBtn", &ModeBtn::OnClickModeBtn)
      .Method("OnClickPlayBtn", &ModeBtn::OnClickPlayBtn)
      .Method("OnClickUnlockMode", &ModeBtn::OnClickUnlockMode);
}

int ModeBtn::MaxLevels() const {
  const LevelManager* loader = LevelManager::Instance;
  const auto i = static_cast<std::size_t>(Index(mode));
  return loader && i < loader->maxLevels.size() ? loader->maxLevels[i] : 0;
}

// The unlocked total can reach past the levels that exist, so it is capped: 30 unlocked with 24
// present gives 24.
int ModeBtn::OpenLevels() const {
  return std::min(PrefInfo::GetTotalLevelUnlock(mode), MaxLevels());
}

void ModeBtn::ShowLockedMessage() const {
  if (MessagePanel::Instance) {
    MessagePanel::Instance->SetUp(
        "OOPS!", "You must gain " + ToDecimal(DefaultThreshold(mode)) + " IQ to unlock this mode");
  }
}

void ModeBtn::Lock() {
  isLock = true;
  if (animPreview) animPreview->SetEnabled(false);
  if (lockGameObject) lockGameObject->SetActive(true);
  if (unlockGameObject) unlockGameObject->SetActive(false);
  // Only hides the dot; the stored notice flag keeps its value.
  if (notice) notice->SetActive(false);
  if (starUnlockTmp) {
    starUnlockTmp->SetText("Get <color=#F7C81C><size=80>" + ToDecimal(DefaultThreshold(mode)) +
                           " IQ");
  }
}

void ModeBtn::Unlock() {
  // Has to run before isLock is cleared. Only the change from locked to open raises the notice, so
  // refreshing an open card does not bring back a dot the player has already dismissed.
  if (isLock) GameStore().SetInt(keys::Notice(mode), 1);
  isLock = false;
  if (animPreview) animPreview->SetEnabled(true);
  if (unlockGameObject) unlockGameObject->SetActive(true);
  if (lockGameObject) lockGameObject->SetActive(false);
  const int current = PrefInfo::GetCurrentLevel(mode);
  // With 10 levels unlocked, a current level of 9 clears the flag and 10 sets it. OpenLevels() is
  // read after this step, so a total changed by SetTotalLevelUnlock() already counts in the
  // figures below.
  if (current < PrefInfo::GetTotalLevelUnlock(mode)) {
    SetLevelModeMax(mode, false);
  } else {
    SetLevelModeMax(mode, true);
    PrefInfo::SetTotalLevelUnlock(mode);
  }
  const int open = OpenLevels();
  // With 7 levels done, 10 open and 15 stars, the card reads 7/10 and 15/30 and the bars stand at
  // 0.7 and 0.5.
  const int done = std::min(current, open);
  const int stars = PrefInfo::GetStarMode(mode);
  if (progressLevelTmp) {
    progressLevelTmp->SetText(std::to_string(done) + "/" + std::to_string(open));
  }
  if (progressStarTmp) {
    progressStarTmp->SetText(std::to_string(stars) + "/" + std::to_string(3 * open));
  }
  // A mode without open levels yields an empty bar instead of a division by zero.
  const auto fill = [](int part, int whole) {
    return whole > 0 ? std::clamp(static_cast<float>(part) / static_cast<float>(whole), 0.f, 1.f)
                     : 0.f;
  };
  if (progressLevelImg) progressLevelImg->fillAmount = fill(done, open);
  if (progressStarImg) progressStarImg->fillAmount = fill(stars, 3 * open);
  if (notice) notice->SetActive(GameStore().GetInt(keys::Notice(mode)) != 0);
}

void ModeBtn::OnClickModeBtn() {
  if (MaxLevels() == 0) {
    ComingSoon();
    return;
  }
  Controller* hub = Controller::Instance;
  if (Controller::InTestMode()) {
    if (ModeController::Instance) ModeController::Instance->Deactive();
    // Passing the number of open levels as the current level leaves no tile beyond the next
    // playable one, so none is locked. The notice flag is not touched in test mode.
    if (LevelController::Instance) LevelController::Instance->SetUp(mode, OpenLevels());
    if (hub) hub->OnChangeBG(Index(mode) + 1);
    return;
  }
  if (isLock) {
    ShowLockedMessage();
    return;
  }
  if (ModeController::Instance) ModeController::Instance->Deactive();
  if (LevelController::Instance) {
    LevelController::Instance->SetUp(mode, PrefInfo::GetCurrentLevel(mode));
  }
  // The title screen uses background 0, so those of the modes start at 1.
  if (hub) hub->OnChangeBG(Index(mode) + 1);
  GameStore().SetInt(keys::Notice(mode), 0);
}

void ModeBtn::OnClickPlayBtn() {
  Controller* hub = Controller::Instance;
  // Catches a finished mode and also one without levels, since 0 >= 0 holds. Standing before the
  // lock test, it keeps a locked mode without levels from asking for IQ.
  if (PrefInfo::GetCurrentLevel(mode) >= MaxLevels()) {
    ComingSoon();
    return;
  }
  if (Controller::InTestMode()) {
    if (hub) hub->OnClickPlayBtn(Index(mode));
    return;
  }
  if (isLock) {
    ShowLockedMessage();
    return;
  }
  // Every open level is done, so there is nothing to start until another block opens, and the star
  // offer appears instead. The final `false` makes a granted offer lead back through the title
  // screen.
  if (hub && hub->levelModeMax[static_cast<std::size_t>(Index(mode))]) {
    if (MaxLevelPanel::Instance) {
      MaxLevelPanel::Instance->SetUp("GOOD JOB!", PrefInfo::GetStarUnlockLevel(mode), mode, false);
    }
    return;
  }
  GameStore().SetInt(keys::Notice(mode), 0);
  if (hub) hub->OnClickPlayBtn(Index(mode));
}

void ModeBtn::OnClickUnlockMode() {
  if (MaxLevels() == 0) {
    ComingSoon();
    return;
  }
  // The card may be gone by the time the advertisement ends, so the callback tests a Ref before
  // granting.
  engine::Ref<ModeBtn> self(this);
  GrantAfterRewardedAd(Controller::InTestMode(), [self] {
    if (self) self->UnlockModeReward();
  });
}

void ModeBtn::UnlockModeReward() {
  AnalyticsService::LogEvent("ADS_REWARDED_UNLOCKMODE_" + std::string(ModeName(mode)));
  // Unlock() writes neither the stored IQ value nor modeState, so both are set here first. It then
  // repaints the card and raises the notice if the card was still locked.
  GameStore().SetInt(keys::IQUnlockMode(mode), 0);
  if (Controller::Instance)
    Controller::Instance->modeState[static_cast<std::size_t>(Index(mode))] = true;
  Unlock();
}

}  // namespace game
