/*
 * Fills the win panel for one win and handles its buttons. SetUp stores the win's level, mode,
 * stars and coins, resets the doubling offer left by an earlier win, turns the panel on and then
 * chooses the gift bar's state. The later handlers work from those stored values: doubling pays
 * the same coins once more, and next or replay hides the panel before handing level and mode to
 * the controller. The gift bar is rebuilt from stored progress, and one flag ties its claimable
 * look to the tap that claims it.
 */
#include "game/rewards/win_game_panel.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "game/level/game_controller.h"
#include "game/platform_client/vexo_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/progress/pref_info.h"
#include "game/progress/saturating.h"
#include "game/rewards/reward_panel.h"
#include "game/services/analytics_service.h"
#include "game/services/rewarded_ad.h"
#include "game/shared/number_text.h"
#include "game/shell/controller.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Write(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string Percent(float fill) {
  return ToDecimal(fill * 100) + "%";
}

}  // namespace

WinGamePanel* WinGamePanel::Instance = nullptr;

void WinGamePanel::Describe(engine::TypeBuilder<WinGamePanel>& type) {
  DescribeScene(type);
  type.Field("IqAnim", &WinGamePanel::IqAnim)
      .Field("listStarObj", &WinGamePanel::listStarObj)
      .Field("listStarFadeObj", &WinGamePanel::listStarFadeObj)
      .Field("coinTmp", &WinGamePanel::coinTmp)
      .Field("levelNameTmp", &WinGamePanel::levelNameTmp)
      .Field("iqTmp", &WinGamePanel::iqTmp)
      .Field("coinTopTmp", &WinGamePanel::coinTopTmp)
      .Field("listStar", &WinGamePanel::listStar)
      .Field("x3CoinBtn", &WinGamePanel::x3CoinBtn)
      .Field("endGameGiftImg", &WinGamePanel::endGameGiftImg)
      .Field("progressImg", &WinGamePanel::progressImg)
      .Field("endGameGiftSprite", &WinGamePanel::endGameGiftSprite)
      .Field("endGameGiftFadeSprite", &WinGamePanel::endGameGiftFadeSprite)
      .Field("endGameGiftAnim", &WinGamePanel::endGameGiftAnim)
      .Field("endGameGiftEffectObj", &WinGamePanel::endGameGiftEffectObj)
      .Field("progressTmp", &WinGamePanel::progressTmp)
      .Field("infoTmp", &WinGamePanel::infoTmp)
      .Method("OnClickX2Money", &WinGamePanel::OnClickX2Money)
      .Method("OnClickNextLevel", &WinGamePanel::OnClickNextLevel)
      .Method("OnClickReplay", &WinGamePanel::OnClickReplay)
      .Method("OnClickEndGameRewardBtn", &WinGamePanel::OnClickEndGameRewardBtn);
}

WinGamePanel::~WinGamePanel() {
  // InitInstance lets a newer panel take over Instance; an older one destroyed afterwards must not
  // clear it.
  if (Instance == this) Instance = nullptr;
}

void WinGamePanel::OnDisabled() {
  for (const auto& earned : listStarObj) Show(earned, false);
  Scene::OnDisabled();
}

void WinGamePanel::OnBack() {
  OnClickNextLevel();
  Scene::OnBack();
}

