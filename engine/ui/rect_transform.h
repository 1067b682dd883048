#pragma once
// UI layout: a canvas scaled from a 1080 x 1920 reference resolution, and rectangles placed in
// their parent's rectangle by anchors, pivot, size and offsets. Canvas units have their origin
// at the bottom-left of the screen, y up; one unit is `scaleFactor()` screen pixels.
//
// A rectangle's anchors are fractions of the parent rectangle; with both anchors equal the
// rectangle has the fixed size `sizeDelta`, otherwise it stretches with the parent and
// `sizeDelta` is added to the anchored span. `anchoredPosition` moves the pivot away from the
// anchors' reference point. offsetMin / offsetMax are the distances of the lower-left and
// upper-right corners from their anchors (safe-area fitters set these).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/core/screen.h"
#include "engine/render/drawable.h"

namespace engine {

class Canvas;

// A rectangle in some local space and the transform from that space to canvas units.
struct UiBox {
  Rect rect;
  Affine2 toCanvas;
};

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  static void Describe(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }

  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 offset);
  void SetOffsetMax(Vec2 offset);
  // Both anchors at once, e.g. stretch: SetAnchors({0, 0}, {1, 1}).
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // This rectangle in its parent's space, given the parent's rectangle.
  Rect RectIn(const Rect& parent) const;
  // Rectangle and transform to canvas units, through every ancestor up to the canvas.
  UiBox Box() const;
  // Rectangle in canvas units (axis-aligned bounds when rotated).
  Rect CanvasRect() const;
  // Rectangle in screen pixels (axis-aligned bounds), origin bottom-left.
  Rect ScreenRect() const;
  // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
  void ScreenCorners(Vec2 corners[4]) const;
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  Canvas* canvas() const;
};

class Canvas : public ScreenOverlay {
  ENGINE_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1080, 1920};
  // 0 scales with the screen's width, 1 with its height, in between a blend.
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  static void Describe(TypeBuilder<Canvas>& type) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
  }

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The whole screen in canvas units.
  Rect rootRect() const;
  int overlayOrder() const override { return sortingOrder; }
  void DrawOverlay(Graphics& graphics) override;
};

// Fits its rectangle to the screen's safe area (anchors from the safe area, zero offsets).
class SafeAreaFitter : public Component {
  ENGINE_COMPONENT(SafeAreaFitter)
 public:
  void OnStart() override { Apply(); }
  void OnUpdate() override { Apply(); }
  void Apply();
};

}  // namespace engine
