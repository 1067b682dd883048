// Objects that are copies of a shared description: what the copy keeps, what the including file
// changes, how references on both sides resolve, and the faults a prefab can bring.

#include <gtest/gtest.h>

#include <map>

#include "engine/core/content_limits.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "test_components.h"

namespace {

using core_test::Counter;
using core_test::Holder;
using engine::Json;

// Stands in for the file system: a test fills the map with prefab texts, then loads a level whose
// prefab keys are looked up there.
class PrefabInstance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { core_test::RegisterTestComponents(); }

  // Loads `text` as level.json, its prefabs read from `prefabs` (resource -> JSON text).
  std::unique_ptr<engine::GameObject> Load(std::string_view text) {
    engine::LoadOptions options;
    // The reader captures this fixture, so entries a test adds before calling Load are found. The
    // ".json" name it returns is the one that errors inside the prefab are reported under.
    options.readPrefab = [this](const std::string& resource) {
      const auto found = prefabs.find(resource);
      // The loader puts the place of use in front of this message, so both ends of the chain show
      // up in the final text.
      if (found == prefabs.end()) throw engine::LoadError(resource + ".json: cannot be read");
      return engine::PrefabSource{engine::ParseJsonText(found->second, resource + ".json"),
                                  resource + ".json"};
    };
    return engine::LoadObjectTree(engine::ParseJsonText(text, "level.json"), "level.json", options);
  }
  // Turns a load into its error text. A load that succeeds gives "loaded", which contains none of
  // the message parts the cases look for, so an unexpected success fails there.
  std::string LoadError(std::string_view text) {
    try {
      Load(text);
    } catch (const engine::LoadError& error) {
      return error.what();
    }
    return "loaded";
  }

  // This prefab differs from a plain object in name, position and active state, so a copy shows
  // which side each value came from. Its Holder points at its own child by a path relative to the
  // prefab's root.
  std::map<std::string, std::string> prefabs{
      {"art", R"({"name": "Art", "position": [0, 1], "active": false,
                  "components": [{"type": "Holder", "count": 4, "target": "Eyes"}],
                  "children": [{"name": "Eyes", "components": [{"type": "Counter"}]}]})"}};
};

TEST_F(PrefabInstance, ACopyKeepsThePrefabAndTakesTheIncludingFilesKeysAndAdditions) {
  // The first copy overrides position and active state and adds a component and a child. The
  // second changes only the name. Watcher is an ordinary object whose reference goes through a
  // name that comes from the prefab.
  const auto root = Load(R"({"name": "Man", "children": [
      {"prefab": "art", "position": [2, 3], "active": true,
       "components": [{"type": "Counter", "total": 9}],
       "children": [{"name": "Hat"}]},
      {"name": "Second", "prefab": "art"},
      {"name": "Watcher", "components": [{"type": "Holder", "target": "Art/Eyes"}]}]})");

  engine::GameObject& art = root->GetChild(0);
  EXPECT_EQ(art.name(), "Art") << "the prefab's name where none is given";
  // The level's [2, 3] replaces the prefab's [0, 1] as a whole.
  EXPECT_EQ(art.localPosition().y, 3);
  EXPECT_TRUE(art.activeSelf());
  auto* holder = art.GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->count, 4);
  EXPECT_EQ(holder->target.get(), art.Find("Eyes")) << "the prefab's reference, in its copy";
  // This Counter sits on the copy's root and is separate from the one on Eyes.
  EXPECT_EQ(art.GetComponent<Counter>()->total, 9) << "an added component";
  ASSERT_EQ(art.childCount(), 2u);
  EXPECT_EQ(art.GetChild(1).name(), "Hat") << "added children come after the prefab's";

  engine::GameObject& second = root->GetChild(1);
  EXPECT_EQ(second.name(), "Second");
  EXPECT_FALSE(second.activeSelf()) << "the prefab's own state where none is given";
  EXPECT_EQ(second.localPosition().y, 1);
  // Both copies come from the same text, so a reference resolved once and shared would point the
  // second Holder at the first copy's Eyes.
  EXPECT_EQ(second.GetComponent<Holder>()->target.get(), second.Find("Eyes"))
      << "each copy points into itself";
  EXPECT_EQ(root->Find("Watcher")->GetComponent<Holder>()->target.get(), art.Find("Eyes"))
      << "the including file reaches into the copy";
}

