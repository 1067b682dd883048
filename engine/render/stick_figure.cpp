/*
 * Moves a tree of bone objects by named keyframe clips. LoadClips fills one clip set shared by all
 * figures, Build finds or creates the bones, and SetAnimation picks a clip by name. On updates
 * Advance moves the clock and Apply writes the evaluated pose into the bones' local rotations;
 * BoneShape draws a bone from its own object's transform. Pose values, kPoseFields, kBones and
 * bones_ are tied together by index, with bones_ shifted by one because the hip comes first.
 */
#include "engine/render/stick_figure.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/line_renderer.h"

namespace engine {

void BoneShape::Draw(DrawContext& context) {
  const Affine2 toPixels = context.worldToPixels * gameObject().LocalToWorld();
  // The root of the determinant gives one scale for widths and radii even when the axes differ: 2
  // by 8 gives 4.
  const float scale = std::sqrt(std::abs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
  // The disc rests on the bone's end: the head's length 0.04 and radius 0.17 put its centre at
  // 0.21. A shape with a disc draws no line.
  if (discRadius > 0) {
    context.graphics.FillCircle(toPixels.Apply({0, length + discRadius}), discRadius * scale, color,
                                32);
    return;
  }
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  const float w = width * scale;
  BuildPolyline({toPixels.Apply({0, 0}), toPixels.Apply({0, length})}, {w, w}, {color, color},
                false, 0, 3, vertices, indices);
  context.graphics.DrawTriangles(nullptr, vertices, indices);
}

namespace {

// Angles relative to the parent bone, degrees, counter-clockwise; the figure faces +x.
// Arms and legs hang at 180; elbows bend positive, knees negative.
struct Pose {
  float y = 0;     // hip raised (or lowered) from standing, world units
  float body = 0;  // whole-body lean
  float torso = 0, head = 0;
  float armL = 170, foreL = 15, armR = 190, foreR = 15;
  float legL = 172, shinL = -4, legR = 188, shinR = -4;
};

struct Key {
  float time;
  Pose pose;
};

struct Clip {
  std::vector<Key> keys;  // the last key's time is the length; loops return to the first
};

// Counts the bones that take an angle from the pose; the two extra array slots, y and body, move
// the hip instead.
constexpr int kLimbs = 10;

// FromValues and kPoseFields rely on this order, and kBones on its first ten places; change them
// together.
std::array<float, kLimbs + 2> Values(const Pose& p) {
  return {p.torso, p.head,  p.armL, p.foreL, p.armR, p.foreR,
          p.legL,  p.shinL, p.legR, p.shinR, p.y,    p.body};
}

Pose FromValues(const std::array<float, kLimbs + 2>& v) {
  Pose p;
  p.torso = v[0], p.head = v[1], p.armL = v[2], p.foreL = v[3], p.armR = v[4], p.foreR = v[5];
  p.legL = v[6], p.shinL = v[7], p.legR = v[8], p.shinR = v[9], p.y = v[10], p.body = v[11];
  return p;
}

// Eases in and out between two keys: t 0.25 becomes 0.0625 * 2.5 = 0.15625. Angles blend as plain
// numbers, not by the shorter way round: 170 to 190 passes 180, but 350 to 10 would also run back
// through 180.
Pose Mix(const Pose& a, const Pose& b, float t) {
  const float eased = t * t * (3 - 2 * t);
  auto va = Values(a), vb = Values(b);
  for (std::size_t i = 0; i < va.size(); ++i) va[i] += (vb[i] - va[i]) * eased;
  return FromValues(va);
}

// Facing the other way: every angle mirrored.
Pose Mirror(const Pose& p) {
  auto v = Values(p);
  // An armL of 170 ends up as 360 - 170 = 190. Left and right limbs keep their slots, and slot 10,
  // the hip height, stays as it is because mirroring doesn't affect it.
  for (int i = 0; i < kLimbs; ++i) v[i] = -v[i];
  v[11] = -v[11];
  // Hanging limbs mirror about the vertical: 180 stays 180.
  for (int i : {2, 4, 6, 8}) v[i] = 360 + v[i];
  return FromValues(v);
}

constexpr const char* kPoseFields[kLimbs + 2] = {"torso", "head",  "armL", "foreL", "armR", "foreR",
                                                 "legL",  "shinL", "legR", "shinR", "y",    "body"};

struct ClipSet {
  std::vector<std::string> names;  // file order
  std::map<std::string, Clip, std::less<>> clips;
};

ClipSet& LoadedClips() {
  static ClipSet set;
  return set;
}

// The pointer leads into the shared set, which LoadClips replaces, so it must not be kept across a
// load.
const Clip* FindClip(const std::string& name) {
  const auto& clips = LoadedClips().clips;
  const auto found = clips.find(name);
  return found == clips.end() ? nullptr : &found->second;
}

using Fail = std::function<void(const std::string& pointer, const std::string& what)>;

// One key: the time, then the pose's values that differ from standing.
Key ReadKey(const Json& data, const std::string& at, float after, const Fail& fail) {
  // The checks rely on fail not returning. LoadClips passes one that throws; otherwise an unknown
  // field would index past the end of values.
  if (!data.is_object()) fail(at, "expected a key {\"time\": seconds, \"<angle>\": degrees}");
  // Values a key leaves out take the standing pose, not the previous key's value.
  auto values = Values(Pose{});
  // Below the smallest `after`, which is 0, so a key without a time is rejected.
  float time = -1;
  for (const auto& [field, value] : data.items()) {
    if (!value.is_number()) fail(at + "/" + field, "expected a number");
    if (field == "time") {
      time = value.get<float>();
      continue;
    }
    const auto* known = std::find(std::begin(kPoseFields), std::end(kPoseFields), field);
    if (known == std::end(kPoseFields)) fail(at + "/" + field, "unknown pose value");
    values[known - std::begin(kPoseFields)] = value.get<float>();
  }
  if (time < after) {
    fail(at + "/time", "expected a time of at least " + std::to_string(after) + " seconds");
  }
  return {time, FromValues(values)};
}

// Needs at least one key and times that don't decrease, which LoadClips ensures. Outside the keys'
// range the nearest end pose holds. Two keys at the same time make a jump: at that moment the
// earlier one shows, and just after it the blend starts from the later one.
Pose Evaluate(const Clip& clip, float time) {
  const auto& keys = clip.keys;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().pose;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      return Mix(keys[i - 1].pose, keys[i].pose, span > 0 ? (time - keys[i - 1].time) / span : 1);
    }
  }
  return keys.back().pose;
}

// Bone layout: name, parent index (-1: the hip), offset along the parent, length.
struct BoneSpec {
  const char* name;
  int parent;
  float length;
  bool back;  // drawn behind the body, a shade lighter
};
// Thigh plus shin, 0.42 + 0.42, so straight legs reach down to the figure's origin.
constexpr float kHipHeight = 0.84f;
constexpr float kTorso = 0.6f;
// Parents must come before their children, because Build looks them up in bones_ while filling it.
const BoneSpec kBones[kLimbs] = {{"Torso", -1, kTorso, false},   {"Head", 0, 0.04f, false},
                                 {"UpperArmL", 0, 0.34f, true},  {"ForearmL", 2, 0.32f, true},
                                 {"UpperArmR", 0, 0.34f, false}, {"ForearmR", 4, 0.32f, false},
                                 {"ThighL", -1, 0.42f, true},    {"ShinL", 6, 0.42f, true},
                                 {"ThighR", -1, 0.42f, false},   {"ShinR", 8, 0.42f, false}};

// Goes 35% of the way to white: a channel of 0 becomes 0.35 and 1 stays 1. Alpha is kept.
Color Lighter(Color c) {
  return {c.r + (1 - c.r) * 0.35f, c.g + (1 - c.g) * 0.35f, c.b + (1 - c.b) * 0.35f, c.a};
}

}  // namespace

