#include "engine/physics/decompose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <unordered_map>

namespace engine {
namespace {

namespace cl = ClipperLib;

// Clipper works on integers: 1e-5 world units is far below anything a body can resolve.
constexpr double kScale = 1e5;
constexpr int kMaxCutDepth = 64;
// A piece thinner than this share of the weld distance is dropped. Box2D takes far thinner
// ones; dropping thicker ones leaves cracks inside a shape (a long thin ear of a stroke).
constexpr float kSliver = 0.05f;
constexpr float kPieceWeld = 0.6f;

struct P2 {
  double x = 0;
  double y = 0;
};

double Cross(P2 o, P2 a, P2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

cl::Path ToPath(const Outline& outline) {
  cl::Path path;
  path.reserve(outline.size());
  for (Vec2 p : outline) {
    path.push_back({static_cast<cl::cInt>(std::llround(p.x * kScale)),
                    static_cast<cl::cInt>(std::llround(p.y * kScale))});
  }
  return path;
}

void CollectSimple(const cl::PolyNode& outer, std::vector<cl::Path>& out, int depth);

bool TouchesItself(const cl::PolyTree& tree) {
  std::vector<std::pair<cl::cInt, cl::cInt>> points;
  for (const cl::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    for (const auto& p : node->Contour) points.emplace_back(p.X, p.Y);
  }
  std::sort(points.begin(), points.end());
  return std::adjacent_find(points.begin(), points.end()) != points.end();
}

// Resolves `subject` (outer contours and holes) and gathers hole-free contours.
void ResolveInto(const cl::Paths& subject, const cl::Path* clip, std::vector<cl::Path>& out,
                 int depth) {
  cl::PolyTree tree;
  // Strictly simple output (no corners shared between contours) costs Clipper quadratic time,
  // so it is asked for only when a shared corner shows up.
  for (bool strict : {false, true}) {
    cl::Clipper clipper;
    clipper.StrictlySimple(strict);
    clipper.AddPaths(subject, cl::ptSubject, true);
    if (clip) {
      clipper.AddPath(*clip, cl::ptClip, true);
      clipper.Execute(cl::ctIntersection, tree, cl::pftNonZero, cl::pftNonZero);
    } else {
      clipper.Execute(cl::ctUnion, tree, cl::pftNonZero, cl::pftNonZero);
    }
    if (strict || !TouchesItself(tree)) break;
  }
  for (const cl::PolyNode* node : tree.Childs) CollectSimple(*node, out, depth);
}

void CollectSimple(const cl::PolyNode& outer, std::vector<cl::Path>& out, int depth) {
  // Islands inside holes are regions of their own.
  for (const cl::PolyNode* hole : outer.Childs) {
    for (const cl::PolyNode* island : hole->Childs) CollectSimple(*island, out, depth);
  }
  if (outer.Childs.empty()) {
    out.push_back(outer.Contour);
    return;
  }
  if (depth >= kMaxCutDepth) return;
  // A vertical line strictly inside the first hole's x-range opens that hole on both sides.
  const cl::Path& hole = outer.Childs.front()->Contour;
  cl::cInt minX = hole.front().X, maxX = hole.front().X;
  for (const auto& p : hole) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
  }
  const cl::cInt cut = minX + (maxX - minX) / 2;
  cl::cInt lo = outer.Contour.front().X, hi = lo, bottom = outer.Contour.front().Y, top = bottom;
  for (const auto& p : outer.Contour) {
    lo = std::min(lo, p.X);
    hi = std::max(hi, p.X);
    bottom = std::min(bottom, p.Y);
    top = std::max(top, p.Y);
  }
  cl::Paths region{outer.Contour};
  for (const cl::PolyNode* h : outer.Childs) region.push_back(h->Contour);
  const cl::Path left{{lo - 1, bottom - 1}, {cut, bottom - 1}, {cut, top + 1}, {lo - 1, top + 1}};
  const cl::Path right{{cut, bottom - 1}, {hi + 1, bottom - 1}, {hi + 1, top + 1}, {cut, top + 1}};
  ResolveInto(region, &left, out, depth + 1);
  ResolveInto(region, &right, out, depth + 1);
}

// Ear clipping of a simple counter-clockwise polygon; triangles as vertex indices.
void Triangulate(const std::vector<P2>& v, std::vector<std::array<int, 3>>& triangles) {
  const int n = static_cast<int>(v.size());
  std::vector<int> prev(n), next(n);
  for (int i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  const auto reflex = [&](int i) { return Cross(v[prev[i]], v[i], v[next[i]]) <= 0; };
  std::vector<char> isReflex(n);
  for (int i = 0; i < n; ++i) isReflex[i] = reflex(i);
  const auto inside = [&](P2 p, P2 a, P2 b, P2 c) {
    return Cross(a, b, p) > 0 && Cross(b, c, p) > 0 && Cross(c, a, p) > 0;
  };
  // Reflex corners in a grid of about one per cell: an ear test looks only at the cells under
  // its triangle. Corners only ever turn from reflex to convex, so the grid never gains any.
  double minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
  for (const P2& p : v) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n))), 1, 512);
  const double cellW = std::max((maxX - minX) / side, 1e-12);
  const double cellH = std::max((maxY - minY) / side, 1e-12);
  const auto cellX = [&](double x) {
    return std::clamp(static_cast<int>((x - minX) / cellW), 0, side - 1);
  };
  const auto cellY = [&](double y) {
    return std::clamp(static_cast<int>((y - minY) / cellH), 0, side - 1);
  };
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(side) * side);
  for (int i = 0; i < n; ++i) {
    if (isReflex[i]) grid[cellY(v[i].y) * side + cellX(v[i].x)].push_back(i);
  }
  const auto isEar = [&](int i) {
    if (isReflex[i]) return false;
    const int ia = prev[i], ic = next[i];
    const P2 a = v[ia], b = v[i], c = v[ic];
    const int x0 = cellX(std::min({a.x, b.x, c.x})), x1 = cellX(std::max({a.x, b.x, c.x}));
    const int y0 = cellY(std::min({a.y, b.y, c.y})), y1 = cellY(std::max({a.y, b.y, c.y}));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        for (int j : grid[y * side + x]) {
          if (!isReflex[j] || j == ia || j == i || j == ic) continue;
          if (inside(v[j], a, b, c)) return false;
        }
      }
    }
    return true;
  };
  int remaining = n;
  int current = 0;
  int sinceLastEar = 0;
  while (remaining > 3) {
    if (sinceLastEar > remaining) {
      // Numerically stuck (near-degenerate input): cut the most convex corner and go on.
      int best = -1;
      double bestCross = 0;
      for (int i = current, k = 0; k < remaining; i = next[i], ++k) {
        const double c = Cross(v[prev[i]], v[i], v[next[i]]);
        if (c > bestCross) {
          bestCross = c;
          best = i;
        }
      }
      if (best < 0) return;
      current = best;
    } else if (!isEar(current)) {
      current = next[current];
      ++sinceLastEar;
      continue;
    }
    triangles.push_back({prev[current], current, next[current]});
    const int p = prev[current], q = next[current];
    next[p] = q;
    prev[q] = p;
    --remaining;
    isReflex[p] = reflex(p);
    isReflex[q] = reflex(q);
    current = q;
    sinceLastEar = 0;
  }
  const int a = current;
  if (Cross(v[prev[a]], v[a], v[next[a]]) > 0) triangles.push_back({prev[a], a, next[a]});
}

