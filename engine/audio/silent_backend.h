#pragma once
// The headless backend: plays nothing and records every command, so tests can assert on sound.

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

enum class AudioCommand {
  PlayEffect,
  StopEffects,
  PlayMusic,
  PauseMusic,
  ResumeMusic,
  StopMusic,
  SetMusicVolume,
  SeekMusic,
  PauseAll,
  ResumeAll,
};

struct AudioEvent {
  AudioCommand command;
  std::string clip;     // effect or music clip ("" for commands without one)
  float volume = 0;     // PlayEffect, PlayMusic, SetMusicVolume
  bool loop = false;    // PlayMusic
  double position = 0;  // PlayMusic start, SeekMusic target
  friend bool operator==(const AudioEvent&, const AudioEvent&) = default;
};

class SilentAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "silent"; }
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

  const std::vector<AudioEvent>& events() const { return events_; }
  // Only the events with this command, in order.
  std::vector<AudioEvent> EventsOf(AudioCommand command) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
  std::string music_;
};

}  // namespace engine
