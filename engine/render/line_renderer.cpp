/*
 * Turns a line of positions into triangles. Draw converts the points to pixels, works out a width
 * and a colour for each from its distance along the line, and passes them to BuildPolyline. That
 * appends a quad for each segment, then fillers for the bends, then caps, to one pair of vertex
 * and index lists, which go to Graphics as a single untextured draw.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// An index out of range is ignored; the list does not grow here.
void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index >= 0 && index < positionCount()) positions[index] = position;
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Unit vector to the left of the direction from a to b: (0, 0) to (10, 0) gives (0, 1). Points
// that nearly coincide give zero instead of a division by almost nothing, so their quad has no
// area.
Vec2 Normal(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  const float length = d.Length();
  if (length <= 1e-6f) return {0, 0};
  return {-d.y / length, d.x / length};
}

void AddDisc(Vec2 centre, float radius, Color color, int segments,
             std::vector<DrawVertex>& vertices, std::vector<int>& indices) {
  // Indices count from the vertices already in the list, so a disc can follow other shapes.
  const int first = static_cast<int>(vertices.size());
  vertices.push_back({centre, color, {}});
  for (int i = 0; i < segments; ++i) {
    const float angle = 2 * kPi * i / segments;
    vertices.push_back({centre + Vec2{std::cos(angle), std::sin(angle)} * radius, color, {}});
    indices.insert(indices.end(), {first, first + 1 + i, first + 1 + (i + 1) % segments});
  }
}

}  // namespace

// widths and colors need an entry for each point. Fewer than two points add nothing.
void BuildPolyline(const std::vector<Vec2>& points, const std::vector<float>& widths,
                   const std::vector<Color>& colors, bool loop, int cornerVertices, int capVertices,
                   std::vector<DrawVertex>& vertices, std::vector<int>& indices) {
  const std::size_t count = points.size();
  if (count < 2) return;
  // Four points make three segments, or four in a loop, where the modulo below joins point 3 to
  // point 0.
  const std::size_t segments = loop ? count : count - 1;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::size_t i = s;
    const std::size_t j = (s + 1) % count;
    const Vec2 n = Normal(points[i], points[j]);
    const int first = static_cast<int>(vertices.size());
    const float hi = widths[i] * 0.5f;
    const float hj = widths[j] * 0.5f;
    vertices.push_back({points[i] + n * hi, colors[i], {}});
    vertices.push_back({points[i] - n * hi, colors[i], {}});
    vertices.push_back({points[j] - n * hj, colors[j], {}});
    vertices.push_back({points[j] + n * hj, colors[j], {}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  // Bends: the gap between two segments is filled with a disc (round) or a wedge (bevel).
  const std::size_t firstBend = loop ? 0 : 1;
  const std::size_t lastBend = loop ? count : count - 1;
  for (std::size_t b = firstBend; b < lastBend; ++b) {
    const std::size_t prev = (b + count - 1) % count;
    const std::size_t next = (b + 1) % count;
    const float half = widths[b] * 0.5f;
    if (cornerVertices > 0) {
      // One corner vertex gives 4 * 2 = 8 sides and five give 24, with 48 as the limit.
      AddDisc(points[b], half, colors[b], std::clamp(4 * (cornerVertices + 1), 8, 48), vertices,
              indices);
      continue;
    }
    const Vec2 n1 = Normal(points[prev], points[b]);
    const Vec2 n2 = Normal(points[b], points[next]);
    const int first = static_cast<int>(vertices.size());
    // A wedge on each side of the line fills the outer gap whichever way it bends.
    vertices.push_back({points[b], colors[b], {}});
    vertices.push_back({points[b] + n1 * half, colors[b], {}});
    vertices.push_back({points[b] + n2 * half, colors[b], {}});
    vertices.push_back({points[b] - n1 * half, colors[b], {}});
    vertices.push_back({points[b] - n2 * half, colors[b], {}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 3, first + 4});
  }
  if (!loop && capVertices > 0) {
    const int discSegments = std::clamp(4 * (capVertices + 1), 8, 48);
    AddDisc(points.front(), widths.front() * 0.5f, colors.front(), discSegments, vertices, indices);
    AddDisc(points.back(), widths.back() * 0.5f, colors.back(), discSegments, vertices, indices);
  }
}

void LineRenderer::Draw(DrawContext& context) {
  if (positions.size() < 2) return;
  const Affine2 toPixels =
      useWorldSpace ? context.worldToPixels : context.worldToPixels * gameObject().LocalToWorld();
  std::vector<Vec2> points;
  points.reserve(positions.size());
  for (const Vec3& p : positions) points.push_back(toPixels.Apply(p.xy()));

  // Distances 0, 30 and 100 give t 0, 0.3 and 1. A loop's closing segment is not counted, so it
  // runs from the end width and colour back to the start's.
  std::vector<float> lengths(points.size(), 0);
  for (std::size_t i = 1; i < points.size(); ++i)
    lengths[i] = lengths[i - 1] + Distance(points[i - 1], points[i]);
  // When the points all coincide, 1 avoids dividing zero by zero and t is 0 throughout.
  const float total = lengths.back() > 0 ? lengths.back() : 1;
  std::vector<float> widths(points.size());
  std::vector<Color> colors(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float t = lengths[i] / total;
    widths[i] = std::max(0.f, (startWidth + (endWidth - startWidth) * t) * context.pixelsPerUnit);
    colors[i] = Multiply(Lerp(startColor, endColor, t), color);
  }
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  BuildPolyline(points, widths, colors, loop, numCornerVertices, numCapVertices, vertices, indices);
  context.graphics.DrawTriangles(nullptr, vertices, indices);
}

}  // namespace engine
