/*
 * Switches scenes by build-list index, either in one call or through a background load.
 * LoadSceneAsync resolves the path on the calling thread, then a worker builds the root objects
 * into a SceneLoad. ActivateIfReady, run at frame start, moves those roots into the world. The
 * mutex guards the roots and the error text, while atomic flags carry progress and state between
 * the threads. pending_ holds the one load in flight until it activates or fails.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {
// Share of the progress bar for reading and parsing; building the objects takes the rest.
constexpr float kParsedShare = 0.3f;
constexpr float kHeldProgress = 0.9f;
}  // namespace

SceneLoad::~SceneLoad() {
  // The worker writes through a raw pointer to this object, so destruction blocks until it ends.
  if (worker_.joinable()) worker_.join();
}

std::string SceneLoad::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

int SceneManager::sceneCount() {
  if (!buildListRead_) {
    buildListRead_ = true;
    const Json list = world_.resources().LoadJson("scenes/build");
    const FieldContext at{world_.resources().PathOf("scenes/build").string(), "/scenes", nullptr};
    if (!list.contains("scenes") || !list["scenes"].is_array()) {
      at.Fail("expected an array of scene resource paths");
    }
    for (const Json& path : list["scenes"]) {
      if (!path.is_string()) at.Fail("expected a scene resource path, got " + path.dump());
      buildList_.push_back(path.get<std::string>());
    }
  }
  return static_cast<int>(buildList_.size());
}

std::string SceneManager::ScenePath(int index) {
  // The sceneCount call also reads the build list on first use, so buildList_ is filled before it
  // is indexed below.
  if (index < 0 || index >= sceneCount()) {
    throw LoadError("scene " + std::to_string(index) + " is not in the build list (" +
                    std::to_string(sceneCount()) + " scenes)");
  }
  return buildList_[index];
}

void SceneManager::LoadScene(int index) {
  const auto path = world_.resources().PathOf(ScenePath(index));
  auto roots = LoadSceneObjects(ReadJsonFile(path), path.string());
  // Reached only after reading and building succeeded; a throw above leaves both the scene and
  // active_ untouched.
  world_.ReplaceScene(std::move(roots));
  active_ = index;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int index) {
  if (pending_) {
    log::Warn("scene {} not loaded: the load of scene {} is still running", index,
              pending_->index_);
    return pending_;
  }
  auto load = std::make_shared<SceneLoad>();
  load->index_ = index;
  pending_ = load;
  std::filesystem::path path;
  try {
    path = world_.resources().PathOf(ScenePath(index));
  } catch (const LoadError& error) {
    load->error_ = error.what();
    // A bad index is reported like a worker's failure: no thread starts, and the next
    // ActivateIfReady logs the error and clears pending_.
    load->built_ = true;
    return load;
  }
  // The worker gets a raw pointer because a shared_ptr could make it the last owner, and the
  // destructor would then join the thread it runs on.
  SceneLoad* raw = load.get();
  load->worker_ = std::thread([raw, path] {
    try {
      Json data = ReadJsonFile(path);
      raw->progress_ = kParsedShare * kHeldProgress;
      LoadOptions options;
      options.progress = [raw](float built) {
        // Parsing ends at 0.3 * 0.9 = 0.27; with half the objects built this gives (0.3 + 0.7 *
        // 0.5) * 0.9 = 0.585.
        raw->progress_ = (kParsedShare + (1 - kParsedShare) * built) * kHeldProgress;
      };
      auto roots = LoadSceneObjects(data, path.string(), options);
      std::lock_guard lock(raw->mutex_);
      raw->roots_ = std::move(roots);
    } catch (const std::exception& error) {
      std::lock_guard lock(raw->mutex_);
      raw->error_ = error.what();
    }
    raw->progress_ = kHeldProgress;
    // Set last, after the roots or the error are stored, because ActivateIfReady takes it as the
    // sign that the result is complete.
    raw->built_ = true;
  });
  return load;
}

void SceneManager::ActivateIfReady() {
  if (!pending_) return;
  SceneLoad& load = *pending_;
  if (waitForLoads_ && load.worker_.joinable()) load.worker_.join();
  if (!load.built_) return;
  if (load.worker_.joinable()) load.worker_.join();
  std::string error = load.error();
  if (!error.empty()) {
    log::Error("scene {} could not be loaded: {}", load.index_, error);
    load.done_ = true;
    pending_.reset();
    return;
  }
  // The load stays in pending_ and is checked again next frame; until then LoadSceneAsync keeps
  // returning it.
  if (!load.allow_) return;
  std::vector<std::unique_ptr<GameObject>> roots;
  {
    std::lock_guard lock(load.mutex_);
    roots = std::move(load.roots_);
  }
  world_.ReplaceScene(std::move(roots));
  active_ = load.index_;
  load.progress_ = 1;
  load.done_ = true;
  // Comes last because it may destroy the object that load refers to.
  pending_.reset();
}

}  // namespace engine
