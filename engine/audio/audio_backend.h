#pragma once
// Where the audio service's decisions are heard. The service keeps the state (what plays, at
// which volume, the music position); a backend only carries out the commands.

#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;

  // One-shot effects overlap; volume 0..1 (higher values are heard as 1).
  virtual void PlayEffect(const AudioClip& clip, float volume) = 0;
  virtual void StopEffects() = 0;

  // One music stream. `from` is the start position in seconds.
  virtual void PlayMusic(const AudioClip& clip, float volume, bool loop, double from) = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void SeekMusic(double seconds) = 0;

  // Everything at once (the application went to the background, a pause menu).
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
};

}  // namespace engine
