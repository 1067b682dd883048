/*
 * Synthesises the sound clips from code alone. GenerateSound opens a Track as long as LengthOf
 * says, passes it to one recipe function and lets Finish turn the mix into 16-bit samples. A
 * recipe only describes notes; Track::Add sums each one into the shared buffer, so notes may
 * overlap. Gains are relative, since Finish scales the whole mix to a set peak. Whatever runs past
 * the end of the buffer is dropped, so a recipe and its length must be changed together.
 */
#include "tools/sound_generator/sound_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace soundgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The shapes do not reach the same level in Track::Add: square stays within 0.6 and saw within
// 0.7, while the others span about -1 to 1.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Deterministic noise, seeded per clip so each clip's noise is its own.
class Noise {
 public:
  // A zero state would stay zero through every shift and xor, and Next would return -1 for ever,
  // so zero becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  // A 32-bit xorshift step. The state is never zero, so dividing by 2^31 and taking 1 away gives
  // values strictly between -1 and 1.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// The recipes fill this with designated initialisers, which must follow the order of declaration,
// so moving a field breaks them.
struct Note {
  double start = 0;     // seconds
  double length = 0.1;  // seconds
  double hz = 440;
  double endHz = 0;  // 0: no glide
  Wave wave = Wave::Sine;
  double gain = 0.5;
  double attack = 0.005;
  // How fast the note dies away: 0 holds until a short release at the end.
  double decay = 0;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the pitch
  double lowPass = 0;       // one-pole cut-off in Hz, 0 for none (mostly for noise)
};

// Equal-tempered pitch of a MIDI note number: 69 gives 440 Hz, and 12 more doubles it, so 81 gives
// 880 Hz.
double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// One mono mix held in doubles, so overlapping notes may add up to more than 1 until Finish scales
// them. All noise notes draw from the one generator, so adding or reordering them changes the
// noise that follows.
class Track {
 public:
  Track(double seconds, std::uint32_t seed)
      : samples_(static_cast<std::size_t>(seconds * kSampleRate), 0.0), noise_(seed) {}

  void Add(const Note& note) {
    const auto first = static_cast<std::size_t>(note.start * kSampleRate);
    const auto count = static_cast<std::size_t>(note.length * kSampleRate);
    double phase = 0;
    double filtered = 0;
    // Share of the gap to the new value that the filter closes per sample. A cut-off of 900 Hz
    // gives about 0.12; with no cut-off it is 1 and the value passes unchanged.
    const double alpha =
        note.lowPass > 0 ? 1.0 - std::exp(-kTwoPi * note.lowPass / kSampleRate) : 1.0;
    // The closing fade lasts 20 ms, or 30 % of a short note: a 0.05 s note gets 15 ms. Without it
    // a held note would stop abruptly and click.
    const double release = std::min(0.02, note.length * 0.3);
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double progress = static_cast<double>(i) / static_cast<double>(count);
      // The glide moves by equal ratios in equal times, as pitch is heard. From 600 to 2200 Hz the
      // halfway point is about 1149 Hz, not 1400.
      double hz = note.endHz > 0 ? note.hz * std::pow(note.endHz / note.hz, progress) : note.hz;
      if (note.vibratoDepth > 0)
        hz *= 1 + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
      // Phase is added up sample by sample because the pitch may change; computing it from hz * t
      // would make the wave jump during glides and vibrato.
      phase += hz / kSampleRate;
      // Keeps only the fraction of a cycle, as the triangle, square and saw formulas need a phase
      // from 0 up to 1.
      phase -= std::floor(phase);
      double value = 0;
      switch (note.wave) {
        case Wave::Sine:
          value = std::sin(kTwoPi * phase);
          break;
        case Wave::Triangle:
          // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
          value = 4 * std::abs(phase - 0.5) - 1;
          break;
        case Wave::Square:
          value = phase < 0.5 ? 0.6 : -0.6;
          break;
        case Wave::Saw:
          value = (2 * phase - 1) * 0.7;
          break;
        case Wave::Noise:
          value = noise_.Next();
          break;
      }
      filtered += alpha * (value - filtered);
      // An attack of 0 skips the division, because t is never below 0.
      double envelope = t < note.attack ? t / note.attack : 1.0;
      // Decay counts from the start of the note, so it already works during the attack. At 60 per
      // second, a note is down to about 5 % after 0.05 s.
      if (note.decay > 0) envelope *= std::exp(-note.decay * t);
      const double left = note.length - t;
      if (left < release) envelope *= left / release;
      samples_[first + i] += note.gain * envelope * filtered;
    }
  }

