#pragma once
// Stroke drawing: one finger gesture becomes one rigid body. While the finger is down a physical
// pointer chases it and the stroke grows a visible line and a collider path behind it; when the
// finger lifts the collider is finished (a closed outline with round end caps, an open edge
// chain, or a round dot for a tap), the body gets its mass and centre of mass and is handed to
// the simulation.
//
// StrokeDrawer holds what both drawing components share; DrawArea starts strokes when the
// pointer is pressed over its own collider, DrawingManager (drawing_manager.h) wherever the
// finger goes down.
//
// Every stroke object sits at the world origin with no rotation, so its local points are world
// x/y.
//
// A stroke follows the finger: every position the finger passed through in a frame is a
// candidate point (a flick between two frames still draws its path), except with
// Follow_The_Edge, where the solid pointer sliding along obstacles decides. Strokes are drawn
// in the selected pen's colour (the level's colours when no pen table is configured) with
// round joins and ends.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/designer_event.h"
#include "engine/core/schema.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "game/level/stroke_outline.h"
#include "game/shared/game_types.h"

namespace game {

class StrokeDrawer : public engine::Component {
 public:
  int numConv = 5;
  engine::Ref<engine::LineRenderer> pathLineRenderer;
  engine::Ref<engine::EdgeCollider> pathEdgeCollider;
  engine::Ref<engine::PolygonCollider> pathPolygonCollider;
  engine::Ref<engine::Rigidbody> pathRigidbody;
  int posCount = 0;
  float colliderAngle = 0;
  std::vector<engine::Vec2> newVerticies;   // collider path
  std::vector<engine::Vec2> newVerticies2;  // outline
  std::vector<engine::Vec2> newVerticies_;  // line path
  engine::Ref<engine::GameObject> listClones;
  engine::Ref<engine::GameObject> path;
  engine::Ref<engine::GameObject> massCenter;
  engine::Ref<engine::GameObject> mousePointer;
  engine::Ref<engine::GameObject> massCenterClone;
  engine::Ref<engine::GameObject> clone;
  engine::Vec2 centerOfMass;
  int centerOfMassCount = 0;
  // New points extend the line but no longer the collider path (cleared at every stroke end).
  bool mouseHit = false;
  bool canDraw = true;
  engine::Color colorStart;
  engine::Color colorEnd;
  engine::PhysicsMaterial material;
  float widthStart = 0.1f;
  float widthEnd = 0.1f;
  float offsetX = 0;
  float offsetY = 0;
  float verticesDistance = 0.1f;
  bool fixedPosition = false;
  ColliderTypeChoices colliderType = ColliderTypeChoices::Polygon_Collider;
  bool showMassCenter = false;
  int massCenterPrecision = 10;
  bool dynamicMass = false;
  float massScale = 1;
  float gravityScale = 1;
  overlapHandlingChoices overlapHandling = overlapHandlingChoices::None;
  std::string tagCantDraw;
  std::vector<std::string> tagsCantdraw;
  float lineLength = 0;
  engine::DesignerEvent onEndDraw;
  bool drawing = false;
  int delayEffect = 0;
  engine::Vec3 prevPosMouse;

  void OnStart() override;

  void InitStartPoint();
  void StarPrefab();
  void DrawVisibleLine();
  void EndDrawing();
  void CalculatesPrevCenterOfMassAndMass(float width);

  // Whether the pointer may draw now: the attempt is being played, no screen over the HUD is
  // shown, and the current press did not begin on a widget (a tap on a button is the
  // button's, never a stroke in the level under it).
  bool InputReachesPlay();
  // Looks at each press as it begins, whichever hook sees it first; a drawer whose other
  // hooks run only over its area calls it every frame, so a press begun elsewhere is seen.
  void NotePress();

  // The pointer's world position, and the finger's (first touch) world point plus the offset.
  engine::Vec3 PointerPosition() const;
  bool FingerWorldPoint(engine::Vec2& point) const;
  // Whether strokes follow the finger's own path (the pointer is a trigger) rather than the
  // solid pointer's.
  bool FollowsFinger() const { return overlapHandling != overlapHandlingChoices::Follow_The_Edge; }

