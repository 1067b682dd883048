/*
 * Checks the advertisement, analytics and vibration services inside a running game scene. A test
 * hands the service a scripted presenter, queues its answers, makes a request and then runs
 * frames, because the answer never arrives within the request itself. The skip test follows that
 * path through to the next level and the analytics file.
 */
#include "game/services/master_control.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/camera.h"
#include "tests/game/game_scene_fixture.h"

namespace {

using game::GameMode;
using game::MasterControl;
using game::ScriptedAdPresenter;
using game_test::GameScene;

class Services : public GameScene {
 protected:
  // The service takes ownership of the presenter, so the reference is taken before the move and is
  // good only while the service keeps it.
  ScriptedAdPresenter& Ads() {
    auto presenter = std::make_unique<ScriptedAdPresenter>();
    ScriptedAdPresenter& ads = *presenter;
    MasterControl::Instance->SetPresenter(std::move(presenter));
    return ads;
  }
};

TEST_F(Services, RewardedAdsAnswerInALaterFrameAndRewardOnlyWhenWatched) {
  std::vector<bool> answers;
  const auto ask = [&] {
    MasterControl::Instance->ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
  };
  ask();
  EXPECT_TRUE(answers.empty()) << "never inside the request";
  driver->RunFrames(1);
  // No presenter has been set by this test yet, and the request is still answered, with false.
  EXPECT_EQ(answers, std::vector<bool>{false}) << "no advertisement available";

  ScriptedAdPresenter& ads = Ads();
  ads.Script(true);
  ads.Script(false);
  ask();
  driver->RunFrames(1);
  ask();
  driver->RunFrames(1);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
}

TEST_F(Services, SkippingNeedsAWatchedAdAndIsRecordedInAnalytics) {
  ScriptedAdPresenter& ads = Ads();
  ads.Script(false);
  ads.Script(true);
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  hud().OnClickSkip();
  driver->RunFrames(2);
  EXPECT_EQ(run().currentLevel, 1) << "closed early: no skip";
  EXPECT_TRUE(run().isIngame);
  hud().OnClickSkip();
  EXPECT_TRUE(WaitForLevelStart());
  EXPECT_EQ(run().currentLevel, 2);

  EXPECT_EQ(game::AnalyticsService::path(), folder / "analytics.jsonl") << "beside the store";
  std::ifstream in(game::AnalyticsService::path());
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);) {
    events.push_back(nlohmann::json::parse(line)["event"].get<std::string>());
  }
  // Two advertisements were requested but only the watched one is recorded, ahead of the skip it
  // paid for.
  EXPECT_EQ(events, (std::vector<std::string>{"Level_RirevEz_001", "ADS_REWARDED_SKIPRirevEz",
                                              "Skip_Level_RirevEz_1", "Level_RirevEz_002"}));
}

TEST_F(Services, VibrationShakesTheMainCameraAndPutsItBack) {
  engine::GameObject& view = world->CreateObject("Camera");
  view.SetTag("MainCamera");
  view.AddComponent<engine::Camera>();
  view.SetLocalPosition({1, 2, -10});
  MasterControl::Instance->Vibrate();
  driver->RunFrames(2);
  EXPECT_NE(view.localPosition().x, 1.f);
  RunSeconds(0.5);
  // The comparison is exact, so the shake has to restore the saved position and not merely end
  // close to it.
  EXPECT_EQ(view.localPosition(), (engine::Vec3{1, 2, -10}));
}

}  // namespace
