/*
 * Plays named clips as overlapping effects or as a single music stream, keeping the playback state
 * here and passing commands on to a backend. Playback calls look a clip up by name, update the
 * state and then tell the backend. Nothing is read back from the backend: Animate counts down
 * effects and moves the music position from frame time, so it has to run each frame for the
 * reported state to stay current. Clips are shared, so replacing one in the map leaves those in
 * use alive.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/log/log.h"

#ifndef ENGINE_DEFAULT_SOUNDS_DIR
// Used when the build defines no folder; being relative, it resolves against the working
// directory.
#define ENGINE_DEFAULT_SOUNDS_DIR "sounds"
#endif

namespace engine {

Audio::Audio(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
  // A null backend becomes the silent one, so the other methods can use `backend_` without a
  // check.
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

Audio::~Audio() = default;

std::unique_ptr<AudioBackend> Audio::OpenBackend(bool headless) {
  if (!headless) {
    std::string error;
    if (auto mixer = SdlMixerBackend::Open(&error)) return mixer;
    log::Warn("audio: no sound device ({}); running silent", error);
  }
  return std::make_unique<SilentAudioBackend>();
}

SilentAudioBackend* Audio::recorder() {
  return dynamic_cast<SilentAudioBackend*>(backend_.get());
}

std::filesystem::path Audio::DefaultSoundFolder() {
  // An empty variable is treated like an unset one.
  if (const char* folder = std::getenv("INKFALL_SOUNDS"); folder && *folder) return folder;
  return ENGINE_DEFAULT_SOUNDS_DIR;
}

void Audio::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  // The name is copied out first because `clip` itself is moved into the map on the next line.
  std::string name = clip->name;
  clips_[std::move(name)] = std::move(clip);
}

int Audio::LoadClips(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    log::Error("audio: sound folder {} does not exist", folder.string());
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // The comparison is case-sensitive: "star.WAV" is skipped.
    if (entry.path().extension() == ".wav") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the load order and the log repeatable.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& file : files) {
    std::string why;
    if (auto clip = LoadWavFile(file, &why)) {
      AddClip(std::move(clip));
      ++loaded;
    } else {
      log::Error("audio: {}", why);
    }
  }
  return loaded;
}

std::shared_ptr<const AudioClip> Audio::Lookup(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a
  // std::string.
  auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : found->second;
}

const AudioClip* Audio::FindClip(std::string_view name) const {
  return Lookup(name).get();
}

double Audio::ClipLength(std::string_view name) const {
  auto clip = Lookup(name);
  return clip ? clip->length() : 0.0;
}

void Audio::PlayOneShot(std::string_view name, float volume) {
  auto clip = Lookup(name);
  if (!clip) {
    log::Warn("audio: no clip named '{}'", name);
    return;
  }
  // The entry holds a share of the clip, keeping its samples alive until the counted time runs out
  // even if AddClip replaces it meanwhile.
  effects_.push_back({clip, clip->length()});
  backend_->PlayEffect(*clip, volume);
}

void Audio::StopEffects() {
  effects_.clear();
  backend_->StopEffects();
}

// Calling this for the clip already playing restarts it at 0. An unknown name stops the music, but
// the name and clip of the earlier music stay in place.
void Audio::PlayMusic(std::string_view name, float volume, bool loop) {
  auto clip = Lookup(name);
  if (!clip) {
    log::Warn("audio: no music clip named '{}'", name);
    StopMusic();
    return;
  }
  music_ = clip;
  musicClipName_ = clip->name;
  musicVolume_ = volume;
  musicLoop_ = loop;
  musicPosition_ = 0;
  musicState_ = MusicState::Playing;
  backend_->PlayMusic(*clip, volume, loop, 0);
}

void Audio::PauseMusic() {
  if (musicState_ != MusicState::Playing) return;
  musicState_ = MusicState::Paused;
  backend_->PauseMusic();
}

void Audio::ResumeMusic() {
  if (musicState_ != MusicState::Paused) return;
  musicState_ = MusicState::Playing;
  backend_->ResumeMusic();
}

// The clip and its name survive a stop, so musicClip() still reports them. ResumeMusic does
// nothing from here, since it acts on the paused state alone.
void Audio::StopMusic() {
  if (musicState_ == MusicState::Stopped) return;
  musicState_ = MusicState::Stopped;
  musicPosition_ = 0;
  backend_->StopMusic();
}

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = volume;
  backend_->SetMusicVolume(volume);
}

void Audio::SetMusicLoop(bool loop) {
  if (loop == musicLoop_) return;
  musicLoop_ = loop;
  // The mixer takes the loop count when the stream starts, so a playing stream restarts where
  // it is.
  if (musicState_ != MusicState::Stopped && music_) {
    backend_->PlayMusic(*music_, musicVolume_, loop, musicPosition_);
    // The restart above sets the stream going, so paused music has to be paused again to match the
    // state kept here.
    if (musicState_ == MusicState::Paused) backend_->PauseMusic();
  }
}

void Audio::SetMusicPosition(double seconds) {
  if (!music_) return;
  // Seeking to 12 s in a 10 s clip gives 10. If the music is playing, the next Animate then wraps
  // or ends it.
  musicPosition_ = std::clamp(seconds, 0.0, music_->length());
  if (musicState_ != MusicState::Stopped) backend_->SeekMusic(musicPosition_);
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused)
    backend_->PauseAll();
  else
    backend_->ResumeAll();
}

void Audio::Animate(float /*deltaTime*/) {
  if (paused_) return;
  const double elapsed = world_.time().unscaledDeltaTime;
  // The predicate also does the countdown: an effect with 0.03 s left survives one 0.016 s frame
  // with 0.014 s, and is removed on the next.
  std::erase_if(effects_, [elapsed](ActiveEffect& effect) {
    effect.remaining -= elapsed;
    return effect.remaining <= 0;
  });
  if (musicState_ != MusicState::Playing || !music_) return;
  const double length = music_->length();
  musicPosition_ += elapsed;
  if (musicPosition_ < length) return;
  // A looped clip of zero length falls through to the stop below, because fmod by zero gives no
  // usable position.
  if (musicLoop_ && length > 0) {
    // The remainder also handles a frame longer than the clip: for a 2 s clip, a position of 6.4
    // becomes 0.4.
    musicPosition_ = std::fmod(musicPosition_, length);
  } else {
    // A clip played once ends by itself; the mixer has stopped it already.
    musicState_ = MusicState::Stopped;
    musicPosition_ = 0;
  }
}

}  // namespace engine
