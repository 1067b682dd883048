#pragma once
// The game's own synthesiser: a distinct effect for every sound-effect name and a looping
// theme, made from oscillators, noise and envelopes. Output is deterministic, so the build can
// regenerate the WAV files at any time and tests can compare clips.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/shared/game_types.h"

namespace soundgen {

inline constexpr int kSampleRate = 44100;
// The theme: 12 bars of 4 beats at 120 beats a minute.
inline constexpr double kThemeSeconds = 24.0;

// The clip for one name, named as the enumerator is spelled ("clickSFX", "theme", ...).
std::shared_ptr<engine::AudioClip> GenerateSound(game::SFX sfx);
// One clip per value, in enumeration order.
std::vector<std::shared_ptr<engine::AudioClip>> GenerateGameSounds();

}  // namespace soundgen
