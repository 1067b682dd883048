// The platform's panels and the components designers place in the game's screens.

#include "engine/ui/rect_transform.h"
#include "game/platform_client/platform_widgets.h"
#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

// Checks the platform's screen components one at a time: the connection panel with its retry and
// spinner, the rectangle that makes room for a band at the top of the screen, and the icon that
// shows whether a player is signed in. The tests start the manager, set up the component and run a
// frame where it needs one, then read the result from the objects themselves.
TEST_F(PlatformTest, TheConnectionPanelsStatesAndButtons) {
  StartManager();
  auto& panel = connection();
  panel.Deactive();
  int retries = 0;
  // True adds 1 and false adds 100, so a total of 1 proves a single call with true.
  panel.SetNoConnection([&](bool again) { retries += again ? 1 : 100; });
  EXPECT_TRUE(panel.gameObject().activeSelf()) << "shown when it was hidden";
  EXPECT_TRUE(panel.offersRetry());
  EXPECT_FALSE(panel.loadingIcon->activeSelf());
  panel.Retry();
  EXPECT_EQ(retries, 1);
  EXPECT_TRUE(panel.loadingIcon->activeSelf());
  EXPECT_FALSE(panel.offersRetry());
  EXPECT_EQ(panel.text->text, "Connect to the Internet to earn money with Tandrel")
      << "the text stays until the callback changes it";
  panel.SetUp();  // no callback: Retry only switches to the spinner
  panel.Retry();
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(panel.text->text, "Checking for connection.");
  const float before = panel.loadingIcon->localRotation();
  driver->RunFrames(1);
  EXPECT_NEAR(panel.loadingIcon->localRotation(), before + 2, 1e-3) << "2 degrees a frame";
  game::StatusText::Log(0, "SENDING EVENT DATA");  // no status labels: nothing happens
}

TEST_F(PlatformTest, SafeAreaFittersMoveTheTopEdgeDownByHalfTheTopBand) {
  StartManager();
  world->screen().SetSize(1080, 1920);
  world->screen().safeArea = {0, 0, 1080, 1830};  // a 90-pixel band at the top
  auto& canvas = world->CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& box = world->CreateObject("Box", &canvas);
  auto& rect = box.AddComponent<engine::RectTransform>();
  // Anchored to opposite corners, the box stretches with the canvas and its offsets act as insets
  // from the edges.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.SetOffsetMin({12, 30});
  rect.SetOffsetMax({-12, 0});
  auto& handler = box.AddComponent<game::SafeAreaHandler>();
  driver->RunFrames(1);
  EXPECT_EQ(rect.offsetMin().x, 12);
  // The bottom offset of 30 is reset, while the side offsets of 12 and -12 are kept.
  EXPECT_EQ(rect.offsetMin().y, 0);
  EXPECT_EQ(rect.offsetMax().x, -12);
  // 1920 - 1830 leaves 90 pixels, and half of that is 45, negative because the top edge moves
  // down.
  EXPECT_EQ(rect.offsetMax().y, -45);
  EXPECT_EQ(handler.max.y, -45);
  EXPECT_EQ(handler.rect.height, 1830);
}

TEST_F(PlatformTest, TheStatusIconFollowsTheSession) {
  StartIdentified();
  SignIn();
  auto& object = world->CreateObject("Icon");
  auto& image = object.AddComponent<engine::Image>();
  auto& icon = object.AddComponent<game::VexoStatusIcon>();
  icon.loggedInSprite = "platform/signed_in";
  icon.notLoggedInSprite = "platform/signed_out";
  driver->RunFrames(1);
  EXPECT_EQ(image.sprite, "platform/signed_in") << "signed in when it starts";
  manager().OnSignOut();
  // No frame runs in between, so the sprite has to change within the sign-out itself.
  EXPECT_EQ(image.sprite, "platform/signed_out");
  world->DestroyImmediate(object);
  SignIn();  // its handlers are gone with it
}

}  // namespace
}  // namespace game_test
