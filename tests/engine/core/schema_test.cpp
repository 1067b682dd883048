/*
 * Loads object trees from JSON through the fields and methods that the test components describe,
 * and checks values, references, events and error texts. One large resource covers the field
 * kinds, is dumped again and is loaded from its own dump. A table of broken resources checks that
 * each error names the file and the JSON path. The component types and the "Front" layer are
 * registered before a suite's first test, since loading looks both up by name.
 */
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using core_test::Counter;
using core_test::Holder;
using engine::Json;

class Schema : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    core_test::RegisterTestComponents();
    // The full resource below names this layer, and a layer name that is not defined makes a load
    // fail.
    engine::Layers::Define(8, "Front");
  }
  static std::unique_ptr<engine::GameObject> Load(std::string_view text) {
    return engine::LoadObjectTree(engine::ParseJsonText(text, "level.json"), "level.json");
  }
};

// References are paths from the object that holds them: "goal" is the child and "." is the object
// itself. The child's own Holder gives no fields, so its event stays unset, and its Counter is
// disabled.
constexpr std::string_view kFull = R"({
  "name": "root", "tag": "Block", "layer": "Front", "position": [1, 2], "rotation": 30,
  "components": [{
    "type": "Holder", "count": 7, "speed": 0.5, "flag": true, "label": "hi", "mood": "Sleepy",
    "offset": [1, 2], "place": [3, 4, 5], "tint": "#F7C81C", "glow": [0.5, 0.25, 1, 1],
    "steps": [1, 2, 3], "path": [[0, 0], [1, 1]], "target": "goal", "peer": "goal",
    "others": ["goal", "."],
    // comments are allowed in resources
    "onDone": [{"target": "goal", "method": "Add", "arg": 3}, {"target": "goal", "method": "Bump"},
               {"target": "goal", "method": "SetActive", "arg": false}]
  }],
  "children": [{"name": "goal", "active": true,
                "components": [{"type": "Holder"}, {"type": "Counter", "enabled": false}]}]
})";

