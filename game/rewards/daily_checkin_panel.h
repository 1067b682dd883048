#pragma once
// The seven-day check-in opened from the home screen: each calendar day (local date) the next
// day's reward of the designer's list can be claimed; after the seventh claim the check-in is
// complete and its home button goes for good. Missed days are not lost.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/shared/daily_reward_prefab.h"
#include "game/shell/scene.h"

namespace game {

// One day of the calendar.
class DailyGiftImgScripts : public engine::Component {
  ENGINE_COMPONENT(DailyGiftImgScripts)
 public:
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::GameObject> markObj;
  std::string unclaimSprite;
  std::string claimedSprite;
  std::string currentSprite;
  // What the day gives, written from the designer's list.
  engine::Ref<engine::Label> rewardTmp;

  static void Describe(engine::TypeBuilder<DailyGiftImgScripts>& type) {
    type.Field("bgImg", &DailyGiftImgScripts::bgImg)
        .Field("markObj", &DailyGiftImgScripts::markObj)
        .Field("unclaimSprite", &DailyGiftImgScripts::unclaimSprite)
        .Field("claimedSprite", &DailyGiftImgScripts::claimedSprite)
        .Field("currentSprite", &DailyGiftImgScripts::currentSprite)
        .Field("rewardTmp", &DailyGiftImgScripts::rewardTmp);
  }

  // Shows what `reward` gives.
  void SetUp(const DailyReward& reward);
  void Lock();
  void Unlock();
  // Claimable today: also turns the claim button and the home screen's notice dot on.
  void Current();
  // The day after the last claim: claimable once the local calendar day has moved on.
  void CurrentCheck();

 private:
  void Look(const std::string& sprite, bool ticked, bool animated);
};

class DailyChekinPanel : public Scene {
  ENGINE_COMPONENT(DailyChekinPanel)
 public:
  static DailyChekinPanel* Instance;

  engine::Ref<DailyRewardPrefab> dailyRewardPref;
  engine::Ref<engine::Label> coinTmp;
  std::vector<engine::Ref<DailyGiftImgScripts>> listRewardImgs;
  engine::Ref<engine::Button> claimBtn;

  static void Describe(engine::TypeBuilder<DailyChekinPanel>& type);
  void InitInstance() override { Instance = this; }
  ~DailyChekinPanel() override;
  void OnBack() override { Deactive(); }

  void Active();
  // Refreshes the calendar (and the home screen's notice dot) from the store.
  void SetUp();
  void OnClickClaimBtn();
  void Deactive();
  bool claimable() const { return claimable_; }

 private:
  friend class DailyGiftImgScripts;
  void MarkClaimable();
  bool claimable_ = false;
};

}  // namespace game
