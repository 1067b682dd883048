/*
 * Encodes clips as in-memory WAV data and hands them to SDL_mixer: effects become cached chunks on
 * shared channels, music a single stream. Open must succeed before an object exists, so the other
 * methods can count on an open device, and the destructor undoes those steps in reverse. Separate
 * flags for the music pause and the global pause keep lifting one from cancelling the other.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr int kEffectChannels = 16;

// Clamps before scaling, then adds 0.5 so the cast rounds to nearest: 0.7 gives 89.6 + 0.5 = 90.1,
// so 90, and 1.5 gives the maximum, 128.
int MixerVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kEffectChannels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  FreeMusic();
  for (auto& [name, cached] : chunks_)
    if (cached.chunk) Mix_FreeChunk(cached.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClip& clip) {
  auto& cached = chunks_[clip.name];
  // The sample pointer identifies the clip's data. A failed load leaves a null chunk, so the next
  // request for that clip tries and warns again.
  if (cached.chunk && cached.samples == clip.samples.data()) return cached.chunk;
  if (cached.chunk) Mix_FreeChunk(cached.chunk);
  cached = {};
  const auto bytes = EncodeWav(clip);
  // The chunk gets its own converted audio, so `bytes` may end with this call; the final 1 makes
  // the mixer close the stream object.
  Mix_Chunk* chunk =
      Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!chunk) log::Warn("audio: clip '{}' cannot be played: {}", clip.name, Mix_GetError());
  cached = {clip.samples.data(), chunk};
  return chunk;
}

void SdlMixerBackend::PlayEffect(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) return;  // every channel busy: the effect is dropped
  Mix_Volume(channel, MixerVolume(volume));
  // PauseAll reached only channels playing at that time, so a later effect has to be paused here.
  if (allPaused_) Mix_Pause(channel);
}

void SdlMixerBackend::StopEffects() {
  Mix_HaltChannel(-1);
}

void SdlMixerBackend::FreeMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
  musicBytes_.clear();
}

void SdlMixerBackend::PlayMusic(const AudioClip& clip, float volume, bool loop, double from) {
  // The old stream must be gone before `musicBytes_` is overwritten, because it still reads from
  // that buffer.
  FreeMusic();
  musicBytes_ = EncodeWav(clip);
  music_ = Mix_LoadMUS_RW(
      SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), 1);
  if (!music_) {
    log::Warn("audio: music '{}' cannot be played: {}", clip.name, Mix_GetError());
    musicBytes_.clear();
    return;
  }
  Mix_VolumeMusic(MixerVolume(volume));
  Mix_PlayMusic(music_, loop ? -1 : 1);
  if (from > 0) Mix_SetMusicPosition(from);
  musicPaused_ = false;
  if (allPaused_) Mix_PauseMusic();
}

void SdlMixerBackend::PauseMusic() {
  musicPaused_ = true;
  Mix_PauseMusic();
}

void SdlMixerBackend::ResumeMusic() {
  musicPaused_ = false;
  // Under a global pause only the flag changes; ResumeAll then starts the music.
  if (!allPaused_) Mix_ResumeMusic();
}

void SdlMixerBackend::StopMusic() {
  musicPaused_ = false;
  Mix_HaltMusic();
}

void SdlMixerBackend::SetMusicVolume(float volume) {
  Mix_VolumeMusic(MixerVolume(volume));
}

void SdlMixerBackend::SeekMusic(double seconds) {
  if (music_) Mix_SetMusicPosition(seconds);
}

void SdlMixerBackend::PauseAll() {
  allPaused_ = true;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void SdlMixerBackend::ResumeAll() {
  allPaused_ = false;
  Mix_Resume(-1);
  if (!musicPaused_) Mix_ResumeMusic();
}

int SdlMixerBackend::mixerEffectsPlaying() const {
  return Mix_Playing(-1);
}

bool SdlMixerBackend::mixerMusicPlaying() const {
  return Mix_PlayingMusic() != 0;
}

bool SdlMixerBackend::mixerMusicPaused() const {
  return Mix_PausedMusic() != 0;
}

}  // namespace engine
