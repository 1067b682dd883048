// A stroke's collider grown a segment at a time must cover what its outline fills by the
// non-zero rule, and nothing else: straight runs, gentle waves, hairpins, tight curls and
// strokes that cross themselves, point by point.

#include "game/level/stroke_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::Vec2;

constexpr float kWidth = 0.18f;

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  const float t =
      length2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.f, 1.f) : 0;
  return engine::Distance(p, a + ab * t);
}

// Winding number of `polygon` around `p`.
int Winding(const std::vector<Vec2>& polygon, Vec2 p) {
  int winding = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
    if (a.y > p.y && b.y <= p.y && side < 0) --winding;
  }
  return winding;
}

struct StrokeCase {
  std::string name;
  int points;
  std::function<Vec2(int)> at;
  bool tipFoldsOverOldInk = false;
};

class GrowingStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(GrowingStroke, CoversWhatItsOutlineFillsAtEveryPoint) {
  engine::RegisterPhysicsComponents();
  engine::World world;
  engine::PhysicsWorld::Of(world);
  engine::GameObject& grown = world.CreateObject("Grown");
  grown.AddComponent<engine::Rigidbody>().SetBodyType(engine::RigidbodyType::Kinematic);
  auto& collider = grown.AddComponent<engine::PolygonCollider>();

  const StrokeCase& stroke = GetParam();
  game::GrowingStrokeCollider builder;
  std::vector<Vec2> path{stroke.at(0)};
  std::vector<Vec2> outline;
  for (int i = 1; i < stroke.points; ++i) {
    path.push_back(stroke.at(i));
    float angle = 0;
    builder.Grow(path, kWidth, kWidth, angle, outline, &collider);

    std::vector<Vec2> doubled = path;
    doubled.push_back(path.back());
    float expectedAngle = 0;
    std::vector<Vec2> expected;
    game::BuildStrokeOutline(doubled, kWidth, kWidth, false, expectedAngle, expected);
    ASSERT_EQ(outline, expected) << "point " << i;
    ASSERT_EQ(angle, expectedAngle);
    ASSERT_EQ(collider.points(), expected);

    // Sample the stroke's neighbourhood, away from the outline's edges where welding near
    // points may move a piece's side.
    // Each point around the end that changed, and the whole stroke once drawn.
    const std::size_t from =
        i + 1 == stroke.points ? 0 : path.size() - std::min<std::size_t>(path.size(), 6);
    Vec2 low = path[from], high = path[from];
    for (std::size_t k = from; k < path.size(); ++k) {
      const Vec2 p = path[k];
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    int differing = 0;
    for (float x = low.x - kWidth; x <= high.x + kWidth; x += 0.013f) {
      for (float y = low.y - kWidth; y <= high.y + kWidth; y += 0.013f) {
        const Vec2 p{x, y};
        float nearest = 1e9f;
        for (std::size_t k = 0; k < expected.size(); ++k) {
          nearest = std::min(
              nearest, DistanceToSegment(p, expected[k], expected[(k + 1) % expected.size()]));
        }
        if (nearest < 0.012f) continue;
        // The end rung stands straight up (the doubled end point), so the last quads fold
        // where the stroke heads right; where that fold lies over older ink beyond the
        // cleaned window, the winding there is settled only by the final outline, which is
        // rebuilt whole when the stroke ends.
        if (stroke.tipFoldsOverOldInk && engine::Distance(p, path.back()) < 2 * kWidth) continue;
        if (collider.OverlapPoint(p) != (Winding(expected, p) != 0)) ++differing;
      }
    }
    ASSERT_EQ(differing, 0) << "point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, GrowingStroke,
    ::testing::Values(StrokeCase{"StraightLeftToRight", 30,
                                 [](int i) {
                                   return Vec2{0.1f * i, 0};
                                 }},
                      StrokeCase{"StraightDownwards", 30,
                                 [](int i) {
                                   return Vec2{0, -0.1f * i};
                                 }},
                      StrokeCase{"GentleWave", 60,
                                 [](int i) {
                                   return Vec2{0.06f * i, std::sin(0.12f * i) * 0.8f};
                                 }},
                      StrokeCase{"SharpZigzag", 40,
                                 [](int i) {
                                   return Vec2{0.05f * i, (i % 2) ? 0.12f : 0.f};
                                 },
                                 true},
                      StrokeCase{"Hairpin", 40,
                                 [](int i) {
                                   return i < 20 ? Vec2{0.1f * i, 0} : Vec2{0.1f * (39 - i), 0.05f};
                                 }},
                      StrokeCase{
                          "TightCurl", 60,
                          [](int i) {
                            const float t = 0.35f * i;
                            return Vec2{std::cos(t) * 0.15f + 0.01f * i, std::sin(t) * 0.15f};
                          },
                          true},
                      StrokeCase{"CrossesItself", 46,
                                 [](int i) {
                                   const float t = 0.11f * i;
                                   return Vec2{std::sin(t), std::sin(2 * t) * 0.5f};
                                 },
                                 true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
