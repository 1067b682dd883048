#pragma once
// Contact and timer checks: small components on level bodies and trigger areas that watch one
// tag and end the level, at once or after a whole-second countdown shown on the HUD's timing
// label.
//
//   CheckTrigger         a watched body enters the area    -> map Finish(pos)
//   CheckUnTrigger       a watched body leaves the area    -> map Finish()
//   CheckUnCollision     a watched contact ends            -> map Finish()
//   CheckBlockCollision  a watched contact begins          -> map Finish(pos)
//   CheckCollisionM2     a watched contact begins          -> onWin
//   CheckLoseM2          a "DangerZone" body touches/enters -> onLose, at once
//
// The watched tag is "DrawBlock" (finished strokes) with drawBlock set, "Block" otherwise. The
// four that finish through the level map need a RirevEz map (DrawLevelMap): with another kind
// the request is refused with an error line and the level goes on.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

namespace elements {
inline constexpr const char* kDrawBlockTag = "DrawBlock";
inline constexpr const char* kBlockTag = "Block";
inline constexpr const char* kDangerZoneTag = "DangerZone";

inline const char* WatchedTag(bool drawBlock) {
  return drawBlock ? kDrawBlockTag : kBlockTag;
}
// The countdown every timed check runs: the label shows N, N-1, ..., 1 a scaled second apart,
// then "0", and `finish` runs. With N <= 0 the finish comes inside the starting call.
engine::Routine CountDown(float seconds, std::function<void()> finish);
// Wins the level through the loaded RirevEz map, with a firework at `pos` when given. Any
// other map kind refuses it (logged); false then.
bool FinishDrawLevelMap(std::optional<engine::Vec2> pos);
// The HUD's countdown label, when there is a HUD.
void SetTimingLabel(const std::string& text);
}  // namespace elements

class CheckTrigger : public engine::Component {
  ENGINE_COMPONENT(CheckTrigger)
 public:
  bool isTiming = false;
  bool drawBlock = false;
  bool isCounting = false;
  int timeCountDown = 0;
  // Where the win firework goes; with drawBlock set, where the latest body entered.
  engine::Vec2 pos;

  static void Describe(engine::TypeBuilder<CheckTrigger>& type) {
    type.Field("isTiming", &CheckTrigger::isTiming)
        .Field("drawBlock", &CheckTrigger::drawBlock)
        .Field("isCounting", &CheckTrigger::isCounting)
        .Field("timeCountDown", &CheckTrigger::timeCountDown)
        .Field("pos", &CheckTrigger::pos)
        .Method("CheckTime", &CheckTrigger::CheckTime);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;
  void CheckTime();
  engine::Routine DOCountDown();
};

class CheckUnTrigger : public engine::Component {
  ENGINE_COMPONENT(CheckUnTrigger)
 public:
  bool isTiming = false;
  bool drawBlock = false;
  bool isCounting = false;
  int timeCountDown = 0;

  static void Describe(engine::TypeBuilder<CheckUnTrigger>& type) {
    type.Field("isTiming", &CheckUnTrigger::isTiming)
        .Field("drawBlock", &CheckUnTrigger::drawBlock)
        .Field("isCounting", &CheckUnTrigger::isCounting)
        .Field("timeCountDown", &CheckUnTrigger::timeCountDown)
        .Method("CheckTime", &CheckUnTrigger::CheckTime);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;
  void CheckTime();
  engine::Routine DOCountDown();
};

class CheckUnCollision : public engine::Component {
  ENGINE_COMPONENT(CheckUnCollision)
 public:
  bool isTiming = false;
  bool drawBlock = false;
  bool isCounting = false;
  int timeCountDown = 0;

  static void Describe(engine::TypeBuilder<CheckUnCollision>& type) {
    type.Field("isTiming", &CheckUnCollision::isTiming)
        .Field("drawBlock", &CheckUnCollision::drawBlock)
        .Field("isCounting", &CheckUnCollision::isCounting)
        .Field("timeCountDown", &CheckUnCollision::timeCountDown)
        .Method("CheckTime", &CheckUnCollision::CheckTime);
  }

  void OnContactBegin(const engine::Contact& contact) override;
  void OnContactEnd(const engine::Contact& contact) override;
  void CheckTime();
  engine::Routine DOCountDown();
};

class CheckBlockCollision : public engine::Component {
  ENGINE_COMPONENT(CheckBlockCollision)
 public:
  bool isTiming = false;
  bool drawBlock = false;
  int timeCountDown = 0;
  // Run-time: the point of the latest watched contact.
  engine::Vec2 pos;
  // Declared for designers; the win goes through the level map instead.
  engine::DesignerEvent onWin;

  static void Describe(engine::TypeBuilder<CheckBlockCollision>& type) {
    type.Field("isTiming", &CheckBlockCollision::isTiming)
        .Field("drawBlock", &CheckBlockCollision::drawBlock)
        .Field("timeCountDown", &CheckBlockCollision::timeCountDown)
        .Field("pos", &CheckBlockCollision::pos)
        .Field("onWin", &CheckBlockCollision::onWin)
        .Method("CheckTime", &CheckBlockCollision::CheckTime);
  }

  void OnContactBegin(const engine::Contact& contact) override;
  void OnContactEnd(const engine::Contact& contact) override;
  // Starts one more countdown; running ones go on, the first to reach 0 wins.
  void CheckTime();
  engine::Routine DOCountDown();
};

class CheckCollisionM2 : public engine::Component {
  ENGINE_COMPONENT(CheckCollisionM2)
 public:
  bool isTiming = false;
  bool drawBlock = false;
  int timeCountDown = 0;
  engine::DesignerEvent onWin;

  static void Describe(engine::TypeBuilder<CheckCollisionM2>& type) {
    type.Field("isTiming", &CheckCollisionM2::isTiming)
        .Field("drawBlock", &CheckCollisionM2::drawBlock)
        .Field("timeCountDown", &CheckCollisionM2::timeCountDown)
        .Field("onWin", &CheckCollisionM2::onWin)
        .Method("CheckTime", &CheckCollisionM2::CheckTime);
  }

  void OnContactBegin(const engine::Contact& contact) override;
  void OnContactEnd(const engine::Contact& contact) override;
  void CheckTime();
  engine::Routine DOCountDown();
};

class CheckLoseM2 : public engine::Component {
  ENGINE_COMPONENT(CheckLoseM2)
 public:
  engine::DesignerEvent onLose;

  static void Describe(engine::TypeBuilder<CheckLoseM2>& type) {
    type.Field("onLose", &CheckLoseM2::onLose);
  }

  void OnContactBegin(const engine::Contact& contact) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void LoseOn(const engine::GameObject& other);
};

}  // namespace game
