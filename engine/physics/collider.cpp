/*
 * Turns colliders into Box2D fixtures and keeps them in step with their objects. Attach places the
 * fixtures on the nearest live rigidbody at or above the object, or else on a static body the
 * collider owns; Detach undoes this. Each shape's BuildShapes lists its pieces in pending_ as
 * float records, and ApplyShapes or ReplaceShapesFrom turns these into fixtures. Entry i of
 * pieces_ belongs to entry i of fixtures_, so both change together. Rebuild does nothing without a
 * body, so values set earlier take effect at Attach.
 */
#include "engine/physics/collider.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Box2D merges points closer than half a linear slop; stay clear of that.
constexpr float kWeld = b2_linearSlop;
static_assert(kShapeWeld == b2_linearSlop);

// Scale is left out because a Box2D body has just a position and an angle. It stays in the toBody
// matrices instead and so reaches the shapes' points.
Affine2 PoseOf(const GameObject& object) {
  return Affine2::Trs(object.position().xy(), object.rotation(), {1, 1});
}

}  // namespace

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // New pieces make Box2D report fresh contacts, so a pair that changes kind ends and begins.
  Rebuild(false);
}

void Collider::SetOffset(Vec2 offset) {
  offset_ = offset;
  Rebuild();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  if (material == material_) return;
  material_ = material;
  // Box2D mixes friction into each contact when it is made; new pieces get new contacts.
  Rebuild(false);
}

// Density affects mass and not contacts, so the fixtures can stay. Box2D does not recompute the
// body's mass on SetDensity, hence the refresh. Negative values become 0.
void Collider::SetDensity(float density) {
  density_ = std::max(density, 0.f);
  for (b2Fixture* fixture : fixtures_) fixture->SetDensity(density_);
  if (rigidbody_) rigidbody_->RefreshMass();
}

// Starts at the collider's own object and walks up. A Rigidbody without a Box2D body is passed
// over and the search goes on above it; null means the collider needs a static body of its own.
Rigidbody* Collider::FindRigidbody() const {
  for (const GameObject* object = &gameObject(); object; object = object->parent()) {
    if (Rigidbody* body = object->GetComponent<Rigidbody>(); body && body->body_) return body;
  }
  return nullptr;
}

void Collider::OnEnabled() {
  Attach();
}

void Collider::OnDisabled() {
  Detach(true);
}

void Collider::OnLayerChanged() {
  layer_ = gameObject().layer();
  // Refilter makes Box2D judge the fixture's pairs again without a new fixture.
  for (b2Fixture* fixture : fixtures_) fixture->Refilter();
}

void Collider::Attach() {
  if (body_ || !isActiveAndEnabled()) return;
  physics_ = &PhysicsWorld::Of(world());
  // Given at the first attach and kept through later detaches; 0 means none yet.
  if (serial_ == 0) serial_ = physics_->NextSerial();
  layer_ = gameObject().layer();
  rigidbody_ = FindRigidbody();
  Affine2 toBody;
  if (rigidbody_) {
    body_ = rigidbody_->body_;
    ownsBody_ = false;
    rigidbody_->colliders_.push_back(this);
    // Maps local points through world space into the body's frame. With the body at (10,0) and
    // this object at (12,0) with scale 2, neither rotated, local (1,0) is world (14,0) and body
    // (4,0).
    toBody = PoseOf(rigidbody_->gameObject()).Inverse() * gameObject().LocalToWorld();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    const Vec2 position = gameObject().position().xy();
    def.position = {position.x, position.y};
    def.angle = gameObject().rotation() * kDegToRad;
    body_ = physics_->b2_->CreateBody(&def);
    ownsBody_ = true;
    // The body has just been placed at this revision, so SyncStatic has nothing to do until the
    // object moves.
    seenRevision_ = gameObject().transformRevision();
    physics_->AddStatic(*this);
    // Position and rotation cancel out here, which leaves the scale and any skew from scaled
    // parents.
    toBody = PoseOf(gameObject()).Inverse() * gameObject().LocalToWorld();
  }
  pending_.clear();
  BuildShapes(toBody);
  ApplyShapes(false);
  if (rigidbody_) rigidbody_->RefreshMass();
}

void Collider::DestroyShapes() {
  // Box2D keeps a body's pieces newest first and searches that list to remove one: removing
  // newest first finds each at the head.
  for (auto it = fixtures_.rbegin(); it != fixtures_.rend(); ++it) body_->DestroyFixture(*it);
  fixtures_.clear();
  pieces_.clear();
}

