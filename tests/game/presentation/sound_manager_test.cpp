/*
 * Checks the sound manager through recorded play commands and the state of the music channel.
 * Effects pass the SoundOn switch and the catalogue before they are played, while music follows
 * MusicOn and can be paused, resumed or cross-faded. Delays and fades only progress as RunSeconds
 * advances the scene, so several checks sample the state just before and just after a change is
 * due.
 */
#include "game/presentation/sound_manager.h"

#include "tests/game/game_scene_fixture.h"

namespace {

using engine::AudioCommand;
using game::SFX;
using game::SoundManager;
using game_test::GameScene;

class Sound : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    // The clip length matters to the test that pauses music for an effect: its waits of 0.3 and
    // then 0.7 seconds fall on either side of the clip's end.
    AddClips({"finishgame", "clickSFX", "theme", "calm", "star", "other"},
             44100 / 2);  // half a second
    sounds().volAdd = 0;
    sound->Clear();
  }
  SoundManager& sounds() { return *SoundManager::Instance; }
  engine::Audio& audio() { return *world->GetSystem<engine::Audio>(); }
  std::vector<engine::AudioEvent> Effects() { return sound->EventsOf(AudioCommand::PlayEffect); }
};

TEST_F(Sound, EffectsObeyTheSwitchWhenRequestedAndAddTheVolumeRule) {
  sounds().PlaySFX(SFX::finishgame, 0.35f, 0);
  ASSERT_EQ(Effects().size(), 1u);
  EXPECT_FLOAT_EQ(Effects()[0].volume, 0.5f) << "0.35 + volAdd 0 + 0.15";

  // The third argument is a delay in seconds. SoundOn is read at the request, so this click
  // survives the switch going off, while the one requested afterwards is dropped.
  sounds().PlaySFX(SFX::clickSFX, 0.28f, 1.0f);
  game::GameStore().SetInt("SoundOn", 0);
  sounds().PlaySFX(SFX::clickSFX, 0.28f, 0);
  RunSeconds(1.1);
  ASSERT_EQ(Effects().size(), 2u) << "the delayed one was asked for with the switch on";
  EXPECT_EQ(Effects()[1].clip, "clickSFX");
}

TEST_F(Sound, TheCatalogueTakesTheLastEntryForAName) {
  AddClips({"coinEarn"});  // a clip under the SFX's own name: only the catalogue keeps it quiet
  auto& catalogue = world->CreateObject("Catalogue").AddComponent<game::SoundPrefab>();
  // Both lists are matched by index. star appears at 0 with "other" and at 1 with "star", and the
  // later pair wins.
  catalogue.clipSfx = {SFX::star, SFX::star};
  catalogue.clipNames = {"other", "star"};
  sounds().soundPrefab.Reset(&catalogue);
  sounds().PlaySFX(SFX::star, 0.3f);
  sounds().PlaySFX(SFX::coinEarn, 0.3f);
  ASSERT_EQ(Effects().size(), 1u) << "an SFX without an entry plays nothing";
  EXPECT_EQ(Effects()[0].clip, "star");
  // No backgrounds are set here, and a negative index still yields a usable clip name.
  EXPECT_EQ(catalogue.GetBG(-1), "theme");
}

// PlayMusic with the switch off still loads the theme but holds it paused, and ContinueMusic reads
// the switch again on each call. Music started with the switch on does loop, as the next test
// shows.
TEST_F(Sound, ThemeWithMusicOffWaitsPausedAndResumesWithoutLooping) {
  game::GameStore().SetInt("MusicOn", 0);
  sounds().PlayMusic(SFX::theme, 0.2f);
  EXPECT_TRUE(audio().musicPaused());
  sounds().ContinueMusic();
  EXPECT_TRUE(audio().musicPaused()) << "the switch is still off";
  game::GameStore().SetInt("MusicOn", 1);
  sounds().ContinueMusic();
  EXPECT_TRUE(audio().musicPlaying());
  EXPECT_FALSE(audio().musicLoop());
}

TEST_F(Sound, ChangingMusicCrossFadesOrOnlySetsTheVolume) {
  sounds().PlayMusic(SFX::theme, 0.2f);
  EXPECT_TRUE(audio().musicLoop());
  sounds().ChangeMusicInt(0, 0.5f, false, false);
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0.5f) << "the same clip only changes the volume";

  auto& catalogue = world->CreateObject("Catalogue").AddComponent<game::SoundPrefab>();
  catalogue.backGrounds = {"theme", "calm", "other"};
  sounds().soundPrefab.Reset(&catalogue);
  // Both changes are requested at once. Samples at 0.4, 1.1 and 3.1 seconds in total then show the
  // old clip, the first change and the second.
  sounds().ChangeMusicInt(1, 0.4f, false, false);
  sounds().ChangeMusicInt(2, 0.3f, false, false);
  EXPECT_TRUE(sounds().isChanging);
  RunSeconds(0.4);
  EXPECT_EQ(audio().musicClip(), "theme") << "still fading out";
  RunSeconds(0.7);
  EXPECT_EQ(audio().musicClip(), "calm");
  RunSeconds(2);
  EXPECT_EQ(audio().musicClip(), "other") << "the second change waited for the first";
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0.3f);
  EXPECT_FALSE(sounds().isChanging);

  sounds().ChangeMusicInt(1, 0.9f, true, false);
  EXPECT_EQ(audio().musicClip(), "calm");
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0.6f) << "without a fade the volume is 0.6";
}

TEST_F(Sound, AnEffectWithoutBackgroundPausesTheMusicUntilItEnds) {
  sounds().PlayMusic(SFX::theme, 0.2f);
  engine::GameObject& holder = world->CreateObject("Character");
  sounds().PlayWithOutBG(&holder, SFX::finishgame, 0.7f);
  EXPECT_TRUE(audio().musicPaused());
  RunSeconds(0.3);
  EXPECT_TRUE(audio().musicPaused());
  RunSeconds(0.7);
  EXPECT_TRUE(audio().musicPlaying()) << "resumed after the half-second effect";

  sounds().PlayWithOutBG(&holder, SFX::finishgame, 0.7f);
  holder.SetActive(false);
  // The wait is well short of the half-second clip, so the music cannot have resumed because the
  // effect ended.
  RunSeconds(0.1);
  EXPECT_TRUE(audio().musicPlaying()) << "resumed as soon as its holder went away";
}

}  // namespace
