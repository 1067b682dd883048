/*
 * Checks a generated set of game sounds: that names are covered, that clips are loud enough and
 * unlike each other, that the theme can loop, and that the files in the sound folder match. The
 * set is generated once and shared by the fixture's tests, which only read it. The last test
 * generates one sound twice, to show that the result can be repeated.
 */
#include "tools/sound_generator/sound_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/world.h"

namespace {

// Mean absolute difference over the common part, as a fraction of full scale, plus whatever
// one clip has beyond the other.
double Difference(const engine::AudioClip& a, const engine::AudioClip& b) {
  // Samples beyond the shorter clip count 0.01 each, so length alone never gets above 0.01. Clips
  // of 800 and 1000 samples that agree over the first 800 score 200 * 0.01 / 1000 = 0.002, which
  // the 0.01 limit below rejects as too alike.
  const std::size_t common = std::min(a.samples.size(), b.samples.size());
  double sum = 0;
  for (std::size_t i = 0; i < common; ++i) sum += std::abs(a.samples[i] - b.samples[i]) / 32768.0;
  const std::size_t longest = std::max(a.samples.size(), b.samples.size());
  return (sum + static_cast<double>(longest - common) * 0.01) / static_cast<double>(longest);
}

double Peak(const engine::AudioClip& clip) {
  int peak = 0;
  // Widened to int first, so that even -32768 has a positive counterpart; it gives a peak of
  // exactly 1.0.
  for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0;
}

class GameSounds : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the sounds are not generated again for each
  // test.
  static void SetUpTestSuite() { clips = new auto(soundgen::GenerateGameSounds()); }
  static void TearDownTestSuite() { delete clips; }
  static std::vector<std::shared_ptr<engine::AudioClip>>* clips;
};
std::vector<std::shared_ptr<engine::AudioClip>>* GameSounds::clips = nullptr;

TEST_F(GameSounds, EverySoundEffectNameHasAnAudibleClipTheServiceFinds) {
  engine::World world;
  engine::Audio audio(world, nullptr);
  for (const auto& clip : *clips) audio.AddClip(clip);
  // The names come from the enum itself, so an enumerator added without a clip fails here.
  for (std::string_view name : engine::EnumNames<game::SFX>::names) {
    SCOPED_TRACE(std::string(name));
    const engine::AudioClip* clip = audio.FindClip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, soundgen::kSampleRate);
    EXPECT_GT(clip->length(), 0.03);
    EXPECT_GT(Peak(*clip), 0.5) << "normalised, not silent";
  }
}

TEST_F(GameSounds, ClipsDifferFromEachOther) {
  for (std::size_t i = 0; i < clips->size(); ++i) {
    // Starting at i + 1 takes each pair once and never compares a clip with itself.
    for (std::size_t j = i + 1; j < clips->size(); ++j) {
      EXPECT_GT(Difference(*(*clips)[i], *(*clips)[j]), 0.01)
          << (*clips)[i]->name << " sounds like " << (*clips)[j]->name;
    }
  }
}

TEST_F(GameSounds, ThemeIsALongSeamlessLoop) {
  // Uses the enum value as an index, which relies on the generator returning clips in enum order.
  const auto& theme = *(*clips)[static_cast<int>(game::SFX::theme)];
  EXPECT_GE(theme.length(), 20.0);
  EXPECT_LE(theme.length(), 30.0);
  // Every note has died away at the end, so the jump back to the start does not click.
  const std::size_t tail = theme.samples.size() - 100;
  // The limit of 400 is about 1.2% of full scale, and it must hold for each of the last 100
  // samples.
  for (std::size_t i = tail; i < theme.samples.size(); ++i)
    ASSERT_LT(std::abs(theme.samples[i]), 400) << "sample " << i;
}

// The build writes the set into the default sound folder; what loads from there is what the
// generator makes.
TEST_F(GameSounds, TheBuiltSoundFolderHoldsTheWholeSet) {
  engine::World world;
  engine::Audio audio(world, nullptr);
  ASSERT_EQ(audio.LoadClips(engine::Audio::DefaultSoundFolder()), game::kSfxCount)
      << engine::Audio::DefaultSoundFolder();
  for (const auto& clip : *clips) {
    const engine::AudioClip* loaded = audio.FindClip(clip->name);
    ASSERT_NE(loaded, nullptr) << clip->name;
    // Compared sample for sample, so writing and reading the WAV files must lose nothing.
    EXPECT_EQ(loaded->samples, clip->samples) << clip->name;
  }
}

TEST(GameSoundsAreDeterministic, SameInputSameSamples) {
  EXPECT_EQ(soundgen::GenerateSound(game::SFX::firework)->samples,
            soundgen::GenerateSound(game::SFX::firework)->samples);
}

}  // namespace