void Collider::Detach(bool vanishing) {
  if (!body_) return;
  // Destroying an owned body takes its fixtures along, so the lists are merely cleared. A
  // rigidbody's body lives on with other colliders' fixtures, so just this collider's own are
  // removed and the mass is refreshed.
  if (ownsBody_) {
    physics_->RemoveStatic(*this);
    physics_->b2_->DestroyBody(body_);
    fixtures_.clear();
    pieces_.clear();
  } else {
    DestroyShapes();
    std::erase(rigidbody_->colliders_, this);
    rigidbody_->RefreshMass();
  }
  body_ = nullptr;
  rigidbody_ = nullptr;
  ownsBody_ = false;
  if (vanishing) physics_->ForgetCollider(*this);
}

Affine2 Collider::ToBody() const {
  const Affine2 pose = rigidbody_ ? PoseOf(rigidbody_->gameObject()) : PoseOf(gameObject());
  return pose.Inverse() * gameObject().LocalToWorld();
}

// With `reuse`, pieces that did not change can keep their fixtures and so their contacts. Callers
// pass false when the change is not part of a piece's record, such as the trigger flag or the
// material, since matching would then find nothing to replace.
void Collider::Rebuild(bool reuse) {
  if (!body_) return;
  pending_.clear();
  BuildShapes(ToBody());
  ApplyShapes(reuse);
  ShapesChanged();
}

// Swaps the tail of the shape list: the first `keptFixtures` stay untouched, the later ones go,
// and the pending pieces follow. With 10 fixtures, 7 kept and 2 pending, fixtures 9, 8 and 7 are
// destroyed and 9 remain.
void Collider::ReplaceShapesFrom(std::size_t keptFixtures) {
  keptFixtures = std::min(keptFixtures, fixtures_.size());
  // Newest first, as Box2D lists them (see DestroyShapes).
  for (std::size_t i = fixtures_.size(); i-- > keptFixtures;) body_->DestroyFixture(fixtures_[i]);
  fixtures_.resize(keptFixtures);
  pieces_.resize(keptFixtures);
  for (const auto& piece : pending_) CreatePiece(piece);
  pending_.clear();
  ShapesChanged();
}

void Collider::ShapesChanged() {
  if (rigidbody_) {
    rigidbody_->RefreshMass();
  } else {
    body_->SetAwake(true);
  }
}

void Collider::SyncStatic() {
  const std::uint32_t revision = gameObject().transformRevision();
  if (revision == seenRevision_) return;
  seenRevision_ = revision;
  const Vec2 position = gameObject().position().xy();
  body_->SetTransform({position.x, position.y}, gameObject().rotation() * kDegToRad);
  // Box2D leaves sleeping bodies alone when a static one moves onto them; wake them so that
  // the move is felt (an area moved over a resting body must report it). Only dynamic ones:
  // Box2D makes no contact between a static and a kinematic body (the trigger pass tests
  // those whether awake or not), and waking a stroke being drawn under the pointer would
  // have Box2D refresh every one of its pieces each step.
  struct Wake final : b2QueryCallback {
    bool ReportFixture(b2Fixture* fixture) override {
      if (fixture->GetBody()->GetType() == b2_dynamicBody) fixture->GetBody()->SetAwake(true);
      return true;
    }
  } wake;
  // Runs after SetTransform, which has refreshed the fixtures' boxes, so the query finds bodies at
  // the new place.
  for (const b2Fixture* fixture : fixtures_) {
    for (int c = 0; c < fixture->GetShape()->GetChildCount(); ++c) {
      physics_->b2_->QueryAABB(&wake, fixture->GetAABB(c));
    }
  }
}

