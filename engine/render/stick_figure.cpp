#include "engine/render/stick_figure.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/line_renderer.h"

namespace engine {

void BoneShape::Draw(DrawContext& context) {
  const Affine2 toPixels = context.worldToPixels * gameObject().LocalToWorld();
  const float scale = std::sqrt(std::abs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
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

constexpr int kLimbs = 10;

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

Pose Mix(const Pose& a, const Pose& b, float t) {
  const float eased = t * t * (3 - 2 * t);
  auto va = Values(a), vb = Values(b);
  for (std::size_t i = 0; i < va.size(); ++i) va[i] += (vb[i] - va[i]) * eased;
  return FromValues(va);
}

// Facing the other way: every angle mirrored.
Pose Mirror(const Pose& p) {
  auto v = Values(p);
  for (int i = 0; i < kLimbs; ++i) v[i] = -v[i];
  v[11] = -v[11];
  // Hanging limbs mirror about the vertical: 180 stays 180.
  for (int i : {2, 4, 6, 8}) v[i] = 360 + v[i];
  return FromValues(v);
}

Pose Sitting(Pose p) {
  p.y = -0.4f;
  p.legL = 275, p.shinL = -95, p.legR = 265, p.shinR = -85;
  return p;
}

Pose Lying(Pose p) {
  p.y = -0.7f;
  p.body = 90;
  return p;
}

std::map<std::string, Clip> BuildClips() {
  std::map<std::string, Clip> clips;
  const Pose stand;

  // Sneaking on tiptoe, arms drawn up to the chest.
  auto sneak = [&](float stride, float period, float armUp) {
    Pose a = stand, b = stand;
    a.y = b.y = -0.08f;
    a.torso = b.torso = -12;
    a.armL = a.armR = b.armL = b.armR = 180 - armUp;
    a.foreL = a.foreR = b.foreL = b.foreR = 110;
    a.legL = 180 - stride, a.shinL = -30, a.legR = 180 + stride, a.shinR = -10;
    b.legL = 180 + stride, b.shinL = -10, b.legR = 180 - stride, b.shinR = -30;
    return Clip{{{0, a}, {period / 2, b}, {period, a}}};
  };
  clips["antrom_stick"] = sneak(25, 1.2f, 40);
  clips["antrom_stick_1"] = sneak(35, 0.8f, 20);
  {
    // Sneaking like a police officer: one hand up as if holding a torch, looking around.
    Clip c = sneak(20, 1.4f, 30);
    for (Key& k : c.keys) {
      k.pose.armR = 250, k.pose.foreR = 70;
    }
    c.keys[1].pose.head = 20;
    clips["antrom_canhsat"] = c;
  }
  {
    // Kicking a ball: the right leg swings back, then through.
    Pose back = stand, kick = stand, settle = stand;
    back.legR = 150, back.shinR = -70, back.armL = 220, back.armR = 140;
    kick.legR = 260, kick.shinR = -5, kick.torso = 10, kick.armL = 140, kick.armR = 230;
    clips["dabong"] = {{{0, stand}, {0.35f, back}, {0.55f, kick}, {0.9f, settle}, {1.2f, stand}}};
  }
  {
    // Arms up, swaying side to side.
    Pose left = stand, right = stand;
    left.armL = right.armL = 20, left.armR = right.armR = 340;
    left.foreL = right.foreL = left.foreR = right.foreR = 20;
    left.body = 8, right.body = -8;
    left.legL = 165, right.legR = 195;
    clips["dance_01"] = {{{0, left}, {0.4f, right}, {0.8f, left}}};
  }
  {
    // Hips bouncing, arms pumping one up, one down.
    Pose a = stand, b = stand;
    a.y = -0.1f, b.y = 0.02f;
    a.armL = 40, a.foreL = 60, a.armR = 200, a.foreR = 90;
    b.armL = 160, b.foreL = 90, b.armR = 320, b.foreR = 60;
    a.shinL = a.shinR = -30;
    clips["dance_02"] = {{{0, a}, {0.3f, b}, {0.6f, a}}};
  }
  {
    // Dozing over a phone: head drops, slow breathing, hand holding the phone low.
    Pose a = Sitting(stand), b = Sitting(stand);
    a.armR = b.armR = 230, a.foreR = b.foreR = 60;
    a.head = -25, b.head = -40;
    a.torso = -8, b.torso = -16;
    clips["dienthoai_ngu"] = {{{0, a}, {1.6f, b}, {3.2f, a}}};
  }
  {
    // Watching a phone held up in front, head bobbing a little.
    Pose a = stand, b = stand;
    a.armR = b.armR = 240, a.foreR = b.foreR = 100;
    a.armL = b.armL = 200, a.foreL = b.foreL = 80;
    a.head = -20, b.head = -12;
    clips["dienthoai_xem"] = {{{0, a}, {0.8f, b}, {1.6f, a}}};
  }
  {
    // Standing and eating: a hand goes to the mouth again and again.
    Pose down = stand, up = stand;
    up.armR = 215, up.foreR = 150, up.head = -5;
    down.armR = 200, down.foreR = 60;
    clips["dungan_khongngu"] = {{{0, down}, {0.5f, up}, {0.9f, up}, {1.4f, down}}};
  }
  {
    // Lying down, one foot swinging.
    Pose a = Lying(stand), b = Lying(stand);
    a.armL = b.armL = 20, a.foreL = b.foreL = 140;  // hand behind the head
    a.legR = 200, a.shinR = -40, b.legR = 210, b.shinR = -70;
    clips["naman_khongngu"] = {{{0, a}, {0.7f, b}, {1.4f, a}}};
  }
  {
    // Sitting and eating.
    Pose down = Sitting(stand), up = Sitting(stand);
    up.armR = 215, up.foreR = 150;
    down.armR = 210, down.foreR = 80;
    clips["ngoian_khongngu"] = {{{0, down}, {0.6f, up}, {1.0f, up}, {1.6f, down}}};
  }
  {
    // Sitting with a restless leg bouncing fast.
    Pose a = Sitting(stand), b = Sitting(stand);
    a.armL = a.armR = b.armL = b.armR = 230, a.foreL = a.foreR = b.foreL = b.foreR = 40;
    a.shinR = -85, b.shinR = -60, b.legR = 255;
    clips["rungchan"] = {{{0, a}, {0.12f, b}, {0.24f, a}}};
  }
  {
    // A tennis swing: racket arm back, then across the body.
    Pose ready = stand, back = stand, hit = stand;
    ready.armR = 230, ready.foreR = 40, ready.legL = 160, ready.legR = 200;
    back.armR = 120, back.foreR = 20, back.torso = 15, back.legL = 160, back.legR = 200;
    hit.armR = 300, hit.foreR = 30, hit.torso = -15, hit.legL = 160, hit.legR = 200;
    clips["tennis"] = {{{0, ready}, {0.4f, back}, {0.6f, hit}, {1.1f, ready}}};
  }
  {
    // Facing a mirror: hands fixing the hair, head turning.
    Pose a = stand, b = stand;
    a.armL = b.armL = 30, a.foreL = b.foreL = 120;
    a.armR = b.armR = 330, a.foreR = b.foreR = -120;
    a.head = 12, b.head = -12;
    clips["soiguong_chinhdien"] = {{{0, a}, {0.7f, b}, {1.4f, a}}};
  }
  {
    // Lifting a weight overhead, knees bending on the way down.
    Pose low = stand, high = stand;
    low.armL = low.armR = 90, low.foreL = -100, low.foreR = 100;
    low.armL = 270, low.foreL = 100;
    low.y = -0.15f, low.shinL = low.shinR = -40, low.legL = 160, low.legR = 200;
    high.armL = 355, high.armR = 5, high.foreL = high.foreR = 0;
    clips["tapta"] = {{{0, low}, {0.7f, high}, {1.1f, high}, {1.8f, low}}};
  }
  // Home screen idles.
  {
    // Hands on the hips, breathing.
    Pose a = stand;
    a.armL = 145, a.foreL = -85, a.armR = 215, a.foreR = 85;
    Pose b = a;
    b.y = -0.02f, b.torso = 3, b.head = 4;
    clips["idle"] = {{{0, a}, {1.2f, b}, {2.4f, a}}};
  }
  {
    Pose a = stand, b = stand;
    a.armR = 320, a.foreR = 20, b.armR = 330, b.foreR = -30;
    clips["wave"] = {{{0, a}, {0.3f, b}, {0.6f, a}}};
  }
  {
    Pose crouch = stand, air = stand;
    crouch.y = -0.2f, crouch.shinL = crouch.shinR = -60, crouch.legL = 150, crouch.legR = 210;
    crouch.armL = 220, crouch.armR = 140;
    air.y = 0.45f, air.armL = 20, air.armR = 340;
    clips["jump"] = {{{0, stand}, {0.25f, crouch}, {0.5f, air}, {0.75f, crouch}, {1.0f, stand}}};
  }
  {
    Pose a = stand, b = stand;
    a.armR = b.armR = 220, a.foreR = b.foreR = 150;  // hand at the chin
    a.armL = b.armL = 200, a.foreL = b.foreL = 100;
    a.head = 10, b.head = 18;
    clips["think"] = {{{0, a}, {1.0f, b}, {2.0f, a}}};
  }

  // "_sau": the same action facing the other way, a little slower.
  const char* const paired[] = {
      "antrom_stick",  "dabong",          "dance_01",           "dienthoai_ngu",
      "dienthoai_xem", "dungan_khongngu", "naman_khongngu",     "ngoian_khongngu",
      "rungchan",      "tennis",          "soiguong_chinhdien", "tapta"};
  for (const char* name : paired) {
    Clip mirrored = clips.at(name);
    for (Key& key : mirrored.keys) {
      key.time *= 1.25f;
      key.pose = Mirror(key.pose);
    }
    clips[std::string(name) + "_sau"] = mirrored;
  }
  return clips;
}

const std::map<std::string, Clip>& Clips() {
  static const std::map<std::string, Clip> clips = BuildClips();
  return clips;
}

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
constexpr float kHipHeight = 0.84f;
constexpr float kTorso = 0.6f;
const BoneSpec kBones[kLimbs] = {{"Torso", -1, kTorso, false},   {"Head", 0, 0.04f, false},
                                 {"UpperArmL", 0, 0.34f, true},  {"ForearmL", 2, 0.32f, true},
                                 {"UpperArmR", 0, 0.34f, false}, {"ForearmR", 4, 0.32f, false},
                                 {"ThighL", -1, 0.42f, true},    {"ShinL", 6, 0.42f, true},
                                 {"ThighR", -1, 0.42f, false},   {"ShinR", 8, 0.42f, false}};

Color Lighter(Color c) {
  return {c.r + (1 - c.r) * 0.35f, c.g + (1 - c.g) * 0.35f, c.b + (1 - c.b) * 0.35f, c.a};
}

}  // namespace

const std::vector<std::string>& StickFigure::AnimationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all{"antrom_canhsat",
                                 "antrom_stick",
                                 "antrom_stick_1",
                                 "antrom_stick_sau",
                                 "dabong",
                                 "dabong_sau",
                                 "dance_01",
                                 "dance_01_sau",
                                 "dance_02",
                                 "dienthoai_ngu",
                                 "dienthoai_ngu_sau",
                                 "dienthoai_xem",
                                 "dienthoai_xem_sau",
                                 "dungan_khongngu",
                                 "dungan_khongngu_sau",
                                 "naman_khongngu",
                                 "naman_khongngu_sau",
                                 "ngoian_khongngu",
                                 "ngoian_khongngu_sau",
                                 "rungchan",
                                 "rungchan_sau",
                                 "tennis",
                                 "tennis_sau",
                                 "soiguong_chinhdien",
                                 "soiguong_chinhdien_sau",
                                 "tapta",
                                 "tapta_sau"};
    for (const auto& idle : HomeIdleAnimations()) all.push_back(idle);
    return all;
  }();
  return names;
}

