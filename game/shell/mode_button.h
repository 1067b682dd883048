#pragma once
// One mode card of the mode screen: locked until the player's IQ reaches the mode's threshold
// or a rewarded advertisement unlocks it; unlocked, it shows the mode's progress and a notice
// dot for new content, and leads to the level list or straight into the next level.

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/shared/game_types.h"

namespace game {

class ModeBtn : public engine::Component {
  ENGINE_COMPONENT(ModeBtn)
 public:
  GameMode mode = GameMode::HitBadMan;
  engine::Ref<engine::Image> progressLevelImg;
  engine::Ref<engine::Image> progressStarImg;
  engine::Ref<engine::Label> progressLevelTmp;
  engine::Ref<engine::Label> progressStarTmp;
  engine::Ref<engine::GameObject> unlockGameObject;
  engine::Ref<engine::GameObject> lockGameObject;
  engine::Ref<engine::Animator> animPreview;
  engine::Ref<engine::Label> starUnlockTmp;
  engine::Ref<engine::GameObject> notice;
  bool isLock = true;

  static void Describe(engine::TypeBuilder<ModeBtn>& type);

  void Lock();
  void Unlock();
  // The card itself: the mode's level list.
  void OnClickModeBtn();
  // The card's play button: the mode's next level.
  void OnClickPlayBtn();
  // The locked face's advertisement button.
  void OnClickUnlockMode();
  void UnlockModeReward();

 private:
  // The mode's levels: as many as exist, within the open block.
  int OpenLevels() const;
  int MaxLevels() const;
  void ShowLockedMessage() const;
};

}  // namespace game
