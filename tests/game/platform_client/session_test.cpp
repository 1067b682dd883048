// The session and the token rules: verify and refresh answers, the sign-in routine, sign-out,
// and tokens that never reach the store file or the log in the clear.

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/device/web_origin.h"
#include "game/platform_client/token_store.h"
#include "tests/game/platform_client/platform_fixture.h"
#include "tests/support/log_capture.h"

namespace game_test {
namespace {

using platform_emulator::Fault;

// Checks the client's session against an emulated platform: a parameterised suite covers the
// answers to a token verify, and single tests cover refresh, a rejected stored token, sign-out,
// clear tokens from an older store and a search for leaked tokens. A test starts the manager
// through the fixture, arranges the emulator or the saved session, then acts; for asynchronous
// calls it runs frames until the callback has filled an optional. The results are compared across
// the login data in memory, the secrets in the game store and the requests the emulator recorded,
// which have to agree.
struct VerifyCase {
  const char* name;
  // Prepares the emulator (and the session) before the verify.
  std::function<void(platform_emulator::Emulator&, game::LoginData&)> prepare;
  // What the callback must report; a token that had to be renewed by a refresh still counts as
  // valid.
  bool valid;
  // True expects exactly one refresh request, false expects none at all.
  bool refreshed;
};

class Verify : public PlatformTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(Verify, AnswersAsThePlatformSays) {
  StartIdentified();
  game::LoginData login = SignIn();
  GetParam().prepare(*emulator, login);
  // Read after the preparation, because a case may swap the token in the session. The header check
  // at the end needs the token that was really sent, not the one from the sign-in.
  const std::string sentToken = manager().GetLoginData()->accessToken;
  std::optional<bool> valid;
  manager().databaseController->VerifyAccessToken([&](bool result) { valid = result; });
  ASSERT_TRUE(RunUntil([&] { return valid.has_value(); }));
  EXPECT_EQ(*valid, GetParam().valid);
  EXPECT_EQ(emulator->CountRequests("/v1/auth/refresh"), GetParam().refreshed ? 1 : 0);
  if (GetParam().refreshed) {
    EXPECT_NE(manager().GetLoginData()->accessToken, login.accessToken) << "new pair in use";
    EXPECT_EQ(game::GameStore().GetSecret(game::keys::kAccessToken),
              manager().GetLoginData()->accessToken);
  }
  // Kept in a local so that both iterators of the search belong to one container. The search stops
  // at the first verify, the one sent before a refresh could change the token.
  const auto verify = emulator->requests();
  const auto sent = std::find_if(verify.begin(), verify.end(),
                                 [](const auto& r) { return r.path == "/v1/auth/verify"; });
  ASSERT_NE(sent, verify.end());
  EXPECT_EQ(sent->headers.at("authorization"), "Bearer " + sentToken);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Verify,
    ::testing::Values(
        VerifyCase{"Valid", [](auto&, auto&) {}, true, false},
        VerifyCase{"ExpiredThenRefreshed", [](auto& e, auto&) { e.ExpireAccessTokens(); }, true,
                   true},
        // Any refusal but the refresh code means the token is not valid.
        VerifyCase{"RefusedWithAnotherCode",
                   [](auto&, auto&) {
                     // The second argument is the test's own copy of the login data, so the token
                     // has to be replaced in the manager itself for the verify to send it.
                     game::VexoManager::Instance->loginData->accessToken = "at-unknown";
                   },
                   false, false},
        VerifyCase{"GarbageRefusal",
                   [](auto& e, auto&) {
                     e.InjectFault({Fault::Kind::Status, "/v1/auth/verify", 1, 400, 0});
                     e.InjectFault({Fault::Kind::Garbage, "/v1/auth/verify", 1, 0, 0});
                   },
                   false, false},
        VerifyCase{"ServerError",
                   [](auto& e, auto&) {
                     e.InjectFault({Fault::Kind::Status, "/v1/auth/verify", 1, 500, 0});
                   },
                   false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases share one session and run in order, with the good one last: a renewal replaces the
// tokens, while the header check in each pass expects the refresh token from the sign-in. Three
// failures in a row must therefore leave that token in use.
TEST_F(PlatformTest, RefreshAnswersReplaceTheTokensOnlyWhenGood) {
  StartIdentified();
  const game::LoginData login = SignIn();
  struct Case {
    const char* name;
    std::optional<Fault> fault;
    bool renewed;
  };
  for (const Case& c :
       {Case{"refused", Fault{Fault::Kind::Status, "/v1/auth/refresh", 1, 400, 0}, false},
        Case{"garbage", Fault{Fault::Kind::Garbage, "/v1/auth/refresh", 1, 0, 0}, false},
        Case{"truncated", Fault{Fault::Kind::Truncated, "/v1/auth/refresh", 1, 0, 0}, false},
        Case{"good", std::nullopt, true}}) {
    if (c.fault) emulator->InjectFault(*c.fault);
    const std::string before = manager().GetLoginData()->accessToken;
    std::optional<bool> renewed;
    manager().databaseController->RefreshToken([&](bool result) { renewed = result; });
    // The callback has to come for a failed refresh too. The optional tells an answer of false
    // from no answer yet.
    ASSERT_TRUE(RunUntil([&] { return renewed.has_value(); })) << c.name;
    EXPECT_EQ(*renewed, c.renewed) << c.name;
    EXPECT_EQ(manager().GetLoginData()->accessToken != before, c.renewed) << c.name;
    EXPECT_EQ(emulator->requests().back().headers.at("refresh_token"), login.refreshToken)
        << c.name;
  }
}

TEST_F(PlatformTest, SignInRoutineWithARejectedStoredTokenDropsItAndOffersThePage) {
  StartIdentified();
  game::WriteToken(game::keys::kAccessToken, "at-stale");
  manager().loginData = game::LoginData{"Ann", "at-stale", "rt-stale"};
  int signedOut = 0;
  game::VexoManager::onSignedOut.Add([&] { ++signedOut; });
  manager().SignIn();
  // A view appearing is the sign that the routine is done with the stored token and has moved on
  // to the page.
  ASSERT_TRUE(RunUntil([&] { return views->latest() != nullptr; }));
  EXPECT_EQ(signedOut, 1);
  EXPECT_FALSE(manager().IsSignedIn());
  EXPECT_EQ(game::GameStore().GetSecret(game::keys::kAccessToken), "");
  // The page loads (the stand-in fetches it from the emulator) and is shown.
  ASSERT_TRUE(RunUntil([&] { return manager().webView->shown(); }));
  EXPECT_EQ(world->time().timeScale, 0) << "the game stands still under the page";
  EXPECT_EQ(views->latest()->address(), emulator->baseUrl() + "/webview");
}

TEST_F(PlatformTest, SignOutDeletesTheSessionAndSaysSo) {
  StartIdentified();
  SignIn();
  EXPECT_EQ(Message(), "Welcome!\nAnn");
  manager().OnSignOut();
  EXPECT_FALSE(manager().IsSignedIn());
  auto& store = game::GameStore();
  for (const std::string_view token : {game::keys::kAccessToken, game::keys::kRefreshToken}) {
    // An empty optional means that the entry itself is gone.
    EXPECT_FALSE(store.GetSecret(token).has_value()) << token;
  }
  EXPECT_FALSE(store.HasKey(game::keys::kNickName));
  EXPECT_EQ(Message(),
            "You have been logged out!\nPlease login to continue earning money with Tandrel.");
  manager().SetAccessToken("at-x", "rt-x");
  EXPECT_FALSE(store.GetSecret(game::keys::kAccessToken).has_value()) << "visitor: nothing stored";
}

TEST_F(PlatformTest, AClearTokenOfAnOlderStoreIsTakenOverSealed) {
  // Plain entries have to be in place before the start, since that is when the manager reads them
  // and moves them over. Plain values and secrets are looked up apart, so the same key can be
  // missing for HasKey and present for GetSecret.
  game::GameStore().SetString(game::keys::kAccessToken, "at-from-an-old-store");
  game::GameStore().SetString(game::keys::kRefreshToken, "rt-from-an-old-store");
  StartIdentified();
  EXPECT_TRUE(manager().IsSignedIn());
  EXPECT_EQ(manager().GetLoginData()->accessToken, "at-from-an-old-store");
  EXPECT_FALSE(game::GameStore().HasKey(game::keys::kAccessToken)) << "the clear copy is gone";
  EXPECT_EQ(game::GameStore().GetSecret(game::keys::kAccessToken), "at-from-an-old-store");
}

TEST_F(PlatformTest, TokensReachNeitherTheStoreFileNorTheLogInTheClear) {
  test_support::LogCapture log;
  StartIdentified();
  manager().showTestLog = true;
  // Sign in through the page, then a refresh.
  const auto login = emulator->SignIn("Ann");
  // Handed straight to the handler with the emulator's origin, so it counts as coming from the
  // platform's page and no view has to load.
  manager().webView->OnReceiveMessage(
      {login.dump(), engine::device::WebOrigin(emulator->baseUrl())});
  // With the first token expired, the verify can succeed only through a refresh, which gives the
  // search below a second pair of tokens to look for.
  emulator->ExpireAccessTokens();
  std::optional<bool> valid;
  manager().databaseController->VerifyAccessToken([&](bool result) { valid = result; });
  ASSERT_TRUE(RunUntil([&] { return valid.has_value(); }));
  ASSERT_TRUE(*valid);
  const game::LoginData now = *manager().GetLoginData();
  ASSERT_NE(now.accessToken, login["accessToken"].get<std::string>());

  // Closing comes before reading, otherwise recent writes might not be on disk yet and the search
  // would miss them.
  game::SetGameStore(nullptr);  // flushed and closed
  std::string bytes;
  // Recent writes may sit in the write-ahead log beside the store. If that file does not exist,
  // the stream yields no bytes and nothing is appended.
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(storeFile.string() + suffix, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
  for (const std::string& token :
       {login["accessToken"].get<std::string>(), login["refreshToken"].get<std::string>(),
        now.accessToken, now.refreshToken}) {
    EXPECT_EQ(bytes.find(token), std::string::npos) << "a token in the store file";
    for (const auto& line : log.Lines()) {
      EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
  }
  // These two lines show that the search had something to look through; an empty log would pass it
  // too.
  EXPECT_TRUE(log.Contains("CallFromJS[")) << "the message was logged, masked";
  EXPECT_TRUE(log.Contains("REQUEST GET /v1/auth/refresh -> 200"));
}

}  // namespace
}  // namespace game_test
