/*
 * Gives buttons their state colour, scrolls a content rectangle within its view and arranges
 * children in a grid. The scroll methods keep no position of their own: they read and write the
 * content's anchoredPosition, with scrollRange as the shared limit.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"

namespace engine {

void Button::ApplyLook() {
  Color look = normalColor;
  // Being non-interactable wins over being pressed.
  if (!interactable)
    look = disabledColor;
  else if (pressed_)
    look = pressedColor;
  for (UiGraphic* graphic : gameObject().GetComponents<UiGraphic>()) graphic->stateTint = look;
}

Vec2 ScrollRect::contentPosition() const {
  return content ? content->anchoredPosition : Vec2{};
}

// Stores the position as given; only DragBy and the normalized setter keep it within range.
void ScrollRect::SetContentPosition(Vec2 position) {
  if (content) content->anchoredPosition = position;
}

Vec2 ScrollRect::scrollRange() const {
  const RectTransform* view = gameObject().GetComponent<RectTransform>();
  if (!view || !content) return {};
  const Rect viewRect = view->Box().rect;
  // Only the sizes matter here, so the view is placed at the origin. A view of 800 and content of
  // 2000 give a range of 1200; smaller content gives 0.
  const Rect contentRect = content->RectIn({0, 0, viewRect.width, viewRect.height});
  return {std::max(0.f, contentRect.width - viewRect.width),
          std::max(0.f, contentRect.height - viewRect.height)};
}

float ScrollRect::verticalNormalizedPosition() const {
  const float range = scrollRange().y;
  // Avoids dividing by zero when everything fits. Otherwise, with a range of 1200, y = 300 gives
  // 0.75.
  if (range <= 0) return 1;
  return std::clamp(1 - contentPosition().y / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  if (!content) return;
  content->anchoredPosition.y = (1 - std::clamp(position, 0.f, 1.f)) * scrollRange().y;
}

void ScrollRect::DragBy(Vec2 delta) {
  if (!content) return;
  const Vec2 range = scrollRange();
  Vec2 position = content->anchoredPosition;
  if (vertical) position.y = std::clamp(position.y + delta.y, 0.f, range.y);
  // Horizontal scrolling runs from 0 down to -range.x, because content moves left to reveal its
  // right side.
  if (horizontal) position.x = std::clamp(position.x + delta.x, -range.x, 0.f);
  content->anchoredPosition = position;
}

void GridLayoutGroup::Apply() {
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!own) return;
  // At least one column, since the count is a divisor below.
  const int columns = std::max(1, constraintCount);
  std::vector<RectTransform*> cells;
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) cells.push_back(rect);
  }
  // Rounds up: 7 cells in 3 columns give 9 / 3 = 3 rows, and no cells give 0.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  if (fitContentHeight) {
    own->sizeDelta.y =
        paddingTop + paddingBottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  }
  const float innerWidth = own->Box().rect.width - paddingLeft - paddingRight;
  const float usedWidth = columns * cellSize.x + (columns - 1) * spacing.x;
  // Centres the full column width, so a short last row still starts at the left column. With 1080
  // inside and 940 used, left is 70; a grid that is too wide starts at the padding.
  const float left = paddingLeft + std::max(0.f, (innerWidth - usedWidth) / 2);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    RectTransform& cell = *cells[i];
    cell.SetAnchors({0, 1}, {0, 1});
    cell.pivot = {0.5f, 0.5f};
    cell.sizeDelta = cellSize;
    // The anchor is the parent's top-left corner and the pivot the cell's centre, hence the half
    // cells and the negative y. With the default sizes, no padding and left = 70, cell 4 (column
    // 1, row 1) lands at (540, -470).
    cell.anchoredPosition = {left + column * (cellSize.x + spacing.x) + cellSize.x / 2,
                             -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y / 2)};
  }
}

}  // namespace engine
