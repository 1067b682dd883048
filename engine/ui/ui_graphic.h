#pragma once
// Base of what a canvas draws and what the pointer can hit: images and labels.

#include "engine/core/component.h"
#include "engine/render/graphics.h"
#include "engine/render/tintable.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct UiDrawContext {
  Graphics& graphics;
  const Canvas& canvas;
  float scale = 1;  // screen pixels per canvas unit
};

class UiGraphic : public Component, public Tintable {
 public:
  Color color;
  // Whether the pointer can hit it (and so block what is under it).
  bool raycastTarget = true;
  // Set by a button to show its state; multiplies `color` when drawn.
  Color stateTint;

  Color tint() const override { return color; }
  void SetTint(Color c) override { color = c; }
  Color drawColor() const { return Multiply(color, stateTint); }
  RectTransform* rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
  virtual void DrawUi(UiDrawContext& context) = 0;
};

}  // namespace engine
