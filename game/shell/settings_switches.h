#pragma once
// What the pause and the settings panels share: the three device switches (sound effects,
// music, vibration), each kept in the store and shown as an off / on icon pair. A switch
// takes effect the moment it is flipped.

#include "engine/core/component.h"
#include "game/shell/scene.h"

namespace game {

class SettingsSwitches : public Scene {
 public:
  engine::Ref<engine::GameObject> muteObj;
  engine::Ref<engine::GameObject> unmuteObj;
  engine::Ref<engine::GameObject> muteMusicObj;
  engine::Ref<engine::GameObject> unmuteMusicObj;
  engine::Ref<engine::GameObject> vibrationObj;
  engine::Ref<engine::GameObject> unVibrationObj;

  template <class T>
  static void DescribeSwitches(engine::TypeBuilder<T>& type) {
    DescribeScene(type);
    type.Field("muteObj", &T::muteObj)
        .Field("unmuteObj", &T::unmuteObj)
        .Field("muteMusicObj", &T::muteMusicObj)
        .Field("unmuteMusicObj", &T::unmuteMusicObj)
        .Field("vibrationObj", &T::vibrationObj)
        .Field("unVibrationObj", &T::unVibrationObj)
        .Method("Sound", &T::Sound)
        .Method("Music", &T::Music)
        .Method("Vibration", &T::Vibration);
  }

  // The three buttons: flip the switch and show its new state.
  void Sound();
  void Music();
  void Vibration();
  // Shows the three pairs from the store and refreshes the run-time sound-effects switch.
  void ShowSwitches();

  // The toggles, each returning the new state. A stored value other than 0 or 1 counts as off
  // and becomes 1.
  static bool SFXToggle();
  static bool MusicToggle();
  static bool VibrationToggle();
};

}  // namespace game
