/*
 * Rebuilds the whole title screen in Active() and leaves it through Deactive(), which both click
 * handlers call after asking the next screen to open. The free gift has two looks, ready and
 * waiting. Active() picks one from PrefInfo, and in the waiting look a routine refreshes the
 * remaining time and switches to ready once it runs out. However the screen gets disabled, that
 * routine ends and the character is hidden. Other screens and services are reached through their
 * static Instance and skipped when absent.
 */
#include "game/shell/home_controller.h"

#include <random>

#include "engine/core/world.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/progress/progress_counter.h"
#include "game/rewards/daily_checkin_panel.h"
#include "game/rewards/reward_panel.h"
#include "game/services/master_control.h"
#include "game/shell/controller.h"
#include "game/shell/mode_controller.h"

namespace game {

HomeController* HomeController::Instance = nullptr;

void HomeController::Describe(engine::TypeBuilder<HomeController>& type) {
  DescribeScene(type);
  type.Field("Iq", &HomeController::Iq)
      .Field("iqTmp", &HomeController::iqTmp)
      .Field("coinTmp", &HomeController::coinTmp)
      .Field("starTmp", &HomeController::starTmp)
      .Field("timeGetFreeGiftTmp", &HomeController::timeGetFreeGiftTmp)
      .Field("animFreeGift", &HomeController::animFreeGift)
      .Field("effectObj", &HomeController::effectObj)
      .Field("freeGiftBtn", &HomeController::freeGiftBtn)
      .Field("freeGiftImg", &HomeController::freeGiftImg)
      .Field("freeGiftSprite", &HomeController::freeGiftSprite)
      .Field("freeGiftFadeSprite", &HomeController::freeGiftFadeSprite)
      .Field("noticeImg", &HomeController::noticeImg)
      .Field("dailyGiftBtnObj", &HomeController::dailyGiftBtnObj)
      .Field("ske", &HomeController::ske)
      .Field("stickHome", &HomeController::stickHome)
      .Field("audioLoa", &HomeController::audioLoa)
      .Method("SetUp", &HomeController::SetUp)
      .Method("Active", &HomeController::Active)
      .Method("Deactive", &HomeController::Deactive)
      .Method("OnClickPlayBtn", &HomeController::OnClickPlayBtn)
      .Method("OnClickFreeGiftBtn", &HomeController::OnClickFreeGiftBtn);
}

// Clears the pointer only if it still names this object, so a newer screen that has already
// registered itself keeps its place.
HomeController::~HomeController() {
  if (Instance == this) Instance = nullptr;
}

void HomeController::Active() {
  if (MasterControl::Instance) MasterControl::Instance->ShowInterstitialAd(nullptr);
  if (audioLoa) {
    // A store without this key counts as music on, because the default is 1.
    if (GameStore().GetInt(keys::kMusicOn, 1) == 1) {
      audioLoa->volume = 0.4f;
      audioLoa->Play();
    } else {
      audioLoa->Stop();
      audioLoa->volume = 0;
    }
  }
  Iq = PrefInfo::GetIQ();
  gameObject().SetActive(true);
  ShowCharacter(true);
  if (iqTmp) iqTmp->SetText(ProgressCounter::Text(ProgressCount::IQ, "IQ: "));
  if (coinTmp) coinTmp->SetText(ProgressCounter::Text(ProgressCount::Coins));
  if (starTmp) starTmp->SetText(ProgressCounter::Text(ProgressCount::Stars));
  for (int mode = 0; mode < kModeCount; ++mode) {
    // Snapshots indexed by the numeric mode; they are only as fresh as the last Active().
    listCurrentLevel[mode] = PrefInfo::GetCurrentLevel(static_cast<GameMode>(mode));
    listCurrentStar[mode] = PrefInfo::GetStarMode(static_cast<GameMode>(mode));
  }
  if (Controller::Instance) Controller::Instance->OnChangeBG(0);
  if (PrefInfo::CanGetFreeGift()) {
    SetUpGetFreeGift();
  } else {
    SetUpCantGetFreeGift();
    StartCountDown();
  }
  // Once the check-in is complete, both its button and the notice dot are hidden. Until then the
  // dot is left alone here and the check-in panel is set up again.
  const bool checkInDone = PrefInfo::Complete7Day();
  if (dailyGiftBtnObj) dailyGiftBtnObj->SetActive(!checkInDone);
  if (checkInDone) {
    if (noticeImg) noticeImg->SetActive(false);
  } else if (DailyChekinPanel::Instance) {
    DailyChekinPanel::Instance->SetUp();
  }
}

void HomeController::Deactive() {
  gameObject().SetActive(false);
}

void HomeController::OnEnabled() {
  Scene::OnEnabled();
  if (VexoManager::Instance) VexoManager::Instance->CheckNewNoti();
}

void HomeController::OnDisabled() {
  // Routines of this component end with it; a new opening starts a new countdown.
  countDown_ = 0;
  ShowCharacter(false);
  Scene::OnDisabled();
}

void HomeController::ShowCharacter(bool shown) {
  if (!ske) return;
  ske->gameObject().SetActive(shown);
  // The empty list has to return here: the distribution's upper bound is inclusive, so size() - 1
  // would wrap round to a huge index. With three names the pick is 0, 1 or 2.
  if (!shown || stickHome.empty()) return;
  ske->ResetPose();
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, stickHome.size() - 1);
  ske->SetAnimation(0, stickHome[pick(random)], true);
}

