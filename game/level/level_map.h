#pragma once
// A level's root component: keeps the designed layout as a hidden template and, on every start
// or restart, replaces the working copy with a fresh one ("map0", "map1", ...). One subclass per
// playable mode adds the mode's designer numbers and what winning and losing do.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/schema.h"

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

  template <class T>
  static void Describe(engine::TypeBuilder<T>& type) {
    type.Field("level", &LevelMap::level)
        .Field("time", &LevelMap::time)
        .Field("tempMap", &LevelMap::tempMap)
        .Field("next", &LevelMap::next)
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
  // The level is won; later calls are ignored. The base only marks the map finished.
  virtual void Finish();
  // The level is lost; later calls are ignored. The base only marks the map finished.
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
  // Freezes the game for 0.4 s of real time.
  void SetActive();

  bool canPlaySfx() const { return canPlaySFX; }
  bool attached() const { return isAttached; }

 protected:
  // The start of every playable mode's level: fresh copy, not finished, shown.
  void SetUpFreshCopy(int levelNumber);
  // Marks the map finished; false when it already was.
  bool MarkFinished();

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
};

}  // namespace game
