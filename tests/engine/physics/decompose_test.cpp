/*
 * Feeds outlines to DecomposeOutline and compares the pieces with measures that do not depend on
 * it. The table-driven and random tests add up the piece areas and hold the sum against the filled
 * area Clipper finds for the same outline. The stroke tests probe points instead, asking whether a
 * piece covers a spot that the winding number or the known shape says is filled. Because the area
 * is a plain sum, pieces that overlap show up as too much area just as gaps show up as too little.
 */
#include "engine/physics/decompose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <polyclipping/clipper.hpp>

#include "physics_test_util.h"

namespace {

using engine::DecomposeOutline;
using engine::Outline;
using engine::Vec2;

// Filled area of an outline under the non-zero rule, measured by Clipper on its own.
double FilledArea(const Outline& outline) {
  ClipperLib::Path path;
  // Clipper works on integers, so coordinates are scaled by 1e5 and areas come back 1e10 times too
  // large: a unit square measures 1e10 and returns 1.
  for (Vec2 p : outline) path.push_back({std::llround(p.x * 1e5), std::llround(p.y * 1e5)});
  ClipperLib::Paths solved;
  ClipperLib::SimplifyPolygon(path, solved, ClipperLib::pftNonZero);
  double area = 0;
  // Areas are signed. Clipper winds holes opposite to outer rings, so adding them up subtracts the
  // holes, and a clockwise input still measures positive.
  for (const auto& p : solved) area += ClipperLib::Area(p);
  return area / 1e10;
}

// Runs counterclockwise and leaves out the closing point, since outlines close from the last point
// back to the first.
Outline Circle(Vec2 centre, float radius, int points, float phase = 0) {
  Outline path;
  for (int i = 0; i < points; ++i) {
    const float a = phase + 6.2831853f * i / points;
    path.push_back(centre + Vec2{std::cos(a) * radius, std::sin(a) * radius});
  }
  return path;
}

Outline Star() {
  Outline star;
  for (int i = 0; i < 10; ++i) {
    // Outer corners sit at radius 1 and inner ones at 0.4, well inside the line joining two tips,
    // so the five inner corners are reflex.
    const float a = 6.2831853f * i / 10, r = i % 2 ? 0.4f : 1.f;
    star.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return star;
}

Outline Comb(int teeth) {
  Outline comb{{0, 0}, {static_cast<float>(teeth), 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    comb.push_back({t + 1.f, 2});
    comb.push_back({t + 0.5f, 2});
    comb.push_back({t + 0.5f, 0.5f});
    comb.push_back({t + 0.f, 0.5f});
  }
  return comb;
}

Outline LoopingStroke() {
  // A line that runs right, loops round a circle and carries on: the ribbon crosses itself and
  // encloses an empty middle.
  Outline path;
  for (int i = 0; i <= 10; ++i) path.push_back({-3 + 0.3f * i, -1});
  // Starts at 1 because the lead-in already ends at (0, -1), where the circle begins, and stops
  // before 40, which would repeat that point.
  for (int i = 1; i < 40; ++i) {
    const float a = -1.5707963f + 6.2831853f * i / 40;
    path.push_back({std::cos(a), std::sin(a)});
  }
  for (int i = 0; i <= 10; ++i) path.push_back({0.3f * i, -1.1f});
  return physics_test::StrokeOutline(path, 0.3f);
}

Outline Zigzag(int points) {
  Outline path;
  for (int i = 0; i < points; ++i) path.push_back({0.05f * i, std::sin(i * 0.3f)});
  return physics_test::StrokeOutline(path, 0.2f);
}

struct Case {
  const char* name;
  Outline outline;
  int exactPieces;  // -1: any number
};

class Decompose : public ::testing::TestWithParam<Case> {};

// Each piece has to be convex and counterclockwise with three to eight corners before its area
// counts towards the total.
TEST_P(Decompose, PiecesAreConvexSmallAndCoverTheFilledArea) {
  const Case& c = GetParam();
  const auto pieces = DecomposeOutline(c.outline);
  if (c.exactPieces >= 0) {
    EXPECT_EQ(static_cast<int>(pieces.size()), c.exactPieces);
  }
  double area = 0;
  for (const Outline& piece : pieces) {
    ASSERT_GE(piece.size(), 3u);
    ASSERT_LE(piece.size(), 8u);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      // Indices wrap, so the corners at the end of the list are tested against the edges at its
      // start.
      const Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], d = piece[(i + 2) % piece.size()];
      // The small negative allowance lets nearly straight corners through despite float rounding.
      EXPECT_GE(engine::Cross(b - a, d - b), -1e-6f) << "reflex corner in a piece";
    }
    area += engine::SignedArea2(piece) / 2;
  }
  const double expected = FilledArea(c.outline);
  EXPECT_NEAR(area, expected, 0.01 * expected + 1e-6);
}

// The clockwise square must give counterclockwise pieces too. The bowtie crosses itself at (1, 1):
// its two triangles wind opposite ways, but under the non-zero rule both are filled, giving two
// pieces with a total area of 2.
INSTANTIATE_TEST_SUITE_P(
    Outlines, Decompose,
    ::testing::Values(Case{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      Case{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
                      Case{"Octagon", Circle({0, 0}, 1, 8), 1},
                      Case{"ManySidedCircle", Circle({0, 0}, 1, 40), -1}, Case{"Star", Star(), -1},
                      Case{"Comb", Comb(12), -1},
                      Case{"Bowtie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2},
                      Case{"LoopingStroke", LoopingStroke(), -1},
                      Case{"LongZigzagStroke", Zigzag(400), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecomposeDegenerate, CollinearOrTooFewPointsGiveNothing) {
  EXPECT_TRUE(DecomposeOutline({}).empty());
  EXPECT_TRUE(DecomposeOutline({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(DecomposeOutline({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
  // This triangle does have an area, 0.0005, but it is at most 0.001 thick and is expected to
  // vanish all the same.
  EXPECT_TRUE(DecomposeOutline({{0, 0}, {1, 0}, {1, 0.001f}}).empty()) << "a sliver";
}

}  // namespace

namespace {

// A point is inside a convex counterclockwise piece when it lies left of or on each edge, so
// points on a border shared by two pieces count as covered.
bool Covered(const std::vector<Outline>& pieces, Vec2 p) {
  for (const Outline& piece : pieces) {
    bool inside = true;
    for (std::size_t i = 0; i < piece.size() && inside; ++i) {
      inside = engine::Cross(piece[(i + 1) % piece.size()] - piece[i], p - piece[i]) >= 0;
    }
    if (inside) return true;
  }
  return false;
}

TEST(DecomposeStroke, ACurlTighterThanItsWidthIsFilledWithoutCracksOrStrayCorners) {
  // Cleaning once moved points by up to the weld distance and dropped long thin inner ears:
  // cracks inside such a curl and corners standing out of it.
  for (int points = 10; points < 60; points += 7) {
    Outline path;
    for (int i = 0; i < points; ++i) {
      const float t = 0.35f * i;
      path.push_back({std::cos(t) * 0.15f + 0.01f * i, std::sin(t) * 0.15f});
    }
    // The repeated end point gives StrokeOutline a segment of no length. Its angle falls back to
    // atan2(0, 0) = 0, so the ribbon ends in two corners 0.09 straight above and below that point.
    path.push_back(path.back());
    const Outline outline = physics_test::StrokeOutline(path, 0.18f);
    const auto pieces = DecomposeOutline(outline, {.maxVertices = 8, .weld = 0.005f});
    int differing = 0;
    // The grid reaches past the longest curl, whose right edge is at most 0.58 + 0.15 + 0.09 =
    // 0.82.
    for (float x = -0.3f; x < 0.9f; x += 0.01f) {
      for (float y = -0.3f; y < 0.3f; y += 0.01f) {
        const Vec2 p{x, y};
        // Welding by 0.005 may shift the border slightly, so samples close to an edge prove
        // nothing and are skipped.
        if (physics_test::DistanceToEdges(outline, p) < 0.012f) continue;
        differing += Covered(pieces, p) != (physics_test::Winding(outline, p) != 0);
      }
    }
    EXPECT_EQ(differing, 0) << points << " points";
  }
}

TEST(DecomposeStroke, ALoopKeepsItsMiddleEmptyAndItsCrossingFilled) {
  const auto pieces = DecomposeOutline(LoopingStroke());
  EXPECT_FALSE(Covered(pieces, {0, 0})) << "inside the loop";
  EXPECT_TRUE(Covered(pieces, {0, 1})) << "top of the loop";
  EXPECT_TRUE(Covered(pieces, {0.02f, -1.05f})) << "where the ribbon crosses itself";
  EXPECT_TRUE(Covered(pieces, {-2.5f, -1})) << "lead-in";
}

}  // namespace

namespace {

TEST(DecomposeScribbles, RandomSelfCrossingStrokesKeepTheirArea) {
  std::uint32_t seed = 12345;
  // A fixed seed and unsigned wrap-around give the same scribbles on each run. Dividing the top 24
  // bits by 2^24 stays exact in a float and below 1.
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int scribble = 0; scribble < 60; ++scribble) {
    Outline path{{0, 0}};
    float heading = 0;
    const int points = 10 + static_cast<int>(next() * 90);
    for (int i = 0; i < points; ++i) {
      heading += (next() - 0.5f) * 2.5f;
      path.push_back(path.back() + Vec2{std::cos(heading), std::sin(heading)} * 0.15f);
    }
    // Widths run from 0.05 to 0.35 against steps of 0.15 and turns of up to 1.25 radians, so wide
    // ribbons fold over themselves at sharp bends.
    const Outline outline = physics_test::StrokeOutline(path, 0.05f + next() * 0.3f);
    double area = 0;
    for (const Outline& piece : DecomposeOutline(outline)) {
      ASSERT_LE(piece.size(), 8u);
      ASSERT_GT(engine::SignedArea2(piece), 0) << "scribble " << scribble;
      area += engine::SignedArea2(piece) / 2;
    }
    const double expected = FilledArea(outline);
    EXPECT_NEAR(area, expected, 0.02 * expected) << "scribble " << scribble;
  }
}

}  // namespace
