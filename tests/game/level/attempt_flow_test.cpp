// The flow around one attempt, through the real hub, level run and level maps: one ending per
// attempt, who may stop time, when the pointer may draw, and what follows an ending.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "game/elements/contact_checks.h"
#include "game/level/level_maps.h"
#include "game/progress/game_store.h"
#include "game/services/master_control.h"
#include "game/shell/dialogs.h"
#include "tests/game/game_scene_fixture.h"

namespace {

using engine::Vec2;
using game::AttemptState;
using game::GameMode;
using game::LevelManager;
using game::PrefInfo;

struct FingerSource : engine::InputSource {
  Vec2 screen{500, 500};
  bool held = false;
  void Poll(std::uint64_t, engine::Input& input) override {
    input.SetPointer(screen);
    input.SetButtonHeld(held);
  }
};

// An advertisement that stays on screen until the test closes it.
struct HeldAd : game::AdPresenter {
  bool open = false;
  void ShowRewarded(std::function<void(bool)>) override { open = true; }
  void ShowInterstitial() override { open = true; }
  bool showing() const override { return open; }
};

class AttemptFlow : public game_test::GameScene {
 protected:
  void SetUp() override {
    engine::RegisterPhysicsComponents();
    GameScene::SetUp();
    world->AddSystem<engine::PhysicsWorld>(*world);
    world->AddSystem<engine::UiInput>(*world);
    // 100 pixels a world unit, the origin in the middle of the screen.
    world->screen().SetSize(1000, 1000);
    engine::GameObject& cam = world->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().orthographicSize = 5;
    auto source = std::make_unique<FingerSource>();
    finger = source.get();
    world->input().SetSource(std::move(source));
  }

  game::LevelMap& map() { return *LevelManager::Instance->selectedLevelMap; }
  int Strokes() {
    engine::GameObject* strokes = map().content ? map().content->Find("Dynamic/Strokes") : nullptr;
    return strokes ? static_cast<int>(strokes->childCount()) : -1;
  }
  // Presses at `from` and drags right one world unit a frame for `frames` frames, held.
  void Hold(Vec2 from, int frames) {
    finger->screen = from;
    finger->held = true;
    driver->RunFrames(1);
    for (int i = 0; i < frames; ++i) {
      finger->screen.x += 100;
      driver->RunFrames(1);
    }
  }
  void Release() {
    finger->held = false;
    driver->RunFrames(1);
  }
  void Draw() {
    Hold({200, 500}, 3);
    Release();
  }
  bool WinPanelShown() { return Find("Canvas/Win")->activeSelf(); }

  FingerSource* finger = nullptr;
};

// --- one ending per attempt

struct EndingCase {
  const char* name;
  // 'W': the map's win, 'P': a win with a place (the pot, the contact checks), 'L': a loss.
  std::string steps;
};

TEST_F(AttemptFlow, TheFirstEndingOfAnAttemptIsTheOnlyOneInEveryMapKind) {
  const std::vector<EndingCase> cases = {{"win then lose", "WL"},
                                         {"lose then win", "LW"},
                                         {"pot full then killing area", "PL"},
                                         {"lose then pot full", "LP"},
                                         {"double win", "WW"}};
  const struct {
    GameMode mode;
    int level;
  } maps[] = {{GameMode::HitBadMan, 1},
              {GameMode::CandyRush, 1},
              {GameMode::RirevEz, 1},
              {GameMode::HitTheStar, 1},
              {GameMode::OpenTheBox, 1}};
  for (const auto& kind : maps) {
    for (const EndingCase& c : cases) {
      SCOPED_TRACE(std::string(game::ModeName(kind.mode)) + ": " + c.name);
      GameScene::TearDown();
      SetUp();
      ASSERT_TRUE(Play(kind.level, kind.mode));
      run().CalculateInk(1);  // three stars: a win pays 30 coins
      for (const char step : c.steps) {
        if (step == 'L') map().Lose();
        if (step == 'W') map().Finish();
        if (step == 'P') map().Finish(Vec2{0, 0});
        RunSeconds(0.5);
      }
      RunSeconds(5);
      const bool won = c.steps.front() != 'L';
      EXPECT_EQ(WinPanelShown(), won);
      EXPECT_EQ(PrefInfo::GetCurrentLevel(kind.mode), won ? 1 : 0);
      EXPECT_EQ(PrefInfo::GetCoin(), won ? 30 : 0) << "paid once, or not at all";
      EXPECT_EQ(hub().currentLevel, won ? 1 : 0);
      if (won || kind.mode == GameMode::RirevEz) {
        EXPECT_EQ(run().lastResult, won ? game::LevelResult::Win : game::LevelResult::Lose);
      } else {
        EXPECT_EQ(map().content->name(), "map1") << "restarted once";
        EXPECT_EQ(run().attempt, AttemptState::Playing);
      }
    }
  }
}

TEST_F(AttemptFlow, ALossEndsTheAttemptAtOnceSoRetryAndPauseWaitForTheRestart) {
  ASSERT_TRUE(Play(1, GameMode::CandyRush));
  const int games = game::MasterControl::Instance->adsController.countGame;
  map().Lose();
  EXPECT_TRUE(run().isLevelDone) << "a candy level too";
  run().OnClickReplayBtn();
  run().OnClickPause();
  EXPECT_FALSE(Find("Canvas/Pause")->activeSelf());
  ASSERT_TRUE(driver->RunUntil([&] { return run().attempt == AttemptState::Playing; }, 200));
  EXPECT_EQ(map().content->name(), "map1") << "one restart";
  EXPECT_EQ(game::MasterControl::Instance->adsController.countGame, games + 1);
}

// --- one start at a time, and home during a start

TEST_F(AttemptFlow, ALaterLevelStartReplacesOneUnderWay) {
  const int games = game::MasterControl::Instance->adsController.countGame;
  hub().SetUpNew(1, GameMode::HitBadMan);
  driver->RunFrames(5);
  hub().SetUpNew(1, GameMode::CandyRush);
  ASSERT_TRUE(WaitForLevelStart());
  EXPECT_EQ(run().currentMode, GameMode::CandyRush);
  EXPECT_EQ(game::MasterControl::Instance->adsController.countGame, games + 1);
  EXPECT_EQ(map().content->name(), "map0");
}

TEST_F(AttemptFlow, HomeDuringTheRestartFadeStaysHome) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  map().Lose();
  RunSeconds(1.1);  // the lose wait is over: the restart fade runs
  ASSERT_TRUE(Find("Canvas/Loading")->activeSelf());
  hub().OnClickHomeBtn();
  RunSeconds(2);
  EXPECT_TRUE(Find("Canvas/Home")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Hud")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Loading")->activeSelf());
  EXPECT_FALSE(map().gameObject().activeSelf());
  EXPECT_EQ(run().attempt, AttemptState::None);
}

