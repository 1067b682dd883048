#pragma once
// A thick polyline: colour and width blend from start to end along its length; corner vertices
// round the bends (and cap vertices the ends). Strokes the player draws are made of these.

#include <vector>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"
#include "engine/render/tintable.h"

namespace engine {

class LineRenderer : public WorldDrawable, public Tintable {
  ENGINE_COMPONENT(LineRenderer)
 public:
  std::vector<Vec3> positions;
  // World positions, or positions relative to the object's transform.
  bool useWorldSpace = true;
  bool loop = false;
  Color startColor;
  Color endColor;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  // 0 leaves bevelled bends; more makes them round.
  int numCornerVertices = 0;
  int numCapVertices = 0;
  // Multiplies both colours (what animators fade).
  Color color;

  static void Describe(TypeBuilder<LineRenderer>& type) {
    type.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices)
        .Field("numCapVertices", &LineRenderer::numCapVertices)
        .Field("sortingOrder", &LineRenderer::sortingOrder)
        .Field("color", &LineRenderer::color);
  }

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int count) { positions.resize(count > 0 ? count : 0); }
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const { return positions.at(index); }
  void AddPosition(Vec3 position) { positions.push_back(position); }

  Color tint() const override { return color; }
  void SetTint(Color c) override { color = c; }
  void Draw(DrawContext& context) override;
};

// Triangles of a thick polyline in pixels: per point width and colour.
void BuildPolyline(const std::vector<Vec2>& points, const std::vector<float>& widths,
                   const std::vector<Color>& colors, bool loop, int cornerVertices, int capVertices,
                   std::vector<DrawVertex>& vertices, std::vector<int>& indices);

}  // namespace engine
