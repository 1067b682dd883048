#pragma once
// Scene: the base of every full screen and dialog. A screen is shown by activating its object
// and hidden by deactivating it; showing puts it on top of the manager's back-key stack and
// hiding takes it off wherever it stands, so the screen shown last and still shown is the one
// the back key reaches.
//
// A concrete screen declares ENGINE_COMPONENT(Type) and starts its Describe with
// Scene::DescribeScene(type), so designer events can call the base operations on it too.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/schema.h"

namespace game {

class Scene : public engine::Component {
  ENGINE_COMPONENT(Scene)
 public:
  // Shown: joins the top of the stack. Screens that override it call this first.
  void OnEnabled() override;
  // Hidden: leaves the stack (its first occurrence). Screens that override it call this last.
  void OnDisabled() override;

  // One-time set-up the manager runs on every screen at start-up, shown or not, before any is
  // used; screens store their static Instance here. A screen that is never shown is never
  // created, so it clears its Instance in its destructor, not in OnDestroyed.
  virtual void InitInstance() {}
  virtual void Hide() {}
  // The back key reached this screen; by default it hides.
  virtual void OnBack();
  virtual void OnLanguageChanged() {}

  template <class T>
  static void DescribeScene(engine::TypeBuilder<T>& type) {
    type.Method("OnBack", &Scene::OnBack).Method("Hide", &Scene::Hide);
  }
  static void Describe(engine::TypeBuilder<Scene>& type) { DescribeScene(type); }
};

}  // namespace game