std::uint64_t EdgeKey(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
         static_cast<std::uint32_t>(b);
}

bool ConvexAt(const std::vector<P2>& v, int a, int b, int c) {
  return Cross(v[a], v[b], v[c]) >= -1e-12;
}

// Hertel-Mehlhorn: merge pieces across shared diagonals while convex and small enough.
std::vector<std::vector<int>> Merge(const std::vector<P2>& v,
                                    const std::vector<std::array<int, 3>>& triangles,
                                    int maxVertices) {
  std::vector<std::vector<int>> pieces;
  pieces.reserve(triangles.size());
  std::unordered_map<std::uint64_t, int> owner;  // directed edge -> piece
  owner.reserve(triangles.size() * 3);
  for (const auto& t : triangles) {
    const int id = static_cast<int>(pieces.size());
    pieces.push_back({t[0], t[1], t[2]});
    for (int k = 0; k < 3; ++k) owner[EdgeKey(t[k], t[(k + 1) % 3])] = id;
  }
  for (int id = 0; id < static_cast<int>(pieces.size()); ++id) {
    bool merged = true;
    while (merged) {
      merged = false;
      std::vector<int>& piece = pieces[id];
      const int count = static_cast<int>(piece.size());
      for (int k = 0; k < count && !merged; ++k) {
        const int a = piece[k], b = piece[(k + 1) % count];
        auto found = owner.find(EdgeKey(b, a));
        if (found == owner.end() || found->second == id) continue;
        std::vector<int>& other = pieces[found->second];
        const int otherCount = static_cast<int>(other.size());
        if (count + otherCount - 2 > maxVertices) continue;
        // Merged ring: this piece from b round to a, then the other from after a to before b.
        std::vector<int> ring;
        ring.reserve(count + otherCount - 2);
        for (int s = 0; s < count; ++s) ring.push_back(piece[(k + 1 + s) % count]);
        const int at = static_cast<int>(std::find(other.begin(), other.end(), a) - other.begin());
        for (int s = 1; s < otherCount - 1; ++s) ring.push_back(other[(at + s) % otherCount]);
        const int m = static_cast<int>(ring.size());
        // Only the corners at a and b can turn reflex.
        const int ia = count - 1, ib = 0;
        if (!ConvexAt(v, ring[(ia + m - 1) % m], ring[ia], ring[(ia + 1) % m]) ||
            !ConvexAt(v, ring[(ib + m - 1) % m], ring[ib], ring[(ib + 1) % m])) {
          continue;
        }
        const int gone = found->second;
        owner.erase(EdgeKey(a, b));
        owner.erase(EdgeKey(b, a));
        for (int s = 0; s < m; ++s) owner[EdgeKey(ring[s], ring[(s + 1) % m])] = id;
        pieces[gone].clear();
        pieces[id] = std::move(ring);
        merged = true;
      }
    }
  }
  std::erase_if(pieces, [](const auto& p) { return p.empty(); });
  return pieces;
}

