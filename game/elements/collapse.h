#pragma once
// Collapsing platforms: an object that wins once it has tipped over and stayed tipped for a
// while, and a platform that wins after a countdown a designer event starts. Both win through
// the loaded RirevEz map (another kind refuses it, logged) and write the HUD's timing label.

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class CollapseObject : public engine::Component {
  ENGINE_COMPONENT(CollapseObject)
 public:
  engine::Ref<engine::GameObject> _transform;  // NOLINT: designer name
  // Degrees either way from upright that count as tipped over.
  int angle = 60;
  // Remaining hold time (run-time; 0 unless a designer sets it, so a level that starts tipped
  // wins in its first frame of play).
  float time = 0;
  float timeCountDown = 3;

  static void Describe(engine::TypeBuilder<CollapseObject>& type) {
    type.Field("angle", &CollapseObject::angle)
        .Field("time", &CollapseObject::time)
        .Field("timeCountDown", &CollapseObject::timeCountDown)
        .Method("CountDown", &CollapseObject::CountDown);
  }

  void OnStart() override;
  void OnUpdate() override;
  // Starts a plain whole-second countdown that wins at the object's position.
  void CountDown();
  engine::Routine DOCountDown();
  // Whether a rotation (0..360) is tipped over for `angle`.
  static bool Tipped(float rotation, int angle);
};

class PlatformCollapse : public engine::Component {
  ENGINE_COMPONENT(PlatformCollapse)
 public:
  // Kept for designers; not used.
  bool isDrawBlock = false;
  bool isCounting = false;
  int numberTiming = 3;

  static void Describe(engine::TypeBuilder<PlatformCollapse>& type) {
    type.Field("isDrawBlock", &PlatformCollapse::isDrawBlock)
        .Field("isCounting", &PlatformCollapse::isCounting)
        .Field("numberTiming", &PlatformCollapse::numberTiming)
        .Method("CountDown", &PlatformCollapse::CountDown);
  }

  // Once only: the label counts down and ends on "00", then the level is won at the platform.
  void CountDown();

 private:
  engine::Routine DoCountDown();
  int timing = 0;
};

}  // namespace game
