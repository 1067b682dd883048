/*
 * Appends one event per command to a shared list and remembers the last music clip, so that later
 * music commands, which carry no clip, can be logged under its name. Fields a command doesn't set
 * keep the defaults of AudioEvent, which matters when whole events are compared.
 */
#include "engine/audio/silent_backend.h"

namespace engine {

void SilentAudioBackend::PlayEffect(const AudioClip& clip, float volume) {
  events_.push_back({AudioCommand::PlayEffect, clip.name, volume});
}
void SilentAudioBackend::StopEffects() {
  events_.push_back({AudioCommand::StopEffects, ""});
}
void SilentAudioBackend::PlayMusic(const AudioClip& clip, float volume, bool loop, double from) {
  music_ = clip.name;
  events_.push_back({AudioCommand::PlayMusic, clip.name, volume, loop, from});
}
void SilentAudioBackend::PauseMusic() {
  events_.push_back({AudioCommand::PauseMusic, music_});
}
void SilentAudioBackend::ResumeMusic() {
  events_.push_back({AudioCommand::ResumeMusic, music_});
}
void SilentAudioBackend::StopMusic() {
  // The name is kept after a stop, so a following SeekMusic or SetMusicVolume is still logged
  // under this clip.
  events_.push_back({AudioCommand::StopMusic, music_});
}
void SilentAudioBackend::SetMusicVolume(float volume) {
  events_.push_back({AudioCommand::SetMusicVolume, music_, volume});
}
void SilentAudioBackend::SeekMusic(double seconds) {
  // The 0 and false only fill volume and loop so that `seconds` lands in `position`.
  events_.push_back({AudioCommand::SeekMusic, music_, 0, false, seconds});
}
void SilentAudioBackend::PauseAll() {
  events_.push_back({AudioCommand::PauseAll, ""});
}
void SilentAudioBackend::ResumeAll() {
  events_.push_back({AudioCommand::ResumeAll, ""});
}

std::vector<AudioEvent> SilentAudioBackend::EventsOf(AudioCommand command) const {
  std::vector<AudioEvent> found;
  for (const auto& event : events_)
    if (event.command == command) found.push_back(event);
  return found;
}

}  // namespace engine