void StickFigure::LoadClips(const Json& data, const std::string& file) {
  const Fail fail = [&](const std::string& pointer, const std::string& what) {
    throw LoadError(file + ": " + pointer + ": " + what);
  };
  if (!data.is_object() || !data.contains("clips") || !data["clips"].is_array()) {
    fail("", "expected {\"clips\": [{\"name\": ..., \"keys\": [...]}, ...]}");
  }
  // Built aside and moved in at the end, so a file that fails halfway leaves the loaded clips as
  // they were.
  ClipSet set;
  const Json& clips = data["clips"];
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string at = "/clips/" + std::to_string(i);
    const Json& entry = clips[i];
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty()) {
      fail(at, "a clip needs a \"name\"");
    }
    const std::string name = entry["name"];
    if (set.clips.count(name)) fail(at + "/name", "a second clip named \"" + name + "\"");
    for (const auto& [field, value] : entry.items()) {
      if (field != "name" && field != "keys" && field != "mirrorOf" && field != "slower") {
        fail(at + "/" + field, "unknown clip field");
      }
    }
    Clip clip;
    if (entry.contains("mirrorOf")) {
      const Json& of = entry["mirrorOf"];
      // Searches the clips read so far, so the original must come earlier in the file; it may
      // itself be a mirror.
      const auto original =
          of.is_string() ? set.clips.find(of.get<std::string>()) : set.clips.end();
      if (original == set.clips.end()) fail(at + "/mirrorOf", "expected the name of a clip above");
      const Json& slower = entry.contains("slower") ? entry["slower"] : Json(1);
      if (!slower.is_number() || !(slower.get<float>() > 0)) {
        fail(at + "/slower", "expected a number above 0");
      }
      clip = original->second;
      for (Key& key : clip.keys) {
        // A factor of 2 moves a key from 0.5 s to 1 s; a positive factor keeps the keys in order.
        key.time *= slower.get<float>();
        key.pose = Mirror(key.pose);
      }
    } else {
      const Json& keys = entry.contains("keys") ? entry["keys"] : Json();
      if (!keys.is_array() || keys.empty()) fail(at + "/keys", "expected a list of keys");
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const float after = clip.keys.empty() ? 0 : clip.keys.back().time;
        clip.keys.push_back(ReadKey(keys[k], at + "/keys/" + std::to_string(k), after, fail));
      }
    }
    set.names.push_back(name);
    set.clips.emplace(name, std::move(clip));
  }
  LoadedClips() = std::move(set);
}

