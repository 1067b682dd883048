#pragma once
// Small scene builders and an event recorder shared by the physics tests.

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

// Writes what its object hears, as "enter:Other", "leave:Other", "begin:Other", "end:Other".
class EventLog : public engine::Component {
  ENGINE_COMPONENT(EventLog)
 public:
  std::vector<std::string> events;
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
    for (const auto& e : events) n += e.rfind(kind + ":", 0) == 0;
    return n;
  }

 private:
  void Add(const char* kind, engine::Collider& other) {
    events.push_back(std::string(kind) + ":" + other.gameObject().name());
  }
};

// The outline a drawn stroke gets: one side forwards, the other prepended, so a path that crosses
// itself gives an outline that crosses itself.
inline Outline StrokeOutline(const Outline& path, float width) {
  Outline outline;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const float a = std::atan2(path[i].y - path[i + 1].y, path[i].x - path[i + 1].x) + 1.5707963f;
    const Vec2 side{std::cos(a) * width / 2, std::sin(a) * width / 2};
    outline.push_back(path[i] + side);
    outline.insert(outline.begin(), path[i] - side);
  }
  return outline;
}

class Scene {
 public:
  explicit Scene(Vec2 gravity = {0, -9.81f}) { physics.SetGravity(gravity); }

  engine::GameObject& Object(const std::string& name, Vec2 position,
                             std::optional<engine::RigidbodyType> body) {
    engine::GameObject& object = world.CreateObject(name);
    object.SetPosition(engine::Vec3(position));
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
    engine::GameObject& object = Object(name, {0, 0}, body);
    object.AddComponent<engine::PolygonCollider>().SetPoints(points);
    return object;
  }

  void Run(int frames) { driver.RunFrames(frames); }

  engine::World world;
  engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
  // One physics step per frame.
  engine::HeadlessDriver driver{world, 0.02};
};

}  // namespace physics_test
