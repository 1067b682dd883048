#pragma once
// The level-block offer: how many stars open the next block of levels, and opening it at once
// by watching a rewarded advertisement. Closing it otherwise only hides it.

#include "engine/ui/label.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class MaxLevelPanel : public Scene {
  ENGINE_COMPONENT(MaxLevelPanel)
 public:
  static MaxLevelPanel* Instance;
  engine::Ref<engine::Label> titleTmp;
  engine::Ref<engine::Label> infoTmp;
  GameMode mode = GameMode::HitBadMan;

  static void Describe(engine::TypeBuilder<MaxLevelPanel>& type);
  void InitInstance() override { Instance = this; }
  ~MaxLevelPanel() override;

  // `fromList`: opened from the level list's unlock tile.
  void SetUp(const std::string& title, int star, GameMode currentMode, bool fromList);
  void OnClickUnlockLevel();
  void UnlockLevelReward();
  void Deactive() { gameObject().SetActive(false); }

 private:
  bool isBtn_ = false;
};

}  // namespace game
