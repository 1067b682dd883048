/*
 * Places the art's box around its pivot, carries the corners through the object's transform to
 * pixels and draws one quad, or up to four when the material scrolls the art. The corner order
 * (low-left, low-right, high-right, high-left) is shared by the flips, the size measurement and
 * Bilerp.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// Both sides must be above zero; a size of (2, 0) falls back to the native size on both axes.
Vec2 SpriteRenderer::WorldSize(ArtLibrary& art) const {
  if (size.x > 0 && size.y > 0) return size;
  return art.Info(sprite).nativeSize / kPixelsPerUnit;
}

namespace {

Vec2 Bilerp(const Vec2 c[4], float u, float v) {
  const Vec2 bottom = c[0] + (c[1] - c[0]) * u;
  const Vec2 top = c[3] + (c[2] - c[3]) * u;
  return bottom + (top - bottom) * v;
}

// Floor makes negative offsets wrap as well: -0.25 gives 0.75.
float Fraction(float value) {
  return value - std::floor(value);
}

}  // namespace

void SpriteRenderer::Draw(DrawContext& context) {
  if (sprite.empty() || color.a <= 0) return;
  Graphics& graphics = context.graphics;
  const SpriteInfo& info = graphics.art().Info(sprite);
  const Vec2 extent = WorldSize(graphics.art());
  const Vec2 low{-info.pivot.x * extent.x, -info.pivot.y * extent.y};
  const Vec2 high = low + extent;
  const Affine2 toPixels = context.worldToPixels * gameObject().LocalToWorld();
  Vec2 corners[4] = {toPixels.Apply({low.x, low.y}), toPixels.Apply({high.x, low.y}),
                     toPixels.Apply({high.x, high.y}), toPixels.Apply({low.x, high.y})};
  // Swapping corners mirrors the art inside its box; the box stays where the pivot put it.
  if (flipX) {
    std::swap(corners[0], corners[1]);
    std::swap(corners[2], corners[3]);
  }
  if (flipY) {
    std::swap(corners[0], corners[3]);
    std::swap(corners[1], corners[2]);
  }
  const int width = static_cast<int>(std::lround(Distance(corners[0], corners[1])));
  const int height = static_cast<int>(std::lround(Distance(corners[0], corners[3])));
  if (width <= 0 || height <= 0) return;
  SDL_Texture* texture = graphics.SpriteTexture(sprite, width, height);

  const Vec2 offset = material.GetVector("_Offset");
  const float du = Fraction(offset.x);
  const float dv = Fraction(offset.y);
  if (du == 0 && dv == 0) {
    graphics.DrawQuad(texture, corners, color);
    return;
  }
  // Wrapping: the box is cut where the shifted texture's edge falls and each piece shows its
  // own part of the art.
  const float uCuts[3] = {0, 1 - du, 1};
  const float vCuts[3] = {0, 1 - dv, 1};
  // With du 0.25 the u cuts are 0, 0.75 and 1: the first piece shows u from 0.25 to 1, the second
  // from 0 to 0.25. An axis without offset has an empty second piece, which is skipped.
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const float u0 = uCuts[i], u1 = uCuts[i + 1], v0 = vCuts[j], v1 = vCuts[j + 1];
      if (u1 <= u0 || v1 <= v0) continue;
      const Vec2 piece[4] = {Bilerp(corners, u0, v0), Bilerp(corners, u1, v0),
                             Bilerp(corners, u1, v1), Bilerp(corners, u0, v1)};
      const Vec2 uvMin{Fraction(u0 + du), Fraction(v0 + dv)};
      // Measured from uvMin instead of wrapped, since Fraction would turn a far edge of 1 into 0.
      const Vec2 uvMax{uvMin.x + (u1 - u0), uvMin.y + (v1 - v0)};
      graphics.DrawQuad(texture, piece, color, uvMin, uvMax);
    }
  }
}

}  // namespace engine
