#pragma once
// The panel shown after a win: the level, its stars, the coins it earned and the IQ, with the
// next-level and replay buttons, and the coins doubled once by a rewarded advertisement.

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class WinGamePanel : public Scene {
  ENGINE_COMPONENT(WinGamePanel)
 public:
  static WinGamePanel* Instance;
  // The latest completion raised a mode's current level (written by the progress store).
  static inline bool isNewLevel = false;

  engine::Ref<engine::Label> levelNameTmp;
  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> coinTopTmp;
  engine::Ref<engine::Label> iqTmp;
  // The earned-star objects, first star first.
  std::vector<engine::Ref<engine::GameObject>> listStars;
  // The coin-doubling button (it doubles, whatever its name says).
  engine::Ref<engine::Button> x3CoinBtn;

  int currentLevel = 0;
  GameMode currentMode = GameMode::HitBadMan;
  int star = 0;
  int coin = 0;

  static void Describe(engine::TypeBuilder<WinGamePanel>& type);
  void InitInstance() override { Instance = this; }
  ~WinGamePanel() override;
  void OnDisabled() override;
  // Runs the next-level button, then hides.
  void OnBack() override;

  void SetUp(int level, int stars, int coins);
  void Active() { gameObject().SetActive(true); }
  void Deactive() { gameObject().SetActive(false); }
  void OnClickNextLevel();
  void OnClickReplay();
  // Asks for a rewarded advertisement; a finished one doubles this win's coins, once.
  void OnClickX2Money();
  void X2Reward();
  bool doubled() const { return doubled_; }

 private:
  bool doubled_ = false;
};

}  // namespace game
