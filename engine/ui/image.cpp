/*
 * Draws a sprite or plain colour over a rectangle's four screen corners, whole or cut down to a
 * fill amount. DrawUi takes the corners from the RectTransform, shrinks them if the aspect must be
 * kept, fetches a texture for their pixel size, then draws a quad, part of one or a radial fan.
 * Partial shapes are worked out in unit-square coordinates, which serve as texture coordinates
 * and, through Bilerp, as screen positions, so art is cropped rather than squeezed.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Corners run lower-left, lower-right, upper-right, upper-left, the order ScreenCorners writes;
// another order would twist the result.
Vec2 Bilerp(const Vec2 c[4], Vec2 uv) {
  const Vec2 bottom = c[0] + (c[1] - c[0]) * uv.x;
  const Vec2 top = c[3] + (c[2] - c[3]) * uv.x;
  return bottom + (top - bottom) * uv.y;
}

// Where a ray from the centre of the unit square at `degrees` leaves it.
Vec2 SquareEdge(float degrees) {
  const float radians = degrees * kPi / 180.f;
  const Vec2 direction{std::cos(radians), std::sin(radians)};
  // Dividing by the larger component stretches the ray to the nearest side: at 45 degrees both are
  // about 0.707, so the point is the corner (1, 1).
  const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
  return Vec2{0.5f, 0.5f} + direction * reach;
}

void DrawRadial(Graphics& graphics, SDL_Texture* texture, const Vec2 corners[4], Color color,
                int origin, float amount, bool clockwise) {
  static const float kOriginAngle[4] = {-90, 0, 90, 180};
  const float start = kOriginAngle[std::clamp(origin, 0, 3)];
  const float sweep = 360.f * amount;
  const float direction = clockwise ? -1.f : 1.f;
  // Sample at the start, the end and every square corner between, so edges stay straight.
  std::vector<float> steps{0};
  for (float corner = 45; corner < 720; corner += 90) {
    // Degrees from the start in the fill direction. Clockwise from the top (90) with amount 0.5,
    // the sweep is 180 and the corners at 45 and 315 give 45 and 135, so both are kept.
    const float along = std::fmod((corner - start) * direction + 720.f, 360.f);
    if (along > 0 && along < sweep) steps.push_back(along);
  }
  steps.push_back(sweep);
  // The fan below joins neighbouring steps, and corners are not found in sweep order.
  std::sort(steps.begin(), steps.end());

  std::vector<DrawVertex> vertices{{Bilerp(corners, {0.5f, 0.5f}), color, {0.5f, 0.5f}}};
  std::vector<int> indices;
  for (float along : steps) {
    const Vec2 uv = SquareEdge(start + direction * along);
    vertices.push_back({Bilerp(corners, uv), color, uv});
  }
  for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
    indices.insert(indices.end(), {0, i, i + 1});
  }
  graphics.DrawTriangles(texture, vertices, indices);
}

}  // namespace

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!rect || sprite.empty()) return;
  World* owner = gameObject().world();
  if (!owner) return;
  if (auto* renderer = Renderer::Of(*owner)) {
    rect->sizeDelta = renderer->graphics().art().Info(sprite).nativeSize;
  }
}

void Image::DrawUi(UiDrawContext& context) {
  RectTransform* rect = rectTransform();
  const Color tinted = drawColor();
  if (!rect || tinted.a <= 0) return;
  Vec2 corners[4];
  rect->ScreenCorners(corners);
  Graphics& graphics = context.graphics;

  if (preserveAspect && !sprite.empty()) {
    const Vec2 native = graphics.art().Info(sprite).nativeSize;
    const float width = Distance(corners[0], corners[1]);
    const float height = Distance(corners[0], corners[3]);
    if (width > 0 && height > 0 && native.x > 0 && native.y > 0) {
      // The smaller ratio fits both sides: 50x50 art in a 200x100 rectangle gets fit 2, u 0.5 and
      // v 1, so it spans 0.25 to 0.75 of the width.
      const float fit = std::min(width / native.x, height / native.y);
      const float u = native.x * fit / width, v = native.y * fit / height;
      // Kept apart from corners, since each Bilerp still reads the original four.
      const Vec2 inset[4] = {
          Bilerp(corners, {(1 - u) / 2, (1 - v) / 2}), Bilerp(corners, {(1 + u) / 2, (1 - v) / 2}),
          Bilerp(corners, {(1 + u) / 2, (1 + v) / 2}), Bilerp(corners, {(1 - u) / 2, (1 + v) / 2})};
      std::copy(inset, inset + 4, corners);
    }
  }

  SDL_Texture* texture = nullptr;
  if (!sprite.empty()) {
    const int width = static_cast<int>(std::lround(Distance(corners[0], corners[1])));
    const int height = static_cast<int>(std::lround(Distance(corners[0], corners[3])));
    if (width <= 0 || height <= 0) return;
    texture = graphics.SpriteTexture(sprite, width, height);
  }

  const float amount = std::clamp(fillAmount, 0.f, 1.f);
  // Simple images ignore fillAmount. A full fill also ends here, so DrawRadial gets less than a
  // whole turn.
  if (type == ImageType::Simple || amount >= 1) {
    graphics.DrawQuad(texture, corners, tinted);
    return;
  }
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Radial360) {
    DrawRadial(graphics, texture, corners, tinted, fillOrigin, amount, fillClockwise);
    return;
  }
  Vec2 uvMin{0, 0}, uvMax{1, 1};
  if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == 1)
      uvMin.x = 1 - amount;
    else
      uvMax.x = amount;
  } else {
    if (fillOrigin == 1)
      uvMin.y = 1 - amount;
    else
      uvMax.y = amount;
  }
  // The same limits cut shape and texture: a horizontal fill of 0.25 from the right draws 0.75 to
  // 1 of each.
  const Vec2 part[4] = {Bilerp(corners, uvMin), Bilerp(corners, {uvMax.x, uvMin.y}),
                        Bilerp(corners, uvMax), Bilerp(corners, {uvMin.x, uvMax.y})};
  graphics.DrawQuad(texture, part, tinted, uvMin, uvMax);
}

}  // namespace engine
