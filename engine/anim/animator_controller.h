#pragma once
// Animation data: keyframed clips, and a controller of states, parameters and transitions, all
// read from JSON (a resource file or inline in an Animator's "controller" field).
//
//   {
//     "parameters": {"Close": "trigger", "Visible": true},     // triggers, or bools by default
//     "entry": "Open",                                          // first state (default: first)
//     "states": [
//       {"name": "Open", "clip": "Pop"},                        // a clip of "clips" by name
//       {"name": "Idle"},                                       // no clip: holds the pose
//       {"name": "Closing", "speed": 2, "clip": {               // or a clip inline
//         "length": 0.5, "loop": false,
//         "tracks": [
//           {"path": ".", "property": "scale", "keys": [[0, [1, 1]], [0.5, [0, 0]]]},
//           {"path": "Panel", "property": "alpha", "curve": "smooth", "keys": [[0, 1], [0.5, 0]]},
//           {"path": "Panel/Badge", "property": "active", "keys": [[0, true], [0.3, false]]}
//         ],
//         "events": [{"time": 0.5, "method": "Deactive"}]
//       }}
//     ],
//     "clips": {"Pop": {"loop": false, "tracks": [...]}},
//     "transitions": [
//       {"from": "Open", "to": "Idle", "exit": true},           // when Open's clip has ended
//       {"from": "Any", "to": "Closing", "trigger": "Close"},
//       {"from": "Idle", "to": "Closing", "bool": "Visible", "value": false}
//     ]
//   }
//
// Properties: "position" (local, [x, y] or [x, y, z]), "scale" (a number or [x, y] / [x, y, z]),
// "rotation" (local degrees, not wrapped, so 0 -> 360 is a full turn), "color" and "alpha" (on
// the object's Tintable: sprites, lines, images, labels; "component" picks one by type name),
// "active" (the object's active flag, held from key to key). Curves: "linear" (default),
// "smooth" (ease in and out) and "step". A clip's length defaults to its last key or event.
// Events call a method declared in a component schema on every component of the animator's
// object that declares it; "arg" is passed when given.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

enum class AnimProperty { Position, Scale, Rotation, Color, Alpha, Active };
enum class AnimCurve { Linear, Smooth, Step };

using AnimValue = std::array<float, 4>;

struct AnimKey {
  float time = 0;
  AnimValue value{};
};

struct AnimTrack {
  std::string path = ".";  // object relative to the animator's object
  std::string component;   // Tintable component type for colour and alpha ("" = the first)
  AnimProperty property = AnimProperty::Position;
  AnimCurve curve = AnimCurve::Linear;
  std::vector<AnimKey> keys;  // sorted by time

  AnimValue Sample(float time) const;
};

struct AnimEvent {
  float time = 0;
  std::string method;
  EventArg arg;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimClip> clip;  // null: the state holds the pose
  float speed = 1;
};

struct AnimParameter {
  std::string name;
  bool trigger = false;
  bool defaultValue = false;  // bools
};

struct AnimTransition {
  int from = -1;  // state index; -1 for any state
  int to = 0;
  int trigger = -1;  // parameter index, -1 for none
  int boolParameter = -1;
  bool boolValue = true;
  bool onClipEnd = false;
};

struct AnimatorController {
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int entry = 0;

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
};

// Throws LoadError naming `context.file` and the JSON pointer of the fault.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const Json& data,
                                                                  const FieldContext& context);
std::shared_ptr<const AnimClip> ParseAnimClip(const Json& data, std::string name,
                                              const FieldContext& context);

}  // namespace engine
