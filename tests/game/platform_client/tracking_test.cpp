// Play events and their pacing over headless time, notification polls and the reward popup or
// sign-in reminder after a win.

#include <nlohmann/json.hpp>

#include "game/platform_client/notification_popups.h"
#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

using platform_emulator::Fault;

std::vector<std::string> Actions(const platform_emulator::Emulator& emulator) {
  std::vector<std::string> actions;
  for (const auto& event : emulator.events()) {
    actions.push_back(event["action"].get<std::string>() + ":" +
                      std::to_string(event["vc"].get<int>()));
  }
  return actions;
}

TEST_F(PlatformTest, PlayEventsFollowTheSessionAndIdleEventsTheGameClock) {
  StartIdentified();
  manager().StartSession();
  manager().RegisterValidAction(game::ActionType::Play);
  manager().RegisterValidAction(game::ActionType::Play);
  Settle();
  EXPECT_EQ(Actions(*emulator), (std::vector<std::string>{"START:0"}));
  // The emulator's idle interval is 1 s of game time: three idle events in ~3.2 s.
  driver->RunSeconds(3.2);
  Settle();
  EXPECT_EQ(Actions(*emulator),
            (std::vector<std::string>{"START:0", "PLAYING:2", "PLAYING:2", "PLAYING:2"}));
  // Game time stands still at time scale 0, and so do idle events.
  auto hold = world->pauses().Push("test");
  driver->RunSeconds(3);
  Settle();
  EXPECT_EQ(emulator->events().size(), 4u);
  hold.Release();

  manager().SendTrackEvent(game::ActionType::End);
  manager().SendTrackEvent(game::ActionType::End);  // a second End sends nothing
  driver->RunSeconds(2);
  Settle();
  EXPECT_EQ(Actions(*emulator).back(), "END:3");
  EXPECT_EQ(emulator->events().size(), 5u) << "no idle events after the End";

  // Back from the background: "RETURNING" with the count unchanged; a later session says
  // "PLAYING" and End is sent again.
  world->NotifyApplicationResume();
  // Events that overlap may arrive in either order: each is let through before the next.
  Settle();
  manager().StartSession();
  manager().RegisterValidAction(game::ActionType::Play);
  Settle();
  manager().SendTrackEvent(game::ActionType::End);
  Settle();
  EXPECT_EQ(Actions(*emulator),
            (std::vector<std::string>{"START:0", "PLAYING:2", "PLAYING:2", "PLAYING:2", "END:3",
                                      "RETURNING:3", "PLAYING:3", "END:5"}));
  for (const auto& request : emulator->requests()) {
    if (request.path == "/v1/events") {
      EXPECT_EQ(request.headers.at("public_game_token_key"), kGameToken);
      EXPECT_EQ(nlohmann::json::parse(request.body)["distinctId"], manager().distinctId);
    }
  }
}

TEST_F(PlatformTest, MaintenanceDuringPlayStopsEventsUntilReady) {
  StartIdentified();
  manager().StartSession();
  Settle();
  emulator->SetServerStatus(2);
  driver->RunSeconds(1.1);  // one idle event, answered "maintenance"
  Settle();
  EXPECT_EQ(manager().gameStatus, game::GameStatus::Maintenance);
  EXPECT_EQ(Message(), "") << "events change the status silently";
  const std::size_t sent = emulator->CountRequests("/v1/events");
  driver->RunSeconds(3);
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/events"), sent);
}

TEST_F(PlatformTest, PollsPostANotificationWhenThereIsOneAndAreSpacedByLevelTime) {
  StartIdentified();
  // Nothing is due before the interval has passed since the (initial) last poll.
  manager().CheckNewNoti();
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/notifications/visitor/new"), 0);
  driver->RunSeconds(31);
  manager().CheckNewNoti();
  manager().CheckNewNoti();  // twice within the interval: one poll
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/notifications/visitor/new"), 1);
  EXPECT_TRUE(notifications->posts().empty()) << "an empty answer posts nothing";

  emulator->QueueNotification(manager().distinctId, "Bonus", "Play a level for a gift");
  driver->RunSeconds(31);
  manager().CheckNewNoti();
  Settle();
  ASSERT_EQ(notifications->posts().size(), 1u);
  const auto& posted = notifications->posts()[0];
  EXPECT_EQ(posted.title, "Bonus");
  EXPECT_EQ(posted.text, "Play a level for a gift");
  EXPECT_EQ(posted.channelId, "ZQKInkfall");
  EXPECT_EQ(posted.group, "Vexo");
  ASSERT_FALSE(notifications->channels().empty());
  EXPECT_EQ(notifications->channels()[0].name, "VexoNotificationService");
  const auto poll = emulator->requests().back();
  EXPECT_EQ(poll.headers.at("distinct_id"), manager().distinctId);
  EXPECT_EQ(poll.headers.at("public_game_token_key"), kGameToken);
}

