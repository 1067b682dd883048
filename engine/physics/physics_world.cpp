/*
 * Runs a Box2D world and turns what touches in it, or lies under the pointer, into component
 * callbacks. Contacts from b2World::Step and overlaps from ManualTriggerPass feed one table of
 * collider pairs, pairs_, through TouchPair. Keys of new and possibly parted pairs wait in began_
 * and dirty_ until CollectEvents turns them into events_. Dispatch hands those to game code only
 * after body poses are written back, because Box2D's world is locked during its step. Pointer
 * handling stands apart: it compares the objects under the pointer with those of the previous
 * pass.
 */
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <utility>

#include "engine/core/camera.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/target_joint.h"

namespace engine {
namespace {

// Each fixture in this world must carry its Collider in the user data, since the callbacks and
// queries use the result without a null check.
Collider* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

// Live components of `object` at this moment; calls made later check they are still live.
std::vector<Ref<Component>> LiveComponents(const GameObject& object) {
  // A separate list is needed because a callback may add or remove components while the caller is
  // still going through them.
  std::vector<Ref<Component>> live;
  live.reserve(object.components().size());
  for (const auto& component : object.components()) {
    if (component->isActiveAndEnabled()) live.emplace_back(component.get());
  }
  return live;
}

template <class Call>
void ForLive(const std::vector<Ref<Component>>& components, Call&& call) {
  for (const auto& ref : components) {
    // Liveness is tested again right before the call, so a component that an earlier callback in
    // the list destroyed or disabled is skipped.
    if (Component* component = ref.get(); component && component->isActiveAndEnabled()) {
      call(*component);
    }
  }
}

}  // namespace

// Box2D's callbacks only record; game code runs after the step.
class PhysicsWorld::Callbacks final : public b2ContactListener,
                                      public b2ContactFilter,
                                      public b2DestructionListener {
 public:
  explicit Callbacks(PhysicsWorld& physics) : physics_(physics) {}

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    // This override replaces Box2D's own filter, so the category, mask and group settings of a
    // fixture have no effect here; the layer table decides.
    return physics_.LayersCollide(ColliderOf(a)->layer_, ColliderOf(b)->layer_);
  }

  void BeginContact(b2Contact* contact) override {
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    Pair& pair = physics_.TouchPair(*a, *b);
    // Each touching piece counts: with three pieces of a polygon on a ball this reaches 3, and
    // three EndContact calls must bring it back to 0. It therefore has to happen before the early
    // returns below.
    ++pair.box2dCount;
    if (pair.trigger || pair.reported) return;
    const int count = contact->GetManifold()->pointCount;
    // Contacts with a sensor fixture have an empty manifold, so there is nothing to record.
    if (count == 0) return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // Box2D's normal points from fixture A to B; the pair speaks from its collider a.
    const float sign = pair.a == a ? 1.f : -1.f;
    for (int i = 0; i < count; ++i) {
      pair.points.push_back({{manifold.points[i].x, manifold.points[i].y},
                             {manifold.normal.x * sign, manifold.normal.y * sign},
                             manifold.separations[i]});
    }
  }

  void EndContact(b2Contact* contact) override {
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    // Box2D also calls this outside a step, when a touching fixture or its body is destroyed.
    // Untouch only lowers the count and queues the key, so that is harmless to the pair if contact
    // returns at the next step.
    physics_.Untouch(PairKey(*a, *b), true);
  }

