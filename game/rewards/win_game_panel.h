#pragma once
// The panel shown after a win with the level's stars and the coins earned.

#include "game/shell/scene.h"

namespace game {

class WinGamePanel : public Scene {
  ENGINE_COMPONENT(WinGamePanel)
 public:
  static WinGamePanel* Instance;
  // The latest completion raised a mode's current level (written by the progress store).
  static inline bool isNewLevel = false;

  int level = 0;
  int star = 0;
  int coinAdd = 0;

  static void Describe(engine::TypeBuilder<WinGamePanel>& type) { DescribeScene(type); }
  void InitInstance() override { Instance = this; }
  void OnDestroyed() override {
    if (Instance == this) Instance = nullptr;
  }
  void SetUp(int levelNumber, int stars, int coins);
};

}  // namespace game
