/*
 * Runs an animator's state machine and writes its clips onto the game object and its children.
 * Advance drives one frame in a fixed order: Resolve obtains the controller, TakeTransition makes
 * at most one state change, Step moves the clock and fires events, and ApplyPose samples the
 * tracks at the new time. The controller is shared and const, so what changes per animator lives
 * in values_, state_, time_ and eventCursor_. Event methods may call back into the animator or
 * switch it off in mid-step, which is why the stepping code rechecks its state after each call.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/tintable.h"

namespace engine {
namespace {

// currentState returns a reference, so its answer for no state needs an object that outlives the
// call.
const std::string kNoState;

// An event's argument shaped for the method: whole numbers serve float parameters, and a
// method without a parameter ignores one given.
EventArg ArgumentFor(const MethodInfo& method, const EventArg& given) {
  switch (method.arg) {
    case ArgKind::None:
      return {};
    case ArgKind::Float:
      // The loader stores 2 as an int and 2.0 as a float, so an int 2 becomes 2.0f here. Other
      // mismatches pass through, and CallEvent warns if InvokeMethod refuses them.
      if (const int* whole = std::get_if<int>(&given)) return static_cast<float>(*whole);
      return given;
    default:
      return given;
  }
}

Tintable* FindTintable(const GameObject& object, const std::string& type) {
  for (const auto& component : object.components()) {
    auto* tintable = dynamic_cast<Tintable*>(component.get());
    if (tintable && (type.empty() || component->typeInfo().name == type)) return tintable;
  }
  return nullptr;
}

}  // namespace

// A path is only stored here and loaded later by Resolve, while an inline object is parsed at
// once. Its JSON is kept as well, because Dump writes that back rather than the parsed form. Null
// leaves the field empty.
void FieldCodec<AnimatorControllerSource>::Load(AnimatorControllerSource& value, const Json& json,
                                                const FieldContext& context) {
  value = {};
  if (json.is_string()) {
    value.resource = json.get<std::string>();
  } else if (json.is_object()) {
    value.controller = ParseAnimatorController(json, context);
    value.data = json;
  } else if (!json.is_null()) {
    context.Fail("expected a controller resource path or an inline controller, got " +
                 std::string(json.type_name()));
  }
}

Json FieldCodec<AnimatorControllerSource>::Dump(const AnimatorControllerSource& value,
                                                const DumpContext&) {
  if (!value.resource.empty()) return value.resource;
  return value.controller ? value.data : Json();
}

// Clearing active_ and failed_ lets the next Resolve pick up the new controller and rebuild
// values_ to match its parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> made) {
  controller = {};
  controller.controller = std::move(made);
  active_ = nullptr;
  failed_ = false;
  state_ = -1;
}

// Success is cached in active_ and failure in failed_, so a broken resource is logged once rather
// than every frame; only SetController clears the failure. On the first success values_ gets one
// slot per parameter.
bool Animator::Resolve() {
  if (active_) return true;
  if (failed_) return false;
  if (controller.controller) {
    active_ = controller.controller;
  } else if (!controller.resource.empty() && gameObject().world()) {
    try {
      World& world = *gameObject().world();
      if (auto* system = world.GetSystem<AnimationSystem>()) {
        active_ = system->LoadController(controller.resource);
      } else {
        FieldContext context;
        context.file = world.resources().PathOf(controller.resource).string();
        active_ = ParseAnimatorController(world.resources().LoadJson(controller.resource), context);
      }
    } catch (const LoadError& error) {
      log::Error("animator on '{}': {}", gameObject().name(), error.what());
    }
  }
  // An animator with no controller at all ends here too, without a log line.
  if (!active_) {
    failed_ = true;
    return false;
  }
  ResetParameters();
  state_ = -1;
  return true;
}

const AnimatorController* Animator::activeController() {
  return Resolve() ? active_.get() : nullptr;
}

// Fills values_ in the order of the controller's parameters, so one index serves both. Triggers
// start unset whatever their defaultValue. Needs active_ to be set.
void Animator::ResetParameters() {
  values_.clear();
  for (const auto& parameter : active_->parameters)
    values_.push_back(!parameter.trigger && parameter.defaultValue);
}

// Gives an index into values_, or -1. A name of the wrong kind counts as unknown, so GetBool on a
// trigger returns false. Resolving first lets parameters be set before the first Advance.
int Animator::Parameter(std::string_view name, bool trigger) {
  if (!Resolve()) return -1;
  const int index = active_->FindParameter(name);
  if (index < 0 || active_->parameters[static_cast<std::size_t>(index)].trigger != trigger) {
    if (warned_.insert(std::string(name)).second)
      log::Warn("animator on '{}': no {} parameter named '{}'", gameObject().name(),
                trigger ? "trigger" : "bool", name);
    return -1;
  }
  return index;
}

void Animator::SetTrigger(const std::string& name) {
  if (int index = Parameter(name, true); index >= 0) values_[static_cast<std::size_t>(index)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  if (int index = Parameter(name, true); index >= 0) values_[static_cast<std::size_t>(index)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) {
  const int index = Parameter(name, true);
  return index >= 0 && values_[static_cast<std::size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int index = Parameter(name, false); index >= 0)
    values_[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) {
  const int index = Parameter(name, false);
  return index >= 0 && values_[static_cast<std::size_t>(index)];
}

// Works before the first frame too: state_ is then already set, so Advance does not enter the
// entry state. Playing the current state restarts it.
void Animator::Play(const std::string& state) {
  if (!Resolve()) return;
  const int index = active_->FindState(state);
  if (index < 0) {
    log::Warn("animator on '{}': no state named '{}'", gameObject().name(), state);
    return;
  }
  Enter(index);
}

const std::string& Animator::currentState() const {
  return active_ && state_ >= 0 ? active_->states[static_cast<std::size_t>(state_)].name : kNoState;
}

bool Animator::clipEnded() const {
  if (!active_ || state_ < 0) return false;
  const auto& clip = active_->states[static_cast<std::size_t>(state_)].clip;
  return !clip || (!clip->loop && time_ >= clip->length);
}

// The cursor starts below zero so that events at time 0 fall inside the first range FireEvents
// checks.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  eventCursor_ = -1;
}

// Takes the first transition in list order whose conditions all hold, so earlier entries have
// priority.
bool Animator::TakeTransition() {
  const bool ended = clipEnded();
  for (const auto& transition : active_->transitions) {
    // A transition from any state is skipped while its target is already current, so it neither
    // restarts that state nor uses up its trigger.
    if (transition.from >= 0 ? transition.from != state_ : transition.to == state_) continue;
    if (transition.trigger >= 0 && !values_[static_cast<std::size_t>(transition.trigger)]) continue;
    if (transition.boolParameter >= 0 &&
        static_cast<bool>(values_[static_cast<std::size_t>(transition.boolParameter)]) !=
            transition.boolValue)
      continue;
    if (transition.onClipEnd && !ended) continue;
    // The trigger is spent only after every condition has passed; clearing it earlier would lose
    // it to a transition that is not taken.
    if (transition.trigger >= 0) values_[static_cast<std::size_t>(transition.trigger)] = 0;
    Enter(transition.to);
    return true;
  }
  return false;
}

void Animator::Advance(float seconds) {
  if (!Resolve()) return;
  if (state_ < 0) Enter(active_->entry);
  // Runs before Step, so a clip that ends in this frame shows its last pose first and its exit
  // transition waits for the next frame.
  TakeTransition();
  if (!Step(seconds)) return;
  ApplyPose();
}

bool Animator::Step(float seconds) {
  const AnimState& state = active_->states[static_cast<std::size_t>(state_)];
  if (!state.clip) return true;
  const AnimClip& clip = *state.clip;
  const AnimState* entered = &state;
  // A negative product counts as zero, so clips do not run backwards. With 0.02 seconds, speed 1
  // and state speed 2, the clip moves on by 0.04.
  float next = time_ + std::max(0.f, seconds * speed * state.speed);
  if (!clip.loop) {
    next = std::min(next, clip.length);
    // Stored before the events fire, so that a Play called by an event, which sets time_ to 0, is
    // not overwritten.
    time_ = next;
    return FireEvents(clip, eventCursor_, next);
  }
  // A long frame may run through the loop more than once; each pass fires its events.
  while (next >= clip.length) {
    // With length 1, time_ 0.9 and a step of 1.3, next starts at 2.2: this fires events after 0.9
    // up to 1, then a whole pass, and the call after the loop covers the start up to 0.2.
    if (!FireEvents(clip, eventCursor_, clip.length)) return false;
    // An event moved to another state, so the rest of the frame is dropped and the new state is
    // posed at its start.
    if (&active_->states[static_cast<std::size_t>(state_)] != entered) return true;
    next -= clip.length;
    eventCursor_ = -1;
  }
  time_ = next;
  return FireEvents(clip, eventCursor_, next);
}

// Fires events later than after and no later than upTo. As after is a copy, moving the cursor does
// not hide a second event at the same time. Returns false only when the animator is no longer
// active and enabled.
bool Animator::FireEvents(const AnimClip& clip, float after, float upTo) {
  for (const auto& event : clip.events) {
    if (event.time <= after || event.time > upTo) continue;
    eventCursor_ = event.time;
    const int state = state_;
    CallEvent(clip, event);
    // The event may have hidden the object, disabled this animator or jumped to another state.
    if (!isActiveAndEnabled()) return false;
    // Enter sets the cursor to -1, so a mismatch reveals a restart of the same state, which state_
    // alone would not show.
    if (state_ != state || eventCursor_ != event.time) return true;
  }
  eventCursor_ = upTo;
  return true;
}

void Animator::CallEvent(const AnimClip& clip, const AnimEvent& event) {
  // Receivers are gathered before the first call because a called method may change the component
  // list; each Ref is tested again before use.
  std::vector<Ref<Component>> receivers;
  for (const auto& component : gameObject().components()) {
    if (component->typeInfo().FindMethod(event.method)) receivers.emplace_back(component.get());
  }
  if (receivers.empty()) {
    if (warned_.insert(clip.name + "/" + event.method).second)
      log::Warn("animator on '{}': clip '{}' calls '{}', which no component here declares",
                gameObject().name(), clip.name, event.method);
    return;
  }
  for (auto& receiver : receivers) {
    if (!receiver) continue;
    const MethodInfo* method = receiver->typeInfo().FindMethod(event.method);
    if (!InvokeMethod(*receiver, event.method, ArgumentFor(*method, event.arg))) {
      if (warned_.insert(clip.name + "/" + event.method + "/arg").second)
        log::Warn("animator on '{}': clip '{}' passes the wrong argument to '{}' ({} expected)",
                  gameObject().name(), clip.name, event.method, ArgKindName(method->arg));
    }
  }
}

void Animator::ApplyPose() {
  const auto& clip = active_->states[static_cast<std::size_t>(state_)].clip;
  if (!clip) return;
  for (const auto& track : clip->tracks) {
    GameObject* target = gameObject().Find(track.path);
    if (!target) continue;
    const AnimValue v = track.Sample(time_);
    switch (track.property) {
      case AnimProperty::Position: {
        const Vec3 position{v[0], v[1], v[2]};
        if (!(target->localPosition() == position)) target->SetLocalPosition(position);
        break;
      }
      case AnimProperty::Scale: {
        const Vec3 scale{v[0], v[1], v[2]};
        if (!(target->localScale() == scale)) target->SetLocalScale(scale);
        break;
      }
      case AnimProperty::Rotation:
        // Track angles are not wrapped, so a sample such as 360 is normalized before it is
        // compared with the current rotation.
        if (target->localRotation() != NormalizeDegrees(v[0])) target->SetLocalRotation(v[0]);
        break;
      case AnimProperty::Color:
        if (Tintable* tintable = FindTintable(*target, track.component))
          tintable->SetTint({v[0], v[1], v[2], v[3]});
        break;
      case AnimProperty::Alpha:
        if (Tintable* tintable = FindTintable(*target, track.component)) tintable->SetAlpha(v[0]);
        break;
      case AnimProperty::Active:
        target->SetActive(v[0] > 0.5f);
        // The track may have switched off the animator's own object; the remaining tracks must not
        // pose it after that.
        if (!isActiveAndEnabled()) return;
        break;
    }
  }
}

void Animator::OnStart() {
  // Without the system nothing advances animators; say so once rather than stand still quietly.
  static bool told = false;
  if (!told && !world().GetSystem<AnimationSystem>()) {
    told = true;
    log::Warn("animator on '{}': the world has no AnimationSystem, so animators do not run",
              gameObject().name());
  }
}

// active_ is kept, so showing the object again needs no reload. State -1 sends the next Advance
// through Enter, which also resets the event cursor.
void Animator::OnDisabled() {
  if (keepStateOnDisable || !active_) return;
  state_ = -1;
  time_ = 0;
  ResetParameters();
}

}  // namespace engine