TEST_F(PlatformTest, ASignedInPollWithAnExpiredTokenRefreshesAndPollsAgain) {
  StartIdentified();
  SignIn();
  emulator->QueueNotification("", "Hello Ann", "Welcome back");
  emulator->ExpireAccessTokens();
  driver->RunSeconds(31);
  manager().CheckNewNoti();
  ASSERT_TRUE(RunUntil([&] { return !notifications->posts().empty(); }));
  EXPECT_EQ(emulator->CountRequests("/v1/notifications/user/new"), 2);
  EXPECT_EQ(emulator->CountRequests("/v1/auth/refresh"), 1);

  // A refresh that fails ends the chain.
  emulator->ExpireAccessTokens();
  emulator->InjectFault({Fault::Kind::Status, "/v1/auth/refresh", 1, 400, 0});
  driver->RunSeconds(31);
  manager().CheckNewNoti();
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/notifications/user/new"), 3);
}

TEST_F(PlatformTest, AWinShowsTheRewardPopupWithItsAmountsOnceDue) {
  StartIdentified();
  SignIn();
  auto& popup = *game::NotificationPopup::Instance;
  emulator->GiveReward("Ann", 5, 0, 2);
  // The stored time of the last popup is a minute ago; the emulator's interval is a second.
  manager().SetLastCheckRewardNotiTime(std::chrono::system_clock::now() - std::chrono::minutes(1));
  manager().CheckAndShowPushNotification();
  ASSERT_TRUE(RunUntil([&] { return popup.gameObject().activeInHierarchy(); }));
  ASSERT_EQ(popup.rewardCards.size(), 3u);
  EXPECT_EQ(popup.rewardCards[0]->text->text, "+5");
  EXPECT_TRUE(popup.rewardCards[0]->gameObject().activeSelf());
  EXPECT_FALSE(popup.rewardCards[1]->gameObject().activeSelf()) << "a zero hides its card";
  EXPECT_EQ(popup.rewardCards[2]->text->text, "+2");
  const auto shownAt = manager().lastCheckRewardNotiTime();
  EXPECT_LT(std::chrono::system_clock::now() - shownAt, std::chrono::seconds(5));
  driver->RunSeconds(3.5);
  EXPECT_FALSE(popup.gameObject().activeInHierarchy()) << "it closes after three seconds";

  // All zeros: no popup, and the time is left for the next win to ask again.
  manager().SetLastCheckRewardNotiTime(std::chrono::system_clock::now() - std::chrono::minutes(1));
  const auto before = manager().lastCheckRewardNotiTime();
  manager().CheckAndShowPushNotification();
  Settle();
  EXPECT_FALSE(popup.gameObject().activeInHierarchy());
  EXPECT_EQ(emulator->CountRequests("/v1/user/reward"), 2);
  EXPECT_LT(std::chrono::abs(manager().lastCheckRewardNotiTime() - before),
            std::chrono::seconds(1));
}

TEST_F(PlatformTest, AVisitorGetsTheSignInReminderSpacedByItsInterval) {
  StartIdentified();
  auto& reminder = *game::NotificationLoginPopup::Instance;
  manager().SetLastCheckLoginTime(std::chrono::system_clock::now() - std::chrono::seconds(3));
  manager().CheckAndShowPushNotification();
  EXPECT_FALSE(reminder.gameObject().activeInHierarchy()) << "6 s have not passed";
  manager().SetLastCheckLoginTime(std::chrono::system_clock::now() - std::chrono::seconds(7));
  manager().CheckAndShowPushNotification();
  EXPECT_TRUE(reminder.gameObject().activeInHierarchy());
  // Offline, a minute is the interval, for signed-in players too.
  game::InternetHandler::SetAvailabilityForTests(false);
  SignIn();
  reminder.Deactive();
  manager().SetLastCheckLoginTime(std::chrono::system_clock::now() - std::chrono::seconds(30));
  manager().CheckAndShowPushNotification();
  EXPECT_FALSE(reminder.gameObject().activeInHierarchy());
  manager().SetLastCheckLoginTime(std::chrono::system_clock::now() - std::chrono::seconds(61));
  manager().CheckAndShowPushNotification();
  EXPECT_TRUE(reminder.gameObject().activeInHierarchy());
  EXPECT_EQ(emulator->CountRequests("/v1/user/reward"), 0) << "no reward check offline";
}

}  // namespace
}  // namespace game_test
