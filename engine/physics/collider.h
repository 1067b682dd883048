#pragma once
// Colliders: the shapes of a body. A collider joins the nearest enabled Rigidbody on its object
// or an ancestor; without one it is a static body of its own that follows its object when game
// code moves it. Shapes are placed in the body's frame when the collider is (re)built: a
// collider on a child keeps its place on the body until it is rebuilt. Object scale is applied
// at build time (circles take the larger axis).

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/physics/decompose.h"
#include "engine/physics/physics_types.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);
  // Mass per unit area, for bodies whose mass is automatic.
  float density() const { return density_; }
  void SetDensity(float density);

  // The body this collider is part of; null while it is static or not live.
  Rigidbody* attachedRigidbody() const { return rigidbody_; }
  // World box around the shapes; empty (zero) while not live.
  Bounds bounds() const;
  bool OverlapPoint(Vec2 worldPoint) const;
  // The point of the collider nearest to `worldPoint` (the point itself when inside).
  Vec2 ClosestPoint(Vec2 worldPoint) const;
  // Number of Box2D pieces the collider is made of right now.
  std::size_t shapeCount() const { return fixtures_.size(); }
  b2Body* body() const { return body_; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnLayerChanged() override;

 protected:
  template <class T>
  static void DescribeCollider(TypeBuilder<T>& type) {
    type.Field("isTrigger", &T::isTrigger_)
        .Field("offset", &T::offset_)
        .Field("material", &T::material_)
        .Field("density", &T::density_)
        .Method("SetTrigger", &T::SetTrigger)
        .Method("SetDensity", &T::SetDensity);
  }
  // Lists the shapes through the Add* calls; `toBody` maps collider-local points (offset not
  // applied) into the body's frame.
  virtual void BuildShapes(const Affine2& toBody) = 0;
  void AddCircle(Vec2 bodyCenter, float radius);
  void AddPolygon(const Outline& bodyPoints);
  void AddEdge(Vec2 a, Vec2 b);
  // Keeps the first `keptFixtures` shapes as they are (with their contacts) and replaces the
  // rest with the ones listed since; valid only while the shapes are in listing order.
  void ReplaceShapesFrom(std::size_t keptFixtures);
  bool shapesInListingOrder() const { return inListingOrder_; }
  // Rebuilds the shapes after a change; pairs are kept. With `reuse`, pieces that come out
  // exactly as before stay as they are (with their Box2D contacts): a growing stroke only
  // replaces the pieces near its new end.
  void Rebuild(bool reuse = true);
  // Maps collider-local points into the body's frame; only while live.
  Affine2 ToBody() const;
  std::size_t listedShapeCount() const { return pending_.size(); }

  bool isTrigger_ = false;
  Vec2 offset_;
  PhysicsMaterial material_;
  float density_ = 1;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  Rigidbody* FindRigidbody() const;
  void Attach();
  void Detach(bool vanishing);
  void DestroyShapes();
  // Makes the pieces listed by BuildShapes, keeping equal existing ones when `reuse`.
  void ApplyShapes(bool reuse);
  void CreatePiece(const std::vector<float>& piece);
  void ShapesChanged();
  void SyncStatic();

  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  bool ownsBody_ = false;
  Rigidbody* rigidbody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;  // oldest first
  // Each fixture's piece as listed: kind, radius, then coordinates.
  std::vector<std::vector<float>> pieces_;
  std::vector<std::vector<float>> pending_;
  std::uint32_t serial_ = 0;
  int layer_ = 0;
  std::uint32_t seenRevision_ = 0;
  bool inListingOrder_ = true;
};

class CircleCollider final : public Collider {
  ENGINE_COMPONENT(CircleCollider)
 public:
  static void Describe(TypeBuilder<CircleCollider>& type);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(const Affine2& toBody) override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  static void Describe(TypeBuilder<BoxCollider>& type);
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShapes(const Affine2& toBody) override;

 private:
  Vec2 size_{1, 1};
};

// One closed outline of any shape; see decompose.h for how it becomes convex pieces.
class PolygonCollider final : public Collider {
  ENGINE_COMPONENT(PolygonCollider)
 public:
  static void Describe(TypeBuilder<PolygonCollider>& type);
  const Outline& points() const { return points_; }
  // Replaces the outline (local to the object); an outline of fewer than 3 points collides
  // nowhere.
  void SetPoints(Outline points);
  // Replaces the outline when the caller already knows its convex pieces (a growing outline
  // whose start has not changed): the first `keptPieces` pieces of the last such call stay,
  // with their contacts, and `newPieces` follow. Each piece is convex, counter-clockwise, of 3
  // to 8 points no closer than kShapeWeld, local to the object.
  void SetPointsAndPieces(Outline points, std::size_t keptPieces, std::vector<Outline> newPieces);

 protected:
  void BuildShapes(const Affine2& toBody) override;

 private:
  void ListPiece(const Affine2& toBody, const Outline& piece, std::size_t shapesBefore);

  Outline points_;
  // The caller's pieces, when it gave them; otherwise the outline is decomposed here.
  bool piecesGiven_ = false;
  std::vector<Outline> givenPieces_;
  // Shapes listed up to and including each given piece (a piece may vanish under scale).
  std::vector<std::size_t> shapesUpTo_;
};

// An open chain of two-sided segments through the points.
class EdgeCollider final : public Collider {
  ENGINE_COMPONENT(EdgeCollider)
 public:
  static void Describe(TypeBuilder<EdgeCollider>& type);
  const Outline& points() const { return points_; }
  void SetPoints(Outline points);

 protected:
  void BuildShapes(const Affine2& toBody) override;

 private:
  Outline points_;
};

}  // namespace engine