 protected:
  template <class T>
  static void DescribeStroke(engine::TypeBuilder<T>& type) {
    type.Field("numConv", &T::numConv)
        .Field("pathLineRenderer", &T::pathLineRenderer)
        .Field("listClones", &T::listClones)
        .Field("path", &T::path)
        .Field("massCenter", &T::massCenter)
        .Field("canDraw", &T::canDraw)
        .Field("colorStart", &T::colorStart)
        .Field("colorEnd", &T::colorEnd)
        .Field("material", &T::material)
        .Field("widthStart", &T::widthStart)
        .Field("widthEnd", &T::widthEnd)
        .Field("offsetX", &T::offsetX)
        .Field("offsetY", &T::offsetY)
        .Field("verticesDistance", &T::verticesDistance)
        .Field("fixedPosition", &T::fixedPosition)
        .Field("colliderType", &T::colliderType)
        .Field("showMassCenter", &T::showMassCenter)
        .Field("massCenterPrecision", &T::massCenterPrecision)
        .Field("dynamicMass", &T::dynamicMass)
        .Field("massScale", &T::massScale)
        .Field("gravityScale", &T::gravityScale)
        .Field("overlapHandling", &T::overlapHandling)
        .Field("tagCantDraw", &T::tagCantDraw)
        .Field("onEndDraw", &T::onEndDraw);
  }

  // Each component numbers its strokes with a counter of its own.
  virtual int& CloneCounter() = 0;
  // The collider at a stroke's start point whose tag may refuse the start, or null.
  virtual engine::Collider* ColliderUnderPointer(engine::Vec2 at) const = 0;
  // Whether a finger point stops the collider from growing further (Cut_After_Collision).
  virtual bool CutsColliderAt(engine::Vec2) const { return false; }
  virtual bool passesColorToEffects() const { return true; }
  // The finished body's tag and how it is handed to the simulation.
  virtual std::string FinishedTag() const = 0;
  virtual void ReleaseBody(engine::Rigidbody& body) = 0;
  // Aims the pointer's target joint at the finger (a pointer without a joint jumps there).
  void FollowFinger();
  void PlacePenAtPointer();
  float CameraZ() const;
  // The line grows to `pointer` when it is far enough from the last line point.
  void GrowTo(engine::Vec3 pointer);
  // The finger's world points of this frame not yet drawn.
  void TakeFingerPath(std::vector<engine::Vec2>& points);
  // Where a stroke starting now begins: the press point when the press came this frame, else
  // where the finger is. False without a finger.
  bool StartPoint(engine::Vec2& point);
  // The selected pen's colour, or the level's colours without a pen table.
  engine::Color StrokeColorStart() const;
  engine::Color StrokeColorEnd() const;
  // The visible line's width: the level's, times the selected pen's share.
  float PenWidthShare() const;

  engine::Ref<engine::GameObject> _transform;

 private:
  bool pressOnWidget_ = false;
  std::uint64_t pressNotedFrame_ = 0;
  // How much of the frame's finger path the stroke has taken.
  std::uint64_t pathFrame_ = 0;
  std::size_t pathTaken_ = 0;
  engine::Vec2 fingerEnd_;  // the last finger point the stroke took
  GrowingStrokeCollider growingCollider_;
};

class DrawArea : public StrokeDrawer {
  ENGINE_COMPONENT(DrawArea)
 public:
  static int cloneNumber;
  // When false, a finished stroke becomes dynamic and its DrawObjectM4 is set moving.
  bool isKinematic = true;
  std::string cloneTag = "DrawBlock";
  float force = 0;
  engine::Vec2 dir;

  static void Describe(engine::TypeBuilder<DrawArea>& type) {
    DescribeStroke(type);
    type.Field("isKinematic", &DrawArea::isKinematic)
        .Field("cloneTag", &DrawArea::cloneTag)
        .Field("force", &DrawArea::force)
        .Field("dir", &DrawArea::dir);
  }

  void OnUpdate() override;
  void OnPointerOver() override;
  void OnPointerReleased() override;

 protected:
  int& CloneCounter() override { return cloneNumber; }
  engine::Collider* ColliderUnderPointer(engine::Vec2 at) const override;
  std::string FinishedTag() const override { return cloneTag; }
  void ReleaseBody(engine::Rigidbody& body) override;
};

}  // namespace game
