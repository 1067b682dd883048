#pragma once
// A vertical (or horizontal) scroll view over a content rectangle anchored at its top, and a
// grid layout that places its children in fixed-size cells, a set number of columns wide (the
// level list's three columns).

#include "engine/core/schema.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public RectMask {
  ENGINE_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;

  static void Describe(TypeBuilder<ScrollRect>& type) {
    type.Field("content", &ScrollRect::content)
        .Field("vertical", &ScrollRect::vertical)
        .Field("horizontal", &ScrollRect::horizontal)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  }

  // Content position in canvas units (y grows as the content scrolls up).
  Vec2 contentPosition() const;
  void SetContentPosition(Vec2 position);
  // 1 shows the top of the content, 0 its bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  // How far the content can scroll, in canvas units.
  Vec2 scrollRange() const;
  // Moves the content by a pointer drag (canvas units), kept within range.
  void DragBy(Vec2 delta);
};

class GridLayoutGroup : public Component {
  ENGINE_COMPONENT(GridLayoutGroup)
 public:
  Vec2 cellSize{300, 300};
  Vec2 spacing{20, 20};
  int constraintCount = 3;
  float paddingLeft = 0;
  float paddingRight = 0;
  float paddingTop = 0;
  float paddingBottom = 0;
  // Grows or shrinks this rectangle's height to hold every row.
  bool fitContentHeight = true;

  static void Describe(TypeBuilder<GridLayoutGroup>& type) {
    type.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("paddingLeft", &GridLayoutGroup::paddingLeft)
        .Field("paddingRight", &GridLayoutGroup::paddingRight)
        .Field("paddingTop", &GridLayoutGroup::paddingTop)
        .Field("paddingBottom", &GridLayoutGroup::paddingBottom)
        .Field("fitContentHeight", &GridLayoutGroup::fitContentHeight);
  }

  void OnStart() override { Apply(); }
  void OnUpdate() override { Apply(); }
  // Places the active children now: left to right, top to bottom, the row centred.
  void Apply();
};

}  // namespace engine
