#pragma once
// The stick-figure character: bones as child objects (hip, torso, head, arms and legs in two
// parts each), each drawn as a round-capped ink line or, for the head, a disc; and named
// animations played on track 0, looping or once, with a reset to the standing pose. The clips
// and their names are data a program loads once at start-up (the format is described in the
// game's assets/anim/stick_figure.json):
//
//   StickFigure::LoadClips(resources.LoadJson("anim/stick_figure"), file);
//   auto& figure = object.AddComponent<StickFigure>();
//   figure.SetAnimation(0, "wave", true);

#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"
#include "engine/render/tintable.h"

namespace engine {

// One bone: a line from the object's origin to (0, length) in its local space, or a disc.
class BoneShape : public WorldDrawable {
  ENGINE_COMPONENT(BoneShape)
 public:
  float length = 0.4f;
  float width = 0.07f;
  // A disc of this radius centred at (0, radius + length) instead of a line, when above 0.
  float discRadius = 0;
  Color color{0.13f, 0.14f, 0.2f, 1};

  static void Describe(TypeBuilder<BoneShape>& type) {
    type.Field("length", &BoneShape::length)
        .Field("width", &BoneShape::width)
        .Field("discRadius", &BoneShape::discRadius)
        .Field("color", &BoneShape::color)
        .Field("sortingOrder", &BoneShape::sortingOrder);
  }
  void Draw(DrawContext& context) override;
};

class StickFigure : public Component, public Tintable {
  ENGINE_COMPONENT(StickFigure)
 public:
  Color color{0.13f, 0.14f, 0.2f, 1};
  int sortingOrder = 10;
  // Played when the figure starts, if set.
  std::string startAnimation;
  bool startLoop = true;
  float timeScale = 1;
  // Runs when an animation played once reaches its end.
  DesignerEvent onComplete;

  static void Describe(TypeBuilder<StickFigure>& type) {
    type.Field("color", &StickFigure::color)
        .Field("sortingOrder", &StickFigure::sortingOrder)
        .Field("startAnimation", &StickFigure::startAnimation)
        .Field("startLoop", &StickFigure::startLoop)
        .Field("timeScale", &StickFigure::timeScale)
        .Field("onComplete", &StickFigure::onComplete)
        .Method("ResetPose", &StickFigure::ResetPose);
  }

  // The clips every figure plays, replacing those loaded before: {"clips": [{"name", "keys":
  // [{"time", <pose values>}, ...]} or {"name", "mirrorOf", "slower"}, ...]}. A fault throws
  // LoadError naming `file` and the JSON pointer, and changes nothing.
  static void LoadClips(const Json& data, const std::string& file);
  // Every clip's name, in the order of the file.
  static const std::vector<std::string>& AnimationNames();
  static bool HasAnimation(const std::string& name);

  // Plays `name` on `track` (only track 0 exists); false, and nothing changes, for an unknown
  // name or track.
  bool SetAnimation(int track, const std::string& name, bool loop);
  // Back to the standing pose with no animation playing.
  void ResetPose();
  const std::string& currentAnimation() const { return current_; }
  bool looping() const { return loop_; }
  // A once animation that has reached its end (false while looping).
  bool isComplete() const { return complete_; }
  float animationTime() const { return time_; }
  // Advances the animation and poses the bones.
  void Advance(float seconds);

  // Angles (degrees) of the ten limb bones and the hip's height: what a glance sees.
  std::vector<float> PoseSignature() const;

  Color tint() const override { return color; }
  void SetTint(Color c) override;

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Build();
  void Apply(float time);

  std::string current_;
  bool loop_ = false;
  bool complete_ = false;
  float time_ = 0;
  std::vector<GameObject*> bones_;  // hip first, then the order of the pose's angles
};

}  // namespace engine
