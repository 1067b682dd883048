#pragma once
// The free drawing component: strokes start wherever the finger goes down while the level is in
// play. It can refuse to start over tagged colliders, stop a stroke's collider where the pointer
// first meets an obstacle (Cut_After_Collision), cap the total length drawn, and colours strokes
// with the selected pen. Everything else is the stroke machinery of draw_area.h.

#include <cstdint>
#include <string>

#include "game/level/draw_area.h"

namespace game {

class DrawingManager : public StrokeDrawer {
  ENGINE_COMPONENT(DrawingManager)
 public:
  static int cloneNumber;
  // Layers both point tests look at (bits of layer indices; -1 for all).
  int layerMask = -1;
  // Cap on the total length drawn by this component; 0 for none.
  float lenghLimit = 0;
  // Strokes grow only in frames in which `combinedKey` is pressed.
  bool useCombinedClick = false;
  std::string combinedKey;
  bool isChangeColor = false;
  engine::Color32 colorDrawEffect;

  static void Describe(engine::TypeBuilder<DrawingManager>& type) {
    DescribeStroke(type);
    type.Field("layerMask", &DrawingManager::layerMask)
        .Field("lenghLimit", &DrawingManager::lenghLimit)
        .Field("useCombinedClick", &DrawingManager::useCombinedClick)
        .Field("combinedKey", &DrawingManager::combinedKey)
        .Field("isChangeColor", &DrawingManager::isChangeColor)
        .Field("colorDrawEffect", &DrawingManager::colorDrawEffect);
  }

  void OnStart() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;

  void Drawing();

 protected:
  int& CloneCounter() override { return cloneNumber; }
  engine::Collider* ColliderUnderPointer(engine::Vec2 at) const override { return PointTest(at); }
  bool CutsColliderAt(engine::Vec2 at) const override;
  bool passesColorToEffects() const override { return false; }
  std::string FinishedTag() const override { return "DrawBlock"; }
  void ReleaseBody(engine::Rigidbody& body) override;

 private:
  // The first collider on `layerMask` at `point` that is not the pointer or the stroke itself.
  // Both the start's tag check and Cut_After_Collision test the finger's own points, not the
  // pointer that chases it, so a fast stroke is judged where the finger went.
  engine::Collider* PointTest(engine::Vec2 point) const;
};

}  // namespace game