namespace {

// The definition points at the caller's shape, which must live until CreateFixture has cloned it.
// The user data holds the collider's address, so the fixture can be traced back to it.
b2FixtureDef FixtureDef(const Collider& collider, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.friction = collider.material().friction;
  def.restitution = collider.material().bounciness;
  def.density = std::max(collider.density(), 0.f);
  def.isSensor = collider.isTrigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
  return def;
}

// Mixes in the bits of each float in order. The hash just narrows the search, and ApplyShapes
// still compares whole records. 0 and -0 have different bits, so a piece that differs in that
// alone may count as new.
std::uint64_t PieceHash(const std::vector<float>& piece) {
  std::uint64_t hash = 1469598103934665603ull;
  for (float v : piece) hash = (hash ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull;
  return hash;
}

}  // namespace

// Record: kind 0, radius, centre x, centre y. The negated test also drops a NaN radius.
void Collider::AddCircle(Vec2 center, float radius) {
  if (!(radius > kWeld)) return;
  pending_.push_back({0, radius, center.x, center.y});
}

// Record: kind 1, an unused 0, then x and y of each point. Outlines with too few or too many
// points for one Box2D polygon add nothing, so a caller can't assume one shape per call.
void Collider::AddPolygon(const Outline& points) {
  if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return;
  std::vector<float> piece{1, 0};
  for (Vec2 p : points) {
    piece.push_back(p.x);
    piece.push_back(p.y);
  }
  pending_.push_back(std::move(piece));
}

// Record: kind 2, an unused 0, then both ends.
void Collider::AddEdge(Vec2 a, Vec2 b) {
  if (Distance(a, b) <= kWeld) return;
  pending_.push_back({2, 0, a.x, a.y, b.x, b.y});
}

// Reads the records written by AddCircle, AddPolygon and AddEdge, so the layouts must change
// together. The shapes may live on the stack because CreateFixture clones them.
void Collider::CreatePiece(const std::vector<float>& piece) {
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  const b2Shape* shape = nullptr;
  if (piece[0] == 0) {
    circle.m_p = {piece[2], piece[3]};
    circle.m_radius = piece[1];
    shape = &circle;
  } else if (piece[0] == 1) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    // Two leading values, then two per point: a record of 10 floats has 4 vertices.
    const int count = static_cast<int>(piece.size() - 2) / 2;
    for (int i = 0; i < count; ++i) vertices[i] = {piece[2 + 2 * i], piece[3 + 2 * i]};
    polygon.Set(vertices, count);
    shape = &polygon;
  } else {
    edge.SetTwoSided({piece[2], piece[3]}, {piece[4], piece[5]});
    shape = &edge;
  }
  const b2FixtureDef def = FixtureDef(*this, *shape);
  fixtures_.push_back(body_->CreateFixture(&def));
  pieces_.push_back(piece);
}

// Makes the fixtures match pending_ and empties it. With reuse, pieces are matched by content: if
// A, B, C exist and B, C, D are listed, A is destroyed, B and C stay and D is added. Had D, B, C
// been listed, the result would still be B, C, D, and inListingOrder_ would become false.
void Collider::ApplyShapes(bool reuse) {
  if (!reuse || fixtures_.empty()) {
    DestroyShapes();
    for (const auto& piece : pending_) CreatePiece(piece);
    pending_.clear();
    inListingOrder_ = true;
    return;
  }
  // A multimap, since a collider may hold identical pieces. Each match is used up, so two listed
  // copies need two existing fixtures.
  std::unordered_multimap<std::uint64_t, std::size_t> existing;
  existing.reserve(pieces_.size());
  for (std::size_t i = 0; i < pieces_.size(); ++i) existing.emplace(PieceHash(pieces_[i]), i);
  std::vector<char> kept(pieces_.size(), 0);
  // Points into pending_, which must therefore stay unchanged until the fresh pieces are created.
  std::vector<const std::vector<float>*> fresh;
  for (const auto& piece : pending_) {
    auto [from, to] = existing.equal_range(PieceHash(piece));
    auto match = std::find_if(from, to, [&](const auto& entry) {
      return !kept[entry.second] && pieces_[entry.second] == piece;
    });
    if (match == to) {
      fresh.push_back(&piece);
    } else {
      kept[match->second] = 1;
      existing.erase(match);
    }
  }
  // Newest first, as Box2D lists them (see DestroyShapes).
  for (std::size_t i = fixtures_.size(); i-- > 0;) {
    if (!kept[i]) body_->DestroyFixture(fixtures_[i]);
  }
  std::size_t write = 0;
  for (std::size_t i = 0; i < fixtures_.size(); ++i) {
    if (!kept[i]) continue;
    fixtures_[write] = fixtures_[i];
    pieces_[write] = std::move(pieces_[i]);
    ++write;
  }
  fixtures_.resize(write);
  pieces_.resize(write);
  for (const auto* piece : fresh) CreatePiece(*piece);
  // Kept pieces stay in their old order and fresh ones come last, which may differ from the
  // order they were listed in.
  inListingOrder_ = pieces_ == pending_;
  pending_.clear();
}

