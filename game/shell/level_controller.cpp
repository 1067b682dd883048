/*
 * Builds and tears down the tiles of one mode's level list and passes a tapped level on to
 * Controller. SetUp() stores the mode and the progress, shows the screen and rebuilds; Build()
 * clones a template for each open level and gives the clone its number and lock state. A tile
 * reads currentLevel from the list while it is being set up, so that value must be in place before
 * any tile is built. The unlock tile opens MaxLevelPanel, which calls Reload() once a block has
 * been granted from the list.
 */
#include "game/shell/level_controller.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/level/level_manager.h"
#include "game/progress/pref_info.h"
#include "game/shell/controller.h"
#include "game/shell/max_level_panel.h"
#include "game/shell/mode_controller.h"

namespace game {
namespace {

// Gives 0 without a level manager or for a mode beyond its table, and Build() then makes no level
// tiles.
int MaxLevels(GameMode mode) {
  const LevelManager* loader = LevelManager::Instance;
  const auto i = static_cast<std::size_t>(mode);
  return loader && i < loader->maxLevels.size() ? loader->maxLevels[i] : 0;
}

}  // namespace

LevelController* LevelController::Instance = nullptr;

void LevelBtn::Describe(engine::TypeBuilder<LevelBtn>& type) {
  type.Field("listStarImgs", &LevelBtn::listStarImgs)
      .Field("btnBackGround", &LevelBtn::btnBackGround)
      .Field("levelNameTmp", &LevelBtn::levelNameTmp)
      .Field("starLight", &LevelBtn::starLight)
      .Field("starFade", &LevelBtn::starFade)
      .Field("lockSprite", &LevelBtn::lockSprite)
      .Field("unlockSprite", &LevelBtn::unlockSprite)
      .Field("currentSprite", &LevelBtn::currentSprite)
      .Field("fullStarSprite", &LevelBtn::fullStarSprite)
      .Field("unlockGameObj", &LevelBtn::unlockGameObj)
      .Field("lockGameObj", &LevelBtn::lockGameObj)
      .Field("anim", &LevelBtn::anim)
      .Field("isUnlockBtn", &LevelBtn::isUnlockBtn)
      .Method("OnSelectedLevel", &LevelBtn::OnSelectedLevel);
}

// The background is painted in rising priority: locked or unlocked, then the three-star sprite,
// then the highlight of the next level, each overwriting the one before. With currentLevel 4, tile
// 5 ends up highlighted with its stars hidden, whatever it has earned.
void LevelBtn::SetUp(int levelNumber, GameMode levelMode, bool locked) {
  level = levelNumber;
  mode = levelMode;
  // Test mode lifts only the barrier to tapping. The sprites below follow `locked`, so the tile
  // still looks locked.
  isLock = Controller::InTestMode() ? false : locked;
  star = std::clamp(PrefInfo::GetStarLevel(level, mode), 0, 3);
  if (levelNameTmp) levelNameTmp->SetText(std::to_string(level));
  // With star at 2, images 0 and 1 are lit and image 2 is faded. Images past the third are left as
  // they are.
  for (std::size_t i = 0; i < listStarImgs.size() && i < 3; ++i) {
    engine::Image* image = listStarImgs[i].get();
    if (!image) continue;
    image->gameObject().SetActive(true);
    image->sprite = static_cast<int>(i) < star ? starLight : starFade;
  }
  if (btnBackGround) btnBackGround->sprite = locked ? lockSprite : unlockSprite;
  if (lockGameObj) lockGameObj->SetActive(locked);
  if (unlockGameObj) unlockGameObj->SetActive(!locked);
  if (star == 3 && btnBackGround) btnBackGround->sprite = fullStarSprite;
  // Every tile starts still and at normal size; only SetCurrentLevel() turns the animator on.
  if (anim) anim->SetEnabled(false);
  gameObject().SetLocalScale({1, 1, 1});
  if (LevelController::Instance && level == LevelController::Instance->currentLevel + 1) {
    SetCurrentLevel();
  }
}

void LevelBtn::SetCurrentLevel() {
  if (anim) anim->SetEnabled(true);
  if (btnBackGround) btnBackGround->sprite = currentSprite;
  for (const auto& image : listStarImgs) {
    if (image) image->gameObject().SetActive(false);
  }
}

void LevelBtn::OnSelectedLevel() {
  // This test has to precede the lock test: Build() gives the unlock tile nothing but a mode, so
  // its isLock keeps the default of true and the tap would be dropped.
  if (isUnlockBtn) {
    if (MaxLevelPanel::Instance) {
      MaxLevelPanel::Instance->SetUp("GOOD JOB!", PrefInfo::GetStarUnlockLevel(mode), mode, true);
    }
    return;
  }
  if (isLock) return;
  Controller* hub = Controller::Instance;
  if (!hub) return;
  hub->ClickSound();
  if (LevelController::Instance) LevelController::Instance->Deactive();
  hub->SetUpNew(level, mode);
}

void LevelController::Describe(engine::TypeBuilder<LevelController>& type) {
  DescribeScene(type);
  type.Field("levelHolder", &LevelController::levelHolder)
      .Field("levelObj", &LevelController::levelObj)
      .Field("unlockObj", &LevelController::unlockObj)
      .Field("modeNameFrame", &LevelController::modeNameFrame)
      .Field("modeNameTmp", &LevelController::modeNameTmp)
      .Field("listFrameImg", &LevelController::listFrameImg)
      .Field("modeNames", &LevelController::modeNames)
      .Method("Deactive", &LevelController::Deactive)
      .Method("OnClickBackBtn", &LevelController::OnClickBackBtn);
}

// The pointer is left alone if another list has taken it over in the meantime.
LevelController::~LevelController() {
  if (Instance == this) Instance = nullptr;
}

// A negative `current` becomes 0, which makes level 1 the next one to play. A mode without an
// entry in modeNames or listFrameImg leaves the previous name or frame in place.
void LevelController::SetUp(GameMode mod, int current) {
  mode = mod;
  const auto i = static_cast<std::size_t>(mode);
  if (modeNameTmp && i < modeNames.size()) modeNameTmp->SetText(modeNames[i]);
  if (modeNameFrame && i < listFrameImg.size()) modeNameFrame->sprite = listFrameImg[i];
  currentLevel = std::max(0, current);
  gameObject().SetActive(true);
  // Opened again while shown: the tiles of the last opening go first.
  Reload();
}

void LevelController::Reload() {
  RemoveTiles();
  Build();
}

void LevelController::Build() {
  if (!levelHolder) return;
  engine::GameObject& holder = levelHolder->gameObject();
  // Tiles only for levels that exist, however far the open block reaches.
  const int max = MaxLevels(mode);
  const int open = std::min(PrefInfo::GetTotalLevelUnlock(mode), max);
  for (int level = 1; level <= open && levelObj; ++level) {
    engine::GameObject& tile = world().Instantiate(levelObj->gameObject(), &holder);
    // Named by its level, so an input track can tap "Canvas/Levels/View/Grid/Level 3".
    tile.SetName("Level " + std::to_string(level));
    tile.SetActive(true);
    if (auto* button = tile.GetComponent<LevelBtn>()) {
      // With currentLevel 4, levels 1 to 5 are playable and those from 6 on are locked.
      button->SetUp(level, mode, level > currentLevel + 1);
    }
  }
  if (unlockObj) {
    engine::GameObject& tile = world().Instantiate(unlockObj->gameObject(), &holder);
    const auto i = static_cast<std::size_t>(mode);
    // The offer needs two things: the flag ModeBtn::Unlock() sets when every open level is done,
    // and levels left beyond the open block. A total of 30 out of 50 qualifies, 50 out of 50 does
    // not. The tile is created either way and merely hidden, so tiles() returns it even when there
    // is no offer.
    const bool offer = Controller::Instance && i < Controller::Instance->levelModeMax.size() &&
                       Controller::Instance->levelModeMax[i] &&
                       PrefInfo::GetTotalLevelUnlock(mode) < max;
    tile.SetActive(offer);
    if (auto* button = tile.GetComponent<LevelBtn>()) button->mode = mode;
  }
  // The row of the next level comes into view, but never past the end of the list.
  if (auto* layout = holder.GetComponent<engine::GridLayoutGroup>()) layout->Apply();
  // With three tiles to a row, the integer division gives the zero-based row of the next level.
  // For currentLevel 7 that is level 8 in row 2, so y is 602. The cap below then keeps y within
  // the scroll range, and a negative range counts as 0.
  float y = currentLevel < 3 ? 0 : static_cast<float>(currentLevel / 3) * kRowHeight;
  if (engine::GameObject* view = holder.parent()) {
    if (auto* scroll = view->GetComponent<engine::ScrollRect>()) {
      y = std::min(y, std::max(0.f, scroll->scrollRange().y));
    }
  }
  levelHolder->anchoredPosition.y = y;
}

void LevelController::RemoveTiles() {
  if (!levelHolder) return;
  engine::GameObject& holder = levelHolder->gameObject();
  std::vector<engine::Ref<engine::GameObject>> old;
  // The children are collected before the first one is destroyed, because removing a child shifts
  // the indices this loop relies on. They are destroyed immediately so that the Build() following
  // in Reload() lays out only new tiles.
  for (std::size_t i = 0; i < holder.childCount(); ++i) old.emplace_back(&holder.GetChild(i));
  for (const auto& tile : old) {
    if (tile) world().DestroyImmediate(*tile);
  }
}

// The pointers do not own the tiles and are invalid after RemoveTiles(), so they must not be kept
// across a reload or a hiding of the list.
std::vector<LevelBtn*> LevelController::tiles() const {
  std::vector<LevelBtn*> found;
  if (!levelHolder) return found;
  const engine::GameObject& holder = levelHolder->gameObject();
  for (std::size_t i = 0; i < holder.childCount(); ++i) {
    if (auto* button = holder.GetChild(i).GetComponent<LevelBtn>()) found.push_back(button);
  }
  return found;
}

float LevelController::scrollPosition() const {
  return levelHolder ? levelHolder->anchoredPosition.y : 0;
}

void LevelController::OnClickBackBtn() {
  Deactive();
  if (ModeController::Instance) ModeController::Instance->Active();
}

void LevelController::OnBack() {
  if (ModeController::Instance) ModeController::Instance->Active();
  Scene::OnBack();
}

void LevelController::OnDisabled() {
  // Tiles exist only while the list is shown; the next SetUp() builds them with current stars and
  // locks.
  RemoveTiles();
  Scene::OnDisabled();
}

}  // namespace game
