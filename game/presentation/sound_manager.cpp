/*
 * Turns requests for effects and music into calls on the engine's audio system, which is looked up
 * at each use and may be absent. A named request is first resolved to a clip name, through the
 * catalogue if there is one, and an empty name plays nothing. Effects then go out as one-shots, at
 * once or from a coroutine. Music changes meet in SwitchMusic, which adjusts the current clip,
 * cuts to the new one or starts a cross-fade; `isChanging` makes fades run one after another.
 */
#include "game/presentation/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/progress/game_store.h"

namespace game {
namespace {

// A key that was never written counts as on. GameStore throws when no store is set, so the store
// must be open before a sound is requested.
bool SoundOn() {
  return GameStore().GetInt(keys::kSoundOn, 1) == 1;
}
int MusicOn() {
  return GameStore().GetInt(keys::kMusicOn, 1);
}

}  // namespace

SoundManager* SoundManager::Instance = nullptr;

void SoundManager::Describe(engine::TypeBuilder<SoundManager>& type) {
  type.Field("volAdd", &SoundManager::volAdd).Field("soundPrefab", &SoundManager::soundPrefab);
}

void SoundManager::OnCreated() {
  if (!Instance) Instance = this;
}

// Only the registered manager clears the pointer; destroying a duplicate leaves Instance usable.
void SoundManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

engine::Audio* SoundManager::audio() const {
  return world().GetSystem<engine::Audio>();
}

std::string SoundManager::ClipFor(SFX name) const {
  return soundPrefab ? soundPrefab->GetClip(name) : std::string(SfxName(name));
}

// Without a catalogue only -1 and 0 name a clip. Any other id gives "", which PlayMusic ignores
// and SwitchMusic takes as "keep the current clip, set the volume".
std::string SoundManager::Background(int id) const {
  if (soundPrefab) return soundPrefab->GetBG(id);
  return id == -1 || id == 0 ? std::string(SfxName(SFX::theme)) : std::string();
}

void SoundManager::PlaySFX(SFX name, float vol, float time) {
  // The clip overload adds another 0.15: with volAdd 0, a request at 0.3 plays at 0.45.
  PlaySFX(ClipFor(name), volAdd + vol, time);
}

void SoundManager::PlaySFX(const std::string& clip, float vol, float time) {
  // The switch counts when the effect is asked for; a delayed effect plays even if it is
  // turned off during the delay.
  if (!SoundOn() || clip.empty()) return;
  if (time != 0) {
    StartRoutine(DoPlayLater(clip, vol + 0.15f, time));
    return;
  }
  if (engine::Audio* output = audio()) output->PlayOneShot(clip, vol + 0.15f);
}

// Takes the clip by value because the routine outlives the PlaySFX call that started it; a
// reference could dangle by the time the wait ends.
engine::Routine SoundManager::DoPlayLater(std::string clip, float volume, float time) {
  co_await engine::WaitSeconds{time};
  if (engine::Audio* output = audio()) output->PlayOneShot(clip, volume);
}

void SoundManager::StopSFX() {
  if (engine::Audio* output = audio(); output && output->effectsPlaying()) output->StopEffects();
}

void SoundManager::PlayMusic(SFX name, float vol) {
  if (name == SFX::theme) PlayMusic(Background(-1), vol);
}

void SoundManager::PlayMusicInt(int index, float vol) {
  PlayMusic(Background(index), vol);
}

void SoundManager::PlayMusic(const std::string& clip, float vol) {
  engine::Audio* output = audio();
  if (!output || clip.empty()) return;
  const bool musicOn = MusicOn() == 1;
  output->PlayMusic(clip, vol, /*loop=*/musicOn);
  if (!musicOn) output->PauseMusic();
}

void SoundManager::PauseMusic() {
  engine::Audio* output = audio();
  if (!output || !output->musicPlaying()) return;
  engine::log::Diagnostic("pauseeeeeee");
  output->PauseMusic();
}

void SoundManager::ContinueMusic() {
  const int musicOn = MusicOn();
  engine::log::Diagnostic("ContinueMusic: {}", musicOn);
  if (musicOn == 0) return;
  engine::log::Diagnostic("ContinueMusic: True");
  engine::Audio* output = audio();
  if (!output) return;
  // With no clip on the player yet, the theme starts at 0.2. A paused clip resumes, and one that
  // is already playing is left alone.
  if (output->musicClip().empty()) {
    PlayMusic(SFX::theme, 0.2f);
  } else if (output->musicPaused()) {
    output->ResumeMusic();
  }
}

void SoundManager::StopMusic() {
  if (engine::Audio* output = audio(); output && output->musicPlaying()) output->StopMusic();
}

bool SoundManager::IsMusicPlaying() const {
  const engine::Audio* output = audio();
  return output && output->musicPlaying();
}

float SoundManager::ChangeVolumn(float vol) {
  engine::Audio* output = audio();
  if (!output) return 0;
  const float previous = output->musicVolume();
  output->SetMusicVolume(vol);
  return previous;
}

void SoundManager::ChangeMusic(SFX name, float vol, bool noFade, bool useTime) {
  if (MusicOn() != 1) return;
  SwitchMusic(ClipFor(name), vol, noFade, useTime);
}

void SoundManager::ChangeMusicInt(int index, float vol, bool noFade, bool useTime) {
  if (MusicOn() != 1) return;
  SwitchMusic(Background(index), vol, noFade, useTime);
}

void SoundManager::SwitchMusic(const std::string& clip, float vol, bool noFade, bool useTime) {
  engine::Audio* output = audio();
  if (!output) return;
  if (!clip.empty()) engine::log::Diagnostic("CHANGE MUSIC {}", clip);
  // An empty or unchanged clip never restarts music that is playing; only its volume changes.
  // Silent music is resumed if paused, otherwise started again.
  if (clip.empty() || clip == output->musicClip()) {
    output->SetMusicVolume(vol);
    if (!output->musicPlaying() && !output->musicClip().empty()) {
      if (output->musicPaused()) {
        output->ResumeMusic();
      } else {
        output->PlayMusic(output->musicClip(), vol, output->musicLoop());
      }
    }
    return;
  }
  if (!noFade) {
    StartRoutine(DoCrossFade(clip, vol));
    return;
  }
  // Without a fade the new clip plays at 0.6, whatever was asked.
  const double position = output->musicPosition();
  if (useTime) {
    engine::log::Diagnostic("T: {} {}", position, output->ClipLength(output->musicClip()));
  }
  output->PlayMusic(clip, 0.6f, output->musicLoop());
  if (useTime) {
    // Carries the old clip's position, read before the switch, over to the new clip. The fading
    // path returns earlier and ignores `useTime`.
    output->SetMusicPosition(position);
    engine::log::Diagnostic("T: {} {}", output->musicPosition(), output->ClipLength(clip));
  }
}

engine::Routine SoundManager::DoCrossFade(std::string clip, float vol) {
  engine::log::Diagnostic("ISISIS:{}", isChanging);
  while (isChanging) co_await engine::NextFrame{};
  engine::Audio* output = audio();
  if (!output) co_return;
  // There is no suspension between the wait above and this line, so of several waiting fades just
  // one gets through. The flag stays set across both fades.
  isChanging = true;
  const float start = output->musicVolume();
  for (float volume = start; volume > 0;) {
    // The step scales with the starting volume, so fading out takes about half a second from any
    // level: from 0.4 the volume drops by 0.8 per second. The fade-in below uses `vol` the same
    // way.
    volume -= 2 * start * world().time().deltaTime;
    output->SetMusicVolume(std::max(volume, 0.f));
    co_await engine::NextFrame{};
  }
  output->PlayMusic(clip, 0, output->musicLoop());
  for (float volume = 0; volume < vol;) {
    volume += 2 * vol * world().time().deltaTime;
    output->SetMusicVolume(std::min(volume, vol));
    co_await engine::NextFrame{};
  }
  output->SetMusicVolume(vol);
  isChanging = false;
}

void SoundManager::PlayWithOutBG(engine::GameObject* holder, SFX name, float vol) {
  PlaySFX(name, vol);
  PauseMusic();
  engine::Audio* output = audio();
  const float length = output ? static_cast<float>(output->ClipLength(ClipFor(name))) : 0;
  StartRoutine(DoDuck(engine::Ref<engine::GameObject>(holder), length));
}

engine::Routine SoundManager::DoDuck(engine::Ref<engine::GameObject> holder, float length) {
  // A length of 0, as when there is no audio system, skips the wait and goes straight to
  // ContinueMusic, which checks the music switch again.
  while (length > 0 && holder && holder->activeInHierarchy()) {
    length -= 0.02f;
    co_await engine::WaitSeconds{0.02f};
  }
  ContinueMusic();
}

}  // namespace game
