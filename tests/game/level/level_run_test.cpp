/*
 * Plays small test levels through the whole game scene and checks what an attempt does from start
 * to end: ink, strokes, clock and targets, then the win, loss, pause or skip. Most tests start a
 * level with Play, report events to the run or to the selected map, let time pass, and read the
 * HUD, the panels and the stored progress. Endings unfold over about 2.4 seconds, so checks on
 * panels and rewards must wait for them. The last tests cover broken level files, stored choices
 * outside the catalogue and progress read back from disk.
 */
#include "engine/render/particle_system.h"
#include "game/elements/contact_checks.h"
#include "game/level/level_manager.h"
#include "game/level/level_maps.h"
#include "game/presentation/effect_manager.h"
#include "tests/game/game_scene_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using game::GameController;
using game::GameMode;
using game::PrefInfo;
using game_test::GameScene;

TEST(LevelRunRules, InkAndRirevEzStarsAndLevelNumbers) {
  struct InkCase {
    int used;
    int stars;
  };
  // Stars depend on the share of ink left. 30 used leaves 0.70 and still earns three, 31 leaves
  // 0.69 and earns two, and 66 leaves 0.34 and earns one. Using more than the stock gives a
  // negative share and still one star.
  for (const InkCase c : {InkCase{0, 3}, {30, 3}, {31, 2}, {65, 2}, {66, 1}, {100, 1}, {130, 1}}) {
    EXPECT_EQ(GameController::StarsForInk((100 - c.used) / 100.f), c.stars) << c.used;
  }
  // The arguments are the time left, the shapes drawn and the shapes allowed. One star is certain,
  // one more comes for time left and one for keeping within the shapes: 4 of 3 with 2.5 s left
  // gives two.
  EXPECT_EQ(GameController::StarsForRirevEz(2.5f, 3, 3), 3);
  EXPECT_EQ(GameController::StarsForRirevEz(2.5f, 4, 3), 2);
  EXPECT_EQ(GameController::StarsForRirevEz(0, 3, 3), 2);
  EXPECT_EQ(GameController::StarsForRirevEz(0, 4, 3), 1);
  EXPECT_EQ(GameController::ToFormThree(5), "005");
  EXPECT_EQ(GameController::ToFormThree(57), "057");
  EXPECT_EQ(GameController::ToFormThree(100), "100");
}

class LevelRun : public GameScene {};

// Charges add up. After 31 units, 69 are left, and the next 80 would bring the total to 111, so
// the percentage and the bar must stop at zero.
TEST_F(LevelRun, InkIsChargedPerUnitAndTheHudFollows) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  EXPECT_EQ(run().numberOfInk, 100);
  EXPECT_EQ(Text("Canvas/Hud/Level"), "LEVEL 1");
  EXPECT_EQ(Text("Canvas/Hud/InkPanel/Percent"), "100%");
  EXPECT_EQ(Text("Canvas/Hud/Hint"), "AD");
  run().CalculateInk(31);
  EXPECT_EQ(run().gameStar, 2);
  EXPECT_EQ(Text("Canvas/Hud/InkPanel/Percent"), "69%");
  // Each star has a lit and a faded picture, and losing the star swaps them.
  EXPECT_FALSE(Find("Canvas/Hud/InkPanel/Star3")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Hud/InkPanel/Faded3")->activeSelf());
  run().CalculateInk(80);
  EXPECT_EQ(run().gameStar, 1);
  EXPECT_EQ(Text("Canvas/Hud/InkPanel/Percent"), "0%");
  EXPECT_EQ(Find("Canvas/Hud/InkPanel/Bar")->GetComponent<engine::Image>()->fillAmount, 0);
}

TEST_F(LevelRun, OpenTheBoxCountsInkLikeTheInkModes) {
  ASSERT_TRUE(Play(1, GameMode::OpenTheBox));
  EXPECT_EQ(run().numberOfInk, 60);
  EXPECT_EQ(run().currentInk, 60);
  EXPECT_TRUE(Find("Canvas/Hud/InkPanel")->activeSelf());
  // Half of the 60 units is left, which falls in the two-star range.
  run().CalculateInk(30);
  EXPECT_EQ(run().gameStar, 2);
}