const std::vector<std::string>& StickFigure::AnimationNames() {
  return LoadedClips().names;
}

bool StickFigure::HasAnimation(const std::string& name) {
  return LoadedClips().clips.count(name) > 0;
}

void StickFigure::OnCreated() {
  Build();
}

// Finds bones by name and creates the missing ones, so a second run adds no duplicates. Bones that
// were found keep their length and disc, but their joints, colour and pose are set again.
void StickFigure::Build() {
  bones_.clear();
  GameObject* hip = gameObject().FindChild("Hip");
  World* owner = gameObject().world();
  if (!hip && owner) hip = &owner->CreateObject("Hip", &gameObject());
  if (!hip) return;
  bones_.push_back(hip);
  for (const BoneSpec& spec : kBones) {
    GameObject* parent = spec.parent < 0 ? hip : bones_[spec.parent + 1];
    GameObject* bone = parent->FindChild(spec.name);
    if (!bone) {
      bone = &owner->CreateObject(spec.name, parent);
      auto& shape = bone->AddComponent<BoneShape>();
      shape.length = spec.length;
      if (std::string_view(spec.name) == "Head") shape.discRadius = 0.17f;
    }
    // A joint sits at its parent's far end, such as an upper arm at y 0.6 on the torso. Bones
    // attached to the hip get no position here.
    if (spec.parent >= 0) bone->SetLocalPosition({0, kBones[spec.parent].length, 0});
    bones_.push_back(bone);
  }
  SetTint(color);
  Apply(0);
}

