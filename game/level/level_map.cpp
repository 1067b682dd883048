/*
 * Runs a level map from start to ending. The designed layout stays hidden as a template, and
 * SetUpFreshCopy destroys the last working copy, makes sure a template exists, instantiates it and
 * shows the map. An attempt ends through EndAttempt, which lets one outcome through and makes
 * later reports do nothing; a win then goes on to the controller's win flow. Two pause holds, one
 * short and one lasting until the first stroke, can stop the game; ending, hiding or restarting
 * the level releases both.
 */
#include "game/level/level_map.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/level/game_controller.h"
#include "game/presentation/effect_manager.h"
#include "game/shared/pause_reasons.h"

namespace game {

void LevelMap::Init() {
  if (isInit) return;
  isInit = true;
  TakeTemplate();
  if (!tempMap) {
    // The loader refuses such levels; a map made another way is said to be empty, and still
    // gets a template so a start never meets a missing one.
    engine::log::Error("level map {}: no template (the root has no child): the level is empty",
                       gameObject().name());
    tempMap.Reset(&world().CreateObject("Template", &gameObject()));
    tempMap->SetActive(false);
  }
  if (dynamicObj) {
    dynamicObj->SetActive(false);
  } else {
    dynamicObj.Reset(&world().CreateObject("Dynamic", tempMap.get()));
  }
  AfterInit();
}

void LevelMap::Finish() {
  if (EndAttempt(LevelResult::Win) && GameController::Instance) {
    GameController::Instance->RunWinFlow();
  }
}

void LevelMap::Lose() {
  EndAttempt(LevelResult::Lose);
}

bool LevelMap::EndAttempt(LevelResult outcome) {
  if (isFinished) return false;
  GameController* run = GameController::Instance;
  // The controller can refuse the outcome, so isFinished is set only after it agrees; without a
  // controller the map decides alone.
  if (run && !run->ClaimEnding(outcome)) return false;
  isFinished = true;
  LiftDesignerFreeze();
  return true;
}

void LevelMap::SetUp(int levelNumber) {
  engine::log::Diagnostic("SETUP {}", gameObject().name());
  level = levelNumber;
  Show();
}

void LevelMap::SetUpFreshCopy(int levelNumber) {
  LiftDesignerFreeze();
  Clean();
  Init();
  Attach(tempMap.get());
  isFinished = false;
  level = levelNumber;
  Show();
}

void LevelMap::Show() {
  gameObject().SetActive(true);
}
void LevelMap::Active() {
  gameObject().SetActive(true);
}
void LevelMap::Deactive() {
  LiftDesignerFreeze();
  gameObject().SetActive(false);
}

void LevelMap::Finish(engine::Vec2 pos) {
  if (!EndAttempt(LevelResult::Win)) return;
  if (EffectManager::Instance) EffectManager::Instance->FireWorkAt(pos);
  if (GameController::Instance) GameController::Instance->RunWinFlow();
}

void LevelMap::TakeTemplate() {
  engine::GameObject& root = gameObject();
  // The first child counts as the template when the designer set none. Once taken, the reference
  // is kept, so working copies added later under the same root are not mistaken for it.
  if (!tempMap && root.childCount() > 0) tempMap.Reset(&root.GetChild(0));
  if (!tempMap) return;
  tempMap->SetActive(false);
  if (!dynamicObj) dynamicObj.Reset(tempMap->FindChild("Dynamic"));
}

void LevelMap::Attach(engine::GameObject*) {
  engine::GameObject& root = gameObject();
  TakeTemplate();
  if (!tempMap) return;
  engine::GameObject& copy = world().Instantiate(*tempMap, &root);
  // t is not reset between attempts: a start and two restarts give map0, map1 and map2.
  copy.SetName("map" + std::to_string(t));
  content.Reset(&copy);
  if (copy.childCount() > 0) {
    dynamicContent.Reset(&copy.GetChild(0));
    dynamicContent->SetActive(true);
  }
  ++t;
  copy.SetActive(true);
  isAttached = true;
}

void LevelMap::Clean() {
  for (auto* ref : {&content, &dynamicContent, &cloneMap}) {
    if (*ref) world().Destroy(**ref);
  }
  cloneMap.Reset();
  isAttached = false;
  cleaning = true;
}

void LevelMap::MakeClone() {
  if (cloneMap) world().Destroy(*cloneMap);
  if (cloneDynamicObj) world().Destroy(*cloneDynamicObj);
  if (!content) return;
  cloneMap.Reset(&world().Instantiate(*content, &gameObject()));
  cloneMap->SetActive(false);
  if (dynamicContent) {
    cloneDynamicObj.Reset(&world().Instantiate(*dynamicContent, &gameObject()));
    cloneDynamicObj->SetActive(false);
  }
}

void LevelMap::HideLevel() {
  if (content) world().Destroy(*content);
  Deactive();
}

void LevelMap::BeginAttempt() {
  // A finished attempt takes no hold, as the ending that would release it has already passed.
  if (waitForFirstStroke && !isFinished) {
    waitForStroke_ = world().pauses().Push(std::string(kDesignerFreeze));
  }
}

void LevelMap::LiftDesignerFreeze() {
  designerFreeze_.Release();
  waitForStroke_.Release();
}

void LevelMap::SetActive() {
  StartRoutine(DoFreeze());
}

engine::Routine LevelMap::DoFreeze() {
  designerFreeze_ = world().pauses().Push(std::string(kDesignerFreeze));
  // Counted in real time: the hold just taken stops game time, so a game-time wait would not run
  // out.
  co_await engine::WaitRealSeconds{0.4f};
  designerFreeze_.Release();
}

}  // namespace game
