#include "game/platform_client/vexo_manager.h"

namespace game {

VexoManager* VexoManager::Instance = nullptr;

void VexoManager::OnCreated() {
  if (!Instance) Instance = this;
}

void VexoManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void VexoManager::StartSession() {
  canTrack = true;
  isStarted = true;
  currentAction = actionKeys[static_cast<int>(ActionType::Start)];
}

void VexoManager::RegisterValidAction(ActionType action) {
  ++validActionCount;
  currentAction = actionKeys[static_cast<int>(action)];
}

void VexoManager::SendTrackEvent(ActionType action) {
  currentAction = actionKeys[static_cast<int>(action)];
  if (action == ActionType::End) canTrack = false;
}

}  // namespace game
