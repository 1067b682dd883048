#pragma once
// A player on an object, as designers set one up: a clip by name, a volume, a loop flag, and
// whether it starts when enabled. Effects sources play overlapping one-shots on the service's
// effect player; a Music source drives the one music player.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace engine {

class Audio;

enum class AudioOutput { Effects, Music };

class AudioSource final : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnEnable = false;
  AudioOutput output = AudioOutput::Effects;

  // Effects: one more overlapping play of `clip`. Music: `clip` from the start.
  void Play();
  // Effects: `clipName` at `volume` x `volumeScale`, overlapping.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  void PlayOneShotByName(std::string clipName) { PlayOneShot(clipName); }
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  // Music: seconds into the clip.
  double time() const;
  void SetTime(double seconds);
  // Music: changes the live volume too.
  void SetVolume(float value);

  void OnEnabled() override;

  static void Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnEnable", &AudioSource::playOnEnable)
        .Field("output", &AudioSource::output)
        .Method("Play", &AudioSource::Play)
        .Method("PlayOneShot", &AudioSource::PlayOneShotByName)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
  }

 private:
  Audio* service() const;
  // Music: whether the music player holds this source's clip.
  bool ownsMusic(const Audio& audio) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AudioOutput, "Effects", "Music");
