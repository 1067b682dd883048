/*
 * Tests how the scene manager keeps a stack of shown screens and hands the back key to the top
 * one. Activating or hiding a screen object changes the stack, so the tests steer it through
 * SetActive and read it back from listScene. BackKey feeds presses into the world's input, and
 * TestScreen notes the receivers in a journal shared by its instances. The canvas is built
 * inactive and switched on last, which starts the manager. The final test loads a manager from
 * JSON instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/frame_driver.h"
#include "engine/core/object_loader.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/game_components.h"
#include "game/shell/scene.h"
#include "game/shell/scene_manager_tarn.h"
#include "tests/support/log_capture.h"

namespace {

using engine::GameObject;
using game::Scene;
using game::SceneManagerTarn;
using Names = std::vector<std::string>;

// A screen that notes every back key it receives. Optionally it ignores the key (like the home
// screen), shows another screen first (like "go home"), or fails its set-up.
class TestScreen : public Scene {
  ENGINE_COMPONENT(TestScreen)
 public:
  static Names& Journal() {
    // One journal serves all instances and outlives each test, so it has to be cleared before a
    // new sequence.
    static Names journal;
    return journal;
  }
  bool ignoresBack = false;
  bool failsInit = false;
  GameObject* showOnBack = nullptr;
  int inits = 0;

  void InitInstance() override {
    // Counted before the throw, so a failing set-up still shows as one attempt.
    ++inits;
    if (failsInit) throw std::runtime_error("missing sprite");
  }
  void OnBack() override {
    // Noted before the key can be ignored: the journal tells who received the key, not who acted
    // on it.
    Journal().push_back(gameObject().name());
    if (ignoresBack) return;
    // The other screen is shown while this one is still on the stack, so the manager then has to
    // take this one out from below the top.
    if (showOnBack) showOnBack->SetActive(true);
    Scene::OnBack();
  }
};

// Presses the back key on the next frames polled.
class BackKey : public engine::InputSource {
 public:
  void Poll(std::uint64_t, engine::Input& input) override {
    // Uses up one press per poll, so two presses reach two successive frames instead of merging
    // into one.
    if (pending_ > 0 && pending_--) input.PressKey("back");
  }
  void Press() { ++pending_; }

 private:
  int pending_ = 0;
};

using test_support::LogCapture;

// A canvas whose children are hidden screens, with the manager on the canvas.
class Screens : public ::testing::Test {
 protected:
  Screens() {
    TestScreen::Journal().clear();
    auto keys = std::make_unique<BackKey>();
    // The world's input takes ownership of the source; this plain pointer is kept for queuing
    // presses and is valid as long as the world.
    backKey = keys.get();
    world.input().SetSource(std::move(keys));
  }

  // The screens are inactive when the canvas goes on, so the stack starts empty. `tune` runs
  // before the manager exists, which lets it set flags that the set-up will read.
  void Build(const Names& names, const std::function<void(GameObject&, TestScreen&)>& tune = {}) {
    canvas = &world.CreateObject("Canvas");
    canvas->SetActive(false);
    for (const auto& name : names) {
      GameObject& object = world.CreateObject(name, canvas);
      object.SetActive(false);
      auto& screen = object.AddComponent<TestScreen>();
      if (tune) tune(object, screen);
    }
    manager = &canvas->AddComponent<SceneManagerTarn>();
    canvas->SetActive(true);
  }

  // The name must be one given to the canvas, because the result is dereferenced unchecked.
  GameObject& Object(const std::string& name) { return *canvas->FindChild(name); }
  TestScreen& Screen(const std::string& name) { return *Object(name).GetComponent<TestScreen>(); }
  void Press() {
    backKey->Press();
    // A press has no effect until a frame polls the input.
    driver.RunFrames(1);
  }
  // Names run from the bottom of the stack to the top, the screen that gets the next back key.
  Names Stack() const {
    Names names;
    for (const auto& screen : manager->listScene) names.push_back(screen->gameObject().name());
    return names;
  }

  engine::World world;
  // Declared after the world it refers to, and therefore destroyed before it.
  engine::HeadlessDriver driver{world};
  BackKey* backKey = nullptr;
  GameObject* canvas = nullptr;
  SceneManagerTarn* manager = nullptr;
};

TEST_F(Screens, BackKeyReachesTheScreenShownLastAndStillShown) {
  enum class Op { Show, Hide, Press, BackOff, BackOn };
  struct Step {
    Op op;
    std::string screen;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Names reached;
    Names stack;
  };
  // In the second case the stack grows to Mode, Message. The first press removes Message, the
  // second makes Mode show Home and leave, and the third reaches Home, which stays. In the third
  // case, hiding Mode leaves Home, Message, so the key still goes to Message.
  const Case cases[] = {
      {"nothing shown", {{Op::Press, ""}}, {}, {}},
      {"dialog over the mode screen, back twice, then home ignores it",
       {{Op::Show, "Home"},
        {Op::Hide, "Home"},
        {Op::Show, "Mode"},
        {Op::Show, "Message"},
        {Op::Press, ""},
        {Op::Press, ""},
        {Op::Press, ""}},
       {"Message", "Mode", "Home"},
       {"Home"}},
      {"hidden in the middle leaves the top",
       {{Op::Show, "Home"},
        {Op::Show, "Mode"},
        {Op::Show, "Message"},
        {Op::Hide, "Mode"},
        {Op::Press, ""}},
       {"Message"},
       {"Home"}},
      {"back off while the reward panel closes, then the screen below",
       {{Op::Show, "Mode"},
        {Op::Show, "Reward"},
        {Op::BackOff, ""},
        {Op::Press, ""},
        {Op::Hide, "Reward"},
        {Op::BackOn, ""},
        {Op::Press, ""}},
       {"Mode"},
       {"Home"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestScreen::Journal().clear();
    // The old manager must be gone at once, before Build adds the next one; otherwise it would
    // still hold the static Instance.
    if (canvas) world.DestroyImmediate(*canvas);
    Build({"Home", "Mode", "Message", "Reward"}, [](GameObject&, TestScreen& screen) {
      screen.ignoresBack = screen.gameObject().name() == "Home";
    });
    // Set after Build, because the Home object has to exist before Mode can point to it.
    Screen("Mode").showOnBack = &Object("Home");
    for (const Step& step : c.steps) {
      switch (step.op) {
        case Op::Show:
          Object(step.screen).SetActive(true);
          break;
        case Op::Hide:
          Object(step.screen).SetActive(false);
          break;
        case Op::Press:
          Press();
          break;
        case Op::BackOff:
          // A press made while this is false is dropped, not kept for later: the journal of that
          // case holds a single entry, Mode, from the press after it is true again.
          manager->canBack = false;
          break;
        case Op::BackOn:
          manager->canBack = true;
          break;
      }
    }
    EXPECT_EQ(TestScreen::Journal(), c.reached);
    EXPECT_EQ(Stack(), c.stack);
  }
}

TEST_F(Screens, StartUpInitialisesListedThenEveryChildAndSurvivesAFailingOne) {
  LogCapture log;
  canvas = &world.CreateObject("Canvas");
  canvas->SetActive(false);
  GameObject& outside = world.CreateObject("Outside");
  // This screen is not a child of the canvas, so the manager can know it solely through its list.
  auto& listed = outside.AddComponent<TestScreen>();
  for (const char* name : {"Home", "Broken", "Shop"}) {
    auto& screen = world.CreateObject(name, canvas).AddComponent<TestScreen>();
    screen.failsInit = std::string(name) == "Broken";
  }
  // A hidden child must be initialised as well, though it does not join the stack.
  canvas->FindChild("Shop")->SetActive(false);
  manager = &canvas->AddComponent<SceneManagerTarn>();
  // Filled before the canvas goes on, because start-up works through the list first and then
  // appends the children.
  manager->list.emplace_back(&listed);
  canvas->SetActive(true);

  EXPECT_EQ(SceneManagerTarn::Instance, manager);
  Names known;
  for (const auto& screen : manager->list) {
    known.push_back(screen->gameObject().name());
    EXPECT_EQ(static_cast<TestScreen&>(*screen).inits, 1) << screen->gameObject().name();
  }
  EXPECT_EQ(known, (Names{"Outside", "Home", "Broken", "Shop"}));
  EXPECT_TRUE(log.Contains("Broken")) << "the failing screen is named in the error log";
  EXPECT_TRUE(log.Contains("missing sprite"));
  // Being known does not put a screen on the stack: Outside and Shop are listed but absent here. A
  // failed set-up does not keep Broken off it.
  EXPECT_EQ(Stack(), (Names{"Home", "Broken"})) << "screens shown at start-up register";
}

TEST_F(Screens, CleanHidesEveryScreenAndEmptiesTheStack) {
  Build({"Home", "Mode", "Message"});
  for (const char* name : {"Home", "Mode", "Message"}) Object(name).SetActive(true);
  // Hiding a screen also takes it off the stack, so Clean must cope with the list shrinking while
  // it works.
  manager->Clean();
  EXPECT_EQ(Stack(), Names{});
  for (const char* name : {"Home", "Mode", "Message"}) EXPECT_FALSE(Object(name).activeSelf());
}

TEST_F(Screens, BackKeyIsLoggedOncePerPressEvenWithNothingShown) {
  LogCapture log;
  Build({"Home"});
  Press();
  // Further frames without a press show that the log line is not repeated.
  driver.RunFrames(2);
  int backs = 0;
  // Each matching line adds 1. The bracket ends the log prefix, so the message must be exactly
  // "Back" and other lines that mention it do not count.
  for (const auto& line : log.Lines()) backs += line.ends_with("] Back");
  EXPECT_EQ(backs, 1);
}

TEST_F(Screens, DoActionRunsTheEventAfterHalfASecondOfGameTime) {
  Build({"Home"});
  int calls = 0;
  engine::DesignerEvent action;
  action.AddListener([&] { ++calls; });
  manager->StartRoutine(manager->DoAction(action));
  // A whole second passes with time stopped and adds nothing to the wait. Then 0.4 seconds stay
  // below the half second, and 0.2 more bring it to 0.6, past it.
  world.time().timeScale = 0;
  driver.RunSeconds(1.0);
  EXPECT_EQ(calls, 0) << "paused game time does not count";
  world.time().timeScale = 1;
  driver.RunSeconds(0.4);
  EXPECT_EQ(calls, 0);
  driver.RunSeconds(0.2);
  EXPECT_EQ(calls, 1);
}

TEST_F(Screens, FirstManagerIsTheInstanceUntilItIsDestroyed) {
  Build({"Home"});
  GameObject& second = world.CreateObject("SecondCanvas");
  second.AddComponent<SceneManagerTarn>();
  EXPECT_EQ(SceneManagerTarn::Instance, manager);
  world.DestroyImmediate(*canvas);
  // The second manager is still alive, but it does not move up when the first one goes.
  EXPECT_EQ(SceneManagerTarn::Instance, nullptr);
}

TEST(ScreenData, ManagerLoadsItsDesignerFieldsFromData) {
  // The loader finds component types by name, so they have to be registered before the data is
  // read.
  game::RegisterGameComponents();
  const auto tree = engine::LoadObjectTree(engine::Json::parse(R"({"name": "Canvas", "components": [
        {"type": "SceneManagerTarn", "canBack": false, "list": ["Dialog"]}],
        "children": [{"name": "Dialog", "active": false, "components": [{"type": "Scene"}]}]})"),
                                           "canvas.json");
  const auto* manager = tree->GetComponent<SceneManagerTarn>();
  ASSERT_NE(manager, nullptr);
  // Managers created in code react to the back key, so false here can come from the data alone.
  EXPECT_FALSE(manager->canBack);
  ASSERT_EQ(manager->list.size(), 1u);
  // The data names an object that is described later in the same tree; the entry must still end up
  // as that object's Scene component.
  EXPECT_EQ(manager->list[0].get(), tree->FindChild("Dialog")->GetComponent<Scene>());
}

}  // namespace
