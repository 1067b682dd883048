/*
 * Tests the animator in a headless world stepped at 60 frames a second, or through Advance where
 * exact times matter. MakeAnimator puts a Panel and an Animator with a parsed controller on one
 * object; clip events call the Panel's methods by name, and its fields record what arrived. The
 * state-machine tests share kPanelController, while the sampling and looping tests bring a
 * one-state controller of their own. The last two tests cover loading: the error texts, and
 * controllers named as resources or written inline.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/anim_components.h"
#include "engine/anim/animation_system.h"
#include "engine/core/frame_driver.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/tintable.h"

namespace anim_test {

// Stands for a game panel: its closing animation ends by calling Deactive().
class Panel final : public engine::Component {
  ENGINE_COMPONENT(Panel)

 public:
  int deactivations = 0;
  int ticks = 0;
  float lastAmount = 0;
  bool hideOnDeactive = false;
  void Deactive() {
    ++deactivations;
    // Lets a test deactivate the object from inside the event its own animator is firing.
    if (hideOnDeactive) gameObject().SetActive(false);
  }
  void Tick() { ++ticks; }
  void Amount(float amount) { lastAmount = amount; }
  // The clips below name these methods as text, so the registered names must match the ones in the
  // JSON.
  static void Describe(engine::TypeBuilder<Panel>& type) {
    type.Field("hideOnDeactive", &Panel::hideOnDeactive)
        .Method("Deactive", &Panel::Deactive)
        .Method("Tick", &Panel::Tick)
        .Method("Amount", &Panel::Amount);
  }
};

// Keeps the colour it is given, so a test can read back what the alpha and color tracks wrote.
class Tinted final : public engine::Component, public engine::Tintable {
  ENGINE_COMPONENT(Tinted)

 public:
  engine::Color color;
  engine::Color tint() const override { return color; }
  void SetTint(engine::Color c) override { color = c; }
};

}  // namespace anim_test

namespace {

using anim_test::Panel;
using engine::Animator;
using engine::Json;

// Open runs for 0.25 s and leaves through its exit transition; Shown and Hidden have no clip and
// wait for the bool. Closing takes 0.5 s and has no transition out, so it holds its last pose. The
// "Any" transition lets Close interrupt the opening as well as the resting states.
constexpr const char* kPanelController = R"({
  "parameters": {"Close": "trigger", "Visible": true},
  "entry": "Open",
  "states": [
    {"name": "Open", "clip": {"tracks": [
      {"property": "scale", "keys": [[0, 0.5], [0.25, 1]]}]}},
    {"name": "Shown"},
    {"name": "Hidden"},
    {"name": "Closing", "clip": {"length": 0.5, "tracks": [
      {"property": "scale", "keys": [[0, 1], [0.5, 0]]}],
      "events": [{"time": 0.5, "method": "Deactive"}]}}
  ],
  "transitions": [
    {"from": "Open", "to": "Shown", "exit": true},
    {"from": "Shown", "to": "Hidden", "bool": "Visible", "value": false},
    {"from": "Hidden", "to": "Shown", "bool": "Visible", "value": true},
    {"from": "Any", "to": "Closing", "trigger": "Close"}
  ]
})";

std::shared_ptr<const engine::AnimatorController> Parse(const std::string& text) {
  engine::FieldContext context;
  // This name leads the error texts that BrokenControllersNameTheFileAndThePlace looks for.
  context.file = "test.json";
  return engine::ParseAnimatorController(Json::parse(text), context);
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() { world.AddSystem<engine::AnimationSystem>(world); }
  Animator& MakeAnimator(const std::string& controller, engine::GameObject* object = nullptr) {
    if (!object) object = &world.CreateObject("Panel");
    // Points at the newest Panel only: after a second call, the first one's counters can't be
    // reached through it.
    panel = &object->AddComponent<Panel>();
    auto& animator = object->AddComponent<Animator>();
    animator.SetController(Parse(controller));
    return animator;
  }
  void Run(int frames) { driver.RunFrames(static_cast<std::uint64_t>(frames)); }

  // Declared before the driver, which is built on it and must be destroyed first.
  engine::World world;
  engine::HeadlessDriver driver{world, 1.0 / 60.0};
  Panel* panel = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysTheClosingClipWhoseEndEventCallsDeactiveOnce) {
  Animator& animator = MakeAnimator(kPanelController);
  // 30 frames are 0.5 s, twice the length of the opening clip.
  Run(30);
  EXPECT_EQ(animator.currentState(), "Shown") << "the opening clip ended";
  EXPECT_FLOAT_EQ(animator.gameObject().localScale().x, 1);

  animator.SetTrigger("Close");
  Run(1);
  EXPECT_EQ(animator.currentState(), "Closing");
  EXPECT_FALSE(animator.IsTriggerSet("Close")) << "the transition used the trigger";
  // With the frame above this makes 15 frames, or 0.25 s: half of the closing clip, so the scale
  // is 0.5. One frame changes the scale by about 0.033, more than the tolerance, so the frame that
  // takes the trigger must count towards the clip too.
  Run(14);
  EXPECT_NEAR(animator.gameObject().localScale().x, 0.5, 0.02);
  EXPECT_EQ(panel->deactivations, 0);
  // Now 75 frames, or 1.25 s, since the trigger: far past the event at 0.5 s, which leaves room
  // for a wrong second call to show.
  Run(60);
  EXPECT_EQ(panel->deactivations, 1) << "an end event fires once, however long the clip holds";
  EXPECT_FLOAT_EQ(animator.gameObject().localScale().x, 0);
}

TEST_F(AnimatorTest, DeactivatingAtTheEndReturnsToTheEntryStateWhenShownAgain) {
  Animator& animator = MakeAnimator(kPanelController);
  panel->hideOnDeactive = true;
  // Set before the first frame, so the panel closes without ever having reached Shown.
  animator.SetTrigger("Close");
  Run(40);
  EXPECT_EQ(panel->deactivations, 1);
  EXPECT_FALSE(animator.gameObject().activeSelf());

  animator.gameObject().SetActive(true);
  Run(1);
  EXPECT_EQ(animator.currentState(), "Open") << "shown again, the panel opens again";
  // One frame into the opening clip the scale is at most about 0.53, so the clip is playing from
  // its start and not resting at its end.
  EXPECT_LT(animator.gameObject().localScale().x, 1);
}

TEST_F(AnimatorTest, BoolsSwitchStatesBothWaysAndAnyStateDoesNotRestartItself) {
  Animator& animator = MakeAnimator(kPanelController);
  Run(20);
  struct Step {
    bool visible;
    const char* state;
  };
  // The repeated false checks that setting a bool to the value it already has leaves the state
  // alone.
  for (const Step& step : {Step{false, "Hidden"}, Step{false, "Hidden"}, Step{true, "Shown"}}) {
    animator.SetBool("Visible", step.visible);
    Run(2);
    EXPECT_EQ(animator.currentState(), std::string(step.state));
  }
  animator.SetTrigger("Close");
  Run(10);
  const float midway = animator.stateTime();
  animator.SetTrigger("Close");  // already closing: held until another state would use it
  Run(1);
  // A restarted clip would be about one frame in, well below the time noted after ten frames.
  EXPECT_GT(animator.stateTime(), midway);
  EXPECT_TRUE(animator.IsTriggerSet("Close"));
}

TEST_F(AnimatorTest, TracksSampleEveryPropertyAlongTheirCurves) {
  Animator& animator = MakeAnimator(R"({"states": [{"name": "A", "clip": {"tracks": [
      {"path": "Child", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4, 1]]]},
      {"property": "rotation", "keys": [[0, 0], [1, 360]]},
      {"property": "scale", "curve": "smooth", "keys": [[0, 0], [1, [2, 1]]]},
      {"path": "Child", "property": "alpha", "curve": "step", "keys": [[0, 1], [0.5, 0.2]]},
      {"property": "color", "keys": [[0, "#FF000080"], [1, [0, 0, 1, 1]]]},
      {"path": "Child/Badge", "property": "active", "keys": [[0, false], [0.75, true]]}
  ]}}]})");
  // These objects are created after the controller was set, so the track paths have to be resolved
  // no earlier than the first Advance.
  auto& self = animator.gameObject();
  auto& child = world.CreateObject("Child", &self);
  auto& badge = world.CreateObject("Badge", &child);
  auto& ownTint = self.AddComponent<anim_test::Tinted>();
  auto& childTint = child.AddComponent<anim_test::Tinted>();
  struct Case {
    float time;
    engine::Vec3 position;
    float rotation;
    float scaleX;
    float childAlpha;
    float red;
    bool badgeActive;
  };
  // The position, rotation and red columns are linear. The smooth scale follows 3t² - 2t³: at 0.25
  // that is 0.1875 - 0.03125 = 0.15625, doubled because x ends at 2. The step alpha keeps 1 until
  // its key at 0.5, and the badge turns on exactly at 0.75. A full turn of 360 degrees reads back
  // as 0.
  const Case cases[] = {
      {0.f, {0, 0, 0}, 0, 0, 1, 1, false},
      {0.25f, {0.5f, 1, 0.25f}, 90, 2 * 0.15625f, 1, 0.75f, false},
      {0.5f, {1, 2, 0.5f}, 180, 1, 0.2f, 0.5f, false},
      {0.75f, {1.5f, 3, 0.75f}, 270, 2 * 0.84375f, 0.2f, 0.25f, true},
      {1.f, {2, 4, 1}, 0, 2, 0.2f, 0, true},
  };
  float at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Advance takes a difference, so the first call passes 0 and samples the start. Quarter
    // seconds are exact in binary floating point, so the steps land right on the keys at 0.5 and
    // 0.75.
    animator.Advance(c.time - at);
    at = c.time;
    EXPECT_NEAR(child.localPosition().x, c.position.x, 1e-5);
    EXPECT_NEAR(child.localPosition().y, c.position.y, 1e-5);
    EXPECT_NEAR(child.localPosition().z, c.position.z, 1e-5);
    EXPECT_NEAR(self.localRotation(), c.rotation, 1e-3);
    EXPECT_NEAR(self.localScale().x, c.scaleX, 1e-5);
    EXPECT_NEAR(self.localScale().z, 1, 1e-5) << "two-part scales keep z at 1";
    EXPECT_NEAR(childTint.color.a, c.childAlpha, 1e-5);
    EXPECT_NEAR(ownTint.color.r, c.red, 1e-5);
    EXPECT_EQ(badge.activeSelf(), c.badgeActive);
  }
  // The color track carries alpha too, here from about 0.5 up to 1.
  EXPECT_NEAR(ownTint.color.a, 1, 1e-5);
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsOnEveryPassWithArguments) {
  Animator& animator = MakeAnimator(R"({"states": [{"name": "Spin", "clip": {
      "loop": true, "length": 0.5,
      "events": [{"time": 0, "method": "Tick"}, {"time": 0.25, "method": "Amount", "arg": 2}]}}]})");
  struct Case {
    float advance;
    int ticks;
  };
  // Passes start at 0, 0.5, 1.0 and 1.5 seconds; one long frame covers several.
  for (const Case& c : {Case{0.f, 1}, Case{0.4f, 1}, Case{0.2f, 2}, Case{1.3f, 4}}) {
    // The total time runs 0, 0.4, 0.6 and 1.9 s. The zero step already fires the event at time 0,
    // the step to 0.6 crosses 0.5, and the last one crosses both 1.0 and 1.5, which gives 1, 1, 2
    // and 4 ticks.
    animator.Advance(c.advance);
    EXPECT_EQ(panel->ticks, c.ticks) << "after " << animator.stateTime();
  }
  EXPECT_FLOAT_EQ(panel->lastAmount, 2.f) << "a whole number serves a float parameter";
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsFrozen) {
  // No object is passed, so each animator gets its own and the two differ only in update mode.
  Animator& scaled = MakeAnimator(kPanelController);
  Animator& unscaled = MakeAnimator(kPanelController);
  unscaled.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  world.time().timeScale = 0;
  // 30 frames are 0.5 s of unscaled time, enough for the 0.25 s opening, while scaled time stays
  // at zero.
  Run(30);
  EXPECT_EQ(scaled.currentState(), "Open");
  EXPECT_FLOAT_EQ(scaled.stateTime(), 0);
  EXPECT_EQ(unscaled.currentState(), "Shown");
}

TEST_F(AnimatorTest, DisabledAnimatorsStandStill) {
  Animator& animator = MakeAnimator(kPanelController);
  animator.SetEnabled(false);
  animator.SetTrigger("Close");
  // One second is twice what closing needs, so a trigger that got through would have shown up in
  // the count.
  Run(60);
  EXPECT_EQ(panel->deactivations, 0);
  EXPECT_EQ(animator.currentState(), "");
}

TEST(AnimatorData, BrokenControllersNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each controller has one fault, and the expected text begins with the JSON path to it: keys/1/0
  // is the time of the second key, 0, which follows a key at 1. In the "Go" case the parameter
  // exists but is a trigger, so its name alone does not make it usable as a bool.
  const Case cases[] = {
      {R"({"states": []})", "/states: a controller needs"},
      {R"({"states": [{"name": "A"}], "entry": "B"})", "/entry: no state named"},
      {R"({"states": [{"name": "A", "clip": "Missing"}]})", "/states/0/clip: no clip named"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}]})",
       "/states/0/clip/tracks/0/property: expected one of position"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha",
           "keys": [[1, 1], [0, 0]]}]}}]})",
       "/states/0/clip/tracks/0/keys/1/0: keys must be in time order"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
       "/transitions/0: a transition needs"},
      {R"({"parameters": {"Go": "trigger"}, "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "bool": "Go"}]})",
       "/transitions/0/bool: no bool parameter named \"Go\""},
      {R"({"states": [{"name": "A"}], "extra": 1})", "/extra: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      Parse(c.json);
      // Reached only if Parse returns, which means the broken controller was taken as valid.
      ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& error) {
      // Looks for the text anywhere in the message, so wording after the checked part can change
      // freely.
      EXPECT_NE(std::string(error.what()).find(std::string("test.json: ") + c.message),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(AnimatorData, ObjectFilesUseControllerResourcesOrInlineControllers) {
  // The object data names its components as text, so the types must be registered before the tree
  // is loaded.
  engine::RegisterAnimComponents();
  engine::TypeRegistry::Global().Add<Panel>();
  // The process id keeps test runs that share the temporary directory apart.
  const auto root =
      std::filesystem::temp_directory_path() / ("inkfall_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "anim");
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(root / "anim" / "panel.json") << kPanelController;

  engine::World world;
  world.AddSystem<engine::AnimationSystem>(world);
  // Set before loading, because "anim/panel" is looked up under this root, without the .json
  // ending.
  world.resources().SetRoot(root);
  const auto data = Json::parse(R"({"name": "Root", "children": [
      {"name": "FromFile", "components": [{"type": "Panel"},
        {"type": "Animator", "controller": "anim/panel", "speed": 2}]},
      {"name": "Inline", "components": [{"type": "Panel"}, {"type": "Animator", "controller":
        {"states": [{"name": "Only", "clip": {"events": [{"time": 0.1, "method": "Deactive"}]}}]}}]}
  ]})");
  auto& tree = world.Adopt(engine::LoadObjectTree(data, "panel_scene.json"));
  engine::HeadlessDriver(world).RunFrames(12);
  auto* fromFile = tree.Find("FromFile")->GetComponent<Animator>();
  EXPECT_EQ(fromFile->currentState(), "Shown") << "twice the speed: open in 0.125 s";
  EXPECT_EQ(tree.Find("Inline")->GetComponent<Panel>()->deactivations, 1);

  const Json dumped = engine::DumpObjectTree(tree);
  // A controller that came from a resource is dumped as its name, not written out in full. Index 1
  // is the Animator, listed after the Panel.
  EXPECT_EQ(dumped["children"][0]["components"][1]["controller"], "anim/panel");
  auto& copy = world.Instantiate(tree);
  engine::HeadlessDriver(world).RunFrames(12);
  // The original already stands at 1, so a count carried over into the copy would make this 2.
  EXPECT_EQ(copy.Find("Inline")->GetComponent<Panel>()->deactivations, 1);
  std::filesystem::remove_all(root);
}

}  // namespace
