/*
 * Checks when component hooks run as objects are created, switched on and off, moved, replaced and
 * destroyed. Recorder components write "object.hook" entries into one shared journal, and the
 * tests compare it after each step. Frames are run by hand with chosen lengths, so the number of
 * physics steps is known beforehand. The last test uses cameras instead, and asks which one counts
 * as the main one.
 */
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using core_test::Recorder;
using engine::GameObject;
using engine::World;
using Journal = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::Journal().clear(); }
  // Returns the entries and empties the journal in one go, so each check sees only what happened
  // since the last one.
  Journal Take() { return std::exchange(Recorder::Journal(), {}); }
  World world;
};

TEST_F(Lifecycle, HooksRunInTheDocumentedOrderAcrossActivationAndDestroy) {
  GameObject& root = world.CreateObject("root");
  GameObject& child = world.CreateObject("child", &root);
  // Switched off before the recorder is added; otherwise created and enabled would run at once.
  child.SetActive(false);
  child.AddComponent<Recorder>();
  EXPECT_EQ(Take(), Journal{}) << "nothing runs on an inactive object";

  child.SetActive(true);
  EXPECT_EQ(Take(), (Journal{"child.created", "child.enabled"}));

  // 0.02 s is exactly one physics step, so one frame shows start, fixed and update in their order.
  world.RunFrame(0.02);
  EXPECT_EQ(Take(), (Journal{"child.start", "child.fixed", "child.update"}));

  // Only the parent is switched, yet the child's component gets the hooks, because an object is
  // active only while its ancestors are.
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(Take(), (Journal{"child.disabled", "child.enabled"})) << "created only once";

  child.GetComponent<Recorder>()->SetEnabled(false);
  world.RunFrame(0.02);
  EXPECT_EQ(Take(), (Journal{"child.disabled"}));

  // The recorder was disabled already, so destroying it adds no second disabled entry.
  world.DestroyImmediate(root);
  EXPECT_EQ(Take(), (Journal{"child.destroyed"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
  world.CreateObject("body").AddComponent<Recorder>();
  // A frame of no length gets the start hook out of the way without building up any time for
  // physics.
  world.RunFrame(0.0);
  Take();
  const auto fixedSteps = [&](double frame) {
    world.RunFrame(frame);
    const Journal journal = Take();
    return std::count(journal.begin(), journal.end(), "body.fixed");
  };
  EXPECT_EQ(fixedSteps(0.05), 2) << "0.05 s owes two 0.02 s steps";
  EXPECT_EQ(fixedSteps(0.01), 1) << "the 0.01 s left over plus 0.01 s";
  world.time().timeScale = 0;
  EXPECT_EQ(fixedSteps(0.5), 0);
  world.time().timeScale = 1;
  EXPECT_EQ(fixedSteps(1.0), 5) << "a slow frame counts at most 0.1 s";
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrameAndDestroysWaitForFrameEnd) {
  class Spawner : public engine::Component {
    ENGINE_COMPONENT(Spawner)
   public:
    void OnUpdate() override {
      // Guards against making a second object, since Destroy below leaves this one in place until
      // the frame ends.
      if (spawned) return;
      spawned = true;
      GameObject& made = world().CreateObject("made");
      made.AddComponent<Recorder>();
      world().Destroy(gameObject());
    }
    bool spawned = false;
  };
  world.CreateObject("spawner").AddComponent<Spawner>();
  world.RunFrame(1 / 60.);
  EXPECT_EQ(Take(), (Journal{"made.created", "made.enabled"}));
  EXPECT_EQ(world.Find("spawner"), nullptr) << "destroyed at the end of its frame";
  world.RunFrame(1 / 60.);
  // The fixed entry follows from the lengths: the first frame's 1/60 s is less than a 0.02 s step,
  // while both together make 0.033 s, enough for one.
  EXPECT_EQ(Take(), (Journal{"made.start", "made.fixed", "made.update"}));
}

TEST_F(Lifecycle, ASceneIsWholeInTheWorldBeforeItsFirstHookRuns) {
  class Looker : public engine::Component {
    ENGINE_COMPONENT(Looker)
   public:
    void OnCreated() override {
      // Looks for an object that comes after this one in the scene, so it is found only if all
      // objects were put into the world before the first hook ran.
      GameObject* later = world().Find("later");
      found = later && later->world() == &world();
    }
    bool found = false;
  };
  std::vector<std::unique_ptr<GameObject>> scene;
  scene.push_back(std::make_unique<GameObject>("early"));
  // The object has no world yet, so adding the component runs no hook. The reference stays good
  // when the scene is moved, as only the owning pointers move.
  Looker& looker = scene.back()->AddComponent<Looker>();
  scene.push_back(std::make_unique<GameObject>("later"));
  world.ReplaceScene(std::move(scene));
  EXPECT_TRUE(looker.found);
}

TEST_F(Lifecycle, KeptObjectsSurviveSceneReplacement) {
  GameObject& manager = world.CreateObject("manager");
  manager.AddComponent<Recorder>();
  world.KeepAcrossLoads(manager);
  world.CreateObject("level").AddComponent<Recorder>();
  // Discards the hooks of the setup, so the next check holds only what the replacement causes.
  Take();
  std::vector<std::unique_ptr<GameObject>> next;
  next.push_back(std::make_unique<GameObject>("next"));
  next.back()->AddComponent<Recorder>();
  world.ReplaceScene(std::move(next));
  // The old level is taken down completely before the new scene's hooks begin, and the kept
  // manager gets no entry at all.
  EXPECT_EQ(Take(), (Journal{"level.disabled", "level.destroyed", "next.created", "next.enabled"}));
  EXPECT_NE(world.Find("manager"), nullptr);
  EXPECT_NE(world.Find("next"), nullptr);
  EXPECT_EQ(world.Find("level"), nullptr);
}

TEST_F(Lifecycle, UpdatesFollowTheTreeOrderAsItChangesBetweenFrames) {
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Recorder>();
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Recorder>();
  world.RunFrame(0.0);
  Take();
  // Runs a frame of no length and keeps only the update entries, in the order they were written.
  const auto updates = [&] {
    world.RunFrame(0.0);
    Journal order;
    for (const std::string& entry : Take()) {
      if (entry.ends_with(".update")) order.push_back(entry);
    }
    return order;
  };
  EXPECT_EQ(updates(), (Journal{"a.update", "b.update"}));
  a.SetParent(b);
  EXPECT_EQ(updates(), (Journal{"b.update", "a.update"})) << "a child after its parent";
  // Disabling a component stops only that component, so the child still updates. Switching off the
  // object, as done next, stops the child as well.
  b.GetComponent<Recorder>()->SetEnabled(false);
  EXPECT_EQ(updates(), (Journal{"a.update"}));
  b.SetActive(false);
  EXPECT_EQ(updates(), Journal{});
  b.SetActive(true);
  b.GetComponent<Recorder>()->SetEnabled(true);
  world.DestroyImmediate(a);
  EXPECT_EQ(updates(), (Journal{"b.update"}));
}

TEST_F(Lifecycle, TheMainCameraFollowsTagsActivationAndNewCameras) {
  GameObject& first = world.CreateObject("first");
  auto& firstCamera = first.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world), nullptr) << "untagged";
  first.SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::Main(world), &firstCamera);
  // An inactive camera does not count even with the tag, so the second one takes over.
  first.SetActive(false);
  GameObject& second = world.CreateObject("second");
  second.SetTag("MainCamera");
  auto& secondCamera = second.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world), &secondCamera);
  // Being switched on last makes no difference; the first camera wins again by its place in the
  // tree.
  first.SetActive(true);
  EXPECT_EQ(engine::Camera::Main(world), &firstCamera) << "the first in the tree";
  world.DestroyImmediate(first);
  EXPECT_EQ(engine::Camera::Main(world), &secondCamera);
}

}  // namespace