  // Normalised to `peak`; with `trim`, the silent tail is cut so the clip's length is how long
  // it is heard (callers pause the music for that long).
  std::shared_ptr<engine::AudioClip> Finish(std::string name, double peak, bool trim) const {
    // The tiny floor keeps the division below valid for a track with no sound in it.
    double loudest = 1e-9;
    for (double s : samples_) loudest = std::max(loudest, std::abs(s));
    const double scale = peak / loudest;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSampleRate;
    clip->channels = 1;
    std::size_t end = samples_.size();
    // The threshold applies to the scaled level, so it means the same for quiet and loud mixes.
    // Then 441 samples, 10 ms, are put back, up to the buffer's end. A silent track thus becomes
    // 10 ms of silence.
    if (trim) {
      while (end > 0 && std::abs(samples_[end - 1]) * scale < 0.002) --end;
      end = std::min(samples_.size(), end + kSampleRate / 100);
    }
    clip->samples.reserve(end);
    // No sample exceeds the peak after scaling, so the result fits 16 bits while the peak is at
    // most 1: 0.8 gives 26214.
    for (double s : std::span(samples_).first(end))
      clip->samples.push_back(static_cast<std::int16_t>(std::lround(s * scale * 32767)));
    return clip;
  }

 private:
  std::vector<double> samples_;
  Noise noise_;
};

// Short bright blip for buttons.
void Click(Track& t) {
  t.Add({.length = 0.05,
         .hz = 1900,
         .endHz = 1200,
         .wave = Wave::Sine,
         .gain = 0.8,
         .attack = 0.001,
         .decay = 60});
  t.Add({.length = 0.012, .wave = Wave::Noise, .gain = 0.3, .attack = 0.0005, .lowPass = 6000});
}

// Crackle: a handful of short noise snaps, each darker than the last.
void Crack(Track& t) {
  // Snaps start 45 ms apart and last 40 ms, which leaves a short gap between them. Over the six,
  // gain falls from 0.8 to 0.3 and the cut-off from 5000 to 1500 Hz.
  for (int i = 0; i < 6; ++i)
    t.Add({.start = i * 0.045,
           .length = 0.04,
           .wave = Wave::Noise,
           .gain = 0.8 - i * 0.1,
           .attack = 0.001,
           .decay = 50,
           .lowPass = 5000.0 - i * 700});
  t.Add({.length = 0.3, .hz = 300, .endHz = 90, .wave = Wave::Saw, .gain = 0.25, .decay = 12});
}

// Two quick square notes, the classic coin chirp.
void CoinEarn(Track& t) {
  // No decay here: the first note holds its level and fades only in its last 20 ms, right before
  // the second begins.
  t.Add({.length = 0.08, .hz = Midi(83), .wave = Wave::Square, .gain = 0.5});
  t.Add({.start = 0.08,
         .length = 0.35,
         .hz = Midi(88),
         .wave = Wave::Square,
         .gain = 0.5,
         .decay = 8});
}

// Rumbling burst with a falling thump underneath.
void Explosion(Track& t, double seconds, double thumpHz, double cutoff) {
  // The duration passed in should match LengthOf for the same sound, as 0.9 and 1.3 do now; a
  // longer burst would be cut off.
  t.Add({.length = seconds,
         .wave = Wave::Noise,
         .gain = 1.0,
         .attack = 0.002,
         .decay = 4.5,
         .lowPass = cutoff});
  // The thump falls to a third of its pitch and ends before the noise: for 0.9 s and 90 Hz, down
  // to 30 Hz in 0.63 s.
  t.Add({.length = seconds * 0.7,
         .hz = thumpHz,
         .endHz = thumpHz / 3,
         .wave = Wave::Sine,
         .gain = 0.9,
         .attack = 0.002,
         .decay = 5});
}