// Merges neighbouring points closer than `weld`. Nothing else moves: a point farther out than
// that (the tip of a thin spike, a reflex corner) keeps its place, so the filled area stays.
void WeldRing(cl::Path& path, double weld) {
  const auto near = [weld](const cl::IntPoint& a, const cl::IntPoint& b) {
    return std::hypot(static_cast<double>(a.X - b.X), static_cast<double>(a.Y - b.Y)) <= weld;
  };
  cl::Path kept;
  kept.reserve(path.size());
  for (const cl::IntPoint& p : path) {
    if (kept.empty() || !near(kept.back(), p)) kept.push_back(p);
  }
  while (kept.size() > 1 && near(kept.back(), kept.front())) kept.pop_back();
  path = std::move(kept);
}

// Welds near points and rejects pieces too thin for the solver.
bool Usable(Outline& piece, float weld) {
  // Within a piece only points closer than Box2D itself merges (half the weld, with a margin)
  // are one: welding more would drop thin wedges and leave cracks between their neighbours.
  const float merge = weld * kPieceWeld;
  Outline kept;
  for (Vec2 p : piece) {
    if (kept.empty() || Distance(kept.back(), p) > merge) kept.push_back(p);
  }
  while (kept.size() > 1 && Distance(kept.back(), kept.front()) <= merge) kept.pop_back();
  if (kept.size() < 3) return false;
  float longest = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    longest = std::max(longest, Distance(kept[i], kept[(i + 1) % kept.size()]));
  }
  const float area2 = SignedArea2(kept);
  if (area2 <= 0 || area2 / longest < weld * kSliver) return false;
  piece = std::move(kept);
  return true;
}

}  // namespace

bool MakeConvexPiece(Outline& piece, float weld, int maxVertices) {
  Outline candidate = piece;
  if (!Usable(candidate, weld) || candidate.size() > static_cast<std::size_t>(maxVertices)) {
    return false;
  }
  const std::size_t n = candidate.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = candidate[(i + n - 1) % n], b = candidate[i], c = candidate[(i + 1) % n];
    const P2 pa{a.x, a.y}, pb{b.x, b.y}, pc{c.x, c.y};
    if (!(Cross(pa, pb, pc) > 0)) return false;
  }
  piece = std::move(candidate);
  return true;
}

float SignedArea2(const Outline& polygon) {
  double sum = 0;
  for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % n];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum);
}

std::vector<Outline> DecomposeOutline(const Outline& outline, const DecomposeOptions& options) {
  std::vector<Outline> result;
  if (outline.size() < 3) return result;
  std::vector<cl::Path> simple;
  ResolveInto({ToPath(outline)}, nullptr, simple, 0);
  const double weld = options.weld * kScale;
  for (cl::Path& path : simple) {
    WeldRing(path, weld);
    if (path.size() < 3) continue;
    std::vector<P2> v;
    v.reserve(path.size());
    for (const auto& p : path) v.push_back({p.X / kScale, p.Y / kScale});
    double area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const P2 a = v[i], b = v[(i + 1) % v.size()];
      area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(v.begin(), v.end());
    std::vector<std::array<int, 3>> triangles;
    triangles.reserve(v.size());
    Triangulate(v, triangles);
    for (const auto& indices : Merge(v, triangles, options.maxVertices)) {
      Outline piece;
      piece.reserve(indices.size());
      for (int i : indices) {
        piece.push_back({static_cast<float>(v[i].x), static_cast<float>(v[i].y)});
      }
      if (Usable(piece, options.weld)) result.push_back(std::move(piece));
    }
  }
  return result;
}

}  // namespace engine
