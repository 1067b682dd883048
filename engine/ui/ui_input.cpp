/*
 * Routes pointer presses to buttons and scroll views through one hit test. PointerEvents follows a
 * press from down to up, keeping the pressed button, the scroll view and the drag state between
 * calls. HitTest orders the canvases, and Collect walks each tree for its top-most graphic.
 * LocateButton asks the same hit test, so its answer agrees with what a press at that point would
 * reach.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

namespace {

// Edges count as inside on all four sides.
bool Inside(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Walks a canvas in drawing order; `hit` keeps the last (top-most) target under the point.
void Collect(const GameObject& object, Vec2 point, bool isRoot, bool clipped, UiGraphic*& hit) {
  if (!object.activeSelf()) return;
  // A nested canvas is skipped because HitTest lists it as a canvas of its own, with its own
  // sorting order.
  if (!isRoot && object.GetComponent<Canvas>()) return;
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<UiGraphic*>(component.get());
    if (!clipped && graphic && graphic->isActiveAndEnabled() && graphic->raycastTarget) {
      const RectTransform* rect = graphic->rectTransform();
      if (rect && rect->ContainsScreenPoint(point)) hit = graphic;
    }
  }
  // A mask clips the children but not the graphics on its own object, which were tested above with
  // the inherited flag. Once set, the flag stays set for the whole subtree.
  bool childClipped = clipped;
  if (const auto* mask = object.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) {
    if (const auto* rect = object.GetComponent<RectTransform>())
      childClipped = clipped || !Inside(rect->ScreenRect(), point);
  }
  for (const auto& child : object.children()) Collect(*child, point, false, childClipped, hit);
}

// Screen pixels per canvas unit, or 1 outside any canvas, so the result can be used as a divisor
// there too.
float ScaleAt(const GameObject& object) {
  const Canvas* canvas = object.GetComponentInParent<Canvas>();
  return canvas ? canvas->scaleFactor() : 1.f;
}

}  // namespace

UiInput::UiInput(World& world) : world_(world) {
  world_.input().SetWidgetLocator([this](std::string_view path) { return LocateButton(path); });
}

UiInput::~UiInput() {
  // The locator captures `this`, so it must be removed before this object is gone. The world
  // therefore has to outlive it.
  world_.input().SetWidgetLocator(nullptr);
}

Vec2 UiInput::LocateButton(std::string_view path) const {
  // Always throws, which is why the code after each check can use the pointers without testing
  // them again.
  const auto fail = [&](const std::string& why) {
    throw std::runtime_error("widget \"" + std::string(path) + "\" " + why);
  };
  GameObject* object = world_.Find(path);
  if (!object) fail("does not exist");
  if (!object->activeInHierarchy()) fail("is hidden");
  auto* button = object->GetComponent<Button>();
  const auto* rect = object->GetComponent<RectTransform>();
  if (!button || !rect) fail("is not a button");
  if (!button->interactable || !button->isActiveAndEnabled()) fail("is not interactable");
  const Rect box = rect->ScreenRect();
  const Vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
  UiGraphic* hit = HitTest(centre);
  // Climbing from the hit graphic lets a label inside the button count as the button itself.
  Button* under = hit ? hit->gameObject().GetComponentInParent<Button>() : nullptr;
  if (under != button) {
    fail("is covered by \"" + (hit ? hit->gameObject().name() : std::string("nothing")) + "\"");
  }
  return centre;
}

UiGraphic* UiInput::HitTest(Vec2 screenPoint) const {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : world_.FindComponents<Canvas>()) {
    if (canvas->isActiveAndEnabled()) canvases.push_back(canvas);
  }
  // Drawn last is on top: the highest sorting order, and the later one among equals.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  // Goes from the top canvas down and stops at the first hit, so a lower canvas gets the point
  // only where those above have no target.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    UiGraphic* hit = nullptr;
    Collect((*it)->gameObject(), screenPoint, true, false, hit);
    if (hit) return hit;
  }
  return nullptr;
}

Button* UiInput::pressedButton() const {
  return pressed_.get();
}

void UiInput::PointerEvents() {
  const Input& input = world_.input();
  const Vec2 pointer = input.mousePosition();
  if (input.GetMouseButtonDown()) {
    pressed_.Reset();
    scroll_.Reset();
    dragging_ = false;
    pressStart_ = lastPointer_ = pointer;
    UiGraphic* hit = HitTest(pointer);
    // Set only at the press, so it stays true while the pointer is held, even if it moves off the
    // UI.
    pressOnUi_ = hit != nullptr;
    if (hit) {
      Button* button = hit->gameObject().GetComponentInParent<Button>();
      if (button && button->interactable && button->isActiveAndEnabled()) {
        pressed_ = button;
        button->SetPressed(true);
      }
      scroll_ = hit->gameObject().GetComponentInParent<ScrollRect>();
    }
  } else if (input.GetMouseButton()) {
    ScrollRect* scroll = scroll_.get();
    if (scroll && scroll->isActiveAndEnabled()) {
      // Passing the threshold releases the button first, so the later release cannot click it.
      // Measuring from pressStart_ makes the first drag step cover the full distance: at 15 pixels
      // the content moves by 15, not just by the last frame's movement.
      if (!dragging_ && Distance(pointer, pressStart_) > dragThreshold) {
        dragging_ = true;
        if (Button* button = pressed_.get()) button->SetPressed(false);
        pressed_.Reset();
        lastPointer_ = pressStart_;
      }
      if (dragging_) {
        scroll->DragBy((pointer - lastPointer_) / ScaleAt(scroll->gameObject()));
        lastPointer_ = pointer;
      }
    }
  }
  // A separate `if` rather than another `else`, so a press and release reported in the same frame
  // still click.
  if (input.GetMouseButtonUp()) {
    if (Button* button = pressed_.get()) {
      button->SetPressed(false);
      UiGraphic* hit = HitTest(pointer);
      Button* under = hit ? hit->gameObject().GetComponentInParent<Button>() : nullptr;
      // The state is checked again because the button may have been disabled while it was held.
      if (under == button && button->interactable && button->isActiveAndEnabled()) {
        button->Click();
      }
    }
    pressed_.Reset();
    scroll_.Reset();
    dragging_ = false;
    pressOnUi_ = false;
  }
}

}  // namespace engine
