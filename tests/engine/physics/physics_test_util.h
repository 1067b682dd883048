/*
 * Sets up a small engine world, steps it by hand and records what objects are told. A test builds
 * objects through Scene, adds an EventLog to those it listens to, calls Run, and then reads the
 * log. The objects belong to the scene's world, so references to them must not outlive the scene.
 * The free functions work on plain outlines: one makes a ribbon from a path, the others judge
 * points against an outline independently of the code under test.
 */
#pragma once
// Small scene builders and an event recorder shared by the physics tests.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using engine::Outline;
using engine::Vec2;

// The body kind of a collider without a Rigidbody.
inline constexpr std::optional<engine::RigidbodyType> kNone = std::nullopt;

// Writes what its object hears, as "enter:Other", "leave:Other", "begin:Other", "end:Other".
class EventLog : public engine::Component {
  ENGINE_COMPONENT(EventLog)
 public:
  std::vector<std::string> events;
  // Points of the latest begin; the other events leave them alone.
  std::vector<engine::ContactPoint> lastPoints;

  void OnTriggerEnter(engine::Collider& other) override { Add("enter", other); }
  void OnTriggerLeave(engine::Collider& other) override { Add("leave", other); }
  void OnContactBegin(const engine::Contact& contact) override {
    lastPoints = contact.points;
    Add("begin", *contact.otherCollider);
  }
  void OnContactEnd(const engine::Contact& contact) override { Add("end", *contact.otherCollider); }
  int Count(const std::string& kind) const {
    int n = 0;
    // Searching backwards from position 0 can match just the start of the text, so this is a
    // prefix test. With "enter:Drop" and "leave:Drop" logged, Count("leave") is 1.
    for (const auto& e : events) n += e.rfind(kind + ":", 0) == 0;
    return n;
  }

 private:
  void Add(const char* kind, engine::Collider& other) {
    // Keeps the name as text, so the entry stays readable after the other object is destroyed.
    events.push_back(std::string(kind) + ":" + other.gameObject().name());
  }
};

// The outline a drawn stroke gets: one side forwards, the other prepended, so a path that crosses
// itself gives an outline that crosses itself.
inline Outline StrokeOutline(const Outline& path, float width) {
  // Path (0,0), (1,0), (2,0) with width 0.2 gives (1,0.1), (0,0.1), (0,-0.1), (1,-0.1). The last
  // path point sets a direction but gets no corners, so n points yield 2(n - 1) corners, and fewer
  // than two points yield none.
  Outline outline;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const float a = std::atan2(path[i].y - path[i + 1].y, path[i].x - path[i + 1].x) + 1.5707963f;
    const Vec2 side{std::cos(a) * width / 2, std::sin(a) * width / 2};
    outline.push_back(path[i] + side);
    outline.insert(outline.begin(), path[i] - side);
  }
  return outline;
}

// Winding number of `polygon` around `p` (non-zero: filled by the non-zero rule).
inline int Winding(const Outline& polygon, Vec2 p) {
  // Counts the edges that cross the height of p to its right, +1 going up and -1 going down. For a
  // counterclockwise unit square and p = (0.5, 0.5) just the right edge counts, giving 1.
  int winding = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    // One end of the height range is included and the other is not, so a corner exactly level with
    // p is not counted twice.
    if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
    if (a.y > p.y && b.y <= p.y && side < 0) --winding;
  }
  return winding;
}

// Distance from `p` to the nearest edge of `polygon`.
inline float DistanceToEdges(const Outline& polygon, Vec2 p) {
  // Also the result for an empty polygon, large enough to pass as far from everything.
  float nearest = 1e9f;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], ab = polygon[(i + 1) % polygon.size()] - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping keeps the nearest point within the edge. Repeated corners make an edge of no
    // length, which is treated as a point to avoid dividing by zero.
    const float t = length2 > 0
                        ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.f, 1.f)
                        : 0.f;
    nearest = std::min(nearest, engine::Distance(p, a + ab * t));
  }
  return nearest;
}

class Scene {
 public:
  explicit Scene(Vec2 gravity = {0, -9.81f}) { physics.SetGravity(gravity); }

  engine::GameObject& Object(const std::string& name, Vec2 position,
                             std::optional<engine::RigidbodyType> body) {
    engine::GameObject& object = world.CreateObject(name);
    object.SetPosition(engine::Vec3(position));
    // The body goes on before Ball, Box and Polygon add their collider; without a body kind the
    // object stays free of a Rigidbody.
    if (body) object.AddComponent<engine::Rigidbody>().SetBodyType(*body);
    return object;
  }
  engine::GameObject& Ball(const std::string& name, Vec2 position, float radius,
                           std::optional<engine::RigidbodyType> body, bool trigger = false) {
    engine::GameObject& object = Object(name, position, body);
    auto& circle = object.AddComponent<engine::CircleCollider>();
    circle.SetRadius(radius);
    circle.SetTrigger(trigger);
    return object;
  }
  engine::GameObject& Box(const std::string& name, Vec2 position, Vec2 size,
                          std::optional<engine::RigidbodyType> body, bool trigger = false) {
    engine::GameObject& object = Object(name, position, body);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return object;
  }
  engine::GameObject& Polygon(const std::string& name, const Outline& points,
                              std::optional<engine::RigidbodyType> body) {
    // Placed at the origin, so the points are world positions too.
    engine::GameObject& object = Object(name, {0, 0}, body);
    object.AddComponent<engine::PolygonCollider>().SetPoints(points);
    return object;
  }

  void Run(int frames) { driver.RunFrames(frames); }

  // Must stay first: physics and driver are both initialised from it, in the order of declaration.
  engine::World world;
  engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
  // One physics step per frame.
  engine::HeadlessDriver driver{world, 0.02};
};

}  // namespace physics_test