// Computed from the shapes at the body's current transform, because Box2D's stored fixture boxes
// carry a margin. A collider without fixtures gives a default Bounds.
Bounds Collider::bounds() const {
  Bounds result;
  bool any = false;
  for (const b2Fixture* fixture : fixtures_) {
    for (int c = 0; c < fixture->GetShape()->GetChildCount(); ++c) {
      b2AABB box;
      fixture->GetShape()->ComputeAABB(&box, body_->GetTransform(), c);
      // The first box replaces the default value, which would otherwise pull the bounds towards
      // it.
      if (!any) {
        result = {{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
        any = true;
      } else {
        result.min = {std::min(result.min.x, box.lowerBound.x),
                      std::min(result.min.y, box.lowerBound.y)};
        result.max = {std::max(result.max.x, box.upperBound.x),
                      std::max(result.max.y, box.upperBound.y)};
      }
    }
  }
  return result;
}

// Box2D edges have no inside, so an edge chain never reports a point.
bool Collider::OverlapPoint(Vec2 worldPoint) const {
  const b2Vec2 point{worldPoint.x, worldPoint.y};
  return std::any_of(fixtures_.begin(), fixtures_.end(),
                     [&](const b2Fixture* fixture) { return fixture->TestPoint(point); });
}

// Measures the distance to each shape and keeps the nearest. The point itself comes back when it
// touches or lies inside a shape, or when there are no fixtures.
Vec2 Collider::ClosestPoint(Vec2 worldPoint) const {
  const b2Vec2 point{worldPoint.x, worldPoint.y};
  float best = std::numeric_limits<float>::max();
  Vec2 closest = worldPoint;
  for (const b2Fixture* fixture : fixtures_) {
    for (int c = 0; c < fixture->GetShape()->GetChildCount(); ++c) {
      b2DistanceInput input;
      input.proxyA.Set(fixture->GetShape(), c);
      // The point acts as a shape of one vertex and no radius, already in world space, hence the
      // identity transform below.
      input.proxyB.Set(&point, 1, 0);
      input.transformA = body_->GetTransform();
      input.transformB.SetIdentity();
      // Counts the shape's radius, so the result lies on a circle's rim: for radius 1 at the
      // origin and the point (3,0), the distance is 2 and the closest point (1,0).
      input.useRadii = true;
      b2SimplexCache cache;
      // An empty cache makes b2Distance start afresh; the field is not set by the constructor.
      cache.count = 0;
      b2DistanceOutput output;
      b2Distance(&output, &cache, &input);
      if (output.distance <= 0) return worldPoint;
      if (output.distance < best) {
        best = output.distance;
        closest = {output.pointA.x, output.pointA.y};
      }
    }
  }
  return closest;
}

// --- circle

void CircleCollider::Describe(TypeBuilder<CircleCollider>& type) {
  DescribeCollider(type);
  type.Field("radius", &CircleCollider::radius_);
}

void CircleCollider::SetRadius(float radius) {
  radius_ = radius;
  Rebuild();
}

void CircleCollider::BuildShapes(const Affine2& toBody) {
  // Box2D has no ellipses, so the larger stretch wins: under a scale of 2 by 3, radius 1 becomes
  // 3.
  const float scale = std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d));
  AddCircle(toBody.Apply(offset_), radius_ * scale);
}

// --- box

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  DescribeCollider(type);
  type.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vec2 size) {
  size_ = size;
  Rebuild();
}

// The four corners are transformed one by one, since under a skew the box becomes a parallelogram.
void BoxCollider::BuildShapes(const Affine2& toBody) {
  const Vec2 h = size_ * 0.5f;
  Outline corners{toBody.Apply(offset_ + Vec2{-h.x, -h.y}), toBody.Apply(offset_ + Vec2{h.x, -h.y}),
                  toBody.Apply(offset_ + Vec2{h.x, h.y}), toBody.Apply(offset_ + Vec2{-h.x, h.y})};
  // Box2D cannot make a box thinner than its weld distance.
  if (Distance(corners[0], corners[1]) <= kWeld || Distance(corners[1], corners[2]) <= kWeld)
    return;
  // The corners are listed counter-clockwise. A mirroring scale such as (-1, 1) turns them
  // clockwise and the area negative, and reversing restores the order.
  const float area2 = SignedArea2(corners);
  if (area2 < 0) std::reverse(corners.begin(), corners.end());
  AddPolygon(corners);
}

// --- polygon

