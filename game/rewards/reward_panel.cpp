/*
 * Opens the reward overlay, pays its coins and runs its closing sequence. SetUp fixes the reward
 * type and value for everything that follows: an item is stored at once, while coins wait for a
 * claim. Both claim paths meet in ClosePanelOnClaim, which starts a timed routine ending in
 * OnBack. Two flags steer this: claimed_ lets one payment through, and isWaiting_ holds off input
 * and closing while the routine runs.
 */
#include "game/rewards/reward_panel.h"

#include "game/presentation/sound_manager.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"
#include "game/services/analytics_service.h"
#include "game/services/rewarded_ad.h"
#include "game/shell/controller.h"
#include "game/shell/scene_manager_tarn.h"

namespace game {
namespace {

void Play(SFX sound, float volume) {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(sound, volume, 0);
}

}  // namespace

RewardPanel* RewardPanel::Instance = nullptr;

void RewardPanel::Describe(engine::TypeBuilder<RewardPanel>& type) {
  DescribeScene(type);
  type.Field("freeGiftObj", &RewardPanel::freeGiftObj)
      .Field("endGameGiftObj", &RewardPanel::endGameGiftObj)
      .Field("coinTmp", &RewardPanel::coinTmp)
      .Field("frameAnim", &RewardPanel::frameAnim)
      .Field("valueTmp", &RewardPanel::valueTmp)
      .Field("value", &RewardPanel::value)
      .Field("claimX2Btn", &RewardPanel::claimX2Btn)
      .Field("coinFlyPar", &RewardPanel::coinFlyPar)
      .Field("preView", &RewardPanel::preView)
      .Field("timeWaitEffect", &RewardPanel::timeWaitEffect)
      .Method("OnClickClaim", &RewardPanel::OnClickClaim)
      .Method("OnClickClaimX2", &RewardPanel::OnClickClaimX2)
      .Method("ClosePanelOnClaim", &RewardPanel::ClosePanelOnClaim);
}

RewardPanel::~RewardPanel() {
  if (Instance == this) Instance = nullptr;
}

void RewardPanel::SetUp(bool freeGift, int vall) {
  Play(SFX::rewardpanel, 0.4f);
  isWaiting_ = false;
  claimed_ = false;
  isFreeGift = freeGift;
  if (isFreeGift) {
    typeOfReward = TypeReward::coin;
    value = vall;
  } else {
    // Must run before the gift is stored, as it sets the type and value the item is built from.
    // `vall` is not used on this path.
    CalReward();
    std::optional<Item> item;
    if (typeOfReward != TypeReward::coin) {
      item = Item{typeOfReward == TypeReward::pen ? typeButton::Pen : typeButton::Effect, value};
    }
    // The gift is counted with its item in one write: a crash never counts a gift not given.
    const int count = ClaimEndGameGift(item);
    AnalyticsService::LogEvent("CLAIM_ENDGAMEREWARD_" + std::to_string(count));
  }
  const bool coins = typeOfReward == TypeReward::coin;
  // Chosen by reward type and not by isFreeGift, so an end-of-level gift of coins uses the free
  // gift view.
  if (freeGiftObj) freeGiftObj->SetActive(coins);
  if (endGameGiftObj) endGameGiftObj->SetActive(!coins);
  // Both views show the coins owned.
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  if (coins) {
    if (claimX2Btn) claimX2Btn->SetInteractable(true);
    if (valueTmp) valueTmp->SetText("+" + std::to_string(value));
  } else if (preView) {
    // The draw has just equipped the new item, so the equipped pair is what it brings.
    preView->gameObject().SetActive(true);
    preView->ChangeToDefault();
  }
  if (frameAnim) frameAnim->SetBool("Close", false);
  gameObject().SetActive(true);
}

void RewardPanel::CalReward() {
  const GameInfoPrefab* catalogue = Controller::Catalogue();
  // Without a catalogue each kind is taken to have one item, number 0.
  const int totalPen = catalogue ? catalogue->totalPen : 1;
  const int totalEffect = catalogue ? catalogue->totalEffect : 1;
  listRewards = Unowned(typeButton::Pen, totalPen);
  for (int effect : Unowned(typeButton::Effect, totalEffect)) {
    // Both kinds share one list by shifting effects past the pens. With a totalPen of 10, effect 3
    // is stored as 13; on the way back 13 is not below 10, so it is an effect, and 13 - 10 gives
    // 3. Pen numbers must therefore stay below totalPen.
    listRewards.push_back(totalPen + effect);
  }
  if (listRewards.empty()) {
    typeOfReward = TypeReward::coin;
    value = PrefInfo::GetPrices();
    return;
  }
  val_ = listRewards[static_cast<std::size_t>(PickIndex(static_cast<int>(listRewards.size())))];
  const bool effect = val_ >= totalPen;
  value = effect ? val_ - totalPen : val_;
  typeOfReward = effect ? TypeReward::effect : TypeReward::pen;
}

void RewardPanel::OnClickClaim() {
  // Items are turned away here because SetUp has already granted them.
  if (isWaiting_ || claimed_ || typeOfReward != TypeReward::coin) return;
  claimed_ = true;
  const int count = ClaimFreeGift(value, /*doubled=*/false);
  AnalyticsService::LogEvent("CLAIM_FREEGIFT_TIMES_" + std::to_string(count));
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  ClosePanelOnClaim();
}

void RewardPanel::OnClickClaimX2() {
  if (isWaiting_ || claimed_ || typeOfReward != TypeReward::coin) return;
  engine::Ref<RewardPanel> self(this);
  // claimed_ is not set until the reward arrives, so an advertisement that grants nothing leaves
  // the plain claim available. The callback may come after the panel is gone or hidden, hence both
  // tests.
  GrantAfterRewardedAd(Controller::InTestMode(), [self] {
    if (self && self->gameObject().activeSelf()) self->ClaimX2Reward();
  });
}

void RewardPanel::ClaimX2Reward() {
  // Tested again because the plain claim may have been taken while the advertisement was pending.
  if (isWaiting_ || claimed_) return;
  claimed_ = true;
  // A value of 500 pays 1000 here; `doubled` only tells the store not to count another claim.
  ClaimFreeGift(2 * value, /*doubled=*/true);
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  if (claimX2Btn) claimX2Btn->SetInteractable(false);
  ClosePanelOnClaim();
}

void RewardPanel::ClosePanelOnClaim() {
  if (isWaiting_) return;
  // Set before the routine starts, so a second call cannot start another sequence.
  isWaiting_ = true;
  BlockBack(true);
  switch (typeOfReward) {
    case TypeReward::coin:
      Play(SFX::coinEarn, 0.35f);
      if (coinFlyPar) coinFlyPar->Play();
      StartRoutine(DoWait(true));
      break;
    case TypeReward::effect:
      Play(SFX::claimEffect, 0.3f);
      StartRoutine(DoWait(false));
      break;
    default:
      Play(SFX::claimPen, 0.3f);
      StartRoutine(DoWaitPen());
      break;
  }
}

// The flag belongs to the scene manager, not to this panel, so each way out of the sequence has to
// release it; OnBack and OnDisabled both do.
void RewardPanel::BlockBack(bool blocked) {
  if (SceneManagerTarn::Instance) SceneManagerTarn::Instance->canBack = !blocked;
}

engine::Routine RewardPanel::DoWait(bool isCoin) {
  // With the default timeWaitEffect of 1, coins close after 1.6 seconds and an effect after 0.6; a
  // pen takes 1.1 through DoWaitPen.
  if (isCoin) co_await engine::WaitRealSeconds{timeWaitEffect};
  if (frameAnim) frameAnim->SetBool("Close", true);
  co_await engine::WaitRealSeconds{0.6f};
  // Has to be cleared first, because OnBack does nothing while the panel is waiting.
  isWaiting_ = false;
  OnBack();
}

engine::Routine RewardPanel::DoWaitPen() {
  co_await engine::WaitRealSeconds{0.5f};
  if (frameAnim) frameAnim->SetBool("Close", true);
  co_await engine::WaitRealSeconds{0.6f};
  isWaiting_ = false;
  OnBack();
}

void RewardPanel::OnDisabled() {
  // Hidden mid-sequence (going home hides every screen): its routines are over, so the back
  // key must not stay blocked.
  isWaiting_ = false;
  BlockBack(false);
  Scene::OnDisabled();
}

void RewardPanel::OnBack() {
  if (isWaiting_) return;
  if (typeOfReward != TypeReward::coin && preView) {
    preView->HideEffect();
    preView->gameObject().SetActive(false);
  }
  BlockBack(false);
  gameObject().SetActive(false);
  // Only the free gift leads back to the home screen; after an end-of-level gift the overlay just
  // hides.
  if (isFreeGift && Controller::Instance) Controller::Instance->OnClickHomeBtn();
}

}  // namespace game
