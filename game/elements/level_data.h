/*
 * Declares components whose fields level content can set by name through the engine's schema. Each
 * type registers itself in Describe; those with an empty Describe offer no fields, so content can
 * only attach them. One type also registers a callable method, which is defined in the source
 * file.
 */
#pragma once
// Components that only carry designer data for level content; they have no behaviour.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class StarBox : public engine::Component {
  ENGINE_COMPONENT(StarBox)
 public:
  engine::Ref<engine::GameObject> star;
  float timeCollect = 2;
  static void Describe(engine::TypeBuilder<StarBox>& type) {
    // The strings are the names content uses, so changing one breaks the levels that refer to it,
    // even if the member keeps its name.
    type.Field("star", &StarBox::star).Field("timeCollect", &StarBox::timeCollect);
  }
};

class OpenBoxArea : public engine::Component {
  ENGINE_COMPONENT(OpenBoxArea)
 public:
  static void Describe(engine::TypeBuilder<OpenBoxArea>&) {}
};

// Has no state of its own; ObjectM2::CallCheck looks for it on the parent object.
class ObjectManagerM2 : public engine::Component {
  ENGINE_COMPONENT(ObjectManagerM2)
 public:
  static void Describe(engine::TypeBuilder<ObjectManagerM2>&) {}
};

class NewBehaviourScript : public engine::Component {
  ENGINE_COMPONENT(NewBehaviourScript)
 public:
  static void Describe(engine::TypeBuilder<NewBehaviourScript>&) {}
};

class TestMax : public engine::Component {
  ENGINE_COMPONENT(TestMax)
 public:
  static void Describe(engine::TypeBuilder<TestMax>&) {}
};

class ObjectM2 : public engine::Component {
  ENGINE_COMPONENT(ObjectM2)
 public:
  bool isPass = false;
  static void Describe(engine::TypeBuilder<ObjectM2>& type) {
    type.Field("isPass", &ObjectM2::isPass).Method("CallCheck", &ObjectM2::CallCheck);
  }
  // Looks up the manager on the parent; nothing more happens.
  void CallCheck();
};

class ReloadSceneOnKeyDown : public engine::Component {
  ENGINE_COMPONENT(ReloadSceneOnKeyDown)
 public:
  std::string reloadKey = "r";
  static void Describe(engine::TypeBuilder<ReloadSceneOnKeyDown>& type) {
    type.Field("reloadKey", &ReloadSceneOnKeyDown::reloadKey);
  }
};

}  // namespace game
