#pragma once
// The panel shown after a win: the level, its stars appearing one by one, the coins it earned
// (doubled once by a rewarded advertisement), the IQ counting up, the bar toward the
// end-of-level gift, and the way on: the next level, a replay, or at the end of the open
// levels the offer of the next block.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class WinGamePanel : public Scene {
  ENGINE_COMPONENT(WinGamePanel)
 public:
  static WinGamePanel* Instance;

  // Runs the IQ count-up; enabled only when the win earned coins.
  engine::Ref<engine::Animator> IqAnim;
  // The three earned stars (star 0 starts the chain) and the three empty outlines.
  std::vector<engine::Ref<engine::GameObject>> listStarObj;
  std::vector<engine::Ref<engine::GameObject>> listStarFadeObj;
  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> levelNameTmp;
  engine::Ref<engine::Label> iqTmp;
  engine::Ref<engine::Label> coinTopTmp;
  engine::Ref<engine::GameObject> listStar;
  // The coin-doubling button (it doubles, whatever its name says).
  engine::Ref<engine::Button> x3CoinBtn;
  int star = 0;
  engine::Ref<engine::Image> endGameGiftImg;
  engine::Ref<engine::Image> progressImg;
  std::string endGameGiftSprite;
  std::string endGameGiftFadeSprite;
  engine::Ref<engine::Animator> endGameGiftAnim;
  engine::Ref<engine::GameObject> endGameGiftEffectObj;
  engine::Ref<engine::Label> progressTmp;
  engine::Ref<engine::Label> infoTmp;
  // First-time completions still needed for the gift (0 or below once it is due).
  int range = 0;
  // The latest completion raised a mode's current level (written by the progress store).
  static inline bool isNewLevel = false;

  static void Describe(engine::TypeBuilder<WinGamePanel>& type);
  void InitInstance() override { Instance = this; }
  ~WinGamePanel() override;
  void OnDisabled() override;
  // Runs the next-level button, then hides.
  void OnBack() override;

  void SetUp(int level, int stars, int coins);
  void Active() { gameObject().SetActive(true); }
  void Deactive();
  void OnClickNextLevel();
  void OnClickReplay();
  // Asks for a rewarded advertisement; a finished one doubles this win's coins, once.
  void OnClickX2Money();
  void X2Reward();
  bool doubled() const { return doubled_; }

  // The gift bar: its look for the stored progress, the fill routine of a first completion,
  // the claimable look, and the look after a claim.
  void SetUpEndGameReward();
  void SetCanGetReward();
  void ResetProgress();
  void OnClickEndGameRewardBtn();
  bool giftClaimable() const { return giftClaimable_; }

  // Every star of this win has appeared (its appear animation is over).
  bool starsShown() const;
  int level() const { return currentLevel; }
  int coins() const { return coin; }
  GameMode mode() const { return currentMode; }

 private:
  engine::Routine DoCountEndGameReward();
  void SetGiftLook(bool claimable);
  void ShowProgress(float fill, float shownFill);

  int currentLevel = 0;
  GameMode currentMode = GameMode::HitBadMan;
  int coin = 0;
  bool doubled_ = false;
  bool giftClaimable_ = false;
};

}  // namespace game
