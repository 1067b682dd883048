/*
 * Turns calls on an object's audio source into calls on the world's Audio system, looked up anew
 * each time. Without a world or that system, playback calls do nothing and queries return false or
 * 0. Music calls other than Play first check that the shared player holds this source's clip.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Audio* AudioSource::service() const {
  World* world = gameObject().world();
  return world ? world->GetSystem<Audio>() : nullptr;
}

// Ownership goes by clip name, so two sources with the same clip both own the music. The empty
// check matters because the player's name is also empty before any music has played.
bool AudioSource::ownsMusic(const Audio& audio) const {
  return !clip.empty() && audio.musicClip() == clip;
}

void AudioSource::Play() {
  Audio* audio = service();
  if (!audio || clip.empty()) return;
  // `loop` has no bearing on effects; it is passed on for music alone.
  if (output == AudioOutput::Effects)
    audio->PlayOneShot(clip, volume);
  else
    audio->PlayMusic(clip, volume, loop);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (Audio* audio = service()) audio->PlayOneShot(clipName, volume * volumeScale);
}

void AudioSource::Pause() {
  Audio* audio = service();
  if (!audio || output != AudioOutput::Music || !ownsMusic(*audio)) return;
  audio->PauseMusic();
}

void AudioSource::UnPause() {
  Audio* audio = service();
  if (!audio || output != AudioOutput::Music || !ownsMusic(*audio)) return;
  audio->ResumeMusic();
}

void AudioSource::Stop() {
  Audio* audio = service();
  if (!audio) return;
  // Effects are not tracked by source: this silences those of other sources too, and isPlaying
  // likewise reports any effect.
  if (output == AudioOutput::Effects)
    audio->StopEffects();
  else if (ownsMusic(*audio))
    audio->StopMusic();
}

bool AudioSource::isPlaying() const {
  Audio* audio = service();
  if (!audio) return false;
  if (output == AudioOutput::Effects) return audio->effectsPlaying();
  return ownsMusic(*audio) && audio->musicPlaying();
}

double AudioSource::time() const {
  Audio* audio = service();
  return audio && output == AudioOutput::Music && ownsMusic(*audio) ? audio->musicPosition() : 0;
}

void AudioSource::SetTime(double seconds) {
  Audio* audio = service();
  if (audio && output == AudioOutput::Music && ownsMusic(*audio)) audio->SetMusicPosition(seconds);
}

void AudioSource::SetVolume(float value) {
  // Stored even when nothing is playing, so the next Play uses it. Effects already sounding keep
  // the volume they started with.
  volume = value;
  Audio* audio = service();
  if (audio && output == AudioOutput::Music && ownsMusic(*audio)) audio->SetMusicVolume(value);
}

void AudioSource::OnEnabled() {
  if (playOnEnable) Play();
}

}  // namespace engine
