/*
 * Builds small object trees in a World and checks transforms, reparenting, lookup by path, layer
 * names and deferred destruction. Each tree belongs to a World local to its test, so objects do
 * not carry over. The layer table is static and does carry over, which is why the layer tests load
 * or define the names they rely on before they use them.
 */
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// A local point is scaled, then rotated, then moved: the child's (1, 0) doubles to (2, 0), turns
// by 90 degrees to (0, 2) and lands at (10, 2) in the world.
TEST(ObjectTree, WorldAndLocalTransformsAgreeThroughRotatedScaledParents) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.SetLocalPosition({10, 0});
  parent.SetLocalRotation(90);
  parent.SetLocalScale({2, 2, 1});
  GameObject& child = world.CreateObject("child", &parent);
  child.SetLocalPosition({1, 0});

  EXPECT_NEAR(child.position().x, 10, 1e-5);
  EXPECT_NEAR(child.position().y, 2, 1e-5);
  // Setting a world position runs those steps backwards: (4, 6) less (10, 0) is (-6, 6), turned
  // back it is (6, 6), and halved it is the local (3, 3).
  child.SetPosition({4, 6});
  EXPECT_NEAR(child.position().x, 4, 1e-5);
  EXPECT_NEAR(child.position().y, 6, 1e-5);
  const Vec2 local = parent.InverseTransformPoint({4, 6});
  EXPECT_NEAR(local.x, child.localPosition().x, 1e-5);

  child.SetRotation(-30);
  EXPECT_NEAR(child.rotation(), 330, 1e-4) << "rotations read back as 0..360";
  // -30 in the world under a parent at 90 is -120 locally, which reads back as 240.
  EXPECT_NEAR(child.localRotation(), 240, 1e-4);
  EXPECT_FLOAT_EQ(child.lossyScale().x, 2);
}

TEST(ObjectTree, ReparentingKeepsTheWorldPoseAndMovesOwnership) {
  World world;
  GameObject& a = world.CreateObject("a");
  a.SetLocalPosition({5, 5});
  a.SetLocalRotation(45);
  GameObject& b = world.CreateObject("b");
  b.SetLocalPosition({1, 2});
  b.SetParent(a);
  // b leaves the root list when a takes it over, so a is the one root left.
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(b.parent(), &a);
  // The world pose stays although a sits at (5, 5) turned by 45 degrees, so b's local values have
  // to be recomputed on the way in.
  EXPECT_NEAR(b.position().x, 1, 1e-5);
  EXPECT_NEAR(b.position().y, 2, 1e-5);
  EXPECT_NEAR(b.rotation(), 0, 1e-4);
}

TEST(ObjectTree, FindsByNameAndPathAndComponentsIncludingInactive) {
  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& home = world.CreateObject("Home", &canvas);
  GameObject& button = world.CreateObject("Play Button", &home);
  button.AddComponent<core_test::Counter>();
  home.SetActive(false);

  // A world path starts with the name of a root, while an object's path starts below that object.
  EXPECT_EQ(world.Find("Canvas/Home/Play Button"), &button);
  EXPECT_EQ(canvas.Find("Home/Play Button"), &button);
  EXPECT_EQ(canvas.Find("."), &canvas);
  EXPECT_EQ(world.Find("Canvas/Nowhere"), nullptr);
  EXPECT_EQ(button.PathFrom(&canvas), "Home/Play Button");

  // Home is inactive, so the search passes over the Counter beneath it unless the argument asks
  // for inactive objects too.
  EXPECT_EQ(canvas.GetComponentInChildren<core_test::Counter>(), nullptr);
  EXPECT_NE(canvas.GetComponentInChildren<core_test::Counter>(true), nullptr);
  EXPECT_EQ(world.FindComponents<core_test::Counter>(true).size(), 1u);
  EXPECT_FALSE(button.activeInHierarchy());
  EXPECT_TRUE(button.activeSelf());
}

TEST(Layers, TheEngineNamesItsOwnTwoAndAGameFileNamesTheRest) {
  engine::Layers::Load(engine::Json::parse(R"({"layers": {"Front": 8, "Back": 9}})"),
                       "layers.json");
  EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(engine::Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::Layers::NameToLayer("Front"), 8);
  EXPECT_EQ(engine::Layers::LayerToName(9), "Back");

  struct Case {
    const char* data;
    const char* error;
  };
  for (const Case c : {
           // The blank between the two colons is the JSON path of the document root, which is
           // where the wrong type sits.
           Case{R"([8])", "layers.json: : expected {\"layers\""},
           {R"({"layers": {"Top": 32}})", "layers.json: /layers/Top: expected a layer number"},
           {R"({"layers": {"Top": "8"}})", "layers.json: /layers/Top: expected a layer number"},
           {R"({"layers": {"Top": 5}})", "/layers/Top: layer 5 is the engine's own \"UI\""},
           {R"({"layers": {"Top": 7, "Under": 7}})", "/layers/Under: layer 7 is already \"Top\""},
           {R"({"layers": {"Default": 7}})", "/layers/Default: the engine's own layer"},
       }) {
    try {
      engine::Layers::Load(engine::Json::parse(c.data), "layers.json");
      ADD_FAILURE() << c.data << " loaded";
    } catch (const engine::LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
    EXPECT_EQ(engine::Layers::NameToLayer("Front"), 8) << "a refused file changes nothing";
  }
  engine::Layers::Load(engine::Json::parse(R"({"layers": {}})"), "layers.json");
  EXPECT_EQ(engine::Layers::NameToLayer("Front"), -1) << "the file names every game layer";
}

TEST(ObjectTree, LayersByNameAndReferencesThatClearOnDestroy) {
  World world;
  GameObject& stroke = world.CreateObject("stroke");
  // Defined here so that the test does not depend on what an earlier load left in the static
  // table.
  engine::Layers::Define(9, "Front");
  EXPECT_TRUE(stroke.SetLayer(std::string_view("Front")));
  EXPECT_EQ(engine::Layers::LayerToName(stroke.layer()), "Front");
  EXPECT_FALSE(stroke.SetLayer(std::string_view("NoSuchLayer")));

  engine::Ref<GameObject> ref(&stroke);
  world.Destroy(stroke);
  EXPECT_TRUE(ref) << "a deferred destroy waits for the end of the frame";
  world.RunFrame(1 / 60.);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(world.roots().empty());
}

}  // namespace