const std::vector<std::string>& StickFigure::HomeIdleAnimations() {
  static const std::vector<std::string> names{"idle", "wave", "jump", "think"};
  return names;
}

bool StickFigure::HasAnimation(const std::string& name) {
  return Clips().count(name) > 0;
}

void StickFigure::OnCreated() {
  Build();
}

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
    if (spec.parent >= 0) bone->SetLocalPosition({0, kBones[spec.parent].length, 0});
    bones_.push_back(bone);
  }
  SetTint(color);
  Apply(0);
}

void StickFigure::SetTint(Color c) {
  color = c;
  for (std::size_t i = 1; i < bones_.size(); ++i) {
    if (auto* shape = bones_[i]->GetComponent<BoneShape>()) {
      shape->color = kBones[i - 1].back ? Lighter(c) : c;
      shape->sortingOrder = sortingOrder + (kBones[i - 1].back ? -1 : 0);
    }
  }
}

void StickFigure::OnStart() {
  if (!startAnimation.empty() && current_.empty()) SetAnimation(0, startAnimation, startLoop);
}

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

void StickFigure::ResetPose() {
  current_.clear();
  complete_ = false;
  time_ = 0;
  Apply(0);
}

void StickFigure::Advance(float seconds) {
  if (current_.empty() || complete_) return;
  const Clip& clip = Clips().at(current_);
  const float length = clip.keys.back().time;
  time_ += seconds * timeScale;
  if (loop_) {
    if (length > 0) time_ = std::fmod(time_, length);
  } else if (time_ >= length) {
    time_ = length;
    complete_ = true;
  }
  Apply(time_);
  if (complete_) onComplete.Invoke();
}

void StickFigure::OnUpdate() {
  Advance(world().time().deltaTime);
}

void StickFigure::Apply(float time) {
  if (bones_.size() != kLimbs + 1) return;
  const Pose pose = current_.empty() ? Pose{} : Evaluate(Clips().at(current_), time);
  const auto values = Values(pose);
  bones_[0]->SetLocalPosition({0, kHipHeight + pose.y, 0});
  bones_[0]->SetLocalRotation(pose.body);
  for (int i = 0; i < kLimbs; ++i) bones_[i + 1]->SetLocalRotation(values[i]);
}

std::vector<float> StickFigure::PoseSignature() const {
  std::vector<float> signature;
  for (std::size_t i = 1; i < bones_.size(); ++i) signature.push_back(bones_[i]->rotation());
  if (!bones_.empty()) signature.push_back(bones_[0]->localPosition().y * 100);
  return signature;
}

}  // namespace engine
