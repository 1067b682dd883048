#pragma once
// One-time help: the tutorial overlay shown on its first appearance ever and hidden at the
// first touch, and the pointer-over flag some tutorials and strokes read.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class TutController : public engine::Component {
  ENGINE_COMPONENT(TutController)
 public:
  // The store key that records that this tutorial was shown (level content names it).
  std::string nameTut;

  static void Describe(engine::TypeBuilder<TutController>& type) {
    type.Field("nameTut", &TutController::nameTut);
  }

  void OnStart() override;
  void OnUpdate() override;
};

class CheckMouseOver : public engine::Component {
  ENGINE_COMPONENT(CheckMouseOver)
 public:
  bool isOver = false;

  static void Describe(engine::TypeBuilder<CheckMouseOver>& type) {
    type.Field("isOver", &CheckMouseOver::isOver);
  }

  void OnPointerOver() override { isOver = true; }
  void OnPointerLeave() override { isOver = false; }
};

}  // namespace game
