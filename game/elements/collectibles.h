#pragma once
// Collectibles and removers: the star of the star-collecting levels, counted once, and an area
// that takes out everything entering it except the drawing pointer.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"

namespace game {

class StarObjectM4 : public engine::Component {
  ENGINE_COMPONENT(StarObjectM4)
 public:
  std::string tagGetStar = "DrawBlock";
  // Tint of the collect effect.
  engine::Color32 color{255, 255, 255, 255};
  // Seconds a collected star takes to leave: it swells and fades out, then hides.
  float leaveSeconds = 0.3f;

  static void Describe(engine::TypeBuilder<StarObjectM4>& type) {
    type.Field("tagGetStar", &StarObjectM4::tagGetStar)
        .Field("color", &StarObjectM4::color)
        .Field("leaveSeconds", &StarObjectM4::leaveSeconds)
        .Method("HideObject", &StarObjectM4::HideObject);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  // For animation events at the end of the collect animation.
  void HideObject();
  bool collected() const { return isGot; }

 private:
  engine::Routine DoLeave();
  bool isGot = false;
};

class RemoveObject : public engine::Component {
  ENGINE_COMPONENT(RemoveObject)
 public:
  // The drawing pointer's name; it may pass.
  static constexpr const char* kPointerName = "MousePointer";

  static void Describe(engine::TypeBuilder<RemoveObject>&) {}
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