// --- the time scale

TEST_F(AttemptFlow, AFinishedStrokeLiftsOnlyADesignerFreeze) {
  struct Case {
    const char* name;
    GameMode mode;
    std::function<void()> stop;
    float scaleAfterRelease;
  };
  const Case cases[] = {
      {"paused", GameMode::OpenTheBox, [this] { run().OnClickPause(); }, 0},
      {"RirevEz win freeze", GameMode::RirevEz, [this] { run().FinishLevel(); }, 0},
      {"designer freeze", GameMode::OpenTheBox, [this] { map().SetActive(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene::TearDown();
    SetUp();
    ASSERT_TRUE(Play(c.mode == GameMode::RirevEz ? 3 : 2, c.mode));
    Hold({200, 500}, 2);
    c.stop();
    Release();
    EXPECT_EQ(world->time().timeScale, c.scaleAfterRelease);
  }
}

TEST_F(AttemptFlow, ALevelThatWaitsStandsStillUntilTheFirstStrokeOfEachAttemptIsDrawn) {
  ASSERT_TRUE(Play(2, GameMode::OpenTheBox));
  map().waitForFirstStroke = true;
  run().Retry();
  ASSERT_TRUE(WaitForLevelStart());
  const double gameTime = world->time().time;
  RunSeconds(2);
  EXPECT_EQ(world->time().timeScale, 0);
  EXPECT_EQ(world->time().time, gameTime) << "the level's time stands still";
  Hold({200, 500}, 3);
  EXPECT_EQ(world->time().timeScale, 0) << "still waiting while the stroke is drawn";
  Release();
  ASSERT_EQ(Strokes(), 1);
  const auto* line =
      map().content->Find("Dynamic/Strokes")->GetChild(0).GetComponent<engine::LineRenderer>();
  EXPECT_EQ(line->positionCount(), 4) << "the stroke grew while time stood still";
  EXPECT_EQ(world->time().timeScale, 1);
  Draw();
  EXPECT_EQ(world->time().timeScale, 1);

  // Every attempt waits again; an ending lets go of the wait.
  map().Lose();
  ASSERT_TRUE(driver->RunUntil([&] { return map().content->name() == "map2"; }, 300));
  ASSERT_TRUE(WaitForLevelStart());
  EXPECT_EQ(world->time().timeScale, 0);
  map().Lose();
  EXPECT_EQ(world->time().timeScale, 1);
}

TEST_F(AttemptFlow, AShortFreezeNeverUndoesAPauseBegunUnderIt) {
  ASSERT_TRUE(Play(2, GameMode::OpenTheBox));
  map().SetActive();
  run().OnClickPause();
  RunSeconds(1);
  EXPECT_EQ(world->time().timeScale, 0);
  game::PausePanel::Instance->OnClickResume();
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(run().isIngame);
}

TEST_F(AttemptFlow, AnAdvertisementPausesPlayUntilItCloses) {
  auto ad = std::make_unique<HeldAd>();
  HeldAd* shown = ad.get();
  game::MasterControl::Instance->SetPresenter(std::move(ad));
  ASSERT_TRUE(Play(2, GameMode::OpenTheBox));
  // Interstitials never come during play; a rewarded one (a skip, say) does.
  game::MasterControl::Instance->ShowRewardedAd([](bool) {});
  EXPECT_EQ(world->time().timeScale, 0);
  Draw();
  EXPECT_EQ(Strokes(), 0) << "nothing is drawn behind the advertisement";
  EXPECT_FALSE(run().isIngame);
  shown->open = false;
  driver->RunFrames(1);
  EXPECT_EQ(world->time().timeScale, 1);
  Draw();
  EXPECT_EQ(Strokes(), 1);
}

// --- the input gate

TEST_F(AttemptFlow, StrokesStartOnlyWhileTheAttemptIsPlayed) {
  struct Case {
    const char* name;
    GameMode mode;
    int level;
    // Brings the attempt to the moment under test (after the level start).
    std::function<void()> before;
  };
  const Case cases[] = {
      {"playing", GameMode::OpenTheBox, 2, [] {}},
      {"after a win", GameMode::OpenTheBox, 2, [this] { map().Finish(); }},
      {"during the lose wait", GameMode::OpenTheBox, 2, [this] { map().Lose(); }},
      {"after a game over", GameMode::RirevEz, 3,
       [this] {
         map().Lose();
         RunSeconds(1.2);
       }},
      {"under a dialog", GameMode::OpenTheBox, 2,
       [] { game::MessagePanel::Instance->SetUp("TITLE", "text"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene::TearDown();
    SetUp();
    ASSERT_TRUE(Play(c.level, c.mode));
    c.before();
    const int ink = run().currentInk;
    Draw();
    const bool playing = std::string(c.name) == "playing";
    EXPECT_EQ(Strokes(), playing ? 1 : 0);
    if (!playing) {
      EXPECT_EQ(run().currentInk, ink);
    }
    EXPECT_EQ(run().strokes, playing ? 1 : 0);
  }
}

TEST_F(AttemptFlow, NoStrokeDuringTheLevelStartFade) {
  hub().SetUpNew(2, GameMode::OpenTheBox);
  ASSERT_TRUE(driver->RunUntil([&] { return run().attempt == AttemptState::Starting; }, 60));
  Hold({200, 500}, 3);
  EXPECT_EQ(Strokes(), 0);
  ASSERT_TRUE(WaitForLevelStart());
  EXPECT_EQ(Strokes(), 0) << "a press held from the fade into play draws nothing";
  Release();
  Draw();
  EXPECT_EQ(Strokes(), 1);
}

TEST_F(AttemptFlow, APressOnAWidgetNeverBecomesAStroke) {
  ASSERT_TRUE(Play(2, GameMode::OpenTheBox));
  engine::GameObject& overlay = world->CreateObject("Overlay");
  overlay.AddComponent<engine::Canvas>();
  engine::GameObject& button = world->CreateObject("Button", &overlay);
  auto& rect = button.AddComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0, 0.5f};
  rect.pivot = {0, 0.5f};
  rect.sizeDelta = {300, 300};
  button.AddComponent<engine::Image>();
  Hold({100, 500}, 5);  // starts on the widget, then drags over the draw area
  Release();
  EXPECT_EQ(Strokes(), 0);
  EXPECT_EQ(run().strokes, 0);
}

TEST_F(AttemptFlow, AHeldStrokeEndsWhenTheLevelIsWonAndCostsNoMoreInk) {
  ASSERT_TRUE(Play(2, GameMode::OpenTheBox));
  Hold({100, 500}, 3);
  map().Finish();
  const int ink = run().currentInk;
  const int stars = run().gameStar;
  for (int i = 0; i < 30; ++i) {
    finger->screen.x += 10;
    driver->RunFrames(1);
  }
  EXPECT_EQ(run().currentInk, ink);
  EXPECT_EQ(run().strokes, 1) << "the held stroke ended with the win";
  RunSeconds(2);
  Release();
  EXPECT_EQ(Find("Canvas/Win")->GetComponent<game::WinGamePanel>()->star, stars);
}

// --- RirevEz endings

TEST_F(AttemptFlow, RirevEzGameOverSaysSoAndRetryRestarts) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  engine::GameObject* caption = Find("Canvas/Hud/ClockPanel/GameOver");
  map().Lose();
  RunSeconds(1.2);
  EXPECT_TRUE(run().isGameOver);
  EXPECT_TRUE(caption->activeSelf());
  run().OnClickPause();
  EXPECT_FALSE(Find("Canvas/Pause")->activeSelf()) << "pause stays refused";
  run().OnClickReplayBtn();
  ASSERT_TRUE(WaitForLevelStart());
  EXPECT_FALSE(caption->activeSelf());
  EXPECT_EQ(map().content->name(), "map1");
}

TEST_F(AttemptFlow, RirevEzClockOutOnlyCostsAStarAndTheWinCaptionGoesWithItsAttempt) {
  game::GameStore().SetInt(game::keys::kVibration, 0);
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  engine::GameObject* solved = Find("Canvas/Hud/ClockPanel/WinEffect");
  run().StartCountDown();
  RunSeconds(11);
  EXPECT_EQ(run().attempt, AttemptState::Playing) << "out of time is not a loss";
  map().Finish();
  EXPECT_TRUE(solved->activeSelf());
  RunSeconds(2.4);
  EXPECT_EQ(Find("Canvas/Win")->GetComponent<game::WinGamePanel>()->star, 2);
  EXPECT_FALSE(solved->activeSelf()) << "the caption does not follow into the next attempt";
}

TEST_F(AttemptFlow, VibrationFollowsTheSwitchOnEveryEnding) {
  struct Case {
    bool win;
    int on;
  };
  for (const Case c : {Case{false, 0}, {false, 1}, {true, 0}, {true, 1}}) {
    SCOPED_TRACE(testing::Message() << (c.win ? "win, switch " : "loss, switch ") << c.on);
    GameScene::TearDown();
    SetUp();
    game::GameStore().SetInt(game::keys::kVibration, c.on);
    engine::GameObject* camera = world->Find("Main Camera");
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    if (c.win) {
      map().Finish();
    } else {
      map().Lose();
    }
    bool shook = false;
    for (int i = 0; i < 90; ++i) {
      driver->RunFrames(1);
      shook = shook || camera->localPosition().x != 0;
    }
    EXPECT_EQ(shook, c.on == 1);
  }
}

TEST_F(AttemptFlow, EveryShippedLevelLosesABodyThatLeavesTheScreen) {
  world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets");
  // The game's own view: 540 x 960 with half a height of 9.6 world units.
  world->screen().SetSize(540, 960);
  world->Find("Main Camera")->GetComponent<engine::Camera>()->orthographicSize = 9.6f;
  int checked = 0;
  for (const GameMode mode : {GameMode::HitBadMan, GameMode::CandyRush, GameMode::RirevEz,
                              GameMode::HitTheStar, GameMode::OpenTheBox}) {
    for (int level = 1; LevelManager::Instance->CanLoad(level, mode, nullptr); ++level) {
      SCOPED_TRACE(std::string(game::ModeName(mode)) + " " + std::to_string(level));
      ASSERT_TRUE(Play(level, mode));
      std::vector<engine::GameObject*> watched;
      for (auto* check : map().content->GetComponentsInChildren<game::CheckLoseM2>()) {
        watched.push_back(&check->gameObject());
      }
      if (watched.empty()) continue;  // lost by other means (the pot's countdown)
      // Past the right edge of the view, where the screen frame waits.
      watched.front()->SetPosition({7, 0, 0});
      RunSeconds(0.2);
      EXPECT_EQ(run().attempt, AttemptState::Lost);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// --- skip

TEST_F(AttemptFlow, SkipGoesWhereTheWinPanelsNextGoes) {
  struct Case {
    const char* name;
    int levelsInMode;
    int levelsOpen;
    bool startsNext, blockOffer, comingSoon;
  };
  constexpr GameMode kMode = GameMode::RirevEz;
  for (const Case c : {Case{"an open next level", 3, 12, true, false, false},
                       Case{"the mode's last level", 1, 12, false, false, true},
                       Case{"the last open level", 3, 1, false, true, false}}) {
    SCOPED_TRACE(c.name);
    GameScene::TearDown();
    SetUp();
    LevelManager::Instance->maxLevels[static_cast<int>(kMode)] = c.levelsInMode;
    game::GameStore().SetInt(game::keys::TotalLevelUnlock(kMode), c.levelsOpen);
    ASSERT_TRUE(Play(1, kMode));
    run().OnSkipLevel();
    RunSeconds(1);
    EXPECT_EQ(PrefInfo::GetCurrentLevel(kMode), 1);
    EXPECT_EQ(Find("Canvas/MaxLevel")->activeSelf(), c.blockOffer);
    EXPECT_EQ(Find("Canvas/ComingSoon")->activeSelf(), c.comingSoon);
    if (c.startsNext) {
      EXPECT_EQ(run().currentLevel, 2);
    } else {
      EXPECT_TRUE(Find("Canvas/Mode")->activeSelf()) << "the offers open over the mode screen";
      EXPECT_EQ(run().attempt, AttemptState::None);
    }
  }
}

}  // namespace
