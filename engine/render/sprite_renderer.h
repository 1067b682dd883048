#pragma once
// Draws one piece of SVG art at the object's transform, tinted by `color`.

#include <string>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"
#include "engine/render/tintable.h"

namespace engine {

class SpriteRenderer : public WorldDrawable, public Tintable {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  // Art name under assets/art without ".svg"; empty draws nothing.
  std::string sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;
  // World size; zero takes the art's native size.
  Vec2 size;
  // "_Offset" scrolls the art inside its box, wrapping around (a scrolling texture).
  Material material;

  static void Describe(TypeBuilder<SpriteRenderer>& type) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("size", &SpriteRenderer::size);
  }

  Color tint() const override { return color; }
  void SetTint(Color c) override { color = c; }
  // Size in world units as drawn (before the object's scale).
  Vec2 WorldSize(ArtLibrary& art) const;
  void Draw(DrawContext& context) override;
};

}  // namespace engine
