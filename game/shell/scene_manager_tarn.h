#pragma once
// SceneManagerTarn: sits on the object whose children are the screens. It initialises every
// screen once at start-up, keeps the stack of screens currently shown, hides them all on
// request and hands the back key to the screen shown last.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "game/shell/scene.h"

namespace game {

class SceneManagerTarn : public engine::Component {
  ENGINE_COMPONENT(SceneManagerTarn)
 public:
  // The first manager created; cleared when it is destroyed.
  static inline SceneManagerTarn* Instance = nullptr;

  // Screens shown now, oldest first; the last one gets the back key. Changed only by the
  // screens' show and hide hooks.
  std::vector<engine::Ref<Scene>> listScene;
  // Every screen the manager knows: the designer's, then every child's at start-up.
  std::vector<engine::Ref<Scene>> list;
  // Back key on; the reward panel clears it while its closing sequence runs.
  bool canBack = true;

  ~SceneManagerTarn() override;

  // Runs when the manager is created, which is before its children (the screens) are shown.
  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  // Hides every known screen; their hide hooks empty the stack.
  void Clean();
  // Waits 0.5 s of game time, then runs the action. Start it with StartRoutine.
  engine::Routine DoAction(engine::DesignerEvent action);

  static void Describe(engine::TypeBuilder<SceneManagerTarn>& type) {
    type.Field("list", &SceneManagerTarn::list)
        .Field("canBack", &SceneManagerTarn::canBack)
        .Method("Clean", &SceneManagerTarn::Clean);
  }

 private:
  void Init();
  void InitScreen(Scene& screen);
};

}  // namespace game
