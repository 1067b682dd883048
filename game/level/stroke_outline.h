#pragma once
// How a stroke's collider path becomes its outline and polygon collider.
//
// The outline is a ribbon of rungs: one rung per path point, a point on each side at the local
// half-width across the segment to the next point. Between two rungs lies one quad, so while a
// stroke grows only the quads at its end change. GrowingStrokeCollider keeps the pieces of the
// quads behind the end and hands the collider those of the changed ones: a clean quad is one
// convex piece as it is; where the stroke turns so sharply that a quad folds over itself, a
// short window of quads around it goes through the full outline cleaner (decompose.h).

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace game {

// The outline around a stroke's collider path: for each point but the last, one point on each
// side at the local half-width (widths blend from start to end), the left side reversed in
// front. `angle` carries the last segment direction (radians, turned a quarter); with
// `keepLastAngle` the last segment reuses the angle it comes in with.
void BuildStrokeOutline(const std::vector<engine::Vec2>& path, float widthStart, float widthEnd,
                        bool keepLastAngle, float& angle, std::vector<engine::Vec2>& outline);

class GrowingStrokeCollider {
 public:
  // Forgets the stroke before; the next Grow starts from the path's first point.
  void Reset();
  // The collider path got points at its end. Sets `outline` and `angle` as BuildStrokeOutline
  // does for the path with its last point doubled (the zero-length last segment) and gives
  // `collider`, if any, that outline, rebuilding only the pieces of the quads that changed.
  // Tapering widths reshape every rung as the stroke grows, so such a stroke is rebuilt whole each
  // time.
  void Grow(const std::vector<engine::Vec2>& path, float widthStart, float widthEnd, float& angle,
            std::vector<engine::Vec2>& outline, engine::PolygonCollider* collider);

 private:
  // Quads firstQuad..lastQuad made `pieces` convex pieces.
  struct Block {
    std::size_t firstQuad = 0;
    std::size_t lastQuad = 0;
    std::size_t pieces = 0;
  };

  bool CleanQuad(std::size_t quad, engine::Outline& piece) const;
  // Decomposes quads first..last through the outline cleaner.
  void CleanWindow(std::size_t first, std::size_t last, std::vector<engine::Outline>& pieces) const;

  std::size_t seen_ = 0;  // path points at the last Grow
  engine::Vec2 lastSeen_;
  std::vector<engine::Vec2> right_;
  std::vector<engine::Vec2> left_;
  std::vector<Block> blocks_;
  std::size_t pieceCount_ = 0;
};

}  // namespace game
