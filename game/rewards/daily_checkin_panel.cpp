/*
 * Draws the check-in calendar from the stored claim count and last claim time, and pays a claim.
 * The panel's SetUp first switches claiming off, then gives each tile its look; a tile that turns
 * out to be claimable calls MarkClaimable back on the panel, which switches the button and notice
 * on. A successful claim ends in another SetUp, so the calendar follows the store and not a
 * separate copy of the state.
 */
#include "game/rewards/daily_checkin_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/presentation/effect_manager.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"
#include "game/services/analytics_service.h"
#include "game/shell/dialogs.h"
#include "game/shell/home_controller.h"

namespace game {

DailyChekinPanel* DailyChekinPanel::Instance = nullptr;

void DailyGiftImgScripts::Look(const std::string& sprite, bool ticked, bool animated) {
  if (bgImg) bgImg->sprite = sprite;
  if (markObj) markObj->SetActive(ticked);
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->SetEnabled(animated);
  }
  // The animation may have stopped halfway through a turn or a pulse, so a still tile is put back
  // to no rotation and normal scale.
  if (!animated) {
    gameObject().SetLocalRotation(0);
    gameObject().SetLocalScale({1, 1, 1});
  }
}

void DailyGiftImgScripts::SetUp(const DailyReward& reward) {
  if (!rewardTmp) return;
  switch (reward.type) {
    case TypeReward::coin:
      rewardTmp->SetText("+" + std::to_string(reward.numberOfCoin) + " <sprite=1>");
      break;
    case TypeReward::pen:
      rewardTmp->SetText("PEN");
      break;
    case TypeReward::effect:
      rewardTmp->SetText("EFFECT");
      break;
    case TypeReward::all:
      rewardTmp->SetText("PEN +\nEFFECT");
      break;
  }
}

void DailyGiftImgScripts::Lock() {
  Look(unclaimSprite, false, false);
}

void DailyGiftImgScripts::Unlock() {
  Look(claimedSprite, true, false);
}

void DailyGiftImgScripts::Current() {
  Look(currentSprite, false, true);
  // The tile reports to the panel through Instance, so the panel must have reset its claim state
  // before it visits the tiles.
  if (DailyChekinPanel::Instance) DailyChekinPanel::Instance->MarkClaimable();
}

void DailyGiftImgScripts::CurrentCheck() {
  const auto last = GameStore().GetDateTime(keys::kLastDayLogin);
  // Without a stored time there is nothing to wait for and the tile is claimable. On the day of
  // the last claim it gets the locked look, and the button stays off as SetUp left it.
  if (!last || PrefInfo::IsLaterDay(*last, PrefInfo::Now())) {
    Current();
  } else {
    Lock();
  }
}

void DailyChekinPanel::Describe(engine::TypeBuilder<DailyChekinPanel>& type) {
  DescribeScene(type);
  type.Field("dailyRewardPref", &DailyChekinPanel::dailyRewardPref)
      .Field("coinTmp", &DailyChekinPanel::coinTmp)
      .Field("listRewardImgs", &DailyChekinPanel::listRewardImgs)
      .Field("claimBtn", &DailyChekinPanel::claimBtn)
      .Method("Active", &DailyChekinPanel::Active)
      .Method("Deactive", &DailyChekinPanel::Deactive)
      .Method("OnClickClaimBtn", &DailyChekinPanel::OnClickClaimBtn);
}

DailyChekinPanel::~DailyChekinPanel() {
  if (Instance == this) Instance = nullptr;
}

void DailyChekinPanel::Active() {
  if (HomeController::Instance) HomeController::Instance->Deactive();
  gameObject().SetActive(true);
  SetUp();
}

void DailyChekinPanel::MarkClaimable() {
  claimable_ = true;
  if (claimBtn) claimBtn->SetInteractable(true);
  if (HomeController::Instance && HomeController::Instance->noticeImg) {
    HomeController::Instance->noticeImg->SetActive(true);
  }
}

void DailyChekinPanel::SetUp() {
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  // A stored count outside 0..7 (a broken save) counts as the nearest possible one.
  const int claimed = std::clamp(PrefInfo::GetDayClaim(), 0, 7);
  // Has to happen before the loop: Current switches these back on for the claimable tile, and a
  // later reset would undo that.
  claimable_ = false;
  if (claimBtn) claimBtn->SetInteractable(false);
  if (HomeController::Instance && HomeController::Instance->noticeImg) {
    HomeController::Instance->noticeImg->SetActive(false);
  }
  const bool neverClaimed = !GameStore().GetDateTime(keys::kLastDayLogin);
  for (int day = 0; day < static_cast<int>(listRewardImgs.size()); ++day) {
    DailyGiftImgScripts* tile = listRewardImgs[day].get();
    if (!tile) continue;
    // A tile beyond the end of the designer's list still gets its look but keeps the text it had.
    if (dailyRewardPref && day < static_cast<int>(dailyRewardPref->listDailyRewards.size())) {
      tile->SetUp(dailyRewardPref->listDailyRewards[static_cast<std::size_t>(day)]);
    }
    // The count doubles as the index of the next day. With 2 claims, tiles 0 and 1 are ticked,
    // tile 2 is checked against the date and later ones are locked; with 7 claims, all of the
    // first seven are ticked and none of them is claimable.
    if (neverClaimed && claimed == 0) {
      day == 0 ? tile->Current() : tile->Lock();
    } else if (day < claimed) {
      tile->Unlock();
    } else if (day == claimed) {
      tile->CurrentCheck();
    } else {
      tile->Lock();
    }
  }
}

void DailyChekinPanel::OnClickClaimBtn() {
  // Guards the handler itself, whatever state the button is in.
  if (!claimable_) return;
  const int claimed = std::clamp(PrefInfo::GetDayClaim(), 0, 7);
  // The conditional produces a temporary list whose life this reference extends, so `day` below
  // stays valid to the end of the function.
  const auto& days =
      dailyRewardPref ? dailyRewardPref->listDailyRewards : std::vector<DailyReward>{};
  // Also reached when all days are claimed, since 7 claims would index past a seven-entry list.
  if (claimed >= static_cast<int>(days.size())) {
    engine::log::Error("check-in day {} has no reward in the daily list", claimed + 1);
    return;
  }
  if (EffectManager::Instance) EffectManager::Instance->DisplayCompleteTut();
  const DailyReward& day = days[static_cast<std::size_t>(claimed)];
  // The braces fill DayReward in its field order: type, coins, pen, effect. A StoreError leaves
  // the function here, before the message, the event and the redraw.
  const auto claim = ClaimDailyReward(
      {day.type, day.numberOfCoin, day.numberOfPen, day.numberOfEffect}, PrefInfo::Now());
  if (claim.refunded && MessagePanel::Instance) {
    // Only pen and effect entries can be refunded, so anything that is not a pen is an effect. The
    // texts spell out the amount of kRefundForOwnedItem and must change with it.
    MessagePanel::Instance->SetUp("OPPS",
                                  day.type == TypeReward::pen
                                      ? "You already own this pen then we give you 500 coin!!!"
                                      : "You already own this effect then we give you 500 coin!!!");
  }
  AnalyticsService::LogEvent("DAILY_CLAIM_DAY_" + std::to_string(claim.day));
  // The claim time was just stored, so the next day's tile now shows as locked and the button goes
  // off until the date moves on.
  SetUp();
}

void DailyChekinPanel::Deactive() {
  gameObject().SetActive(false);
  if (HomeController::Instance) HomeController::Instance->SetUp();
}

}  // namespace game
