#pragma once
// The audio service: clips by name, a one-shot effect player and one music player, and a pause
// for everything. It lives on the world as an engine system:
//
//   auto& audio = world.AddSystem<engine::Audio>(world, engine::Audio::OpenBackend(headless));
//   audio.LoadClips(engine::Audio::DefaultSoundFolder());
//   audio.PlayOneShot("clickSFX", 0.43f);
//   audio.PlayMusic("theme", 0.2f, /*loop=*/true);
//
// The service owns the playback state; the backend only carries out commands. Positions and
// effect lifetimes advance with the world's real (unscaled) frame time, so a time-scale of 0 in
// a pause menu does not freeze the music, and headless runs report the same positions a
// windowed run would.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace engine {

class SilentAudioBackend;

class Audio final : public EngineSystem {
 public:
  Audio(World& world, std::unique_ptr<AudioBackend> backend);
  ~Audio() override;

  // SDL2_mixer when a device opens and the run is not headless, else the silent backend.
  static std::unique_ptr<AudioBackend> OpenBackend(bool headless);
  // $INKFALL_SOUNDS when set, else the folder the build generated the game's sounds into.
  static std::filesystem::path DefaultSoundFolder();

  AudioBackend& backend() { return *backend_; }
  // The silent backend's record of commands, or null when sound goes to a device.
  SilentAudioBackend* recorder();

  // --- clips
  // A clip with the name of one already known replaces it.
  void AddClip(std::shared_ptr<const AudioClip> clip);
  // Every .wav in `folder`, named by file stem. Returns how many loaded; unreadable files are
  // logged with their path and skipped.
  int LoadClips(const std::filesystem::path& folder);
  const AudioClip* FindClip(std::string_view name) const;
  // Seconds; 0 for an unknown clip.
  double ClipLength(std::string_view name) const;

  // --- effects: overlapping one-shots. An unknown clip plays nothing (logged once).
  void PlayOneShot(std::string_view clip, float volume = 1);
  void StopEffects();
  bool effectsPlaying() const { return !effects_.empty(); }

  // --- music
  // Starts `clip` from the beginning. An unknown clip stops the music.
  void PlayMusic(std::string_view clip, float volume, bool loop);
  // Kept position; no effect unless playing.
  void PauseMusic();
  // Continues a paused music from where it paused.
  void ResumeMusic();
  void StopMusic();
  void SetMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  void SetMusicLoop(bool loop);
  bool musicLoop() const { return musicLoop_; }
  // Seconds into the clip; a seek past the end goes to the end.
  double musicPosition() const { return musicPosition_; }
  void SetMusicPosition(double seconds);
  // Started and neither paused nor stopped (also while everything is paused).
  bool musicPlaying() const { return musicState_ == MusicState::Playing; }
  bool musicPaused() const { return musicState_ == MusicState::Paused; }
  // Name of the clip on the music player ("" when none was ever given).
  const std::string& musicClip() const { return musicClipName_; }

  // --- everything
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  void Animate(float deltaTime) override;

 private:
  enum class MusicState { Stopped, Playing, Paused };
  struct ActiveEffect {
    std::shared_ptr<const AudioClip> clip;
    double remaining = 0;
  };

  std::shared_ptr<const AudioClip> Lookup(std::string_view name) const;

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::vector<ActiveEffect> effects_;
  std::shared_ptr<const AudioClip> music_;
  std::string musicClipName_;
  MusicState musicState_ = MusicState::Stopped;
  float musicVolume_ = 1;
  bool musicLoop_ = false;
  double musicPosition_ = 0;
  bool paused_ = false;
};

}  // namespace engine
