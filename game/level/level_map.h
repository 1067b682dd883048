#pragma once
// A level's root component: keeps the designed layout as a hidden template and, on every start
// or restart, replaces the working copy with a fresh one ("map0", "map1", ...). One subclass per
// playable mode adds the mode's designer numbers and what winning and losing do.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/pause_stack.h"
#include "engine/core/schema.h"
#include "game/level/attempt.h"

namespace game {

class LevelMap : public engine::Component {
  ENGINE_COMPONENT(LevelMap)
 public:
  int level = -1;
  float time = 0;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> tempMap;
  engine::Ref<engine::GameObject> cloneMap;
  engine::Ref<engine::GameObject> dynamicObj;
  engine::Ref<engine::GameObject> dynamicContent;
  engine::Ref<engine::GameObject> cloneDynamicObj;
  engine::Ref<LevelMap> next;
  bool isFinished = false;
  // The level's idea in one line, kept with the level so the catalogue and the checker can show it.
  std::string design;
  // The level waits for the player: game time stands still from each attempt's start until
  // the first stroke is finished (drawing goes on meanwhile).
  bool waitForFirstStroke = false;

  template <class T>
  static void Describe(engine::TypeBuilder<T>& type) {
    type.Field("level", &LevelMap::level)
        .Field("time", &LevelMap::time)
        .Field("tempMap", &LevelMap::tempMap)
        .Field("next", &LevelMap::next)
        .Field("design", &LevelMap::design)
        .Field("waitForFirstStroke", &LevelMap::waitForFirstStroke)
        .Method("Finish", static_cast<void (LevelMap::*)()>(&LevelMap::Finish))
        .Method("Lose", &LevelMap::Lose)
        .Method("Active", &LevelMap::Active)
        .Method("Deactive", &LevelMap::Deactive)
        .Method("MakeClone", &LevelMap::MakeClone)
        .Method("HideLevel", &LevelMap::HideLevel)
        .Method("DestroyCoin", &LevelMap::DestroyCoin)
        .Method("ResetPlaySFX", &LevelMap::ResetPlaySFX)
        .Method("OnClean", &LevelMap::OnClean)
        .Method("SetActive", &LevelMap::SetActive);
  }

  virtual void ShowHint() {}
  virtual void Init();
  virtual void AfterInit() {}
  virtual void Check() {}
  // The level is won: the first ending of the attempt runs the win flow, later ones are ignored.
  virtual void Finish();
  // The level is lost: the first ending of the attempt runs the mode's lose routine.
  virtual void Lose();
  virtual void SetUp(int level);
  virtual void Show();

  // Won with a firework where the winning body was (the finishing elements call this form).
  void Finish(engine::Vec2 pos);
  void Active();
  void Deactive();
  // Makes a fresh working copy of the template; the argument is not used.
  void Attach(engine::GameObject* unused);
  void Clean();
  void MakeClone();
  void HideLevel();
  void DestroyCoin() { canPlaySFX = false; }
  void ResetPlaySFX() { canPlaySFX = true; }
  void OnClean() { cleaning = true; }
  // Freezes the game for 0.4 s of real time (a designer freeze; a finished stroke lifts it).
  void SetActive();
  // Play begins: with `waitForFirstStroke` the level's time stands still until the first
  // finished stroke lifts the freeze.
  void BeginAttempt();
  void LiftDesignerFreeze();

  bool canPlaySfx() const { return canPlaySFX; }
  bool attached() const { return isAttached; }

 protected:
  // The start of every playable mode's level: fresh copy, not finished, shown.
  void SetUpFreshCopy(int levelNumber);
  // The one way an attempt ends: true for its first ending (the map is then finished and the
  // level run has taken the outcome), false for every later one.
  bool EndAttempt(LevelResult outcome);

  bool isAttached = false;
  bool canPlaySFX = true;
  bool isInit = false;

 private:
  engine::Routine DoFreeze();
  // The template (the designer's, or the root's first child) made inactive, with its
  // "Dynamic" child.
  void TakeTemplate();

  int t = 0;
  bool cleaning = false;
  engine::PauseStack::Hold designerFreeze_;
  // Held while the level waits for the first stroke; apart from the short designer freeze, so
  // that one ending does not start the level early.
  engine::PauseStack::Hold waitForStroke_;
};

}  // namespace game