// The win is reported three times, twice through the map and once through the run. Only the first
// may count, or the level, the stars and the coins would be recorded again.
TEST_F(LevelRun, AWinRecordsProgressOnceAndOpensTheWinPanel) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  run().CalculateInk(10);
  game::LevelManager::Instance->selectedLevelMap->Finish();
  game::LevelManager::Instance->selectedLevelMap->Finish();
  run().FinishLevel();
  EXPECT_TRUE(run().isLevelDone);
  EXPECT_FALSE(run().isIngame);
  // Long enough for the whole ending. The panel opens about 2.3 seconds after the win.
  RunSeconds(2.4);
  auto* win = Find("Canvas/Win")->GetComponent<game::WinGamePanel>();
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_EQ(win->star, 3);
  // Three stars on a first win pay 30 coins, 10 for each star.
  EXPECT_EQ(win->coins(), 30);
  EXPECT_EQ(PrefInfo::GetStarLevel(1, GameMode::HitBadMan), 3);
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitBadMan), 1);
  EXPECT_EQ(PrefInfo::GetCoin(), 30);
  EXPECT_EQ(hub().currentLevel, 1) << "one win counted, however many reports";
  EXPECT_FALSE(Find("Canvas/Hud")->activeSelf());
  EXPECT_TRUE(game::WinGamePanel::isNewLevel);
}

TEST_F(LevelRun, AWinIsFireworkAndSoundAtOnceThenTheCompleteEffectThenThePanel) {
  AddClips({"finishgame", "firework"});
  auto& effects = *game::EffectManager::Instance;
  // The effects are found by their place in the list: the first is the win firework and the third
  // is the level-complete effect.
  engine::ParticleSystem* fixed[3] = {};
  for (engine::ParticleSystem*& effect : fixed) {
    effect = &world->CreateObject("Effect").AddComponent<engine::ParticleSystem>();
    // With this off, an effect found playing was started by the game and not by its own creation.
    effect->playOnAwake = false;
    effect->duration = effect->startLifetime = 1.4f;
    effects.listParticle.emplace_back(effect);
  }
  const engine::ParticleSystem& win = *fixed[0];
  const engine::ParticleSystem& complete = *fixed[2];
  engine::GameObject& panel = *Find("Canvas/Win");
  for (const GameMode mode : {GameMode::HitBadMan, GameMode::RirevEz}) {
    SCOPED_TRACE(game::ModeName(mode));
    ASSERT_TRUE(Play(1, mode));
    // Sounds from the level's start or the previous mode are dropped, so the counts below belong
    // to this win alone.
    sound->Clear();
    run().FinishLevel();
    EXPECT_TRUE(win.isPlaying()) << "the win firework plays at the winning contact";
    // RirevEz plays no finish sound at the win, while the firework sound later is heard in both
    // modes.
    EXPECT_EQ(EffectVolumes("finishgame").size(), mode == GameMode::RirevEz ? 0u : 1u);
    EXPECT_FALSE(complete.isPlaying());
    // The three waits add up to 1.55, 2.25 and 2.40 seconds. The complete effect starts at about
    // 1.5 and the panel at about 2.3, so each check falls just before or just after a change.
    RunSeconds(1.55);
    EXPECT_TRUE(complete.isPlaying()) << "the level-complete effect plays over the level";
    EXPECT_EQ(EffectVolumes("firework").size(), 1u);
    EXPECT_FALSE(panel.activeSelf());
    RunSeconds(0.7);
    EXPECT_FALSE(panel.activeSelf()) << "the complete effect has its moment";
    RunSeconds(0.15);
    EXPECT_TRUE(panel.activeSelf()) << "the panel follows 0.8 s after the complete effect";
    // The panel is closed by hand, so the second mode again starts with it hidden.
    panel.GetComponent<game::WinGamePanel>()->Deactive();
  }
}

TEST_F(LevelRun, AnEndingTakesACountdownThatReachedZeroOffTheLevel) {
  engine::GameObject& timing = *Find("Canvas/Hud/Timing");
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "win" : "loss");
    ASSERT_TRUE(Play(1, GameMode::RirevEz));
    EXPECT_TRUE(timing.activeSelf());
    EXPECT_EQ(Text("Canvas/Hud/Timing"), "");
    // The label is written directly, which gives the state of a finished countdown without waiting
    // for one.
    game::elements::SetTimingLabel("0");
    game::LevelMap& map = *game::LevelManager::Instance->selectedLevelMap;
    won ? map.Finish() : map.Lose();
    EXPECT_FALSE(timing.activeSelf()) << "no large 0 over the win caption or the game over";
    // Lets the ending run its course before the next attempt starts.
    RunSeconds(2.4);
  }
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  EXPECT_TRUE(timing.activeSelf()) << "the next attempt counts again";
}

