#pragma once
// The reward platform client's entry point, as far as the game reaches it: play sessions and
// play actions. The platform's REST traffic, sign-in and notifications build on these counters.

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/shared/game_types.h"

namespace game {

class VexoManager : public engine::Component {
  ENGINE_COMPONENT(VexoManager)
 public:
  static VexoManager* Instance;

  bool showTestLog = false;
  GameStatus gameStatus = GameStatus::Blank;
  std::array<std::string, 4> actionKeys{"START", "PLAYING", "RETURNING", "END"};
  int validActionCount = 0;
  std::string currentAction = "START";
  // A play session is open (between StartSession and the End action).
  bool canTrack = false;
  bool isStarted = false;

  static void Describe(engine::TypeBuilder<VexoManager>& type) {
    type.Field("showTestLog", &VexoManager::showTestLog);
  }

  void OnCreated() override;
  void OnDestroyed() override;

  // Play starts (the level run's set-up).
  void StartSession();
  // A valid play action (a finished stroke).
  void RegisterValidAction(ActionType action);
  // A play event; End closes the session.
  void SendTrackEvent(ActionType action);
};

}  // namespace game
