/*
 * Two routines share the boot screen: one cycles the caption without end, the other starts on the
 * first onInitialized event and drives the scene load. The event handler captures this, so it has
 * to be removed when the component is destroyed. Activation of the new scene is held back until
 * both the load and the bar have finished.
 */
#include "game/shell/game_loader.h"

#include <algorithm>
#include <array>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/platform_client/vexo_manager.h"

namespace game {
namespace {

constexpr int kGameScene = 1;
constexpr float kCaptionSeconds = 0.15f;
constexpr std::array<const char*, 6> kCaptions = {"LOADING",    "LOADING.",  "LOADING..",
                                                  "LOADING...", "LOADING..", "LOADING."};

}  // namespace

void GameLoader::OnStart() {
  StartRoutine(Interface());
  startUpHandler_ = VexoManager::onInitialized.Add([this](bool online) { LoadScene(online); });
}

void GameLoader::OnDestroyed() {
  VexoManager::onInitialized.Remove(startUpHandler_);
}

void GameLoader::LoadScene(bool) {
  // A repeated event would start a second load of the same scene, so loading_ is set once and
  // never cleared.
  if (loading_) return;
  loading_ = true;
  StartRoutine(LoadingScreen(kGameScene));
}

engine::Routine GameLoader::Interface() {
  for (;;) {
    for (const char* caption : kCaptions) {
      if (text) text->text = caption;
      co_await engine::WaitRealSeconds{kCaptionSeconds};
    }
  }
}

engine::Routine GameLoader::LoadingScreen(int sceneIndex) {
  co_await engine::WaitRealSeconds{1.f / 3};
  async = world().scenes().LoadSceneAsync(sceneIndex);
  async->SetAllowSceneActivation(false);
  while (!async->isDone()) {
    // The bar counts frames, not load progress: from empty it takes about 100 of them. The clamp
    // to exactly 1 is what lets the equality test below succeed.
    if (fillImg) fillImg->fillAmount = std::min(1.f, fillImg->fillAmount + 0.01f);
    // A held-back load reports exactly 0.9 once it has finished loading.
    if (async->progress() == 0.9f && fillImg && fillImg->fillAmount == 1.f) {
      async->SetAllowSceneActivation(true);
    }
    co_await engine::NextFrame{};
  }
  if (!async->error().empty()) {
    engine::log::Error("the game scene cannot be loaded: {}", async->error());
  }
}

}  // namespace game