TEST_F(LevelRun, ReplayingWithMoreStarsPaysOnlyTheDifference) {
  // Two stars are already stored and the replay earns three, so only one star's 10 coins are paid.
  PrefInfo::SetStarLevel(1, GameMode::HitBadMan, 2);
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  // Some ink must be used, since a win before any stroke earns no stars.
  run().CalculateInk(1);
  run().FinishLevel();
  RunSeconds(2.4);
  EXPECT_EQ(Find("Canvas/Win")->GetComponent<game::WinGamePanel>()->coins(), 10);
}

// Progress and stars are kept apart: the level counts as completed while its stars and coins stay
// at zero.
TEST_F(LevelRun, AWinBeforeAnyStrokeCompletesTheLevelWithoutStars) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  run().FinishLevel();
  RunSeconds(1.6);
  EXPECT_EQ(PrefInfo::GetStarLevel(1, GameMode::HitBadMan), 0);
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitBadMan), 1);
  EXPECT_EQ(PrefInfo::GetCoin(), 0);
}

TEST_F(LevelRun, RestartsKeepTheLoadedResourceAndMakeFreshCopies) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  game::LevelMap* map = game::LevelManager::Instance->selectedLevelMap.get();
  // The reference turns false once the map is destroyed. The raw pointer cannot tell, so after the
  // change of mode only the reference is tested.
  engine::Ref<game::LevelMap> mapRef(map);
  EXPECT_EQ(map->content->name(), "map0");
  EXPECT_EQ(map->design, "A short bridge over the gap") << "the level's design note is kept";
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  EXPECT_EQ(game::LevelManager::Instance->selectedLevelMap.get(), map) << "the map is reused";
  // Copies are numbered, so the name map1 shows that the restart made a second copy from the same
  // loaded level.
  EXPECT_EQ(map->content->name(), "map1");
  EXPECT_EQ(map->gameObject().FindChild("map0"), nullptr) << "the old copy is gone";
  // The template stays hidden, and only the copy made from it is seen and played.
  EXPECT_FALSE(map->tempMap->activeSelf());
  EXPECT_TRUE(map->dynamicContent->activeSelf());

  ASSERT_TRUE(Play(1, GameMode::CandyRush));
  EXPECT_FALSE(mapRef) << "another mode's level replaces the map";
  EXPECT_NE(game::LevelManager::Instance->selectedLevelMap->gameObject().name().find("Level 1"),
            std::string::npos);
  ASSERT_TRUE(Play(2, GameMode::RirevEz));
  EXPECT_EQ(game::LevelManager::Instance->selectedLevelMap->dynamicContent->name(), "Dynamic")
      << "a template without a dynamic part gains one";
}

// Three modes end a loss in their own way. HitBadMan restarts, CandyRush ends the attempt, and
// RirevEz stops the level and later reports a loss. In the last two, a win reported after the loss
// must change nothing.
TEST_F(LevelRun, LosingRestartsExceptInRirevEzWhereTheLevelStopsWithoutAPanel) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  game::LevelManager::Instance->selectedLevelMap->Lose();
  EXPECT_TRUE(run().isLevelDone);
  RunSeconds(1.0);
  EXPECT_TRUE(WaitForLevelStart()) << "restarted with the fade";
  EXPECT_EQ(game::LevelManager::Instance->selectedLevelMap->content->name(), "map1");

  ASSERT_TRUE(Play(1, GameMode::CandyRush));
  game::LevelManager::Instance->selectedLevelMap->Lose();
  EXPECT_TRUE(run().isLevelDone) << "a candy level's loss ends its attempt like the others";
  run().FinishLevel();
  // A win would have opened its panel by now, so the hidden panel shows that the late report was
  // ignored.
  RunSeconds(2.4);
  EXPECT_FALSE(Find("Canvas/Win")->activeSelf()) << "no win after the loss";
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::CandyRush), 0);

  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  game::LevelManager::Instance->selectedLevelMap->Lose();
  RunSeconds(1.2);
  EXPECT_TRUE(run().isLevelDone);
  run().FinishLevel();
  // An accepted pause would set the time scale to 0 and open the panel. Both are checked after the
  // wait.
  run().OnClickPause();
  RunSeconds(4);
  EXPECT_FALSE(Find("Canvas/Win")->activeSelf());
  EXPECT_FALSE(Find("Canvas/Pause")->activeSelf()) << "pause is refused once the level ended";
  EXPECT_EQ(run().lastResult, game::LevelResult::Lose) << "after the game-over wait";
  EXPECT_EQ(world->time().timeScale, 1);
}