  void SayGoodbye(b2Joint* joint) override {
    if (auto* owner = reinterpret_cast<TargetJoint*>(joint->GetUserData().pointer)) {
      // Box2D destroys a joint together with either of its bodies; the owner must drop its pointer
      // or it would use freed memory.
      owner->joint_ = nullptr;
    }
  }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld& physics_;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      callbacks_(std::make_unique<Callbacks>(*this)),
      b2_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  collides_.fill(kAllLayers);
  b2_->SetContactListener(callbacks_.get());
  b2_->SetContactFilter(callbacks_.get());
  b2_->SetDestructionListener(callbacks_.get());
  b2BodyDef ground;
  // A default b2BodyDef makes a static body at the origin. It gets no fixtures here, so it touches
  // nothing.
  ground_ = b2_->CreateBody(&ground);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally removed their bodies already; whatever is left goes with the world.
  b2_->SetContactListener(nullptr);
  // b2_ is declared after callbacks_ and so is destroyed first; the filter it still points to
  // outlives it.
  b2_->SetDestructionListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* physics = world.GetSystem<PhysicsWorld>()) return *physics;
  return world.AddSystem<PhysicsWorld>(world);
}

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = b2_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
  b2_->SetGravity({gravity.x, gravity.y});
  // Box2D does not move sleeping bodies, so without waking them a resting body would ignore the
  // new gravity.
  for (b2Body* body = b2_->GetBodyList(); body; body = body->GetNext()) body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return;
  // LayersCollide reads a single row, so both must agree: ignoring layers 3 and 5 clears bit 5 of
  // row 3 and bit 3 of row 5.
  const auto set = [&](int row, int column) {
    if (ignore) {
      collides_[row] &= ~(1u << column);
    } else {
      collides_[row] |= 1u << column;
    }
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Existing contacts were accepted under the old table; refiltering flags them to be tested again
  // at the next step.
  RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) {
    return false;
  }
  return !LayersCollide(layerA, layerB);
}

void PhysicsWorld::RefilterAll() {
  for (b2Body* body = b2_->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      fixture->Refilter();
    }
  }
}

std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) {
  // Sorting the serials gives the same key whichever collider comes first: 7 and 3 make lo 3 and
  // hi 7, so the key is 3 * 2^32 + 7 = 12884901895.
  const std::uint64_t lo = std::min(a.serial_, b.serial_);
  const std::uint64_t hi = std::max(a.serial_, b.serial_);
  return (lo << 32) | hi;
}

PhysicsWorld::Pair& PhysicsWorld::TouchPair(Collider& x, Collider& y) {
  const std::uint64_t key = PairKey(x, y);
  const bool trigger = x.isTrigger_ || y.isTrigger_;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) {
    if (found->second.trigger == trigger) return found->second;
    // A collider became or stopped being a trigger: the old kind of pair ends.
    if (found->second.reported) {
      PushEvent(EventKind::End, key, found->second);
    }
    pairs_.erase(found);
  }
  // References into an unordered_map survive a rehash, so a caller may keep this one while other
  // pairs are added, though not past the erasure of this pair.
  Pair& pair = pairs_[key];
  pair.a = x.serial_ < y.serial_ ? &x : &y;
  pair.b = pair.a == &x ? &y : &x;
  pair.trigger = trigger;
  // Only queued for now; CollectEvents checks after the step whether the two still touch.
  began_.push_back(key);
  return pair;
}

void PhysicsWorld::Untouch(std::uint64_t key, bool box2d) {
  auto found = pairs_.find(key);
  if (found == pairs_.end()) return;
  Pair& pair = found->second;
  (box2d ? pair.box2dCount : pair.manualCount) -= 1;
  // The pair is not erased here because contact may return before CollectEvents runs, as when a
  // shape is replaced. The dirty flag keeps its key from being queued twice.
  if (pair.box2dCount + pair.manualCount <= 0 && !pair.dirty) {
    pair.dirty = true;
    dirty_.push_back(key);
  }
}

