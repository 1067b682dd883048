/*
 * Flips, stores and shows the three device switches. A toggle inverts the stored value, writes it
 * back as 1 or 0 and returns the new state, which the button handler passes to ShowPair for the
 * icons. The store holds the lasting value; isSFXEnabled mirrors the sound-effects one and is
 * refreshed by both SFXToggle and ShowSwitches.
 */
#include "game/shell/settings_switches.h"

#include "engine/core/game_object.h"
#include "game/presentation/sound_manager.h"
#include "game/progress/game_store.h"
#include "game/shell/setting_panel.h"

namespace game {
namespace {

// A key that was never stored reads as 1, so the switches start out on.
bool IsOn(std::string_view key) {
  return GameStore().GetInt(key, 1) == 1;
}

// Either icon may be unassigned; the other one still follows the state.
void ShowPair(engine::GameObject* off, engine::GameObject* on, bool state) {
  if (off) off->SetActive(!state);
  if (on) on->SetActive(state);
}

}  // namespace

bool SettingsSwitches::SFXToggle() {
  const bool on = !IsOn(keys::kSoundOn);
  if (!on && SoundManager::Instance) SoundManager::Instance->StopSFX();
  GameStore().SetInt(keys::kSoundOn, on ? 1 : 0);
  SettingPanel::isSFXEnabled = on;
  // Comes last, when the store and isSFXEnabled both already say on, so the click is requested
  // under the new state.
  if (on && SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::clickSFX, 1, 0);
  return on;
}

bool SettingsSwitches::MusicToggle() {
  const bool on = !IsOn(keys::kMusicOn);
  if (!on && SoundManager::Instance) SoundManager::Instance->PauseMusic();
  GameStore().SetInt(keys::kMusicOn, on ? 1 : 0);
  if (on && SoundManager::Instance) SoundManager::Instance->ContinueMusic();
  return on;
}

bool SettingsSwitches::VibrationToggle() {
  const bool on = !IsOn(keys::kVibration);
  GameStore().SetInt(keys::kVibration, on ? 1 : 0);
  return on;
}

void SettingsSwitches::Sound() {
  ShowPair(muteObj.get(), unmuteObj.get(), SFXToggle());
}

void SettingsSwitches::Music() {
  ShowPair(muteMusicObj.get(), unmuteMusicObj.get(), MusicToggle());
}

void SettingsSwitches::Vibration() {
  ShowPair(vibrationObj.get(), unVibrationObj.get(), VibrationToggle());
}

void SettingsSwitches::ShowSwitches() {
  ShowPair(muteObj.get(), unmuteObj.get(), IsOn(keys::kSoundOn));
  ShowPair(muteMusicObj.get(), unmuteMusicObj.get(), IsOn(keys::kMusicOn));
  ShowPair(vibrationObj.get(), unVibrationObj.get(), IsOn(keys::kVibration));
  SettingPanel::isSFXEnabled = IsOn(keys::kSoundOn);
}

}  // namespace game