TEST_F(LevelRun, RirevEzClockStrokesAndStars) {
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  EXPECT_EQ(Text("Canvas/Hud/ClockPanel/Task"), "Build a bridge");
  EXPECT_EQ(Text("Canvas/Hud/ClockPanel/Shapes"), "0/2");
  auto* hint = Find("Canvas/Hud/ClockPanel/Hint")->GetComponent<engine::Animator>();
  EXPECT_TRUE(hint->enabled()) << "levels 1 and 2 hint the task";
  RunSeconds(1);
  EXPECT_FLOAT_EQ(run().currentTime, 10) << "the clock waits for the first stroke";
  // From here the clock runs. In play the first stroke makes this call.
  run().StartCountDown();
  EXPECT_FALSE(hint->enabled());
  run().OnEndDraw();
  run().OnEndDraw();
  EXPECT_EQ(Text("Canvas/Hud/ClockPanel/Shapes"), "2/2");
  RunSeconds(4);
  // Four of the 10 seconds are gone. The tolerance of 0.05 is three frames at 60 Hz.
  EXPECT_NEAR(run().currentTime, 6, 0.05);
  run().FinishLevel();
  EXPECT_EQ(world->time().timeScale, 0) << "a RirevEz win freezes the level for 1.5 s";
  RunSeconds(2.4);
  // About 6 seconds are left and both shapes are within the allowed two, so all three stars are
  // earned.
  EXPECT_EQ(Find("Canvas/Win")->GetComponent<game::WinGamePanel>()->star, 3);
  EXPECT_EQ(world->time().timeScale, 1);
}

TEST_F(LevelRun, HitTheStarWinsOnTheLastTarget) {
  ASSERT_TRUE(Play(1, GameMode::HitTheStar));
  EXPECT_EQ(Text("Canvas/Hud/TargetPanel/Count"), "0/3");
  auto* pulse = Find("Canvas/Hud/TargetPanel/Icon")->GetComponent<engine::Animator>();
  run().OnGetTargetLevel();
  EXPECT_TRUE(pulse->IsTriggerSet("isScale"));
  // The trigger is cleared by hand, so the next check sees only a pulse set by the second target.
  pulse->ResetTrigger("isScale");
  run().OnGetTargetLevel();
  EXPECT_EQ(Text("Canvas/Hud/TargetPanel/Count"), "2/3");
  EXPECT_FALSE(pulse->IsTriggerSet("isScale")) << "two targets within half a second pulse once";
  EXPECT_FALSE(run().isLevelDone);
  // This is the third of three targets, so the attempt ends here without a call to FinishLevel.
  run().OnGetTargetLevel();
  EXPECT_TRUE(run().isLevelDone);
}

TEST_F(LevelRun, PauseFreezesAndResumeRestores) {
  ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  run().OnClickPause();
  EXPECT_EQ(world->time().timeScale, 0);
  EXPECT_FALSE(run().isIngame);
  EXPECT_TRUE(Find("Canvas/Pause")->activeSelf());
  // Frames go on running while paused, but game time must not move, so the two readings can be
  // compared exactly.
  const double frozen = world->time().time;
  RunSeconds(1);
  EXPECT_EQ(world->time().time, frozen);
  game::PausePanel::Instance->OnClickResume();
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(run().isIngame);
}

// A skipped level counts as completed, which lets the next one start, but it earns no stars.
TEST_F(LevelRun, SkipRecordsTheLevelWithoutStarsAndStartsTheNext) {
  hub().isTest = true;
  ASSERT_TRUE(Play(1, GameMode::RirevEz));
  hud().OnClickSkip();
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::RirevEz), 1);
  EXPECT_EQ(PrefInfo::GetStarLevel(1, GameMode::RirevEz), 0);
  EXPECT_TRUE(WaitForLevelStart());
  EXPECT_EQ(run().currentLevel, 2);
}

// One level that must not start. The logged text need only be part of a log line, so it leaves out
// whatever comes before the mode's folder.
struct BrokenLevel {
  GameMode mode;
  int level;
  const char* logged;  // the file, the place in it and what is wrong
};

