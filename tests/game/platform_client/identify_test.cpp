// Start-up: identification against the emulator over loopback HTTP, the start-up event, the
// status header rules and each injected fault.

#include <nlohmann/json.hpp>

#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

using platform_emulator::Fault;

// Drives the manager's start-up from the identify request to its outcome: initialised, waiting on
// the connection panel, or offline with a message. Each test arranges the store, the network
// state, the emulator's behaviour and its event handlers first, because StartManager already runs
// a frame. RunUntil then steps frames until the outcome shows, and the test compares the manager,
// the store, the panels and the requests the emulator recorded. Events are static on the manager's
// class, so handlers can be added before a manager exists.
TEST_F(PlatformTest, IdentifyOfANewDeviceStoresItsIdsAndRaisesTheStartUpEventOnce) {
  int heard = 0;
  bool online = false;
  game::VexoManager::onInitialized.Add([&](bool result) {
    ++heard;
    online = result;
  });
  StartIdentified();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(online);
  EXPECT_EQ(manager().gameStatus, game::GameStatus::Ready);
  auto& store = game::GameStore();
  EXPECT_EQ(store.GetString(game::keys::kDid), manager().distinctId);
  EXPECT_EQ(store.GetInt(game::keys::kFirstInit), 1);
  EXPECT_EQ(store.GetString(game::keys::kUdid).size(), 32u);
  EXPECT_FALSE(connection().gameObject().activeInHierarchy()) << "the panel closes";
  EXPECT_EQ(game::VexoManager::onInitialized.size(), 0u) << "handlers are dropped once heard";

  const auto requests = emulator->requests();
  // Must stop the test on failure, since the lines below index the first request. It also shows
  // that start-up sent nothing besides identify.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/visitor/identify");
  EXPECT_EQ(requests[0].headers.at("public_game_token_key"), kGameToken);
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
  const auto body = nlohmann::json::parse(requests[0].body);
  // A new device has no id yet, and that is sent as JSON null, not as an empty string.
  EXPECT_TRUE(body["distinctId"].is_null());
  EXPECT_EQ(body["deviceId"], store.GetString(game::keys::kUdid));
  for (const char* key : {"deviceName", "os", "timeZone"}) {
    EXPECT_TRUE(body[key].is_string() && !body[key].get<std::string>().empty()) << key;
  }
}

TEST_F(PlatformTest, AKnownDeviceKeepsItsIdAndAnUnknownOneIsForgottenThenIdentifiedAnew) {
  StartIdentified();
  const std::string known = manager().distinctId;
  const std::string udid = game::GameStore().GetString(game::keys::kUdid);
  // Destroying the world acts as quitting the game: the manager goes, while the store and the
  // emulator's records stay. The old driver is not used again, as StartManager makes a new one
  // before running a frame.
  world.reset();

  StartIdentified();  // the same store: the known device
  EXPECT_EQ(manager().distinctId, known);
  EXPECT_EQ(game::GameStore().GetString(game::keys::kUdid), udid) << "UDID is kept";
  EXPECT_EQ(nlohmann::json::parse(emulator->requests().back().body)["distinctId"], known);
  world.reset();

  // Replaces the stored id with one the emulator never issued. The refusal has to clear both the
  // stored key and the manager's copy; otherwise Retry would send the same unknown id and be
  // refused again.
  game::GameStore().SetString(game::keys::kDid, "d-not-known-here");
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return connection().offersRetry(); })) << "4002 offers Retry";
  EXPECT_FALSE(game::GameStore().HasKey(game::keys::kDid));
  EXPECT_EQ(manager().distinctId, "");
  connection().Retry();
  ASSERT_TRUE(RunUntil([&] { return manager().isInit; }));
  EXPECT_TRUE(nlohmann::json::parse(emulator->requests().back().body)["distinctId"].is_null());
  EXPECT_NE(manager().distinctId, known);
}

// One row of the fault table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores. The fault's path is filled in by the test.
struct FaultCase {
  const char* name;
  Fault fault;
  // What the player is offered: Retry and Offline, or the maintenance text.
  bool offersRetry;
};