void PhysicsWorld::ManualTriggerPass() {
  // Last step's overlaps are recounted from scratch.
  std::vector<std::uint64_t> previous = std::move(manualKeys_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  manualKeys_.clear();
  for (std::uint64_t key : previous) {
    // Zeroed without queuing the pair: one that still overlaps gets its count back below, and the
    // last loop queues those left without any.
    if (auto found = pairs_.find(key); found != pairs_.end()) found->second.manualCount = 0;
  }
  // Driven from the triggers on non-dynamic bodies (few: areas, pointers), not from every
  // piece of every kinematic body (a stroke being drawn has hundreds).
  struct Query final : b2QueryCallback {
    PhysicsWorld* physics;
    b2Fixture* fixture;
    int child;
    const Collider* lastSelf = nullptr;  // the pair found overlapping last
    const Collider* lastThem = nullptr;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* body = fixture->GetBody();
      b2Body* otherBody = other->GetBody();
      // Returning true tells Box2D to go on with the query, so each skip in this function moves on
      // to the next fixture.
      if (otherBody == body || otherBody->GetType() == b2_dynamicBody) return true;
      // Box2D itself handles pairs with a dynamic body; two static ones never overlap-report.
      if (body->GetType() != b2_kinematicBody && otherBody->GetType() != b2_kinematicBody) {
        return true;
      }
      Collider* self = ColliderOf(fixture);
      Collider* them = ColliderOf(other);
      // Two triggers find each other twice; count the pair from the lower serial only.
      if (them->isTrigger_ && self->serial_ > them->serial_) return true;
      if (!physics->LayersCollide(self->layer_, them->layer_)) return true;
      // One overlap is all a pair needs: the other pieces of a stroke under an area are
      // not tested again in this pass (they mostly come one after another).
      if (self == lastSelf && them == lastThem) return true;
      if (auto found = physics->pairs_.find(PairKey(*self, *them));
          found != physics->pairs_.end() && found->second.manualCount > 0) {
        lastSelf = self;
        lastThem = them;
        return true;
      }
      for (int c = 0; c < other->GetShape()->GetChildCount(); ++c) {
        // The query compares bounding boxes only, so the exact shapes decide here. Child indices
        // matter for chain shapes, which have one child per segment.
        if (b2TestOverlap(fixture->GetShape(), child, other->GetShape(), c, body->GetTransform(),
                          otherBody->GetTransform())) {
          Pair& pair = physics->TouchPair(*self, *them);
          // The check above skips pairs already counted, so the count goes from 0 to 1 once per
          // pass and the key is listed once.
          if (pair.manualCount++ == 0) physics->manualKeys_.push_back(PairKey(*self, *them));
          lastSelf = self;
          lastThem = them;
          break;
        }
      }
      return true;
    }
  };
  Query query;
  query.physics = this;
  const auto fromTrigger = [&](const Collider& collider) {
    if (!collider.isTrigger_) return;
    for (b2Fixture* fixture : collider.fixtures_) {
      query.fixture = fixture;
      for (int c = 0; c < fixture->GetShape()->GetChildCount(); ++c) {
        query.child = c;
        b2_->QueryAABB(&query, fixture->GetAABB(c));
      }
    }
  };
  for (const Collider* collider : statics_) fromTrigger(*collider);
  for (const Rigidbody* body : bodies_) {
    // Pairs with a dynamic body arrive through BeginContact instead.
    if (body->body_->GetType() == b2_dynamicBody) continue;
    for (const Collider* collider : body->colliders_) fromTrigger(*collider);
  }
  for (std::uint64_t key : previous) {
    auto found = pairs_.find(key);
    if (found == pairs_.end()) continue;
    Pair& pair = found->second;
    // The Box2D count matters too: a pair whose body changed type may have moved from one way of
    // counting to the other and still be touching.
    if (pair.box2dCount + pair.manualCount <= 0 && !pair.dirty) {
      pair.dirty = true;
      dirty_.push_back(key);
    }
  }
}

void PhysicsWorld::CollectEvents() {
  for (std::uint64_t key : began_) {
    auto found = pairs_.find(key);
    if (found == pairs_.end()) continue;
    Pair& pair = found->second;
    // A pair that touched and parted within the same step has no count left. It is passed over
    // here and erased below without any event.
    if (pair.reported || pair.box2dCount + pair.manualCount <= 0) continue;
    PushEvent(EventKind::Begin, key, pair);
  }
  began_.clear();
  for (std::uint64_t key : dirty_) {
    auto found = pairs_.find(key);
    if (found == pairs_.end()) continue;
    Pair& pair = found->second;
    pair.dirty = false;
    // Contact came back after the key was queued: a replaced shape takes the count from 1 to 0
    // and, in the next step, to 1 again. The pair stays and nobody is told.
    if (pair.box2dCount + pair.manualCount > 0) continue;
    if (pair.reported) PushEvent(EventKind::End, key, pair);
    pairs_.erase(found);
  }
  dirty_.clear();
}