void WinGamePanel::SetUp(int level, int stars, int coins) {
  coin = coins;
  Write(coinTopTmp, std::to_string(PrefInfo::GetCoin()));
  doubled_ = false;
  if (x3CoinBtn) {
    x3CoinBtn->gameObject().SetActive(true);
    x3CoinBtn->SetInteractable(true);
    if (auto* pulse = x3CoinBtn->gameObject().GetComponent<engine::Animator>()) {
      pulse->SetEnabled(true);
    }
  }
  star = stars;
  Write(iqTmp, "IQ: " + ToDecimal(PrefInfo::GetPrevIQ()));
  currentLevel = level;
  if (GameController::Instance) currentMode = GameController::Instance->currentMode;
  Write(levelNameTmp, "LEVEL " + std::to_string(level));
  Write(coinTmp, std::to_string(coin));
  if (IqAnim) IqAnim->SetEnabled(coin != 0);
  // Without the count-up the label would keep the IQ from before this win's gain.
  if (coin == 0) Write(iqTmp, "IQ: " + ToDecimal(PrefInfo::GetIQ()));
  for (const auto& outline : listStarFadeObj) Show(outline, true);
  // The first star's animation shows the next while the win has that many (StarEndGame).
  for (std::size_t i = 0; i < listStarObj.size(); ++i) Show(listStarObj[i], false);
  if (!listStarObj.empty()) Show(listStarObj[0], true);
  // Must come before the gift bar: its count-up loop runs only while the panel is active in the
  // hierarchy, and would otherwise jump to the final fill.
  Active();
  SetUpEndGameReward();
  // Any platform popup shows over the panel.
  if (VexoManager::Instance) VexoManager::Instance->CheckAndShowPushNotification();
}

bool WinGamePanel::starsShown() const {
  if (listStarObj.empty()) return true;
  // Turns the count into an index: 2 stars wait for index 1, 0 stars still wait for index 0
  // because SetUp shows the first star regardless, and a count above the list waits for its last.
  const int last = std::clamp(star, 1, static_cast<int>(listStarObj.size())) - 1;
  const engine::GameObject* shown = listStarObj[static_cast<std::size_t>(last)].get();
  if (!shown || !shown->activeInHierarchy()) return false;
  const auto* pop = shown->GetComponent<engine::Animator>();
  // A star without an animator counts once it is active. With one, an empty state name means
  // nothing has finished yet, so the clip's end counts only when a state is set.
  return !pop || (!pop->currentState().empty() && pop->clipEnded());
}

void WinGamePanel::Deactive() {
  if (EffectManager::Instance) EffectManager::Instance->HideCompleteTut();
  if (Controller::Instance) Show(Controller::Instance->topPanel, false);
  gameObject().SetActive(false);
}

void WinGamePanel::OnClickNextLevel() {
  Deactive();
  if (Controller::Instance) Controller::Instance->PlayNextLevel(currentLevel, currentMode);
}

void WinGamePanel::OnClickReplay() {
  Deactive();
  if (Controller::Instance) Controller::Instance->SetUpNew(currentLevel, currentMode);
}

void WinGamePanel::OnClickX2Money() {
  if (doubled_) return;
  engine::Ref<WinGamePanel> self(this);
  const bool test = Controller::Instance && Controller::Instance->isTest;
  // The answer counts only for the win still shown: a later win starts its own offer.
  const int forLevel = currentLevel;
  const GameMode forMode = currentMode;
  GrantAfterRewardedAd(test, [self, forLevel, forMode] {
    // Leaving the panel before the answer also drops the doubling, since a hidden panel fails this
    // test.
    if (self && self->gameObject().activeSelf() && self->currentLevel == forLevel &&
        self->currentMode == forMode) {
      self->X2Reward();
    }
  });
}

void WinGamePanel::X2Reward() {
  // Tested again here because two taps can both ask before either answer arrives; only the first
  // answer pays.
  if (doubled_) return;
  doubled_ = true;
  if (x3CoinBtn) {
    x3CoinBtn->SetInteractable(false);
    if (auto* pulse = x3CoinBtn->gameObject().GetComponent<engine::Animator>()) {
      pulse->SetEnabled(false);
    }
  }
  const int level = Controller::Instance ? Controller::Instance->currentLevel : currentLevel;
  AnalyticsService::LogEvent("x2_reward_level_" + std::to_string(level));
  // Adds the win's amount one more time, not twice: for 30 coins the call adds 30, while the
  // panel's own coin label shows 60.
  PrefInfo::AddCoin(coin);
  Write(coinTopTmp, std::to_string(PrefInfo::GetCoin()));
  Write(coinTmp, std::to_string(SaturatingSum(coin, coin)));
}

// --- the end-of-level gift bar

