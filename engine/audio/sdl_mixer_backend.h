#pragma once
// Sound through SDL2_mixer: effects on mixer channels, music as the mixer's music stream.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
 public:
  // Opens the audio device; null (with the reason in `error`) when there is none.
  static std::unique_ptr<SdlMixerBackend> Open(std::string* error = nullptr);
  ~SdlMixerBackend() override;

  std::string_view name() const override { return "sdl_mixer"; }
  void PlayEffect(const AudioClip& clip, float volume) override;
  void StopEffects() override;
  void PlayMusic(const AudioClip& clip, float volume, bool loop, double from) override;
  void PauseMusic() override;
  void ResumeMusic() override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  void SeekMusic(double seconds) override;
  void PauseAll() override;
  void ResumeAll() override;

  // What the mixer itself reports, for diagnostics and tests.
  int mixerEffectsPlaying() const;
  bool mixerMusicPlaying() const;
  bool mixerMusicPaused() const;

 private:
  SdlMixerBackend() = default;
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  void FreeMusic();

  struct CachedChunk {
    const void* samples = nullptr;  // tells a replaced clip of the same name apart
    Mix_Chunk* chunk = nullptr;
  };
  // Chunks are converted to the device format once per clip.
  std::unordered_map<std::string, CachedChunk> chunks_;
  Mix_Music* music_ = nullptr;
  // The mixer streams music from these bytes, so they live as long as `music_`.
  std::vector<std::uint8_t> musicBytes_;
  bool musicPaused_ = false;
  bool allPaused_ = false;
};

}  // namespace engine