void PhysicsWorld::PhysicsStep(float step) {
  for (Rigidbody* body : bodies_) body->PreStep(step);
  for (Collider* collider : statics_) collider->SyncStatic();
  // Joints follow the bodies and static colliders, so that they are handled with this step's
  // teleports already applied.
  for (TargetJoint* joint : joints_) joint->PreStep();

  // While this is set, ForgetCollider queues its events but leaves the dispatch to the end of the
  // step.
  stepping_ = true;
  b2_->Step(step, velocityIterations, positionIterations);
  ManualTriggerPass();
  CollectEvents();
  stepping_ = false;
  ++steps_;

  for (Rigidbody* body : bodies_) body->PostStep();
  // Parents first, so a nested body's write lands after its parent moved it.
  std::vector<Rigidbody*> nested;
  for (Rigidbody* body : bodies_) {
    if (body->depth_ == 0) {
      body->WriteBack();
    } else {
      nested.push_back(body);
    }
  }
  if (!nested.empty()) {
    std::stable_sort(nested.begin(), nested.end(),
                     [](const Rigidbody* x, const Rigidbody* y) { return x->depth_ < y->depth_; });
    for (Rigidbody* body : nested) body->WriteBack();
    // Writing to a parent can change the revision of bodies below it, so revisions are read again
    // once all writes are done. PreStep would otherwise take these writes for moves by game code
    // and teleport the bodies.
    for (Rigidbody* body : bodies_) body->seenRevision_ = body->gameObject().transformRevision();
  }
  // Delivery comes last so that callbacks see the final poses, and an object they move is picked
  // up by the next PreStep.
  Dispatch();
}

void PhysicsWorld::Dispatch() {
  // A callback that switches off a collider gets back here through ForgetCollider; the loop
  // already running delivers the events it added.
  if (dispatching_) return;
  dispatching_ = true;
  // Events raised by callbacks (a collider vanishing) join the end of this pass.
  while (nextEvent_ < events_.size()) {
    // The event is moved out first, because a callback may append to events_ and reallocate its
    // storage.
    Event event = std::move(events_[nextEvent_++]);
    Deliver(event);
  }
  events_.clear();
  nextEvent_ = 0;
  dispatching_ = false;
}

void PhysicsWorld::PushEvent(EventKind kind, std::uint64_t key, Pair& pair) {
  Event event{kind, pair.trigger, key, pair.a, pair.b, pair.a, pair.b, {}};
  // The pair gives its points away, so they are delivered once; an end event carries none.
  if (kind == EventKind::Begin) event.points = std::exchange(pair.points, {});
  events_.push_back(std::move(event));
}