void StickFigure::SetTint(Color c) {
  color = c;
  // Starts at 1 to skip the hip, hence kBones[i - 1]. Back limbs sort one below the rest so that
  // the body covers them.
  for (std::size_t i = 1; i < bones_.size(); ++i) {
    if (auto* shape = bones_[i]->GetComponent<BoneShape>()) {
      shape->color = kBones[i - 1].back ? Lighter(c) : c;
      shape->sortingOrder = sortingOrder + (kBones[i - 1].back ? -1 : 0);
    }
  }
}

void StickFigure::OnStart() {
  // An animation set before the start is kept.
  if (!startAnimation.empty() && current_.empty()) SetAnimation(0, startAnimation, startLoop);
}

// A refused call leaves the running animation alone. Naming the current one restarts it, and its
// first pose is applied at once instead of on the next update.
bool StickFigure::SetAnimation(int track, const std::string& name, bool loop) {
  if (track != 0) {
    log::Warn("stick figure: only track 0 plays animations (asked for track {})", track);
    return false;
  }
  if (!HasAnimation(name)) {
    log::Error("stick figure: no animation named '{}'", name);
    return false;
  }
  current_ = name;
  loop_ = loop;
  complete_ = false;
  time_ = 0;
  Apply(0);
  return true;
}

// LoadClips rejects empty names, so an empty current_ matches no clip: Apply falls back to the
// standing pose and Advance does nothing.
void StickFigure::ResetPose() {
  current_.clear();
  complete_ = false;
  time_ = 0;
  Apply(0);
}

void StickFigure::Advance(float seconds) {
  // Looked up by name on each step, so loading new clips midway leaves no stale pointer here.
  const Clip* clip = FindClip(current_);
  if (!clip || complete_) return;
  const float length = clip->keys.back().time;
  time_ += seconds * timeScale;
  if (loop_) {
    // Keeps the overshoot: 1.3 in a clip of length 1 goes on at 0.3. Length 0 is left out because
    // fmod by 0 gives NaN. Nothing blends the last key into the first, so a smooth loop needs the
    // two poses alike.
    if (length > 0) time_ = std::fmod(time_, length);
  } else if (time_ >= length) {
    time_ = length;
    complete_ = true;
  }
  Apply(time_);
  // Comes after Apply, so a listener that sets another animation isn't overwritten by this clip's
  // end pose. The early return on complete_ keeps it to one call per run.
  if (complete_) onComplete.Invoke();
}

void StickFigure::OnUpdate() {
  Advance(world().time().deltaTime);
}

void StickFigure::Apply(float time) {
  // Without the hip and all ten bones in place the indices below would not hold.
  if (bones_.size() != kLimbs + 1) return;
  const Clip* clip = FindClip(current_);
  const Pose pose = clip ? Evaluate(*clip, time) : Pose{};
  const auto values = Values(pose);
  bones_[0]->SetLocalPosition({0, kHipHeight + pose.y, 0});
  // The other bones descend from the hip, so turning it leans the whole figure.
  bones_[0]->SetLocalRotation(pose.body);
  for (int i = 0; i < kLimbs; ++i) bones_[i + 1]->SetLocalRotation(values[i]);
}

std::vector<float> StickFigure::PoseSignature() const {
  std::vector<float> signature;
  for (std::size_t i = 1; i < bones_.size(); ++i) signature.push_back(bones_[i]->rotation());
  // Scaled so that small height changes count beside angles in degrees: the standing 0.84 becomes
  // 84.
  if (!bones_.empty()) signature.push_back(bones_[0]->localPosition().y * 100);
  return signature;
}

}  // namespace engine
