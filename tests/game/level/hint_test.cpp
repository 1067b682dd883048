// The HUD's hint: the level's recorded solution shown as a ghost, paid for by a stored hint or a
// rewarded advertisement, and never drawn into play.
#include <optional>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "game/level/hint_ghost.h"
#include "game/services/ad_presenter.h"
#include "game/services/master_control.h"
#include "tests/game/game_scene_fixture.h"

namespace {

using game::GameMode;
using game::PrefInfo;
using game_test::GameScene;

// The ghost places recorded screen points through the main camera, so the scene is given one
// before any test runs.
class Hint : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    AddMainCamera();
  }
  game::HintGhost& ghost() {
    return *Find("Canvas/Hud/HintGhost")->GetComponent<game::HintGhost>();
  }
  // Installs a new scripted presenter and hands its ownership to the master control. The returned
  // reference holds only until the next call replaces the presenter, so each case asks for its
  // own.
  game::ScriptedAdPresenter& Ads() {
    auto presenter = std::make_unique<game::ScriptedAdPresenter>();
    game::ScriptedAdPresenter& ads = *presenter;
    game::MasterControl::Instance->SetPresenter(std::move(presenter));
    return ads;
  }
};

struct HintCase {
  const char* name;
  GameMode mode;  // HitBadMan level 1 has a recorded solution, CandyRush level 1 has none
  int storedHints;
  std::optional<bool> adWatched;  // the advertisement's answer, when one is asked for
  bool ghost;
  int hintsAfter;
  const char* counterAfter;
};

// Each row taps three times at most and then compares the ghost, the stored hints and the counter.
// Ink and strokes must stay as they were in every row.
TEST_F(Hint, ATapSpendsOneHintOrAnAdvertisementAndShowsTheSolutionOnce) {
  for (const HintCase c : {
           HintCase{"two stored hints", GameMode::HitBadMan, 2, std::nullopt, true, 1, "1"},
           HintCase{"none stored, ad watched", GameMode::HitBadMan, 0, true, true, 0, "AD"},
           HintCase{"none stored, ad refused", GameMode::HitBadMan, 0, false, false, 0, "AD"},
           HintCase{"no recorded solution", GameMode::CandyRush, 2, std::nullopt, false, 2, "NONE"},
       }) {
    SCOPED_TRACE(c.name);
    PrefInfo::SetHint(c.storedHints);
    game::ScriptedAdPresenter& ads = Ads();
    // An answer is scripted only for rows that expect an advertisement. In the others the
    // presenter must never be asked.
    if (c.adWatched) ads.Script(*c.adWatched);
    ASSERT_TRUE(Play(1, c.mode));
    const int ink = run().currentInk;

    hud().OnClickHint();
    EXPECT_EQ(ads.showing(), c.adWatched.has_value()) << "an advertisement only at AD";
    hud().OnClickHint();  // a second tap while the advertisement is out does nothing more
    // The scripted answer arrives while these frames run, so the ghost and the counter are checked
    // only after them.
    driver->RunFrames(2);
    if (c.ghost) hud().OnClickHint();  // nor one while the ghost shows

    EXPECT_EQ(ghost().showing(), c.ghost);
    EXPECT_EQ(PrefInfo::GetHint(), c.hintsAfter);
    // The counter shows the number left, AD when none is stored, or NONE when the level has no
    // solution. In that last case the two stored hints are kept.
    EXPECT_EQ(Text("Canvas/Hud/Hint"), c.counterAfter);
    EXPECT_FALSE(ads.showing()) << "one advertisement, answered once";
    EXPECT_EQ(run().currentInk, ink) << "a hint never charges ink";
    EXPECT_EQ(run().strokes, 0) << "nor counts a stroke";
    if (c.ghost) {
      RunSeconds(1);
      EXPECT_GT(ghost().visibleDots(), 5u) << "the bridge is replayed as dots";
      RunSeconds(5);
      EXPECT_FALSE(ghost().showing()) << "gone after a few seconds";
      EXPECT_EQ(PrefInfo::GetHint(), c.hintsAfter) << "and nothing more was spent";
    }
    // Going home ends the attempt, so the next row starts its level afresh.
    hub().OnClickHomeBtn();
    driver->RunFrames(1);
  }
}

// The recording was made at 1080 x 1920 and is shown at half that size, so the point (540, 960)
// becomes (270, 480).
TEST_F(Hint, SolutionPointsAreSeenThroughTheCameraAtTheirRecordedFrameSize) {
  const engine::Camera& camera = *engine::Camera::Main(*world);
  engine::Screen screen;
  screen.SetSize(540, 960);
  // The camera converts through the world's screen, so it must have the same size as the one
  // passed to the function.
  world->screen() = screen;
  const auto strokes = game::HintStrokesOf(engine::Json::parse(R"({"size": [1080, 1920],
                              "events": [{"frame": 3, "drag": [[540, 960], [1080, 960]]}]})"),
                                           "t.json", camera, screen);
  ASSERT_EQ(strokes.size(), 1u);
  ASSERT_EQ(strokes[0].size(), 2u);
  EXPECT_EQ(strokes[0][0].world, camera.ScreenToWorld({270, 480}));
  EXPECT_EQ(strokes[0][1].world, camera.ScreenToWorld({540, 480}));
  // The drag starts at frame 3 and takes one point per frame, so its second point falls on frame 4
  // of 60 a second.
  EXPECT_FLOAT_EQ(strokes[0][1].seconds, 4 / 60.f);
  // Points are scaled by the recorded size, so a zero width cannot be used. The error must name
  // the file it came from.
  try {
    game::HintStrokesOf(engine::Json::parse(R"({"size": [0, 10], "events": []})"), "t.json", camera,
                        screen);
    ADD_FAILURE() << "a zero frame size is refused";
  } catch (const engine::LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("t.json"), std::string::npos) << error.what();
  }
}

}  // namespace
