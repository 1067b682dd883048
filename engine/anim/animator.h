#pragma once
// Plays a controller's clips on an object and its children: parameters (triggers and bools by
// name) drive transitions between states, clips set local position, scale, rotation, tint,
// alpha and active flags over time, and clip events call declared methods ("Deactive" at the
// end of a closing animation). The AnimationSystem advances every live animator once a frame.
//
//   {"type": "Animator", "controller": "anim/PanelClose"}         // a resource under assets/
//   {"type": "Animator", "controller": { ...controller JSON... }} // or inline
//
// Disabling the animator or deactivating its object returns it to the entry state with default
// parameters (unless keepStateOnDisable), so a panel's opening animation plays each time it is
// shown.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// The "controller" field: a resource path, or a controller given inline.
struct AnimatorControllerSource {
  std::string resource;
  std::shared_ptr<const AnimatorController> controller;
  Json data;  // the inline JSON, for dumps
};

template <>
struct FieldCodec<AnimatorControllerSource> {
  static std::string KindName() { return "animator-controller"; }
  static void Load(AnimatorControllerSource& value, const Json& json, const FieldContext& context);
  static Json Dump(const AnimatorControllerSource& value, const DumpContext&);
  static void Copy(AnimatorControllerSource& to, const AnimatorControllerSource& from,
                   const RemapTable&) {
    to = from;
  }
};

class Animator final : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  AnimatorControllerSource controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;
  bool keepStateOnDisable = false;

  // A controller made in code; starts again from its entry state.
  void SetController(std::shared_ptr<const AnimatorController> made);
  // Null until the controller is known (or when its resource failed to load).
  const AnimatorController* activeController();

  // Unknown names are logged and ignored. A set trigger stays set until a transition uses it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  // Jumps to a state by name, from its start.
  void Play(const std::string& state);

  // "" before the first frame or without a controller.
  const std::string& currentState() const;
  // Seconds into the current state's clip (wrapped for looping clips).
  float stateTime() const { return time_; }
  // A clip played once has reached its end; a state without a clip always has.
  bool clipEnded() const;

  // One frame: at most one transition, then `seconds` of the (new) state's clip with its events,
  // then the pose of the clip at the new time.
  void Advance(float seconds);

  void OnStart() override;
  void OnDisabled() override;

  static void Describe(TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller)
        .Field("updateMode", &Animator::updateMode)
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::Play);
  }

 private:
  bool Resolve();
  void ResetParameters();
  int Parameter(std::string_view name, bool trigger);
  void Enter(int state);
  bool TakeTransition();
  // Moves the clip on by `seconds`; false when an event took this animator out of play.
  bool Step(float seconds);
  bool FireEvents(const AnimClip& clip, float after, float upTo);
  void CallEvent(const AnimClip& clip, const AnimEvent& event);
  void ApplyPose();

  std::shared_ptr<const AnimatorController> active_;
  bool failed_ = false;
  std::vector<char> values_;
  int state_ = -1;
  float time_ = 0;
  float eventCursor_ = -1;  // events at times above this and up to time_ have fired
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, "Normal", "UnscaledTime");
