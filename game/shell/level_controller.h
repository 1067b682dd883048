#pragma once
// The level list of one mode: a tile per open level in a three-column grid that scrolls to the
// next level to play, with each level's best stars, locked tiles beyond the next playable one,
// and an unlock tile that offers the next block of levels once every open level is done.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class LevelBtn : public engine::Component {
  ENGINE_COMPONENT(LevelBtn)
 public:
  std::vector<engine::Ref<engine::Image>> listStarImgs;
  engine::Ref<engine::Image> btnBackGround;
  engine::Ref<engine::Label> levelNameTmp;
  std::string starLight;
  std::string starFade;
  std::string lockSprite;
  std::string unlockSprite;
  std::string currentSprite;
  std::string fullStarSprite;
  engine::Ref<engine::GameObject> unlockGameObj;
  engine::Ref<engine::GameObject> lockGameObj;
  engine::Ref<engine::Animator> anim;
  GameMode mode = GameMode::HitBadMan;
  bool isLock = true;
  bool isUnlockBtn = false;
  int level = 0;
  int star = 0;

  static void Describe(engine::TypeBuilder<LevelBtn>& type);

  void SetUp(int levelNumber, GameMode levelMode, bool locked);
  // The next level to play: highlighted, its stars hidden.
  void SetCurrentLevel();
  // Tile tap.
  void OnSelectedLevel();
};

class LevelController : public Scene {
  ENGINE_COMPONENT(LevelController)
 public:
  static LevelController* Instance;

  // Row pitch of the grid in canvas units: a row is this far below the one above it.
  static constexpr float kRowHeight = 301;

  engine::Ref<engine::RectTransform> levelHolder;
  engine::Ref<LevelBtn> levelObj;
  engine::Ref<LevelBtn> unlockObj;
  engine::Ref<engine::Image> modeNameFrame;
  engine::Ref<engine::Label> modeNameTmp;
  std::vector<std::string> listFrameImg;
  std::vector<std::string> modeNames;
  GameMode mode = GameMode::HitBadMan;
  int currentLevel = 0;

  static void Describe(engine::TypeBuilder<LevelController>& type);
  void InitInstance() override { Instance = this; }
  ~LevelController() override;
  // Shows the mode screen, then hides.
  void OnBack() override;
  void OnDisabled() override;

  void SetUp(GameMode mod, int current);
  // Builds the tiles again for the same mode and current level (after a block was opened).
  void Reload();
  void Deactive() { gameObject().SetActive(false); }
  void OnClickBackBtn();
  // The tiles now in the grid, level tiles first, then the unlock tile.
  std::vector<LevelBtn*> tiles() const;
  float scrollPosition() const;

 private:
  void Build();
  void RemoveTiles();
};

}  // namespace game
