#pragma once
// Scenes by number, listed in the resource "scenes/build" ({"scenes": ["scenes/boot", ...]};
// 0 is the boot scene, 1 the game scene). A scene replaces the current one when activated;
// root objects kept across loads stay.
//
// A background load reads and builds the scene's objects on a worker thread (progress 0..0.9),
// then waits, held at 0.9, until activation is allowed; the next frame start activates it
// (progress 1, done). With loads waited for (the headless driver), a frame start waits for the
// worker, so the same inputs always activate in the same frame.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class World;

class SceneLoad {
 public:
  ~SceneLoad();
  // 0..0.9 while loading or held back, 1 once the scene is active.
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool allowSceneActivation() const { return allow_.load(); }
  void SetAllowSceneActivation(bool allow) { allow_.store(allow); }
  // The load's fault, once done without activating; empty otherwise.
  std::string error() const;

 private:
  friend class SceneManager;

  int index_ = -1;
  std::atomic<float> progress_{0};
  std::atomic<bool> allow_{true};
  std::atomic<bool> built_{false};
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::string error_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::thread worker_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  // Loads and activates at once. Throws LoadError; the current scene then stays.
  void LoadScene(int index);
  // Starts a background load; only one at a time (a second request while one runs is refused
  // and returns the running one).
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  int activeSceneIndex() const { return active_; }
  int sceneCount();
  void SetWaitForLoads(bool wait) { waitForLoads_ = wait; }

  // Called by the world at the start of each frame.
  void ActivateIfReady();

 private:
  std::string ScenePath(int index);

  World& world_;
  int active_ = -1;
  bool waitForLoads_ = false;
  std::vector<std::string> buildList_;
  bool buildListRead_ = false;
  std::shared_ptr<SceneLoad> pending_;
};

}  // namespace engine