void PhysicsWorld::Deliver(const Event& event) {
  const auto live = [](const Ref<Collider>& collider) {
    return collider && collider->isActiveAndEnabled();
  };
  if (event.kind == EventKind::Begin) {
    auto found = pairs_.find(event.key);
    // The pair may be gone if a collider vanished after the event was queued. It may also be
    // reported already, when it was erased and made anew so that its key was queued twice.
    if (found == pairs_.end() || found->second.reported) return;
    if (!live(event.a) || !live(event.b)) return;
    // Set before any callback runs: if the handler on side a destroys b, ForgetCollider then finds
    // a reported pair and queues the end that a has to hear.
    found->second.reported = true;
  }
  // The side whose collider is gone or switched off hears nothing.
  if (live(event.a)) DeliverSide(*event.rawA, *event.rawB, event, true);
  // Tested only after side a has been told, since its callbacks may have switched b off.
  if (live(event.b)) DeliverSide(*event.rawB, *event.rawA, event, false);
}

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, const Event& event, bool selfIsA) {
  std::vector<Ref<Component>> targets = LiveComponents(self.gameObject());
  // With the collider on the body's own object this is skipped, or its components would be told
  // twice.
  if (Rigidbody* body = self.attachedRigidbody();
      body && &body->gameObject() != &self.gameObject()) {
    auto more = LiveComponents(body->gameObject());
    targets.insert(targets.end(), more.begin(), more.end());
  }
  if (targets.empty()) return;
  const bool begin = event.kind == EventKind::Begin;
  if (event.trigger) {
    ForLive(targets, [&](Component& component) {
      if (begin) {
        component.OnTriggerEnter(other);
      } else {
        component.OnTriggerLeave(other);
      }
    });
    return;
  }
  Contact contact;
  contact.collider = &self;
  contact.otherCollider = &other;
  contact.otherObject = &other.gameObject();
  contact.otherRigidbody = other.attachedRigidbody();
  contact.points = event.points;
  if (!selfIsA) {
    // Points are stored as seen from a, so a normal of (0, 1) becomes (0, -1) for b.
    for (ContactPoint& point : contact.points) point.normal = point.normal * -1.f;
  }
  ForLive(targets, [&](Component& component) {
    if (begin) {
      component.OnContactBegin(contact);
    } else {
      component.OnContactEnd(contact);
    }
  });
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
  std::vector<std::uint64_t> keys;
  for (const auto& [key, pair] : pairs_) {
    if (pair.a == &collider || pair.b == &collider) keys.push_back(key);
  }
  // Hash order is arbitrary; sorted keys make the end events come in creation order, lower serial
  // first.
  std::sort(keys.begin(), keys.end());
  for (std::uint64_t key : keys) {
    auto found = pairs_.find(key);
    if (found->second.reported) {
      PushEvent(EventKind::End, key, found->second);
    }
    pairs_.erase(found);
  }
  // Keys of erased pairs must not linger, since a pair made again under the same key would then be
  // listed twice.
  std::erase_if(manualKeys_, [&](std::uint64_t key) { return !pairs_.count(key); });
  if (!stepping_) Dispatch();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  bodies_.push_back(&body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  std::erase(bodies_, &body);
}

void PhysicsWorld::AddStatic(Collider& collider) {
  statics_.push_back(&collider);
}

void PhysicsWorld::RemoveStatic(Collider& collider) {
  std::erase(statics_, &collider);
}

void PhysicsWorld::AddJoint(TargetJoint& joint) {
  joints_.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(TargetJoint& joint) {
  std::erase(joints_, &joint);
}

std::vector<Collider*> PhysicsWorld::OverlapPointAll(Vec2 point, std::uint32_t layerMask,
                                                     bool includeTriggers) const {
  struct Query final : b2QueryCallback {
    b2Vec2 point;
    std::uint32_t mask;
    bool triggers;
    std::vector<Collider*> found;
    bool ReportFixture(b2Fixture* fixture) override {
      Collider* collider = ColliderOf(fixture);
      // Bit n of the mask stands for layer n: a collider on layer 5 passes a mask of 0x20.
      if (!((mask >> collider->layer_) & 1u)) return true;
      if (collider->isTrigger_ && !triggers) return true;
      if (!collider->isActiveAndEnabled()) return true;
      if (fixture->TestPoint(point)) found.push_back(collider);
      return true;
    }
  };
  Query query;
  query.point = {point.x, point.y};
  query.mask = layerMask;
  query.triggers = includeTriggers;
  b2AABB box;
  // Box2D queries by box, so the point is widened to a square 0.0002 units across; TestPoint then
  // settles the exact hit.
  box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
  box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
  b2_->QueryAABB(&query, box);
  auto& found = query.found;
  // A collider is found once for each of its pieces over the point. Sorting by serial puts those
  // repeats side by side for std::unique and gives OverlapPoint the oldest collider in front.
  std::sort(found.begin(), found.end(),
            [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask,
                                     bool includeTriggers) const {
  auto found = OverlapPointAll(point, layerMask, includeTriggers);
  return found.empty() ? nullptr : found.front();
}

std::optional<Vec2> PhysicsWorld::ScreenToWorldPoint(Vec2 screenPixels) const {
  const Camera* camera = Camera::Main(world_);
  if (!camera) return std::nullopt;
  return camera->ScreenToWorld(screenPixels);
}

void PhysicsWorld::PointerEvents() {
  const Input& input = world_.input();
  pointerWorld_ = ScreenToWorldPoint(input.mousePosition());
  std::vector<Ref<GameObject>> now;
  // Without a main camera the list stays empty, so everything hovered before is told that the
  // pointer left.
  if (pointerWorld_) {
    for (Collider* collider : OverlapPointAll(*pointerWorld_)) {
      GameObject* object = &collider->gameObject();
      // An object with several colliders under the pointer is listed once and gets one call per
      // pass.
      if (std::find(now.begin(), now.end(), object) == now.end()) now.emplace_back(object);
    }
  }
  const auto contains = [](const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref == object; });
  };
  std::vector<Ref<GameObject>> before = std::move(hovered_);
  // Stored before any callback runs; the loops below work on local lists and skip objects
  // destroyed along the way.
  hovered_ = now;
  for (const auto& ref : before) {
    if (ref && !contains(now, ref.get())) {
      ForLive(LiveComponents(*ref), [](Component& c) { c.OnPointerLeave(); });
    }
  }
  const bool released = input.GetMouseButtonUp();
  for (const auto& ref : now) {
    if (ref) ForLive(LiveComponents(*ref), [](Component& c) { c.OnPointerOver(); });
  }
  if (released) {
    for (const auto& ref : now) {
      if (ref) ForLive(LiveComponents(*ref), [](Component& c) { c.OnPointerReleased(); });
    }
  }
}

}  // namespace engine
