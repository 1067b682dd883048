#pragma once
// Pointer handling for the UI: a press goes to the top-most raycast target under it (canvases
// by sorting order, then later-drawn widgets first, clipped by masks). If that target sits in
// an interactable button, the button is pressed and clicks when the press is released over it;
// anything else (a panel, a non-interactable button) swallows the press, so nothing behind an
// open panel reacts. A press that drags inside a scroll view scrolls it instead of clicking.
//
//   world.AddSystem<UiInput>(world);

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Button;
class ScrollRect;
class UiGraphic;

class UiInput : public EngineSystem {
 public:
  // Also becomes the input's widget locator (Input::LocateWidget).
  explicit UiInput(World& world);
  ~UiInput() override;

  void PointerEvents() override;
  // The top-most raycast target at a screen point, or nullptr.
  UiGraphic* HitTest(Vec2 screenPoint) const;
  // The screen centre of the button at `path`, as a tap would reach it now; throws
  // std::runtime_error naming the path when it is missing, hidden, covered or not interactable.
  Vec2 LocateButton(std::string_view path) const;
  // The button being held down, if any.
  Button* pressedButton() const;
  // True while the current press is over (or started on) some UI element.
  bool pointerOverUi() const { return pressOnUi_; }

  // Screen pixels a press may move before it becomes a scroll drag.
  float dragThreshold = 12;

 private:
  World& world_;
  Ref<Button> pressed_;
  Ref<ScrollRect> scroll_;
  bool pressOnUi_ = false;
  bool dragging_ = false;
  Vec2 pressStart_;
  Vec2 lastPointer_;
};

}  // namespace engine