class IdentifyFaults : public PlatformTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(IdentifyFaults, GiveTheConnectionPanelOrTheMaintenanceTextAndNoFrameWaits) {
  Fault fault = GetParam().fault;
  // The parameter is const, so the path is set on a copy; it ties the fault to identify alone.
  fault.path = "/v1/visitor/identify";
  emulator->InjectFault(fault);
  // Starts as true so that the later check for false can only pass if the event was raised with
  // false.
  bool online = true;
  int heard = 0;
  game::VexoManager::onInitialized.Add([&](bool result) {
    online = result;
    ++heard;
  });
  // The limit is kept short so that the delayed answer overruns it and the test stays quick.
  StartManager(/*requestTimeLimit=*/0.5f);
  // The identify request waits a second of (headless) real time, then goes out.
  ASSERT_TRUE(RunUntil([&] { return manager().databaseController->http().inFlight() > 0; }));
  const std::uint64_t sent = world->time().frameCount;
  ASSERT_TRUE(RunUntil([&] { return manager().databaseController->http().inFlight() == 0; }));
  driver->RunFrames(2);
  if (fault.kind == Fault::Kind::Delay) {
    // If the request blocked its frame, the count would hardly move between sending and finishing.
    EXPECT_GT(world->time().frameCount - sent, 5u) << "frames ran on while the answer was late";
  }
  // With Retry on offer the event is held back until StartOfflineMode, which raises it before
  // returning, so no frame is run in between. Maintenance leaves no choice to make, so there the
  // event has already been raised with false.
  if (GetParam().offersRetry) {
    EXPECT_TRUE(connection().offersRetry());
    EXPECT_EQ(heard, 0) << "start-up waits for Retry or Offline";
    connection().StartOfflineMode();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(online);
    EXPECT_FALSE(connection().gameObject().activeInHierarchy());
  } else {
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(online);
    EXPECT_EQ(manager().gameStatus, game::GameStatus::Maintenance);
    EXPECT_NE(Message().find("Tandrel is under maintenance!"), std::string::npos);
  }
  // Holds on both branches: going offline ends start-up but does not count as initialised.
  EXPECT_FALSE(manager().isInit);
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, IdentifyFaults,
    ::testing::Values(FaultCase{"DelayPastTheLimit", {Fault::Kind::Delay, "", 1, 0, 1500}, true},
                      FaultCase{"Status500", {Fault::Kind::Status, "", 1, 500, 0}, true},
                      FaultCase{"Status503", {Fault::Kind::Status, "", 1, 503, 0}, true},
                      FaultCase{"Garbage", {Fault::Kind::Garbage, "", 1, 0, 0}, true},
                      FaultCase{"Truncated", {Fault::Kind::Truncated, "", 1, 0, 0}, true},
                      FaultCase{"ClosedMidAnswer", {Fault::Kind::Close, "", 1, 0, 0}, true},
                      // An answer without the platform's status header counts as maintenance.
                      FaultCase{
                          "NoStatusHeader", {Fault::Kind::NoStatusHeader, "", 1, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, ComingSoonAtIdentifyShowsItsTextAndStartsOffline) {
  emulator->SetServerStatus(0);
  bool online = true;
  game::VexoManager::onInitialized.Add([&](bool result) { online = result; });
  StartManager();
  // The event is checked with no further frame, so it must have been raised by the end of the
  // frame that set the status.
  ASSERT_TRUE(RunUntil([&] { return manager().gameStatus == game::GameStatus::ComingSoon; }));
  EXPECT_FALSE(online);
  EXPECT_NE(Message().find("COMING SOON"), std::string::npos);
}

TEST_F(PlatformTest, NoNetworkOffersRetryWithoutARequestAndRetrySucceedsOnceItIsBack) {
  game::InternetHandler::SetAvailabilityForTests(false);
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return connection().offersRetry(); }));
  EXPECT_EQ(connection().text->text, "Connect to the Internet to earn money with Tandrel");
  // The panel came up with nothing recorded by the emulator, so availability is checked before
  // sending.
  EXPECT_TRUE(emulator->requests().empty());
  game::InternetHandler::SetAvailabilityForTests(true);
  connection().Retry();
  // No frame has run since Retry, so the offer must be withdrawn within the call itself.
  EXPECT_FALSE(connection().offersRetry()) << "Retry shows the spinner";
  ASSERT_TRUE(RunUntil([&] { return manager().isInit; }));
}

TEST_F(PlatformTest, AnUnreachablePlatformOffersRetryAndOfflineStillRestoresTheSession) {
  // Unlike the test above, the network counts as available here and it is the connection to the
  // stopped emulator that fails.
  emulator->Stop();
  // The session is stored before the manager starts, as an earlier run would have left it.
  game::GameStore().SetSecret(game::keys::kAccessToken, "at-kept");
  game::GameStore().SetSecret(game::keys::kRefreshToken, "rt-kept");
  game::GameStore().SetString(game::keys::kNickName, "Ann");
  int signedIn = 0;
  game::VexoManager::onSignedIn.Add([&](const game::LoginData&) { ++signedIn; });
  StartManager();
  ASSERT_TRUE(RunUntil([&] { return connection().offersRetry(); }));
  connection().StartOfflineMode();
  EXPECT_TRUE(manager().IsSignedIn());
  EXPECT_EQ(manager().GetLoginData()->userName, "Ann");
  // Restoring a stored session raises the sign-in event just once, even though no request could
  // succeed.
  EXPECT_EQ(signedIn, 1);
  // Offline: no play session, no events.
  manager().StartSession();
  manager().RegisterValidAction(game::ActionType::Play);
  EXPECT_FALSE(manager().canTrack);
  EXPECT_EQ(manager().validActionCount, 0);
}

}  // namespace
}  // namespace game_test
