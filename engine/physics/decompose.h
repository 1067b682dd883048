#pragma once
// Turns one outline of any shape (concave, self-crossing, with loops) into convex pieces that a
// physics engine accepts.
//
//   1. Clipper resolves the outline with the non-zero fill rule: where a drawn stroke crosses
//      itself the ribbons merge; a loop's enclosed middle stays empty.
//   2. Regions with holes are cut through each hole by a vertical line until none has holes.
//   3. Each simple polygon is ear-clipped into triangles, and neighbouring pieces are merged
//      while the result stays convex and within `maxVertices` (Hertel-Mehlhorn).
//   4. Slivers thinner than `weld` are dropped; points closer than `weld` are merged.

#include <vector>

#include "engine/core/math.h"

namespace engine {

using Outline = std::vector<Vec2>;

struct DecomposeOptions {
  int maxVertices = 8;
  // Points closer than this are one point; pieces thinner than this are dropped.
  float weld = 0.005f;
};

// Convex pieces, each counter-clockwise, covering the filled area of `outline`.
std::vector<Outline> DecomposeOutline(const Outline& outline, const DecomposeOptions& options = {});

// Whether `piece` is one shape as it stands: points closer than `weld` merged, at most
// `maxVertices` left, every corner turning left (convex, counter-clockwise), not thinner than
// `weld`. Pieces that pass are what DecomposeOutline would hand out.
bool MakeConvexPiece(Outline& piece, float weld, int maxVertices = 8);

// Twice the signed area (positive when counter-clockwise).
float SignedArea2(const Outline& polygon);

}  // namespace engine
