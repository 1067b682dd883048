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
  // The collider under the pointer object (Cut_After_Collision) and under the screen pointer.
  engine::Ref<engine::Collider> hit;
  engine::Ref<engine::Collider> mouseRay;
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
  engine::Collider* ColliderUnderPointer() const override { return mouseRay.get(); }
  bool passesColorToEffects() const override { return false; }
  engine::Color StrokeColorStart() const override { return PenColor(); }
  engine::Color StrokeColorEnd() const override { return PenColor(); }
  std::string FinishedTag() const override { return "DrawBlock"; }
  void ReleaseBody(engine::Rigidbody& body) override;

 private:
  engine::Color PenColor() const;
  // The first collider on `layerMask` at `point` that is not the pointer or the stroke itself.
  engine::Collider* PointTest(engine::Vec2 point) const;
};

}  // namespace game