// Rising major arpeggio.
void WinGame(Track& t) {
  const int notes[] = {72, 76, 79, 84};
  // The first three notes last 0.14 s but start 0.12 s apart, so each fades out under the start of
  // the next. The fourth rings until 0.96 s.
  for (int i = 0; i < 4; ++i)
    t.Add({.start = i * 0.12,
           .length = i == 3 ? 0.6 : 0.14,
           .hz = Midi(notes[i]),
           .wave = Wave::Triangle,
           .gain = 0.6,
           .decay = i == 3 ? 4.0 : 0.0});
}

// Falling chromatic steps with a sad wobble.
void LoseGame(Track& t) {
  const int notes[] = {67, 66, 65, 64};
  // Steps are separated by 10 ms of silence. The last is longer and has four times the vibrato
  // depth, ending at 1.35 s, inside the 1.4 s track.
  for (int i = 0; i < 4; ++i)
    t.Add({.start = i * 0.25,
           .length = i == 3 ? 0.6 : 0.24,
           .hz = Midi(notes[i]),
           .wave = Wave::Saw,
           .gain = 0.5,
           .vibratoHz = 6,
           .vibratoDepth = i == 3 ? 0.02 : 0.005,
           .lowPass = 2500});
}

// Whistle going up, then a bang and sparkles.
void Firework(Track& t) {
  t.Add({.length = 0.45, .hz = 600, .endHz = 2200, .wave = Wave::Sine, .gain = 0.35});
  t.Add({.start = 0.45,
         .length = 0.5,
         .wave = Wave::Noise,
         .gain = 0.9,
         .attack = 0.001,
         .decay = 9,
         .lowPass = 3500});
  // The pitch cycles through 2500, 3200 and 3900 Hz. The last sparkle ends at 0.94 s, just before
  // the bang does.
  for (int i = 0; i < 8; ++i)
    t.Add({.start = 0.55 + i * 0.05,
           .length = 0.04,
           .hz = 2500.0 + (i % 3) * 700,
           .wave = Wave::Sine,
           .gain = 0.2,
           .decay = 40});
}

// Fanfare: a triad, then the octave chord held.
void FinishGame(Track& t) {
  for (int note : {72, 76, 79})
    t.Add({.length = 0.2, .hz = Midi(note), .wave = Wave::Square, .gain = 0.25});
  for (int note : {84, 88, 91})
    t.Add({.start = 0.22,
           .length = 0.9,
           .hz = Midi(note),
           .wave = Wave::Triangle,
           .gain = 0.35,
           .decay = 2.5,
           .vibratoHz = 5,
           .vibratoDepth = 0.004});
}

// Bell: a high partial pair with a long ring.
void Star(Track& t) {
  t.Add({.length = 0.7,
         .hz = Midi(91),
         .wave = Wave::Sine,
         .gain = 0.6,
         .attack = 0.002,
         .decay = 6});
  // The upper partial, about 4328 Hz, is not a whole multiple of the lower one, which makes it
  // sound like metal. It also dies away sooner.
  t.Add({.length = 0.5,
         .hz = Midi(91) * 2.76,
         .wave = Wave::Sine,
         .gain = 0.2,
         .attack = 0.002,
         .decay = 10});
}

// Grumble: a low buzzing growl.
void Angry(Track& t) {
  t.Add({.length = 0.7,
         .hz = 140,
         .endHz = 95,
         .wave = Wave::Saw,
         .gain = 0.7,
         .attack = 0.02,
         .vibratoHz = 18,
         .vibratoDepth = 0.06,
         .lowPass = 1500});
  // A second layer starts at one and a half times the first pitch and wobbles at 11 Hz against 18,
  // so the two do not move in step.
  t.Add({.length = 0.7,
         .hz = 210,
         .endHz = 140,
         .wave = Wave::Square,
         .gain = 0.2,
         .attack = 0.02,
         .vibratoHz = 11,
         .vibratoDepth = 0.04});
}

// Quick upward glide with a sparkle on top.
void CollectStar(Track& t) {
  t.Add({.length = 0.18, .hz = 880, .endHz = 1760, .wave = Wave::Triangle, .gain = 0.6});
  // Starts at 0.16 s, exactly when the 0.18 s glide begins its 20 ms release, so one fades into
  // the other.
  t.Add({.start = 0.16,
         .length = 0.25,
         .hz = Midi(93),
         .wave = Wave::Sine,
         .gain = 0.4,
         .decay = 12});
  t.Add(
      {.start = 0.2, .length = 0.2, .hz = Midi(100), .wave = Wave::Sine, .gain = 0.2, .decay = 15});
}