void PolygonCollider::Describe(TypeBuilder<PolygonCollider>& type) {
  DescribeCollider(type);
  type.Field("points", &PolygonCollider::points_);
}

// Returns to cutting the outline up in BuildShapes and drops pieces given earlier.
void PolygonCollider::SetPoints(Outline points) {
  points_ = std::move(points);
  piecesGiven_ = false;
  givenPieces_.clear();
  shapesUpTo_.clear();
  Rebuild();
}

// Takes pieces the caller has already cut, of which the first `keptPieces` are unchanged since the
// last call. If the collider is live and its fixtures are in listing order, just the shapes after
// those are replaced, so a growing outline need not be rebuilt whole. While pieces are given,
// BuildShapes does not use points_.
void PolygonCollider::SetPointsAndPieces(Outline points, std::size_t keptPieces,
                                         std::vector<Outline> newPieces) {
  points_ = std::move(points);
  // Shapes cut from an outline do not correspond to given pieces, so none can be kept.
  if (!piecesGiven_) keptPieces = 0;
  keptPieces = std::min(keptPieces, givenPieces_.size());
  piecesGiven_ = true;
  givenPieces_.resize(keptPieces);
  shapesUpTo_.resize(keptPieces);
  const std::size_t first = givenPieces_.size();
  for (Outline& piece : newPieces) givenPieces_.push_back(std::move(piece));
  if (!body()) return;  // listed when the collider goes live
  // After a reuse the fixtures may stand in another order, and cutting the list at an index would
  // remove the wrong ones.
  if (!shapesInListingOrder()) {
    Rebuild();
    return;
  }
  // shapesUpTo_[i] counts the shapes made by pieces 0 to i, which can be fewer than the pieces. If
  // the second of three was dropped, it holds 1, 1, 2, and keeping two pieces keeps one fixture.
  const std::size_t keptShapes = keptPieces > 0 ? shapesUpTo_[keptPieces - 1] : 0;
  const Affine2 toBody = ToBody();
  for (std::size_t i = first; i < givenPieces_.size(); ++i) {
    ListPiece(toBody, givenPieces_[i], keptShapes);
  }
  ReplaceShapesFrom(keptShapes);
}

void PolygonCollider::ListPiece(const Affine2& toBody, const Outline& piece,
                                std::size_t shapesBefore) {
  Outline placed;
  placed.reserve(piece.size());
  for (Vec2 p : piece) placed.push_back(toBody.Apply(p + offset_));
  // A mirroring scale turns the piece clockwise.
  if (toBody.a * toBody.d - toBody.b * toBody.c < 0) std::reverse(placed.begin(), placed.end());
  AddPolygon(placed);
  // Added even when AddPolygon dropped the piece, so the indices keep matching givenPieces_.
  // `shapesBefore` stands for fixtures that stay in place ahead of the listed ones.
  shapesUpTo_.push_back(shapesBefore + listedShapeCount());
}

void PolygonCollider::BuildShapes(const Affine2& toBody) {
  if (piecesGiven_) {
    shapesUpTo_.clear();
    for (const Outline& piece : givenPieces_) ListPiece(toBody, piece, 0);
    return;
  }
  if (points_.size() < 3) return;
  Outline placed;
  placed.reserve(points_.size());
  // Points are placed before the outline is cut up, so the weld distance applies at the size Box2D
  // will see.
  for (Vec2 p : points_) placed.push_back(toBody.Apply(p + offset_));
  DecomposeOptions options;
  options.maxVertices = b2_maxPolygonVertices;
  options.weld = kWeld;
  for (const Outline& piece : DecomposeOutline(placed, options)) AddPolygon(piece);
}

// --- edge chain

void EdgeCollider::Describe(TypeBuilder<EdgeCollider>& type) {
  DescribeCollider(type);
  type.Field("points", &EdgeCollider::points_);
}

void EdgeCollider::SetPoints(Outline points) {
  points_ = std::move(points);
  Rebuild();
}

void EdgeCollider::BuildShapes(const Affine2& toBody) {
  if (points_.size() < 2) return;
  Vec2 from = toBody.Apply(points_.front() + offset_);
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Vec2 to = toBody.Apply(points_[i] + offset_);
    // `from` stays at the last point used, so short steps add up instead of leaving a gap: points
    // at 0, 0.6 and 1.2 weld distances along a line give one edge from the first to the third.
    if (Distance(from, to) <= kWeld) continue;
    AddEdge(from, to);
    from = to;
  }
}

}  // namespace engine
