#pragma once
// A pressable widget: the UI input system presses it when it is the top-most thing under a
// press, and clicks it when the press is released over it. It shows its state by tinting the
// graphic on its object.

#include "engine/core/schema.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  DesignerEvent onClick;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  static void Describe(TypeBuilder<Button>& type) {
    type.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Method("SetInteractable", &Button::SetInteractable)
        .Method("Click", &Button::Click);
  }

  void SetInteractable(bool value) {
    interactable = value;
    ApplyLook();
  }
  bool pressed() const { return pressed_; }
  void SetPressed(bool value) {
    pressed_ = value;
    ApplyLook();
  }
  // Runs the on-click event (what a release over the pressed button does).
  void Click() { onClick.Invoke(); }

  void OnEnabled() override { ApplyLook(); }
  void OnUpdate() override { ApplyLook(); }
  void OnDisabled() override { pressed_ = false; }

 private:
  void ApplyLook();
  bool pressed_ = false;
};

}  // namespace engine
