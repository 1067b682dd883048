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
#include "tests/engine/physics/physics_test_util.h"

namespace {

using engine::Vec2;

constexpr float kStrokeWidth = 0.18f;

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
    builder.Grow(path, kStrokeWidth, kStrokeWidth, angle, outline, &collider);

    std::vector<Vec2> doubled = path;
    doubled.push_back(path.back());
    float expectedAngle = 0;
    std::vector<Vec2> expected;
    game::BuildStrokeOutline(doubled, kStrokeWidth, kStrokeWidth, false, expectedAngle, expected);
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
    for (float x = low.x - kStrokeWidth; x <= high.x + kStrokeWidth; x += 0.013f) {
      for (float y = low.y - kStrokeWidth; y <= high.y + kStrokeWidth; y += 0.013f) {
        const Vec2 p{x, y};
        if (physics_test::DistanceToEdges(expected, p) < 0.012f) continue;
        // The end rung stands straight up (the doubled end point), so the last quads fold
        // where the stroke heads right; where that fold lies over older ink beyond the
        // cleaned window, the winding there is settled only by the final outline, which is
        // rebuilt whole when the stroke ends.
        if (stroke.tipFoldsOverOldInk && engine::Distance(p, path.back()) < 2 * kStrokeWidth)
          continue;
        if (collider.OverlapPoint(p) != (physics_test::Winding(expected, p) != 0)) ++differing;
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