void HomeController::OnClickPlayBtn() {
  if (ModeController::Instance) ModeController::Instance->Active();
  Deactive();
}

// The gift is half of GetPrices(), or a fixed 99999 in test mode. The cooldown is not written
// here; the next Active() reads it again.
void HomeController::OnClickFreeGiftBtn() {
  const bool test = Controller::Instance && Controller::Instance->isTest;
  if (RewardPanel::Instance)
    RewardPanel::Instance->SetUp(true, test ? 99999 : PrefInfo::GetPrices() / 2);
  Deactive();
}

// This and SetUpCantGetFreeGift() switch the same five widgets and have to be changed together,
// because the countdown calls this one while the waiting look is still on screen.
void HomeController::SetUpGetFreeGift() {
  if (timeGetFreeGiftTmp) timeGetFreeGiftTmp->SetText("00:00:00");
  if (freeGiftBtn) freeGiftBtn->SetInteractable(true);
  if (freeGiftImg) freeGiftImg->sprite = freeGiftSprite;
  if (animFreeGift) animFreeGift->SetEnabled(true);
  if (effectObj) effectObj->SetActive(true);
}

void HomeController::SetUpCantGetFreeGift() {
  if (freeGiftBtn) freeGiftBtn->SetInteractable(false);
  if (freeGiftImg) {
    freeGiftImg->sprite = freeGiftFadeSprite;
    // Puts the icon back to its rest pose, since the animator switched off below could otherwise
    // leave it turned or scaled.
    freeGiftImg->gameObject().SetLocalRotation(0);
    freeGiftImg->gameObject().SetLocalScale({1, 1, 1});
  }
  if (timeGetFreeGiftTmp) timeGetFreeGiftTmp->SetText(PrefInfo::GetTimeGetFreeGift());
  if (animFreeGift) animFreeGift->SetEnabled(false);
  if (effectObj) effectObj->SetActive(false);
}

void HomeController::StartCountDown() {
  // Active() can run while the screen is already shown. The old routine is stopped first, or two
  // of them would write the same label.
  if (countDown_ != 0) StopRoutine(countDown_);
  countDown_ = StartRoutine(DoCountDown());
}

// The remaining time is worked out from the store on every pass instead of being decremented, so
// late ticks do not add up. The test comes before the wait, so a cooldown that is already over
// shows the gift at once.
engine::Routine HomeController::DoCountDown() {
  while (true) {
    if (PrefInfo::kFreeGiftCooldown - PrefInfo::GetSecGetFreeGift() <= 0) {
      SetUpGetFreeGift();
      break;
    }
    if (timeGetFreeGiftTmp) timeGetFreeGiftTmp->SetText(PrefInfo::GetTimeGetFreeGift());
    co_await engine::WaitRealSeconds{1};
  }
  // Marks the routine as finished, so that a later StartCountDown() does not try to stop it.
  countDown_ = 0;
}

}  // namespace game
