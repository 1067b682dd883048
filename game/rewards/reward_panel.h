#pragma once
// The small reward overlay: coins (the home screen's free gift, or the end-of-level gift when
// nothing is left to give), which can be doubled once by a rewarded advertisement, or a pen or
// draw effect the player does not own yet, granted and equipped the moment the panel opens and
// shown in the shop's live preview.
// Claiming plays a short closing sequence during which buttons and the back key are ignored.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/rewards/shop_preview.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class RewardPanel : public Scene {
  ENGINE_COMPONENT(RewardPanel)
 public:
  static RewardPanel* Instance;

  engine::Ref<engine::GameObject> freeGiftObj;
  engine::Ref<engine::GameObject> endGameGiftObj;
  engine::Ref<engine::Label> coinTmp;
  bool isFreeGift = false;
  engine::Ref<engine::Animator> frameAnim;
  TypeReward typeOfReward = TypeReward::coin;
  engine::Ref<engine::Label> valueTmp;
  // Coins granted, or the number of the pen or effect granted.
  int value = 500;
  engine::Ref<engine::Button> claimX2Btn;
  engine::Ref<engine::ParticleSystem> coinFlyPar;
  // Candidates of the latest item draw: pen numbers, then totalPen + effect numbers.
  std::vector<int> listRewards;
  // The item view's preview: the granted item writing its sample line.
  engine::Ref<PreviewShopController> preView;
  // Seconds the flying coins play before the panel closes.
  float timeWaitEffect = 1;

  static void Describe(engine::TypeBuilder<RewardPanel>& type);
  void InitInstance() override { Instance = this; }
  ~RewardPanel() override;
  void OnBack() override;
  void OnDisabled() override;

  // Not a free gift: the end-of-level gift, counted and (an item) granted and equipped here.
  void SetUp(bool freeGift, int vall);
  // Draws the end-of-level gift among the unowned items; coins at the current random-buy
  // price when every item is owned. Writes nothing.
  void CalReward();
  void OnClickClaim();
  void OnClickClaimX2();
  void ClaimX2Reward();
  void ClosePanelOnClaim();
  bool waiting() const { return isWaiting_; }

 private:
  engine::Routine DoWait(bool isCoin);
  engine::Routine DoWaitPen();
  void BlockBack(bool blocked);

  int val_ = 0;
  bool isWaiting_ = false;
  // The doubled claim was asked for; a second answer or tap grants nothing more.
  bool claimed_ = false;
};

}  // namespace game
