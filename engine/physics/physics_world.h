#pragma once
// The physics world: one Box2D world per engine World, stepped by the fixed physics step.
//
// Each step, in this order:
//   1. bodies whose object was moved by game code (its transformRevision changed) are teleported
//      there; kinematic moves requested with MovePosition become this step's velocity; target
//      joints are (re)made and aimed
//   2. Box2D steps (fixed velocity / position iterations)
//   3. trigger overlaps Box2D does not see (kinematic against static or kinematic) are tested
//   4. pairs of colliders that began or stopped touching are turned into events
//   5. body poses are written back to their objects (parents before nested children)
//   6. events are delivered: OnContactBegin/End or OnTriggerEnter/Leave on the live components
//      of both colliders' objects (and of the body's object when the collider sits on a child)
//
// Pairs are counted per collider pair, not per Box2D piece: a polygon made of twenty pieces
// touching a ball gives one begin and one end. Replacing a collider's shape, switching a body's
// type or moving a collider to another body keeps its pairs: nothing is reported unless the
// next step finds them apart. A collider that is disabled, deactivated or destroyed reports an
// end / leave at once to the other side of every pair it had begun; its own side is told
// nothing. Callbacks may create, deactivate or destroy anything: a begin is delivered only while
// both colliders are live (so no end ever comes without its begin), an end reaches whichever side
// is still live.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"

class b2Body;
class b2World;

namespace engine {

class Collider;
class Rigidbody;
class TargetJoint;

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld final : public EngineSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The world's physics, added on first use. Prefer adding it explicitly when setting a world
  // up: systems should not be added while the world walks its systems.
  static PhysicsWorld& Of(World& world);

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  int velocityIterations = 8;
  int positionIterations = 3;

  // --- layers: every pair collides unless ignored
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // --- queries (live colliders only, lowest creation order first)
  Collider* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers,
                         bool includeTriggers = true) const;
  std::vector<Collider*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true) const;
  // Screen pixels to world through the main camera; empty without a main camera.
  std::optional<Vec2> ScreenToWorldPoint(Vec2 screenPixels) const;
  // The pointer in world units as of the last pointer pass (empty without a main camera).
  std::optional<Vec2> pointerWorldPosition() const { return pointerWorld_; }

  // --- frame hooks
  void PhysicsStep(float step) override;
  void PointerEvents() override;

  b2World& box2d() { return *b2_; }
  std::uint64_t stepCount() const { return steps_; }
  // Collider pairs currently touching or overlapping.
  std::size_t touchingPairCount() const { return pairs_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class TargetJoint;
  class Callbacks;

  struct Pair {
    Collider* a = nullptr;  // lower creation serial
    Collider* b = nullptr;
    int box2dCount = 0;   // touching Box2D contacts between their pieces
    int manualCount = 0;  // overlaps found by this trigger pass (it stops at the first)
    bool trigger = false;
    bool reported = false;             // begin was delivered
    bool dirty = false;                // queued to check for an end
    std::vector<ContactPoint> points;  // seen at begin, from a's side
  };
  enum class EventKind { Begin, End };
  struct Event {
    EventKind kind;
    bool trigger;
    std::uint64_t key;
    // Memory of a collider destroyed during dispatch lasts to the frame's end, so an end can
    // still name it; the references say whether each side is still there to be told.
    Collider* rawA;
    Collider* rawB;
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> points;
  };

  static std::uint64_t PairKey(const Collider& a, const Collider& b);
  bool LayersCollide(int a, int b) const { return (collides_[a] >> b) & 1u; }
  Pair& TouchPair(Collider& x, Collider& y);
  void Untouch(std::uint64_t key, bool box2d);
  void ManualTriggerPass();
  void CollectEvents();
  void PushEvent(EventKind kind, std::uint64_t key, Pair& pair);
  void Dispatch();
  void Deliver(const Event& event);
  void DeliverSide(Collider& self, Collider& other, const Event& event, bool selfIsA);
  void RefilterAll();

  // Called by components.
  std::uint32_t NextSerial() { return ++serial_; }
  void ForgetCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddStatic(Collider& collider);
  void RemoveStatic(Collider& collider);
  void AddJoint(TargetJoint& joint);
  void RemoveJoint(TargetJoint& joint);
  b2Body* ground() const { return ground_; }

  World& world_;
  std::unique_ptr<Callbacks> callbacks_;
  std::unique_ptr<b2World> b2_;
  b2Body* ground_ = nullptr;
  std::array<std::uint32_t, 32> collides_;
  std::uint32_t serial_ = 0;
  std::uint64_t steps_ = 0;
  bool stepping_ = false;
  bool dispatching_ = false;

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> statics_;
  std::vector<TargetJoint*> joints_;

  std::unordered_map<std::uint64_t, Pair> pairs_;
  std::vector<std::uint64_t> began_;
  std::vector<std::uint64_t> dirty_;
  std::vector<std::uint64_t> manualKeys_;
  std::vector<Event> events_;
  std::size_t nextEvent_ = 0;

  std::optional<Vec2> pointerWorld_;
  std::vector<Ref<GameObject>> hovered_;
};

}  // namespace engine
