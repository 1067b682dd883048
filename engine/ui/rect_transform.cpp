/*
 * Turns anchors, offsets, rotation and scale into rectangles, and draws and clips the objects
 * under a canvas. Box is the base: it climbs the parents and returns an unrotated rectangle with
 * the transform that takes it to canvas space. The corner, bounds and hit-test methods all start
 * from it and use the canvas scale factor to pass between canvas units and screen pixels. Nothing
 * is cached, so a changed field shows in the next call. DrawOverlay walks the tree, with a stack
 * of clip rectangles for masks.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

// Lower-left corner relative to the lower anchor, given that the pivot sits at anchoredPosition:
// position 10, size 100 and pivot 0.5 give -40, and offsetMax gives 60.
Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
          anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
  // Read before sizeDelta changes, because offsetMax is derived from it. Moving the lower offset
  // from -40 to 0 with the upper at 60 gives size 60 and, for pivot 0.5, position 30, so the upper
  // edge stays put.
  const Vec2 max = offsetMax();
  sizeDelta = max - offset;
  anchoredPosition = {offset.x + sizeDelta.x * pivot.x, offset.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vec2 offset) {
  const Vec2 min = offsetMin();
  sizeDelta = offset - min;
  anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

// Each edge is its anchor's share of the parent plus an offset. In a parent 800 wide, anchors 0
// and 1 with sizeDelta -20, pivot 0.5 and position 0 give x 10 and width 780; with both anchors at
// 0.5, sizeDelta is the width itself.
Rect RectTransform::RectIn(const Rect& parent) const {
  const float ax0 = parent.x + anchorMin.x * parent.width;
  const float ay0 = parent.y + anchorMin.y * parent.height;
  const float ax1 = parent.x + anchorMax.x * parent.width;
  const float ay1 = parent.y + anchorMax.y * parent.height;
  const float x0 = ax0 + offsetMin().x;
  const float y0 = ay0 + offsetMin().y;
  const float x1 = ax1 + offsetMax().x;
  const float y1 = ay1 + offsetMax().y;
  return {x0, y0, x1 - x0, y1 - y0};
}

Canvas* RectTransform::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

UiBox RectTransform::Box() const {
  UiBox parentBox;
  const GameObject* parent = gameObject().parent();
  const Canvas* ownCanvas = gameObject().GetComponent<Canvas>();
  // A canvas fills its root rectangle, so its own anchors, rotation and scale have no effect here.
  if (ownCanvas) {
    return {ownCanvas->rootRect(), {}};
  }
  if (parent && parent->GetComponent<Canvas>()) {
    parentBox = {parent->GetComponent<Canvas>()->rootRect(), {}};
  } else if (const RectTransform* parentRect =
                 parent ? parent->GetComponent<RectTransform>() : nullptr) {
    parentBox = parentRect->Box();
  } else if (const Canvas* owner = canvas()) {
    parentBox = {owner->rootRect(), {}};
  } else {
    // With no canvas the units are screen pixels, which agrees with ScaleOf returning 1.
    const Screen& screen = world().screen();
    parentBox = {{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, {}};
  }
  const Rect local = RectIn(parentBox.rect);
  const Vec2 pivotPoint{local.x + pivot.x * local.width, local.y + pivot.y * local.height};
  const Vec3 scale = gameObject().localScale();
  // Moves the pivot to the origin, scales and rotates, then moves it back, so the pivot point
  // stays fixed. The parent's transform comes last, carrying the result on to canvas space.
  const Affine2 spin = Affine2::Trs(pivotPoint, gameObject().localRotation(), {scale.x, scale.y}) *
                       Affine2::Trs(pivotPoint * -1.f, 0, {1, 1});
  return {local, parentBox.toCanvas * spin};
}

namespace {

// Writes lower-left, lower-right, upper-right, upper-left, before any rotation; code that draws
// quads from these corners relies on that order.
void Corners(const UiBox& box, float scale, Vec2 out[4]) {
  const Rect& r = box.rect;
  const Vec2 local[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (int i = 0; i < 4; ++i) out[i] = box.toCanvas.Apply(local[i]) * scale;
}

Rect Bounds(const Vec2 corners[4]) {
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x);
    x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y);
    y1 = std::max(y1, corners[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

float ScaleOf(const RectTransform& rect) {
  const Canvas* canvas = rect.canvas();
  return canvas ? canvas->scaleFactor() : 1.f;
}

}  // namespace

// Upright bounds in canvas units; for a rotated rectangle they are larger than the rectangle
// itself.
Rect RectTransform::CanvasRect() const {
  Vec2 corners[4];
  Corners(Box(), 1, corners);
  return Bounds(corners);
}

void RectTransform::ScreenCorners(Vec2 corners[4]) const {
  Corners(Box(), ScaleOf(*this), corners);
}

Rect RectTransform::ScreenRect() const {
  Vec2 corners[4];
  ScreenCorners(corners);
  return Bounds(corners);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  const UiBox box = Box();
  // Takes the point back into the unrotated rectangle, so a rotated widget is hit on its real
  // shape and not its bounds. Points on the edges count as inside.
  const Vec2 local = box.toCanvas.Inverse().Apply(screenPoint / ScaleOf(*this));
  const Rect& r = box.rect;
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

float Canvas::scaleFactor() const {
  const Screen& screen = world().screen();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // A blend in log space, so halving one side and doubling the other cancels out.
  const float logWidth = std::log2(screen.width / referenceResolution.x);
  const float logHeight = std::log2(screen.height / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // A 1000x1000 reference on a 2000x500 screen has logs 1 and -1: match 0 gives scale 2, match 1
  // gives 0.5, and 0.5 gives 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// The screen size in canvas units: 2000x500 at scale 2 is 1000x250.
Rect Canvas::rootRect() const {
  const Screen& screen = world().screen();
  const float scale = scaleFactor();
  return {0, 0, screen.width / scale, screen.height / scale};
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give a zero size, not a negative one.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Draws an object's graphics in component order, then its children over them. An inactive object
// hides its whole subtree.
void DrawTree(const GameObject& object, UiDrawContext& context, std::vector<Rect>& clips,
              bool isRoot) {
  if (!object.activeSelf()) return;
  if (!isRoot && object.GetComponent<Canvas>()) return;  // a nested canvas draws itself
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<UiGraphic*>(component.get());
    if (graphic && graphic->isActiveAndEnabled()) graphic->DrawUi(context);
  }
  const RectMask* mask = object.GetComponent<RectMask>();
  const RectTransform* maskRect = mask ? object.GetComponent<RectTransform>() : nullptr;
  // The clip is pushed after the object's own graphics are drawn, so the mask cuts only its
  // children.
  if (maskRect && mask->isActiveAndEnabled()) {
    Rect clip = maskRect->ScreenRect();
    // Narrowing by the outer clip keeps a nested mask from showing what its ancestor hides.
    if (!clips.empty()) clip = Intersect(clip, clips.back());
    clips.push_back(clip);
    context.graphics.SetClip(&clips.back());
  } else {
    // From here on a non-null maskRect means a clip was pushed, which keeps pushes and pops
    // paired.
    maskRect = nullptr;
  }
  for (const auto& child : object.children()) DrawTree(*child, context, clips, false);
  if (maskRect) {
    clips.pop_back();
    context.graphics.SetClip(clips.empty() ? nullptr : &clips.back());
  }
}

}  // namespace

void Canvas::DrawOverlay(Graphics& graphics) {
  UiDrawContext context{graphics, *this, scaleFactor()};
  std::vector<Rect> clips;
  // Marked as root, or the canvas check in DrawTree would stop at this very object.
  DrawTree(gameObject(), context, clips, true);
  graphics.SetClip(nullptr);
}

void SafeAreaFitter::Apply() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  const Screen& screen = world().screen();
  if (screen.width <= 0 || screen.height <= 0) return;
  const Rect& safe = screen.safeArea;
  // Anchors are fractions of the screen: a safe area from 100 to 1900 on a height of 2000 gives
  // 0.05 and 0.95. They match the safe area when the parent covers the screen.
  rect->SetAnchors({safe.x / screen.width, safe.y / screen.height},
                   {(safe.x + safe.width) / screen.width, (safe.y + safe.height) / screen.height});
  // Zero position and size leave the edges exactly on the anchors.
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};
}

}  // namespace engine