// Crumble: mid noise and a square dropping away.
void BlockDestroy(Track& t) {
  t.Add({.length = 0.4,
         .wave = Wave::Noise,
         .gain = 0.7,
         .attack = 0.001,
         .decay = 10,
         .lowPass = 1800});
  t.Add({.length = 0.3, .hz = 420, .endHz = 100, .wave = Wave::Square, .gain = 0.35, .decay = 6});
}

// Whoosh up into a two-note chime.
void RewardPanel(Track& t) {
  // The attack takes 0.25 of the 0.35 s, so the noise swells slowly instead of bursting; the first
  // chime enters at 0.3 s.
  t.Add({.length = 0.35, .wave = Wave::Noise, .gain = 0.5, .attack = 0.25, .lowPass = 1200});
  t.Add({.start = 0.3, .length = 0.5, .hz = Midi(84), .wave = Wave::Sine, .gain = 0.5, .decay = 5});
  t.Add(
      {.start = 0.42, .length = 0.45, .hz = Midi(91), .wave = Wave::Sine, .gain = 0.4, .decay = 5});
}

// Shimmer: a fast high arpeggio.
void ClaimEffect(Track& t) {
  const int notes[] = {88, 92, 95, 100, 95, 100};
  // Notes start every 0.06 s and last 0.2 s, so up to four sound together and blur into a shimmer.
  for (int i = 0; i < 6; ++i)
    t.Add({.start = i * 0.06,
           .length = 0.2,
           .hz = Midi(notes[i]),
           .wave = Wave::Sine,
           .gain = 0.4,
           .decay = 12});
}

// Pop and tick: a pen clicking into place.
void ClaimPen(Track& t) {
  t.Add({.length = 0.12, .hz = 520, .endHz = 780, .wave = Wave::Sine, .gain = 0.7, .decay = 15});
  // The tick waits until the pop has ended at 0.12 s, and the tone waits for the tick, so three
  // separate events are heard.
  t.Add(
      {.start = 0.13, .length = 0.03, .hz = 2400, .wave = Wave::Square, .gain = 0.3, .decay = 80});
  t.Add({.start = 0.18,
         .length = 0.25,
         .hz = Midi(79),
         .wave = Wave::Triangle,
         .gain = 0.45,
         .decay = 10});
}

// The theme: C, A minor, F, G, three times, with a pentatonic melody, a bass on beats one and
// three and a soft hat on the off-beats. Every note ends inside its bar, so the loop is seamless.
void Theme(Track& t) {
  // Seconds per beat. Twelve bars of four beats make 24 s, which must stay equal to kThemeSeconds.
  constexpr double beat = 0.5;
  const int roots[] = {48, 45, 41, 43};
  // Eighth-note steps per bar, -1 rests; three variations so the loop does not drone.
  const int melody[3][4][8] = {
      {{72, -1, 76, 79, 76, -1, 74, 72},
       {69, -1, 72, 76, 74, 72, 69, -1},
       {65, 69, 72, -1, 74, 72, 69, 67},
       {67, -1, 71, 74, 72, 71, 67, -1}},
      {{76, 79, 81, -1, 79, 76, 74, 76},
       {72, -1, 69, 72, 76, -1, 74, 72},
       {69, 72, 74, 77, 76, -1, 72, 69},
       {71, 74, 79, -1, 77, 74, 71, 67}},
      {{79, -1, 76, 72, 74, 76, 79, 84},
       {81, -1, 79, 76, 72, -1, 76, 79},
       {77, 76, 74, 72, 69, -1, 72, 74},
       {74, 71, 67, -1, 71, 74, 72, -1}},
  };
  // The roots repeat every four bars and the melody moves to its next variation after each four.
  // Bar 5 starts at 10 s with root 45 and plays melody[1][1].
  for (int bar = 0; bar < 12; ++bar) {
    const double barStart = bar * 4 * beat;
    const int root = roots[bar % 4];
    for (int b : {0, 2}) {
      t.Add({.start = barStart + b * beat,
             .length = beat * 1.8,
             .hz = Midi(root),
             .wave = Wave::Triangle,
             .gain = 0.45,
             .attack = 0.01,
             .decay = 1.2});
    }
    // Half a beat is added to each beat, so the hats fall at 0.25, 0.75, 1.25 and 1.75 s into the
    // bar.
    for (int b = 0; b < 4; ++b)
      t.Add({.start = barStart + (b + 0.5) * beat,
             .length = 0.04,
             .wave = Wave::Noise,
             .gain = 0.06,
             .attack = 0.001,
             .decay = 60,
             .lowPass = 9000});
    const auto& steps = melody[bar / 4][bar % 4];
    for (int s = 0; s < 8; ++s) {
      if (steps[s] < 0) continue;
      // A step before a rest, or the last of a bar, is held for 0.475 s instead of 0.24. Testing s
      // == 7 first avoids reading past the eighth step. The final bar should keep its closing
      // rest, as a note held from 1.75 s would run past the end of the track.
      const bool held = s == 7 || steps[s + 1] < 0;
      t.Add({.start = barStart + s * beat / 2,
             .length = held ? beat * 0.95 : beat * 0.48,
             .hz = Midi(steps[s]),
             .wave = Wave::Square,
             .gain = 0.18,
             .attack = 0.006,
             .decay = 2.5,
             .vibratoHz = 5,
             .vibratoDepth = 0.003,
             .lowPass = 3000});
    }
  }
}

