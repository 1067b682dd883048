/*
 * Checks playback rules by stepping a world in fixed frames and reading what reached a backend
 * that records commands and makes no sound. The service keeps the clocks, so positions and ends of
 * clips are compared with the number of frames run, while the recorder shows which calls were
 * passed on and in what order. Clips have to be added before they can be played by name. Later
 * tests leave that fixture: one sends clips through WAV files in a temporary folder, the other
 * drives the mixer backend directly.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/object_loader.h"
#include "engine/core/world.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioCommand;
using engine::AudioEvent;

// A tone of `seconds` at 8 kHz, enough to give clips a length.
std::shared_ptr<AudioClip> Tone(std::string name, double seconds, float hz = 440) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = 8000;
  // The product is cut to a whole number of frames: 0.25 s at 8000 Hz gives 2000 samples, and 1.0
  // s gives 8000.
  const auto frames = static_cast<std::size_t>(seconds * clip->sampleRate);
  for (std::size_t i = 0; i < frames; ++i)
    clip->samples.push_back(
        static_cast<std::int16_t>(8000 * std::sin(6.2831853 * hz * i / clip->sampleRate)));
  return clip;
}

class AudioService : public ::testing::Test {
 protected:
  AudioService() {
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    // The raw pointer has to be taken before the move on the next line, which leaves `backend`
    // null. The recorder then belongs to the service and the service to the world, so the pointer
    // is good for as long as the fixture's world is.
    recorder = backend.get();
    audio = &world.AddSystem<Audio>(world, std::move(backend));
    audio->AddClip(Tone("click", 0.25));
    audio->AddClip(Tone("boom", 1.0, 110));
    audio->AddClip(Tone("theme", 2.0, 220));
  }
  // 60 frames a second: 30 frames are half a second of real time.
  void Run(int frames) { driver.RunFrames(static_cast<std::uint64_t>(frames)); }
  // Drops clip names, volumes and loop flags, for tests that care only about which commands came
  // and in what order.
  std::vector<AudioCommand> Commands() const {
    std::vector<AudioCommand> commands;
    for (const auto& event : recorder->events()) commands.push_back(event.command);
    return commands;
  }

  // Declared before the driver because the driver is built on it; members are destroyed in
  // reverse, so the driver also goes first.
  engine::World world;
  engine::HeadlessDriver driver{world, 1.0 / 60.0};
  engine::SilentAudioBackend* recorder = nullptr;
  Audio* audio = nullptr;
};

TEST_F(AudioService, RecorderSeesOverlappingOneShotsWithTheirVolumes) {
  audio->PlayOneShot("click", 0.43f);
  audio->PlayOneShot("boom", 0.5f);
  audio->PlayOneShot("missing", 1.f);
  EXPECT_EQ(recorder->EventsOf(AudioCommand::PlayEffect),
            (std::vector<AudioEvent>{{AudioCommand::PlayEffect, "click", 0.43f},
                                     {AudioCommand::PlayEffect, "boom", 0.5f}}))
      << "an unknown clip plays nothing";

  // Half a second in, the 0.25 s click is over and the 1 s boom still has half its length to go.
  Run(30);
  EXPECT_TRUE(audio->effectsPlaying()) << "the one-second effect outlives the short one";
  // 63 frames in total make 1.05 s. Being a few frames past the one-second end, the check does not
  // hang on how sixty additions of 1/60 round.
  Run(33);
  EXPECT_FALSE(audio->effectsPlaying());

  // No frame runs between these two calls, so only StopEffects can have ended the boom.
  audio->PlayOneShot("boom");
  audio->StopEffects();
  EXPECT_FALSE(audio->effectsPlaying());
  EXPECT_EQ(recorder->events().back().command, AudioCommand::StopEffects);
}

TEST_F(AudioService, PauseAndResumeKeepTheMusicPosition) {
  audio->PlayMusic("theme", 0.2f, true);
  Run(30);
  audio->PauseMusic();
  EXPECT_NEAR(audio->musicPosition(), 0.5, 1e-6);
  EXPECT_FALSE(audio->musicPlaying());
  EXPECT_TRUE(audio->musicPaused());

  // These 90 frames are 1.5 s. Were the clock still running, the position would have left 0.5 and
  // reached the end of the 2 s clip.
  Run(90);
  EXPECT_NEAR(audio->musicPosition(), 0.5, 1e-6) << "a paused player keeps its place";
  audio->ResumeMusic();
  Run(30);
  EXPECT_NEAR(audio->musicPosition(), 1.0, 1e-6);
  EXPECT_TRUE(audio->musicPlaying());

  // The whole list is compared, so the 150 frames run in between must not have sent any command of
  // their own.
  EXPECT_EQ(Commands(),
            (std::vector<AudioCommand>{AudioCommand::PlayMusic, AudioCommand::PauseMusic,
                                       AudioCommand::ResumeMusic}));
  EXPECT_EQ(recorder->events().front(), (AudioEvent{AudioCommand::PlayMusic, "theme", 0.2f, true}));
}

TEST_F(AudioService, MusicPositionFollowsRealTimeAndTheLoopFlag) {
  struct Case {
    bool loop;
    float timeScale;
    int frames;
    bool playing;
    double position;
  };
  // Positions are frames / 60, less 2 s for a wrap: 150 frames are 2.5 s, which leaves 0.5 when
  // looping. Without the loop the same 2.5 s ends playback and the position goes back to 0.
  const Case cases[] = {
      {true, 1, 60, true, 1.0},
      {true, 1, 150, true, 0.5},  // wrapped once around the 2 s clip
      {true, 0, 60, true, 1.0},   // a frozen game does not freeze the music
      {false, 1, 90, true, 1.5},
      {false, 1, 150, false, 0.0}  // a clip played once stops at its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "loop " << c.loop << " scale " << c.timeScale << " frames " << c.frames);
    world.time().timeScale = c.timeScale;
    // The cases share one service, so PlayMusic has to start over each time. The third case begins
    // with the music at 0.5 from the second; carried on, it would end at 1.5 instead of 1.0.
    audio->PlayMusic("theme", 1, c.loop);
    Run(c.frames);
    EXPECT_EQ(audio->musicPlaying(), c.playing);
    EXPECT_NEAR(audio->musicPosition(), c.position, 1e-6);
  }
}

TEST_F(AudioService, PausingEverythingFreezesMusicAndEffects) {
  audio->PlayMusic("theme", 1, true);
  audio->PlayOneShot("click");
  audio->SetPaused(true);
  // A full second, four times the length of the click, yet the click still counts as playing
  // because the effects' clock stands still too.
  Run(60);
  EXPECT_NEAR(audio->musicPosition(), 0, 1e-6);
  EXPECT_TRUE(audio->effectsPlaying());
  EXPECT_TRUE(audio->musicPlaying()) << "pausing everything is not pausing the music player";
  audio->SetPaused(false);
  // Half a second after the pause ends the click has used up its 0.25 s, and the music has moved
  // on from 0 to 0.5.
  Run(30);
  EXPECT_NEAR(audio->musicPosition(), 0.5, 1e-6);
  EXPECT_FALSE(audio->effectsPlaying());
  EXPECT_EQ(recorder->EventsOf(AudioCommand::PauseAll).size(), 1u);
  EXPECT_EQ(recorder->EventsOf(AudioCommand::ResumeAll).size(), 1u);
}

TEST_F(AudioService, MusicCommandsOutsideTheirStateAreIgnored) {
  // No music has been started yet, so none of the three calls may reach the backend.
  audio->PauseMusic();
  audio->ResumeMusic();
  audio->StopMusic();
  EXPECT_TRUE(recorder->events().empty());

  audio->PlayMusic("theme", 1, false);
  audio->ResumeMusic();  // not paused
  audio->StopMusic();
  audio->PauseMusic();  // stopped
  EXPECT_EQ(Commands(),
            (std::vector<AudioCommand>{AudioCommand::PlayMusic, AudioCommand::StopMusic}));
  EXPECT_EQ(audio->musicClip(), "theme") << "a stopped player keeps its clip";

  audio->PlayMusic("theme", 1, true);
  // The music loops here, but a seek is clamped and not wrapped: 5 s in a 2 s clip gives 2.0,
  // where wrapping would give 1.0.
  audio->SetMusicPosition(5);
  EXPECT_DOUBLE_EQ(audio->musicPosition(), 2.0) << "a seek past the end goes to the end";
}

TEST_F(AudioService, ClipLengthsComeFromTheSamples) {
  EXPECT_DOUBLE_EQ(audio->ClipLength("boom"), 1.0);
  EXPECT_DOUBLE_EQ(audio->ClipLength("click"), 0.25);
  // An unknown name gives a length of zero and not an error.
  EXPECT_DOUBLE_EQ(audio->ClipLength("missing"), 0.0);
}

TEST_F(AudioService, AudioSourcesFromDataDriveThePlayers) {
  // The JSON below names its component type as a string, so the type has to be registered before
  // the tree is loaded.
  engine::RegisterAudioComponents();
  const auto data = engine::Json::parse(R"({
    "name": "Sound", "children": [
      {"name": "sfx", "components": [{"type": "AudioSource", "volume": 0.5}]},
      {"name": "music", "components": [{"type": "AudioSource", "clip": "theme", "volume": 0.2,
                                        "loop": true, "playOnEnable": true, "output": "Music"}]}
    ]})");
  // Adopting the tree is enough to start the music: the checks below see it playing before any
  // frame has run.
  auto& root = world.Adopt(engine::LoadObjectTree(data, "sound.json"));
  auto* sfx = root.Find("sfx")->GetComponent<engine::AudioSource>();
  auto* music = root.Find("music")->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(music->isPlaying()) << "playOnEnable";
  EXPECT_EQ(recorder->events().front(), (AudioEvent{AudioCommand::PlayMusic, "theme", 0.2f, true}));

  // The source's own volume scales the shot: 0.5 from the data times 0.8 here gives the 0.4
  // recorded.
  sfx->PlayOneShot("click", 0.8f);
  EXPECT_EQ(recorder->events().back(), (AudioEvent{AudioCommand::PlayEffect, "click", 0.4f}));
  // Calls the method by its name as text. The position still being 0 after 30 more frames shows
  // that the pause took hold.
  EXPECT_TRUE(engine::InvokeMethod(*music, "Pause"));
  Run(30);
  EXPECT_DOUBLE_EQ(music->time(), 0.0);
  music->UnPause();
  music->SetVolume(0.6f);
  EXPECT_FLOAT_EQ(audio->musicVolume(), 0.6f);
  EXPECT_TRUE(music->isPlaying());
}

TEST(AudioClipFiles, WavRoundTripAndFolderLoadingSkipBrokenFiles) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("inkfall_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto stereo = Tone("duet", 0.5);
  stereo->channels = 2;  // same samples read as 0.25 s of two channels
  ASSERT_TRUE(engine::WriteWavFile(*stereo, folder / "duet.wav"));
  ASSERT_TRUE(engine::WriteWavFile(*Tone("solo", 0.1), folder / "solo.wav"));
  std::ofstream(folder / "broken.wav") << "RIFF but not really";
  std::ofstream(folder / "notes.txt") << "ignored";
  // A directory with a .wav ending: the extension alone must not make something a clip.
  std::filesystem::create_directories(folder / "folder.wav");

  for (const char* name : {"broken.wav", "folder.wav"}) {
    std::string error;
    EXPECT_EQ(engine::LoadWavFile(folder / name, &error), nullptr) << name;
    // The error has to name the file, so that a bad clip can be found among many.
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }

  engine::World world;
  Audio audio(world, nullptr);
  EXPECT_NE(audio.recorder(), nullptr) << "no backend given: silent";
  // Of the five entries only duet and solo count; the broken file, the directory and the text file
  // are passed over without failing the load.
  EXPECT_EQ(audio.LoadClips(folder), 2);
  const AudioClip* duet = audio.FindClip("duet");
  ASSERT_NE(duet, nullptr);
  EXPECT_EQ(duet->channels, 2);
  EXPECT_EQ(duet->sampleRate, 8000);
  EXPECT_EQ(duet->samples, stereo->samples);
  EXPECT_DOUBLE_EQ(audio.ClipLength("duet"), 0.25);
  std::filesystem::remove_all(folder);
}

// The windowed backend, on SDL's dummy device: every command runs without a sound card.
TEST(SdlMixerBackend, CarriesOutEveryCommandOnTheDummyDevice) {
  // Has to come before Open, since SDL reads the variable when it starts its audio; the 1 replaces
  // a value already set.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto mixer = engine::SdlMixerBackend::Open(&error);
  if (!mixer) GTEST_SKIP() << "no SDL audio device: " << error;
  const auto clip = Tone("tone", 0.5);
  mixer->PlayEffect(*clip, 0.5f);
  mixer->PlayEffect(*clip, 2.f);
  EXPECT_EQ(mixer->mixerEffectsPlaying(), 2) << "effects overlap";
  mixer->PlayMusic(*clip, 0.3f, true, 0.1);
  EXPECT_TRUE(mixer->mixerMusicPlaying());
  // The music is now paused in two ways, and ResumeAll lifts only the first. Only ResumeMusic,
  // further down, ends the second.
  mixer->PauseAll();
  mixer->PauseMusic();
  mixer->ResumeAll();
  EXPECT_TRUE(mixer->mixerMusicPaused()) << "resuming everything keeps the music's own pause";
  mixer->ResumeMusic();
  EXPECT_FALSE(mixer->mixerMusicPaused());
  mixer->SeekMusic(0.2);
  mixer->SetMusicVolume(1);
  mixer->StopEffects();
  EXPECT_EQ(mixer->mixerEffectsPlaying(), 0);
  mixer->StopMusic();
  EXPECT_FALSE(mixer->mixerMusicPlaying());
}

}  // namespace