// The rows cover a wrong component, a wrong type, a missing template, zero amounts, text that is
// not valid JSON and a file that does not exist. The player sees the same plain message for all of
// them.
TEST_F(LevelRun, BrokenLevelsAreRefusedWithAPlainMessageAndTheDetailInTheLog) {
  for (const BrokenLevel broken : {
           BrokenLevel{GameMode::HitBadMan, 2,
                       "HitBadMan/Level 2.json: the root carries no HitBadManLevelMap component"},
           {GameMode::HitBadMan, 3,
            "HitBadMan/Level 3.json: /components/0/numberOfInk: expected a whole number"},
           {GameMode::HitBadMan, 4, "HitBadMan/Level 4.json: /children: the level has no template"},
           {GameMode::HitBadMan, 5,
            "HitBadMan/Level 5.json: /components/0/numberOfInk: numberOfInk is 0"},
           {GameMode::RirevEz, 4,
            "RirevEz/Level 4.json: /components/0/numberOfTime: numberOfTime is 0"},
           {GameMode::CandyRush, 2,
            "CandyRush/Level 2.json: [json.exception.parse_error.101] parse error at line 2"},
           {GameMode::OpenTheBox, 3, "OpenTheBox/Level 3.json: no such level file"},
       }) {
    // A capture per row keeps a message from an earlier level from satisfying this one's check.
    test_support::LogCapture log;
    hub().SetUpNew(broken.level, broken.mode);
    driver->RunFrames(30);
    EXPECT_FALSE(run().isIngame);
    EXPECT_TRUE(Find("Canvas/Home")->activeSelf()) << "still on the home screen";
    EXPECT_TRUE(Find("Canvas/Message")->activeSelf());
    EXPECT_EQ(Text("Canvas/Message/Info"), std::string(game::kLevelUnavailableText))
        << "no machine path on the player's screen";
    EXPECT_TRUE(log.Contains(broken.logged)) << broken.logged;
    // The message is hidden again, so the next row proves that it was opened anew.
    Find("Canvas/Message")->SetActive(false);
  }
  EXPECT_TRUE(Play(1, GameMode::HitBadMan)) << "a good level still plays afterwards";
}

// Unlike the broken levels above, this fault does not stop play. A retry starts the level a second
// time without logging the message again.
TEST_F(LevelRun, ATimedCheckWithoutACountdownPlaysAndIsLoggedOnce) {
  test_support::LogCapture log;
  ASSERT_TRUE(Play(2, GameMode::HitTheStar));
  run().Retry();
  ASSERT_TRUE(WaitForLevelStart());
  int lines = 0;
  for (const auto& line : log.Lines()) {
    // Each matching line adds one, so the total is the number of times the message was logged.
    lines +=
        line.find(
            "HitTheStar/Level 2.json: /children/0/children/0/children/0/components/0/"
            "timeCountDown: a timed CheckCollisionM2 counts down 0 seconds") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
}

// With 3 pens the valid numbers are 0 to 2, so 3 and -1 both become 0. Pen and effect are
// corrected separately.
TEST_F(LevelRun, AStoredPenOrEffectPastTheCatalogueIsPlayedAsNumberZero) {
  auto& catalogue = Find("Hub")->AddComponent<game::GameInfoPrefab>();
  catalogue.totalPen = 3;
  catalogue.totalEffect = 2;
  hub().gameInfoPref.Reset(&catalogue);
  struct Case {
    int pen, effect;
    int playedPen, playedEffect;
  };
  for (const Case c : {Case{2, 1, 2, 1}, {3, 0, 0, 0}, {0, 7, 0, 0}, {-1, -4, 0, 0}}) {
    test_support::LogCapture log;
    game::GameStore().SetInt("CurrentPen", c.pen);
    game::GameStore().SetInt("CurrentEffect", c.effect);
    ASSERT_TRUE(Play(1, GameMode::HitBadMan));
    EXPECT_EQ(run().currentPen, c.playedPen) << c.pen;
    EXPECT_EQ(run().currentEffect, c.playedEffect) << c.effect;
    // The default of -9 matches no expected number, so a missing entry would fail the check too.
    EXPECT_EQ(game::GameStore().GetInt("CurrentPen", -9), c.playedPen) << "stored back";
    // The message must appear exactly when the number was changed, so a valid choice has to leave
    // the log without it.
    EXPECT_EQ(log.Contains("store: CurrentPen is " + std::to_string(c.pen) +
                           ", but the catalogue has 3 pens"),
              c.pen != c.playedPen);
    EXPECT_EQ(log.Contains("store: CurrentEffect is " + std::to_string(c.effect)),
              c.effect != c.playedEffect);
  }
}

TEST_F(LevelRun, ProgressSurvivesARestart) {
  ASSERT_TRUE(Play(1, GameMode::HitTheStar));
  // The level has three targets, so the third one wins it.
  for (int i = 0; i < 3; ++i) run().OnGetTargetLevel();
  RunSeconds(1.6);
  // Opening the store again from its file makes the checks below read what was written to disk,
  // not values still held in memory.
  game::SetGameStore(engine::store::KeyValueStore::Open(storeFile));
  EXPECT_EQ(PrefInfo::GetCurrentLevel(GameMode::HitTheStar), 1);
  EXPECT_EQ(PrefInfo::GetTotalStar(), 0) << "won before any ink was used: no stars";
  EXPECT_GT(PrefInfo::GetIQ(), 83.f - 1e-3f);
}

}  // namespace
