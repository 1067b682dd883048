// Notifications through libnotify to a real session bus (ctest runs this executable under
// dbus-run-session), where the tests' own notification server records every call.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/device/desktop_devices.h"
#include "tests/engine/device/notification_server.h"
#include "tests/support/log_capture.h"

namespace {

using engine::device::DeviceBackend;
using engine::device::DeviceNotification;
using engine::device::NotificationChannel;
using engine::device::NotificationImportance;
using engine::device::Notifications;
using engine::device::testing::NotificationServer;

// The id is shared by Reward() and the hint checks below, so an accepted post and the value
// expected at the server come from one channel. High importance is the input to the urgency check,
// which expects the byte 0x01.
const NotificationChannel kChannel{"ZQKInkfall",
                                   "VexoNotificationService",
                                   "Vexo Notification Service",
                                   NotificationImportance::High,
                                   /*bypassDoNotDisturb=*/false,
                                   true,
                                   false,
                                   true,
                                   true};

DeviceNotification Reward(const std::string& text) {
  return {kChannel.id, "Daily reward", text, "vexoicon", "/art/vexoiconlarge.svg",
          true,        "Vexo",         true};
}

class LibnotifyTest : public ::testing::Test {
 protected:
  // Order matters here: the constructor returns once the server's setup is over and ready()
  // confirms it owns the bus name, and only then is the client created. The channel is registered
  // last, because a post to an unregistered channel is refused.
  void Start(std::vector<std::string> capabilities) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
      GTEST_SKIP() << "no session bus: ctest runs this under dbus-run-session (package dbus)";
    }
    server_ = std::make_unique<NotificationServer>(std::move(capabilities));
    std::string error;
    ASSERT_TRUE(server_->ready(&error)) << error;
    notifications_ = engine::device::CreateNotifications("Inkfall", DeviceBackend::Real);
    ASSERT_TRUE(notifications_->real());
    ASSERT_TRUE(notifications_->RegisterChannel(kChannel));
  }
  // The client goes before the server, so posts still in its queue find someone to answer them.
  void TearDown() override {
    notifications_.reset();  // delivers what is queued, then stops its thread
    server_.reset();
  }

  std::unique_ptr<NotificationServer> server_;
  std::unique_ptr<Notifications> notifications_;
};

TEST_F(LibnotifyTest, PostsReachTheDesktopServerWithTheirProperties) {
  Start({"body", "actions"});
  ASSERT_TRUE(notifications_->Post(Reward("You earned 5 gems")));
  // Post() returns before the call has arrived, so the wait has to come before notifies()[0];
  // without it the list could still be empty.
  ASSERT_TRUE(server_->WaitForNotifies(1));
  const NotificationServer::Notify call = server_->notifies()[0];
  EXPECT_EQ(call.appName, "Inkfall");
  EXPECT_EQ(call.summary, "Daily reward");
  EXPECT_EQ(call.body, "You earned 5 gems");
  EXPECT_EQ(call.appIcon, "vexoicon");
  EXPECT_EQ(call.replacesId, 0u) << "each post is a new notification";
  EXPECT_EQ(call.expireTimeout, -1) << "the server's own display time";
  // Hints are compared as printed GVariant text, which is why strings keep their single quotes, a
  // boolean reads true and a byte reads 0x01.
  EXPECT_EQ(call.hints.at("image-path"), "'/art/vexoiconlarge.svg'");
  EXPECT_EQ(call.hints.at("x-inkfall-channel"), "'ZQKInkfall'");
  EXPECT_EQ(call.hints.at("x-inkfall-group"), "'Vexo'");
  EXPECT_EQ(call.hints.at("x-inkfall-group-summary"), "true");
  EXPECT_EQ(call.hints.at("urgency"), "0x01") << "high importance shows as normal urgency";
}

TEST_F(LibnotifyTest, ABodyIsEscapedForServersThatReadMarkup) {
  Start({"body", "body-markup"});
  ASSERT_TRUE(notifications_->Post(Reward("Win 5 <b>gems</b> & more")));
  ASSERT_TRUE(server_->WaitForNotifies(1));
  // Each special character becomes an entity because the server announced body-markup: "<b>"
  // arrives as "&lt;b&gt;" and "&" as "&amp;", so the player reads the text as it was written.
  EXPECT_EQ(server_->notifies()[0].body, "Win 5 &lt;b&gt;gems&lt;/b&gt; &amp; more");
}

TEST_F(LibnotifyTest, PostingNeverWaitsForTheServer) {
  Start({"body"});
  server_->Hold();
  // The server answers nothing while held: a post that waited for it would never return.
  ASSERT_TRUE(notifications_->Post(Reward("first")));
  ASSERT_TRUE(notifications_->Post(Reward("second")));
  // A held call is recorded before its reply is withheld, so one Notify can be awaited now. The
  // second is awaited only after Release(), as it may not be sent until the first is answered.
  ASSERT_TRUE(server_->WaitForNotifies(1)) << "the first post is in flight meanwhile";
  server_->Release();
  ASSERT_TRUE(server_->WaitForNotifies(2));
  EXPECT_EQ(server_->notifies()[1].body, "second");
}

TEST_F(LibnotifyTest, RefusedPostsSendNothingAndCancelAllWithdrawsWhatWasShown) {
  Start({"body"});
  DeviceNotification unknown = Reward("lost");
  // Only the channel id differs from a good post, so the refusal can come from nothing else.
  unknown.channelId = "other";
  EXPECT_FALSE(notifications_->Post(unknown));
  ASSERT_TRUE(notifications_->Post(Reward("one")));
  ASSERT_TRUE(notifications_->Post(Reward("two")));
  notifications_->CancelAll();
  ASSERT_TRUE(server_->WaitForCloses(2));
  const auto notifies = server_->notifies();
  ASSERT_EQ(notifies.size(), 2u) << "the refused post reached the server";
  // A fresh server numbers its notifications from 1, so the two posts get ids 1 and 2 and must be
  // closed in that order.
  EXPECT_EQ(server_->closed(), (std::vector<std::uint32_t>{notifies[0].id, notifies[1].id}));
}

TEST_F(LibnotifyTest, WithNoServerOnTheBusThePostIsLoggedAndTheGameGoesOn) {
  Start({"body"});
  // The client was set up while the server was there; destroying the server now gives up the bus
  // name, so the delivery fails and not the setup.
  server_.reset();
  test_support::LogCapture log;
  // True means the post was accepted for delivery, not that it was shown; the failure surfaces
  // later, in the log.
  EXPECT_TRUE(notifications_->Post(Reward("nobody listens")));
  notifications_.reset();  // finishes the failed delivery without hanging
  EXPECT_TRUE(log.Contains("[warning] notification not shown: ")) << "the failed delivery";
}

}  // namespace