TEST_F(Schema, LoadsEveryFieldKindAndDumpsItBack) {
  auto root = Load(kFull);
  const Holder& holder = *root->GetComponent<Holder>();
  engine::GameObject* goal = root->Find("goal");
  EXPECT_EQ(root->tag(), "Block");
  EXPECT_EQ(engine::Layers::LayerToName(root->layer()), "Front");
  EXPECT_EQ(holder.count, 7);
  EXPECT_FLOAT_EQ(holder.speed, 0.5f);
  EXPECT_TRUE(holder.flag);
  EXPECT_EQ(holder.label, "hi");
  EXPECT_EQ(holder.mood, core_test::Mood::Sleepy);
  EXPECT_EQ(holder.place, (engine::Vec3{3, 4, 5}));
  // Six hex digits leave out the alpha, which becomes 0xFF. The dump writes all eight, as
  // "#F7C81CFF".
  EXPECT_EQ(holder.tint, (engine::Color32{0xF7, 0xC8, 0x1C, 0xFF}));
  EXPECT_EQ(holder.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(holder.path.size(), 2u);
  EXPECT_EQ(holder.target.get(), goal);
  // The same path gives a different result by field type: target gets the object, while peer gets
  // the Holder on that object.
  EXPECT_EQ(holder.peer.get(), goal->GetComponent<Holder>());
  EXPECT_EQ(holder.others[1].get(), root.get());
  EXPECT_FALSE(goal->GetComponent<Counter>()->enabled());

  const Json dump = engine::DumpObjectTree(*root);
  const Json& fields = dump["components"][0];
  EXPECT_EQ(fields["mood"], "Sleepy");
  EXPECT_EQ(fields["tint"], "#F7C81CFF");
  EXPECT_EQ(fields["target"], "goal");
  EXPECT_EQ(fields["onDone"][0]["method"], "Add");
  auto again = engine::LoadObjectTree(dump, "dump.json");
  // Comparing whole dumps also covers fields that have no check of their own here, such as glow
  // and offset.
  EXPECT_EQ(engine::DumpObjectTree(*again), dump) << "a dump loads back to the same tree";
}

TEST_F(Schema, DesignerEventsCallInOrderAndAnUnsetEventDoesNothing) {
  auto root = Load(kFull);
  Holder& holder = *root->GetComponent<Holder>();
  engine::GameObject* goal = root->Find("goal");
  Counter& counter = *goal->GetComponent<Counter>();
  int listened = 0;
  holder.onDone.AddListener([&] { ++listened; });
  // One Invoke runs the three calls from the resource and the listener added in code. Add and Bump
  // go to the Counter, while SetActive goes to the object itself.
  holder.onDone.Invoke();
  EXPECT_EQ(counter.calls, (std::vector<std::string>{"Add 3", "Bump"}))
      << "events call methods even on a disabled component";
  EXPECT_FALSE(goal->activeSelf());
  EXPECT_EQ(listened, 1);
  // This event has no calls and no listeners, and invoking it must simply return.
  goal->GetComponent<Holder>()->onDone.Invoke();
  EXPECT_TRUE(engine::InvokeMethod(counter, "Say", std::string("hi")));
  // Say takes a text, so a call without an argument is refused and false is returned instead of
  // passing an empty one.
  EXPECT_FALSE(engine::InvokeMethod(counter, "Say")) << "argument kind must match";
  EXPECT_FALSE(engine::InvokeMethod(counter, "Missing"));
}

// The message is a part of the expected error text, not the whole of it.
struct BrokenCase {
  const char* what;
  const char* json;
  const char* message;
};

// Uses WithParamInterface because Schema already derives from testing::Test, and TestWithParam
// would bring in that base a second time. The suite setup is inherited, so the types are
// registered here as well.
class SchemaErrors : public Schema, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SchemaErrors, AreRejectedWithFileAndJsonPath) {
  try {
    Load(GetParam().json);
    FAIL() << "loaded a broken resource";
  } catch (const engine::LoadError& error) {
    // Searching backwards from position 0 can match only at the start, so the file name has to
    // come first.
    EXPECT_EQ(std::string(error.what()).rfind("level.json: ", 0), 0u) << error.what();
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
}

// Paths count from zero: in [1, "x"] the bad item is steps/1, and in the event argument case the
// Holder follows a Counter, so its path begins with /components/1. The nested case goes through
// two levels of children to show that the path grows with each. A bad field value is reported at
// the field, while an event whose method is not found is reported at its place in the list.
INSTANTIATE_TEST_SUITE_P(
    Table, SchemaErrors,
    ::testing::Values(
        BrokenCase{"type", R"({"components": [{"type": "Nope"}]})",
                   R"(/components/0/type: unknown component type "Nope")"},
        BrokenCase{"field", R"({"components": [{"type": "Holder", "cont": 1}]})",
                   R"(/components/0/cont: unknown field "cont" of component "Holder")"},
        BrokenCase{"int", R"({"components": [{"type": "Holder", "count": 1.5}]})",
                   "/components/0/count: expected a whole number"},
        BrokenCase{"bool", R"({"components": [{"type": "Holder", "flag": 1}]})",
                   "/components/0/flag: expected true or false"},
        BrokenCase{"enum", R"({"components": [{"type": "Holder", "mood": "Happy"}]})",
                   "/components/0/mood: expected one of Calm, Angry, Sleepy"},
        BrokenCase{"colour", R"({"components": [{"type": "Holder", "tint": "#12"}]})",
                   "/components/0/tint: expected \"#RRGGBB\""},
        BrokenCase{"list item", R"({"components": [{"type": "Holder", "steps": [1, "x"]}]})",
                   "/components/0/steps/1: expected a whole number"},
        BrokenCase{"reference", R"({"components": [{"type": "Holder", "target": "ghost"}]})",
                   R"(/components/0/target: reference "ghost" does not resolve)"},
        BrokenCase{
            "component reference",
            R"({"components": [{"type": "Holder", "peer": "c"}], "children": [{"name": "c"}]})",
            "object has no component of the referenced type"},
        BrokenCase{
            "event method",
            R"({"components": [{"type": "Holder", "onDone": [{"target": ".", "method": "Fly"}]}]})",
            R"(/components/0/onDone/0: reference ".": no component of the target declares the method "Fly")"},
        BrokenCase{"event argument",
                   R"({"components": [{"type": "Counter"}, {"type": "Holder",
                       "onDone": [{"target": ".", "method": "Add", "arg": "x"}]}]})",
                   "/components/1/onDone/0/arg: expected a whole number"},
        BrokenCase{"object key", R"({"nmae": "x"})", "/nmae: unknown key of an object"},
        BrokenCase{"layer", R"({"layer": "Sky"})", "/layer: no layer is named \"Sky\""},
        BrokenCase{"nested", R"({"children": [{"children": [{"position": [1]}]}]})",
                   "/children/0/children/0/position: expected [x, y] or [x, y, z]"},
        BrokenCase{"syntax", R"({"name": )", "parse error"}),
    [](const auto& info) {
      std::string name = info.param.what;
      // GoogleTest does not allow spaces in test names, so "list item" becomes "list_item".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(Schema, AFaultLeavesNothingHalfBuiltInTheScene) {
  engine::World world;
  world.resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/engine/core/data");
  // The load throws and leaves no root behind, so a caller that catches the error has nothing to
  // clean up in the world.
  EXPECT_THROW(world.resources().LoadPrefab("broken_level"), engine::LoadError);
  EXPECT_TRUE(world.roots().empty());
  // A resource that cannot be found gives the same exception type as one with bad content, so one
  // handler covers both.
  EXPECT_THROW(world.resources().LoadPrefab("missing_level"), engine::LoadError);
}

}  // namespace