void WinGamePanel::SetGiftLook(bool claimable) {
  // The flag changes along with the look, since OnClickEndGameRewardBtn goes by the flag and not
  // by the button's state.
  giftClaimable_ = claimable;
  if (endGameGiftAnim) endGameGiftAnim->SetEnabled(claimable);
  if (endGameGiftImg) {
    endGameGiftImg->sprite = claimable ? endGameGiftSprite : endGameGiftFadeSprite;
    if (auto* button = endGameGiftImg->gameObject().GetComponent<engine::Button>()) {
      button->SetInteractable(claimable);
    }
  }
  Show(endGameGiftEffectObj, claimable);
}

void WinGamePanel::ShowProgress(float fill, float shownFill) {
  // Only the bar is clamped to 0..1; the label prints shownFill as given, which lets the two run
  // apart.
  if (progressImg) progressImg->fillAmount = std::clamp(fill, 0.0f, 1.0f);
  Write(progressTmp, Percent(shownFill));
}

void WinGamePanel::SetUpEndGameReward() {
  const int last = PrefInfo::GetLastLevelClaimEndGameReward();
  const int interval = PrefInfo::GetLevelClaimEndGAmeReward();
  const int total = PrefInfo::GetTotalUnlockedLevel();
  // With the last claim at 10, an interval of 5 and 13 levels unlocked, the target is 15, range is
  // 2 and the bar without a count-up shows 3/5, or 0.6.
  const int target = last + interval;
  range = target - total;
  SetGiftLook(false);
  const char* suffix = range >= 2 ? " levels" : range == 0 ? "" : " level";
  Write(infoTmp, "Complete " + std::to_string(range) + suffix + " to get reward!");
  if (total > target) {
    SetCanGetReward();
  } else if (isNewLevel) {
    // A fresh completion is animated even when it reaches the target exactly; the routine then
    // unlocks the gift at its end.
    StartRoutine(DoCountEndGameReward());
  } else {
    const float fill = static_cast<float>(total - last) / static_cast<float>(interval);
    ShowProgress(fill, fill);
  }
}

engine::Routine WinGamePanel::DoCountEndGameReward() {
  const float interval = static_cast<float>(PrefInfo::GetLevelClaimEndGAmeReward());
  const int last = PrefInfo::GetLastLevelClaimEndGameReward();
  const int total = PrefInfo::GetTotalUnlockedLevel();
  const float done = static_cast<float>(total - last);
  // Starts one level back and climbs one level's share in about 50 steps of 0.02 seconds. With an
  // interval of 5 and 3 levels done, it goes from 0.4 to 0.6 by 0.004 a step.
  float bar = (done - 1) / interval;
  const float step = 1 / interval / 50;
  ShowProgress(bar, bar);
  // The label runs one step ahead of the bar.
  for (float timer = 1; gameObject().activeInHierarchy() && timer > 0;) {
    timer -= 0.02f;
    bar += step;
    ShowProgress(bar, bar + step);
    co_await engine::WaitSeconds{0.02f};
  }
  // Sets the exact fill, since float rounding in the steps, or the panel being hidden midway, can
  // leave the bar slightly off or short.
  ShowProgress(done / interval, done / interval);
  if (total >= last + static_cast<int>(interval)) SetCanGetReward();
}

void WinGamePanel::SetCanGetReward() {
  ShowProgress(1, 1);
  SetGiftLook(true);
  Write(infoTmp, "");
}

void WinGamePanel::ResetProgress() {
  // The bar goes straight to zero here; only the text below is worked out from the stored
  // progress.
  ShowProgress(0, 0);
  SetGiftLook(false);
  range = PrefInfo::GetLastLevelClaimEndGameReward() + PrefInfo::GetLevelClaimEndGAmeReward() -
          PrefInfo::GetTotalUnlockedLevel();
  Write(infoTmp, "Complete " + std::to_string(range) + " levels to get reward!");
}

void WinGamePanel::OnClickEndGameRewardBtn() {
  // One claim per claimable look: a second tap before the panel answers gives nothing.
  if (!giftClaimable_ || !RewardPanel::Instance) return;
  giftClaimable_ = false;
  RewardPanel::Instance->SetUp(false, 500);
  ResetProgress();
}

}  // namespace game
