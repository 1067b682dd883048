/*
 * Checks that copying part of an object tree gives a copy that refers to itself, while links to
 * objects outside that part stay as they were. Both tests load the same small map and copy its
 * Template branch, the first on its own and the second straight into a world. What sets them apart
 * is hooks: the recorder's journal shows when the copies get theirs.
 */
#include <gtest/gtest.h>

#include "engine/core/object_copier.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using core_test::Counter;
using core_test::Holder;
using core_test::Recorder;
using engine::GameObject;

// Paths are written from the map's root. Goal lies inside the branch that gets copied and Outside
// beside it, so the list in `others` holds one reference of each kind.
constexpr std::string_view kTemplate = R"({
  "name": "map",
  "children": [
    {"name": "Template", "children": [
      {"name": "Dynamic", "components": [
        {"type": "Holder", "target": "Template/Goal", "peer": "Template/Goal",
         "others": ["Template/Goal", "Outside"],
         "onDone": [{"target": "Template/Goal", "method": "Bump"}]}]},
      {"name": "Goal", "active": false,
       "components": [{"type": "Holder"}, {"type": "Counter"}, {"type": "Recorder"}]}]},
    {"name": "Outside", "components": [{"type": "Counter"}]}
  ]
})";

TEST(Copier, ReferencesIntoTheCopyAreRemappedAndOthersKept) {
  core_test::RegisterTestComponents();
  auto map = engine::LoadObjectTree(engine::ParseJsonText(kTemplate, "map.json"), "map.json");
  const GameObject& original = *map->Find("Template");
  auto copy = engine::CopyObjectTree(original);

  GameObject* goalCopy = copy->Find("Goal");
  ASSERT_NE(goalCopy, nullptr);
  EXPECT_FALSE(goalCopy->activeSelf()) << "inactive parts are copied as they are";
  const Holder& holder = *copy->Find("Dynamic")->GetComponent<Holder>();
  EXPECT_EQ(holder.target.get(), goalCopy);
  EXPECT_EQ(holder.peer.get(), goalCopy->GetComponent<Holder>());
  EXPECT_EQ(holder.others[0].get(), goalCopy);
  EXPECT_EQ(holder.others[1].get(), map->Find("Outside")) << "outside references stay";

  // The event's target was remapped too: Bump raises the total of the copied Goal to 1 and leaves
  // the original's at 0.
  holder.onDone.Invoke();
  EXPECT_EQ(goalCopy->GetComponent<Counter>()->total, 1);
  EXPECT_EQ(map->Find("Template/Goal")->GetComponent<Counter>()->total, 0);
}

TEST(Copier, InstantiateRunsHooksOnTheCopiesAsTheirActiveStateSays) {
  core_test::RegisterTestComponents();
  auto map = engine::LoadObjectTree(engine::ParseJsonText(kTemplate, "map.json"), "map.json");
  engine::World world;
  // The journal is shared by all recorders, so entries left by earlier tests have to go first.
  Recorder::Journal().clear();
  GameObject& copy = world.Instantiate(*map->Find("Template"));
  EXPECT_TRUE(Recorder::Journal().empty()) << "the copied Goal is inactive";
  // The created hook was held back while the copy was inactive, and it runs now, just before the
  // enabled one.
  copy.Find("Goal")->SetActive(true);
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"Goal.created", "Goal.enabled"}));
  EXPECT_TRUE(map->Find("Template")->world() == nullptr) << "the template stays detached";
}

}  // namespace
