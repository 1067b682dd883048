#include "game/level/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/decompose.h"
#include "engine/physics/physics_types.h"

namespace game {

namespace {

// Quads a folded quad's window takes in before it and after it, and the most it spans.
constexpr std::size_t kWindowBack = 4;
constexpr std::size_t kWindowAhead = 2;
constexpr std::size_t kWindowMax = 32;

float SegmentAngle(engine::Vec2 at, engine::Vec2 next) {
  return std::atan2(at.y - next.y, at.x - next.x) + std::numbers::pi_v<float> / 2;
}

float HalfWidth(float widthStart, float widthEnd, std::size_t i, float last) {
  const float t = last > 0 ? std::clamp(static_cast<float>(i) / last, 0.f, 1.f) : 0.f;
  return (widthStart + (widthEnd - widthStart) * t) / 2;
}

engine::Vec2 Side(float angle, float half) {
  return {std::cos(angle) * half, std::sin(angle) * half};
}

}  // namespace

void BuildStrokeOutline(const std::vector<engine::Vec2>& path, float widthStart, float widthEnd,
                        bool keepLastAngle, float& angle, std::vector<engine::Vec2>& outline) {
  outline.clear();
  const std::size_t m = path.size();
  if (m < 2) return;
  // The left side is collected forwards and reversed in front, which is what inserting each
  // point at the front comes to.
  std::vector<engine::Vec2> left;
  left.reserve(m - 1);
  outline.reserve(2 * (m - 1));
  const float last = static_cast<float>(m - 2);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    if (!(keepLastAngle && i + 2 == m)) angle = SegmentAngle(path[i], path[i + 1]);
    const engine::Vec2 side = Side(angle, HalfWidth(widthStart, widthEnd, i, last));
    outline.push_back(path[i] + side);
    left.push_back(path[i] - side);
  }
  outline.insert(outline.begin(), left.rbegin(), left.rend());
}

void GrowingStrokeCollider::Reset() {
  seen_ = 0;
  right_.clear();
  left_.clear();
  blocks_.clear();
  pieceCount_ = 0;
}

void GrowingStrokeCollider::Grow(const std::vector<engine::Vec2>& path, float widthStart,
                                 float widthEnd, float& angle, std::vector<engine::Vec2>& outline,
                                 engine::PolygonCollider* collider) {
  const std::size_t n = path.size();
  if (widthStart != widthEnd || n < 2) {
    std::vector<engine::Vec2> doubled = path;
    if (!doubled.empty()) doubled.push_back(doubled.back());
    BuildStrokeOutline(doubled, widthStart, widthEnd, false, angle, outline);
    if (collider) collider->SetPoints(outline);
    Reset();
    return;
  }
  // Only points appended since the last call are new; anything else starts over.
  if (seen_ > n || (seen_ > 0 && path[seen_ - 1] != lastSeen_)) Reset();

  // Rung i runs across the segment to point i + 1; the last one across the doubled end point.
  const std::size_t firstRung = seen_ > 0 ? seen_ - 1 : 0;
  right_.resize(n);
  left_.resize(n);
  const float half = HalfWidth(widthStart, widthEnd, 0, 0);
  for (std::size_t i = firstRung; i < n; ++i) {
    angle = SegmentAngle(path[i], i + 1 < n ? path[i + 1] : path[i]);
    const engine::Vec2 side = Side(angle, half);
    right_[i] = path[i] + side;
    left_[i] = path[i] - side;
  }
  seen_ = n;
  lastSeen_ = path.back();
  outline.resize(2 * n);
  std::reverse_copy(left_.begin(), left_.end(), outline.begin());
  std::copy(right_.begin(), right_.end(), outline.begin() + static_cast<std::ptrdiff_t>(n));

  // Quad i lies between rungs i and i + 1; those from the one before the first new rung changed.
  const std::size_t changed = firstRung > 0 ? firstRung - 1 : 0;
  while (!blocks_.empty() && blocks_.back().lastQuad >= changed) {
    pieceCount_ -= blocks_.back().pieces;
    blocks_.pop_back();
  }
  std::size_t keptBlocks = blocks_.size();
  std::size_t keptPieces = pieceCount_;
  std::vector<engine::Outline> fresh;
  const std::size_t lastQuad = n - 2;
  std::size_t quad = blocks_.empty() ? 0 : blocks_.back().lastQuad + 1;
  while (quad <= lastQuad) {
    engine::Outline piece;
    if (CleanQuad(quad, piece)) {
      blocks_.push_back({quad, quad, 1});
      fresh.push_back(std::move(piece));
      ++pieceCount_;
      ++quad;
      continue;
    }
    // A folded quad: take in a few clean quads before it...
    std::size_t first = quad;
    while (!blocks_.empty() && quad - first < kWindowBack && blocks_.back().pieces == 1 &&
           blocks_.back().firstQuad == blocks_.back().lastQuad &&
           blocks_.back().lastQuad + 1 == first) {
      first = blocks_.back().firstQuad;
      if (blocks_.size() > keptBlocks) {
        fresh.pop_back();
      } else {
        keptBlocks = blocks_.size() - 1;
        keptPieces -= 1;
      }
      --pieceCount_;
      blocks_.pop_back();
    }
    // ...and after it, past any further folded ones.
    std::size_t last = quad;
    for (std::size_t cleanAfter = 0;
         last < lastQuad && cleanAfter < kWindowAhead && last - first + 1 < kWindowMax;) {
      ++last;
      engine::Outline probe;
      cleanAfter = CleanQuad(last, probe) ? cleanAfter + 1 : 0;
    }
    std::vector<engine::Outline> pieces;
    CleanWindow(first, last, pieces);
    blocks_.push_back({first, last, pieces.size()});
    pieceCount_ += pieces.size();
    for (engine::Outline& p : pieces) fresh.push_back(std::move(p));
    quad = last + 1;
  }
  if (collider) collider->SetPointsAndPieces(outline, keptPieces, std::move(fresh));
}

bool GrowingStrokeCollider::CleanQuad(std::size_t quad, engine::Outline& piece) const {
  piece = {right_[quad], right_[quad + 1], left_[quad + 1], left_[quad]};
  return engine::MakeConvexPiece(piece, engine::kShapeWeld);
}

void GrowingStrokeCollider::CleanWindow(std::size_t first, std::size_t last,
                                        std::vector<engine::Outline>& pieces) const {
  engine::Outline window;
  window.reserve(2 * (last - first + 2));
  for (std::size_t i = last + 2; i-- > first;) window.push_back(left_[i]);
  for (std::size_t i = first; i <= last + 1; ++i) window.push_back(right_[i]);
  engine::DecomposeOptions options;
  options.weld = engine::kShapeWeld;
  pieces = engine::DecomposeOutline(window, options);
}

}  // namespace game
