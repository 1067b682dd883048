// The client on the real device facilities, under a virtual X server and a private session bus
// (with_display_and_bus.sh): the emulator's page in the real WebKitGTK view, whose script signs
// in through the bridge, and device notifications through libnotify to the tests' own
// notification server.

#include <cstdlib>

#include "engine/device/desktop_devices.h"
#include "tests/engine/device/notification_server.h"
#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

using engine::device::DeviceBackend;

class RealDevicesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const char* display = std::getenv("DISPLAY");
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!display || !*display || !bus || !*bus) {
      GTEST_SKIP() << "needs a display and a session bus: ctest runs this under "
                      "tests/engine/device/with_display_and_bus.sh";
    }
    server = std::make_unique<engine::device::testing::NotificationServer>(
        std::vector<std::string>{"body"});
    std::string why;
    ASSERT_TRUE(server->ready(&why)) << why;
    auto webViews = engine::device::CreateWebViewBackend(DeviceBackend::Real);
    ASSERT_TRUE(webViews->real()) << "a display is set but WebKitGTK did not start";
    auto notes = engine::device::CreateNotifications("Inkfall", DeviceBackend::Real);
    ASSERT_TRUE(notes->real()) << "a session bus is set but libnotify did not start";
    game::SetPlatformDevices(std::move(webViews), std::move(notes));
  }
  void TearDown() override {
    PlatformTest::TearDown();
    server.reset();
  }

  // Loads `url` in a fresh real view and runs frames until `done` or the wall-clock limit.
  bool LoadAndRunUntil(const std::string& url, const std::function<bool()>& done) {
    bool loaded = false;
    manager().webView->PreloadLoginPage(url, [&](bool ok) { loaded = ok; });
    if (!RunUntil([&] { return loaded; }, 30)) return false;
    return RunUntil(done, 10);
  }

  std::unique_ptr<engine::device::testing::NotificationServer> server;
};

TEST_F(RealDevicesTest, ThePlatformsPageSignsInThroughTheBridgeAndAForeignPageIsRefused) {
  platform_emulator::Emulator foreign(TestEmulatorOptions());
  ASSERT_TRUE(foreign.Start());
  StartIdentified();
  // Another loopback port is another origin: its page posts the same sign-in, refused.
  EXPECT_FALSE(LoadAndRunUntil(foreign.baseUrl() + "/webview?auto=signin&user=Dan",
                               [&] { return manager().IsSignedIn(); }));
  EXPECT_EQ(foreign.CountRequests("/webview/signin"), 1) << "its script did run and post";
  // The platform's own page: the page script's sign-in reaches the client.
  ASSERT_TRUE(LoadAndRunUntil(emulator->baseUrl() + "/webview?auto=signin&user=Cleo",
                              [&] { return manager().IsSignedIn(); }));
  EXPECT_EQ(manager().GetLoginData()->userName, "Cleo");
  EXPECT_EQ(Message(), "Welcome!\nCleo");
}

TEST_F(RealDevicesTest, APolledNotificationReachesTheDesktopsNotificationServer) {
  StartIdentified();
  emulator->QueueNotification(manager().distinctId, "Bonus round", "Win a level for a gift");
  driver->RunSeconds(31);
  manager().CheckNewNoti();
  Settle();
  ASSERT_TRUE(server->WaitForNotifies(1));
  const auto notify = server->notifies()[0];
  EXPECT_EQ(notify.appName, "Inkfall");
  EXPECT_EQ(notify.summary, "Bonus round");
  EXPECT_EQ(notify.body, "Win a level for a gift");
  EXPECT_NE(notify.appIcon.find("vexoicon.svg"), std::string::npos);
}

}  // namespace
}  // namespace game_test
