/*
 * Turns controller and clip JSON into shared, read-only animation data, and samples tracks during
 * playback. Parsing is strict: unknown keys, wrong types and unresolved names end in
 * FieldContext::Fail, with the context extended at each level so that the error points at the
 * faulty value. ParseAnimatorController reads parameters, clips and states before the entry and
 * the transitions, because these refer to the earlier items by name and are stored as indices.
 * Playback relies on what is checked or arranged here: keys and events in time order, at least one
 * state, and looping clips longer than zero.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <map>

#include "engine/core/field_codecs.h"

namespace engine {
namespace {

void ExpectObject(const Json& data, const FieldContext& context) {
  if (!data.is_object()) context.Fail("expected an object, got " + std::string(data.type_name()));
}

// Rejecting unknown keys turns a misspelt optional key into an error instead of a silently used
// default. Callers run ExpectObject first.
void ExpectKeys(const Json& data, const FieldContext& context,
                std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : data.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      context.At(key).Fail("unknown key \"" + key + "\"");
  }
}

// The key must be present, since at() would otherwise throw the JSON library's own exception
// without the context. Callers test contains first, or have already reported a missing key.
std::string ReadString(const Json& data, std::string_view key, const FieldContext& context) {
  std::string value;
  FieldCodec<std::string>::Load(value, data.at(std::string(key)), context.At(key));
  return value;
}

float ReadFloat(const Json& value, const FieldContext& context) {
  float result = 0;
  FieldCodec<float>::Load(result, value, context);
  return result;
}

// The position of the matching name becomes the enum value, so each name table must keep the order
// of its enum: "alpha" at index 4 gives AnimProperty::Alpha. There is no return after Fail, which
// therefore has to throw.
template <class E, std::size_t N>
E ReadName(const Json& value, const FieldContext& context,
           const std::array<std::string_view, N>& names) {
  if (value.is_string()) {
    for (std::size_t i = 0; i < N; ++i)
      if (names[i] == value.get_ref<const std::string&>()) return static_cast<E>(i);
  }
  std::string list;
  for (auto name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  context.Fail("expected one of " + list + ", got " + value.dump());
}

// In the order of AnimProperty, as ReadName casts the index. A new property needs its name at the
// same position.
constexpr std::array<std::string_view, 6> kPropertyNames{"position", "scale", "rotation",
                                                         "color",    "alpha", "active"};
constexpr std::array<std::string_view, 3> kCurveNames{"linear", "smooth", "step"};

// Packs each kind of value into the same four floats, so that Sample can blend them without
// knowing the property. Slots a property does not need are 0, and ApplyPose reads back only those
// it uses.
AnimValue ReadValue(AnimProperty property, const Json& value, const FieldContext& context) {
  switch (property) {
    case AnimProperty::Position: {
      Vec3 v;
      FieldCodec<Vec3>::Load(v, value, context);
      return {v.x, v.y, v.z, 0};
    }
    case AnimProperty::Scale: {
      if (value.is_number()) {
        const float s = ReadFloat(value, context);
        // A single number scales x and y and leaves z at 1: 2 becomes 2, 2, 1.
        return {s, s, 1, 0};
      }
      Vec3 v;
      FieldCodec<Vec3>::Load(v, value, context);
      // With two numbers z is set to 1, so that [2, 3] does not depend on the z the codec leaves
      // in v.
      return {v.x, v.y, value.size() == 2 ? 1.f : v.z, 0};
    }
    case AnimProperty::Color: {
      Color c;
      FieldCodec<Color>::Load(c, value, context);
      return {c.r, c.g, c.b, c.a};
    }
    case AnimProperty::Active: {
      bool on = false;
      FieldCodec<bool>::Load(on, value, context);
      // ApplyPose treats anything above 0.5 as active.
      return {on ? 1.f : 0.f, 0, 0, 0};
    }
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
      return {ReadFloat(value, context), 0, 0, 0};
  }
  return {};
}

// Guarantees at least one key and times that are not negative and never decrease. Sample's search
// depends on the order, and ParseAnimClip reads the last key without a check of its own.
AnimTrack ReadTrack(const Json& data, const FieldContext& context) {
  ExpectObject(data, context);
  ExpectKeys(data, context, {"path", "component", "property", "curve", "keys"});
  AnimTrack track;
  if (data.contains("path")) track.path = ReadString(data, "path", context);
  if (data.contains("component")) track.component = ReadString(data, "component", context);
  if (!data.contains("property")) context.Fail("a track needs a \"property\"");
  track.property = ReadName<AnimProperty>(data["property"], context.At("property"), kPropertyNames);
  // Set before "curve" is read, so an explicit curve still wins. With a linear one the flag would
  // flip about halfway between two differing keys instead of at the second.
  if (track.property == AnimProperty::Active) track.curve = AnimCurve::Step;
  if (data.contains("curve"))
    track.curve = ReadName<AnimCurve>(data["curve"], context.At("curve"), kCurveNames);
  const FieldContext keysContext = context.At("keys");
  if (!data.contains("keys") || !data["keys"].is_array() || data["keys"].empty())
    keysContext.Fail("a track needs a non-empty \"keys\" array of [time, value]");
  const Json& keys = data["keys"];
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const FieldContext keyContext = keysContext.At(i);
    if (!keys[i].is_array() || keys[i].size() != 2) keyContext.Fail("expected [time, value]");
    AnimKey key;
    key.time = ReadFloat(keys[i][0], keyContext.At(0));
    if (key.time < 0) keyContext.At(0).Fail("a key's time cannot be negative");
    // Equal times are allowed and make a jump. With keys 0 at time 0, 5 at time 1, 9 at time 1 and
    // 9 at time 2, the value climbs towards 5 and is 9 from time 1 on.
    if (!track.keys.empty() && key.time < track.keys.back().time)
      keyContext.At(0).Fail("keys must be in time order");
    key.value = ReadValue(track.property, keys[i][1], keyContext.At(1));
    track.keys.push_back(key);
  }
  return track;
}

// Events may be listed in any order here; ParseAnimClip sorts them afterwards.
AnimEvent ReadEvent(const Json& data, const FieldContext& context) {
  ExpectObject(data, context);
  ExpectKeys(data, context, {"time", "method", "arg"});
  AnimEvent event;
  if (!data.contains("time") || !data.contains("method"))
    context.Fail("an event needs \"time\" and \"method\"");
  event.time = ReadFloat(data["time"], context.At("time"));
  event.method = ReadString(data, "method", context);
  if (data.contains("arg")) {
    const Json& arg = data["arg"];
    // The integer test has to come before is_number, which is true for integers as well. So 2 is
    // kept as an int and 2.0 as a float, and a null argument fails.
    if (arg.is_boolean())
      event.arg = arg.get<bool>();
    else if (arg.is_number_integer())
      event.arg = arg.get<int>();
    else if (arg.is_number())
      event.arg = arg.get<float>();
    else if (arg.is_string())
      event.arg = arg.get<std::string>();
    else
      context.At("arg").Fail("an event argument is a number, bool or string");
  }
  return event;
}

}  // namespace

// Holds the first value before the first key and the last value after the last key, so a track
// shorter than its clip simply stays put. A track without keys gives zeros.
AnimValue AnimTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Time now lies strictly between the first and last key, so the search finds a key that is
  // neither the first nor past the end, and the one before it exists.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimKey& key) { return t < key.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  if (curve == AnimCurve::Step) return a.value;
  const float span = b.time - a.time;
  float f = span > 0 ? (time - a.time) / span : 1.f;
  // Eases in and out with both ends unchanged: f 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0.5
  // stays 0.5.
  if (curve == AnimCurve::Smooth) f = f * f * (3 - 2 * f);
  AnimValue out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
  return out;
}

// A linear search that returns the first match or -1. The parser turns names into indices with it,
// so transitions need no string lookups during playback.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// The name is only a label for the clip, used in the animator's warnings; an inline clip gets the
// name of its state.
std::shared_ptr<const AnimClip> ParseAnimClip(const Json& data, std::string name,
                                              const FieldContext& context) {
  ExpectObject(data, context);
  ExpectKeys(data, context, {"length", "loop", "tracks", "events"});
  auto clip = std::make_shared<AnimClip>();
  clip->name = std::move(name);
  if (data.contains("loop")) FieldCodec<bool>::Load(clip->loop, data["loop"], context.At("loop"));
  float last = 0;
  if (data.contains("tracks")) {
    const FieldContext tracks = context.At("tracks");
    if (!data["tracks"].is_array()) tracks.Fail("expected an array of tracks");
    for (std::size_t i = 0; i < data["tracks"].size(); ++i) {
      // Keys are in time order, so the last one is the track's latest.
      clip->tracks.push_back(ReadTrack(data["tracks"][i], tracks.At(i)));
      last = std::max(last, clip->tracks.back().keys.back().time);
    }
  }
  if (data.contains("events")) {
    const FieldContext events = context.At("events");
    if (!data["events"].is_array()) events.Fail("expected an array of events");
    for (std::size_t i = 0; i < data["events"].size(); ++i) {
      clip->events.push_back(ReadEvent(data["events"][i], events.At(i)));
      last = std::max(last, clip->events.back().time);
    }
    // FireEvents walks the list in order, so it has to be sorted by time. The stable sort keeps
    // events at the same time in the order the JSON gives them.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  }
  // With a last key at 0.5 and an event at 0.8 the default length is 0.8. A shorter explicit
  // length wins: playback stops or wraps there, and an event beyond it does not fire.
  clip->length = data.contains("length") ? ReadFloat(data["length"], context.At("length")) : last;
  if (clip->length < 0) context.At("length").Fail("a clip's length cannot be negative");
  // Step subtracts the length until the time falls below it, and with a length of 0 that loop
  // would not end.
  if (clip->loop && clip->length <= 0) context.Fail("a looping clip needs a length above 0");
  return clip;
}

std::shared_ptr<const AnimatorController> ParseAnimatorController(const Json& data,
                                                                  const FieldContext& context) {
  ExpectObject(data, context);
  ExpectKeys(data, context, {"parameters", "entry", "states", "clips", "transitions"});
  auto controller = std::make_shared<AnimatorController>();

  if (data.contains("parameters")) {
    const FieldContext parameters = context.At("parameters");
    ExpectObject(data["parameters"], parameters);
    for (const auto& [name, kind] : data["parameters"].items()) {
      AnimParameter parameter;
      parameter.name = name;
      // True or false declares a bool with that default, while "bool" leaves the default at false.
      if (kind.is_boolean())
        parameter.defaultValue = kind.get<bool>();
      else if (kind == "trigger")
        parameter.trigger = true;
      else if (kind != "bool")
        parameters.At(name).Fail("a parameter is \"trigger\", \"bool\", true or false");
      controller->parameters.push_back(std::move(parameter));
    }
  }

  // States that name the same clip share one object through this map. It lasts only for the parse;
  // afterwards the states keep their clips alive.
  std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>> clips;
  if (data.contains("clips")) {
    const FieldContext clipsContext = context.At("clips");
    ExpectObject(data["clips"], clipsContext);
    for (const auto& [name, clip] : data["clips"].items())
      clips[name] = ParseAnimClip(clip, name, clipsContext.At(name));
  }

  const FieldContext states = context.At("states");
  if (!data.contains("states") || !data["states"].is_array() || data["states"].empty())
    states.Fail("a controller needs a non-empty \"states\" array");
  for (std::size_t i = 0; i < data["states"].size(); ++i) {
    const Json& state = data["states"][i];
    const FieldContext stateContext = states.At(i);
    ExpectObject(state, stateContext);
    ExpectKeys(state, stateContext, {"name", "clip", "speed"});
    if (!state.contains("name")) stateContext.Fail("a state needs a \"name\"");
    AnimState parsed;
    parsed.name = ReadString(state, "name", stateContext);
    // FindState returns the first match, so a second state of the same name could not be reached
    // by name.
    if (controller->FindState(parsed.name) >= 0)
      stateContext.At("name").Fail("a second state named \"" + parsed.name + "\"");
    if (state.contains("clip")) {
      const Json& clip = state["clip"];
      if (clip.is_string()) {
        auto found = clips.find(clip.get_ref<const std::string&>());
        if (found == clips.end())
          stateContext.At("clip").Fail("no clip named " + clip.dump() + " in \"clips\"");
        parsed.clip = found->second;
      } else {
        parsed.clip = ParseAnimClip(clip, parsed.name, stateContext.At("clip"));
      }
    }
    if (state.contains("speed")) parsed.speed = ReadFloat(state["speed"], stateContext.At("speed"));
    controller->states.push_back(std::move(parsed));
  }

  // Without "entry" the index stays 0, which is valid because the state list is known not to be
  // empty.
  if (data.contains("entry")) {
    controller->entry = controller->FindState(ReadString(data, "entry", context));
    if (controller->entry < 0) context.At("entry").Fail("no state named " + data["entry"].dump());
  }

  if (data.contains("transitions")) {
    const FieldContext transitions = context.At("transitions");
    if (!data["transitions"].is_array()) transitions.Fail("expected an array of transitions");
    for (std::size_t i = 0; i < data["transitions"].size(); ++i) {
      const Json& item = data["transitions"][i];
      const FieldContext at = transitions.At(i);
      ExpectObject(item, at);
      ExpectKeys(item, at, {"from", "to", "trigger", "bool", "value", "exit"});
      AnimTransition transition;
      const auto state = [&](std::string_view key) {
        if (!item.contains(std::string(key)))
          at.Fail("a transition needs \"" + std::string(key) + "\"");
        const std::string name = ReadString(item, key, at);
        const int index = controller->FindState(name);
        // "Any" is accepted only under "from", where the -1 from FindState serves as the mark for
        // any state. If a state is really named "Any", its index is found and used instead.
        if (index < 0 && !(key == "from" && name == "Any"))
          at.At(key).Fail("no state named \"" + name + "\"");
        return index;
      };
      transition.from = state("from");
      transition.to = state("to");
      // Checks the kind as well as the name, so a trigger named under "bool" is an error at load
      // time.
      const auto parameter = [&](std::string_view key, bool trigger) {
        const std::string name = ReadString(item, key, at);
        const int index = controller->FindParameter(name);
        if (index < 0 || controller->parameters[static_cast<std::size_t>(index)].trigger != trigger)
          at.At(key).Fail("no " + std::string(trigger ? "trigger" : "bool") +
                          " parameter named \"" + name + "\"");
        return index;
      };
      if (item.contains("trigger")) transition.trigger = parameter("trigger", true);
      if (item.contains("bool")) transition.boolParameter = parameter("bool", false);
      // Without "value" the transition waits for the bool to be true.
      if (item.contains("value"))
        FieldCodec<bool>::Load(transition.boolValue, item["value"], at.At("value"));
      if (item.contains("exit"))
        FieldCodec<bool>::Load(transition.onClipEnd, item["exit"], at.At("exit"));
      // TakeTransition tests only the conditions that are given, so a transition with none would
      // be taken as soon as its source state was current. When several are given, all must hold.
      if (transition.trigger < 0 && transition.boolParameter < 0 && !transition.onClipEnd)
        at.Fail("a transition needs a \"trigger\", a \"bool\" or \"exit\": true");
      // The JSON order is kept, because TakeTransition takes the first match.
      controller->transitions.push_back(transition);
    }
  }
  return controller;
}

}  // namespace engine