// Seconds of buffer to mix into. For effects this is an upper limit, because Finish trims the
// silent tail; the theme keeps its full length.
double LengthOf(game::SFX sfx) {
  using game::SFX;
  switch (sfx) {
    case SFX::theme:
      return kThemeSeconds;
    case SFX::clickSFX:
      return 0.08;
    case SFX::explodeSfx:
      return 0.9;
    case SFX::bombExplode:
      return 1.3;
    case SFX::wingame:
    case SFX::firework:
    case SFX::finishgame:
      return 1.15;
    case SFX::losegame:
      return 1.4;
    default:
      return 0.8;
  }
}

}  // namespace

std::shared_ptr<engine::AudioClip> GenerateSound(game::SFX sfx) {
  using game::SFX;
  // The seed depends only on the enumerator's value, so renumbering SFX changes the noise in the
  // clips. The multiplier is odd and unsigned arithmetic wraps, so different values give different
  // seeds.
  Track track(LengthOf(sfx), 0x9E3779B9u + static_cast<std::uint32_t>(sfx) * 7919u);
  // There is no default case: a value without a recipe leaves the track empty and yields a short
  // silent clip.
  switch (sfx) {
    case SFX::clickSFX:
      Click(track);
      break;
    case SFX::theme:
      Theme(track);
      break;
    case SFX::crack:
      Crack(track);
      break;
    case SFX::coinEarn:
      CoinEarn(track);
      break;
    case SFX::explodeSfx:
      Explosion(track, 0.9, 90, 900);
      break;
    case SFX::wingame:
      WinGame(track);
      break;
    case SFX::losegame:
      LoseGame(track);
      break;
    case SFX::firework:
      Firework(track);
      break;
    case SFX::finishgame:
      FinishGame(track);
      break;
    case SFX::star:
      Star(track);
      break;
    case SFX::angry:
      Angry(track);
      break;
    case SFX::bombExplode:
      Explosion(track, 1.3, 60, 500);
      break;
    case SFX::collectStarM4:
      CollectStar(track);
      break;
    case SFX::DrawBlockDestroy:
      BlockDestroy(track);
      break;
    case SFX::rewardpanel:
      RewardPanel(track);
      break;
    case SFX::claimEffect:
      ClaimEffect(track);
      break;
    case SFX::claimPen:
      ClaimPen(track);
      break;
  }
  // Music sits lower than effects so a 0.2 volume theme does not drown them.
  const bool theme = sfx == SFX::theme;
  // The theme is not trimmed, since cutting its quiet end would shorten the loop and upset the
  // beat where it starts again.
  return track.Finish(std::string(game::SfxName(sfx)), theme ? 0.6 : 0.8, !theme);
}

std::vector<std::shared_ptr<engine::AudioClip>> GenerateGameSounds() {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  // Relies on the SFX values running from 0 to kSfxCount - 1 without gaps, so a clip's index
  // equals its enumerator's value.
  for (int value = 0; value < game::kSfxCount; ++value)
    clips.push_back(GenerateSound(static_cast<game::SFX>(value)));
  return clips;
}

}  // namespace soundgen
