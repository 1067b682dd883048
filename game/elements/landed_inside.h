#pragma once
// A catch that counts only what lands in it: the room of a cup below its rim, as a trigger area
// between the cup's solid walls. A watched body wins once its centre is inside that area, so a
// ball that touches the cup's outside, or passes over its mouth, does not.
//
//   {"name": "Inside", "components": [
//      {"type": "PolygonCollider", "isTrigger": true, "points": [...]},
//      {"type": "CheckLandedInside", "onWin": [{"target": ".", "method": "Finish"}]}]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/designer_event.h"
#include "engine/core/schema.h"
#include "engine/physics/collider.h"

namespace game {

class CheckLandedInside : public engine::Component {
  ENGINE_COMPONENT(CheckLandedInside)
 public:
  // Watches finished strokes ("DrawBlock") instead of the designer's "Block" bodies.
  bool drawBlock = false;
  // Raised once, the first time a watched body's centre is inside the area.
  engine::DesignerEvent onWin;

  static void Describe(engine::TypeBuilder<CheckLandedInside>& type) {
    type.Field("drawBlock", &CheckLandedInside::drawBlock)
        .Field("onWin", &CheckLandedInside::onWin);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;
  // Looks at what overlaps the area once per physics step: overlapping is not yet inside.
  void OnFixedUpdate() override;

 private:
  std::vector<engine::Ref<engine::Collider>> overlapping_;
  bool won_ = false;
};

}  // namespace game