TEST_F(PrefabInstance, FaultsNameThePrefabAndWhereItIsUsed) {
  // A cycle of one and a cycle of two: a includes b, which includes a again. Without a check on
  // the chain of open prefabs these would load without end.
  prefabs["loop"] = R"({"children": [{"prefab": "loop"}]})";
  prefabs["a"] = R"({"children": [{"prefab": "b"}]})";
  prefabs["b"] = R"({"children": [{"prefab": "a"}]})";
  prefabs["broken"] = R"({"components": [{"type": "Holder", "count": "many"}]})";
  Json wide = {{"children", Json::array()}};
  // With its root, each copy of this prefab counts as 201 objects.
  for (int i = 0; i < 200; ++i) wide["children"].push_back(Json::object());
  prefabs["wide"] = wide.dump();
  // Chains deep0 to deep1 and so on, one prefab more than the limit allows. The last one names a
  // prefab that is not in the map, so the depth limit has to stop the load before that name is
  // read.
  for (std::size_t depth = 0; depth <= engine::limits::kMaxPrefabDepth; ++depth) {
    Json deeper = {{"prefab", "deep" + std::to_string(depth + 1)}};
    prefabs["deep" + std::to_string(depth)] = Json{{"children", Json::array({deeper})}}.dump();
  }
  Json many = {{"children", Json::array()}};
  // The bound is inclusive so that the copies pass the limit: with a limit of 1000, i would run
  // from 0 to 4 and give 5 copies, or 1005 objects. The file itself stays small, so only counting
  // what the prefabs bring can refuse it.
  for (std::size_t i = 0; i * 201 <= engine::limits::kMaxObjects; ++i) {
    many["children"].push_back({{"prefab", "wide"}});
  }

  struct Case {
    std::string what;
    std::string text;
    std::vector<std::string> expected;  // parts of the message
  };
  const std::vector<Case> cases{
      {"missing",
       R"({"children": [{"prefab": "ghost"}]})",
       {"level.json: /children/0/prefab: prefab \"ghost\"", "ghost.json: cannot be read"}},
      {"includes itself", R"({"prefab": "loop"})", {"prefab \"loop\" includes itself"}},
      {"through another", R"({"prefab": "a"})", {"prefab \"a\" includes itself"}},
      {"fault inside",
       R"({"prefab": "broken"})",
       {"level.json: /prefab: prefab \"broken\"", "broken.json: /components/0/count"}},
      {"not a name", R"({"prefab": 3})", {"/prefab: expected a string"}},
      {"empty name", R"({"prefab": ""})", {"/prefab: a prefab needs a resource path"}},
      {"too many objects", many.dump(), {"objects one file may hold, its prefabs included"}},
      {"nested too deep",
       R"({"prefab": "deep0"})",
       {"prefabs nested deeper than " + std::to_string(engine::limits::kMaxPrefabDepth)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = LoadError(c.text);
    // Every part must occur, so a case with two parts checks both the place of use and the fault
    // behind it.
    for (const std::string& part : c.expected)
      EXPECT_NE(message.find(part), message.npos) << message;
  }
}

TEST_F(PrefabInstance, FilesLoadedWithoutAPrefabReaderRefuseThem) {
  try {
    // No options are passed, so there is no reader and even a well-formed prefab key has to be
    // refused.
    engine::LoadObjectTree(engine::ParseJsonText(R"({"prefab": "art"})", "scene.json"),
                           "scene.json");
    FAIL() << "loaded";
  } catch (const engine::LoadError& error) {
    EXPECT_STREQ(error.what(), "scene.json: /prefab: prefabs cannot be used here");
  }
}

}  // namespace
