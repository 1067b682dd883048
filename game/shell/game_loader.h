#pragma once
// The boot loader: cycles its "LOADING" caption until the platform's start-up has ended
// (online or offline), then loads the game scene in the background behind a progress bar and
// lets it replace the boot scene once the bar is full and the load is ready.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene_manager.h"
#include "engine/core/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

class GameLoader : public engine::Component {
  ENGINE_COMPONENT(GameLoader)
 public:
  engine::Ref<engine::Label> text;
  engine::Ref<engine::Image> fillImg;
  std::shared_ptr<engine::SceneLoad> async;

  static void Describe(engine::TypeBuilder<GameLoader>& type) {
    type.Field("text", &GameLoader::text).Field("fillImg", &GameLoader::fillImg);
  }

  void OnStart() override;
  void OnDestroyed() override;
  // The platform's start-up result; the game scene loads either way.
  void LoadScene(bool isOnlineMode);
  engine::Routine Interface();
  engine::Routine LoadingScreen(int sceneIndex);

 private:
  std::uint64_t startUpHandler_ = 0;
  bool loading_ = false;
};

}  // namespace game
