#pragma once
// The world: the root objects of the running scene, time, input, routines, engine systems and
// the frame loop. One frame, in this order:
//
//   1. begin     frame time is computed; a scene load whose activation is allowed and ready is
//                activated; input is polled (held / pressed / released this frame); OnStart
//                for live components that have not started
//   2. physics   while a full step of scaled time is owed: OnFixedUpdate on every live
//                component, then each system's PhysicsStep (the step itself, then contact and
//                trigger callbacks)
//   3. pointer   each system's PointerEvents (pointer over / leave / released on colliders)
//   4. start     OnStart for components that became live during the phases above
//   5. update    OnUpdate on every live component
//   6. routines  routines whose wait is over are resumed
//   7. animate   each system's Animate
//   8. render    each system's Render, then OnAfterRender on every live component
//   9. end       deferred destroys are carried out, then destroyed objects are freed
//
// Objects created during a phase join the following phases of the same frame where those walk
// the tree again (a component added in OnUpdate gets OnStart next frame).

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/pause_stack.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace engine {

class SceneManager;
class Resources;

// A subsystem that joins the frame (physics, rendering, audio, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PhysicsStep(float /*step*/) {}
  virtual void PointerEvents() {}
  virtual void Animate(float /*deltaTime*/) {}
  virtual void Render() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  GameObject& CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // Attaches a detached tree (a loaded resource) under `parent` or as a root and runs its
  // lifecycle hooks as its active state says.
  GameObject& Adopt(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
  // Deep copy of `original` (inactive parts included) placed under `parent` or as a root;
  // references into the copied subtree point to the copies.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Deferred: carried out at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // At once: hooks run now, references become null now; memory is freed at the frame's end.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  // A root object that survives scene activation.
  void KeepAcrossLoads(GameObject& root);
  bool keptAcrossLoads(const GameObject& root) const { return root.keepAcrossLoads_; }

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Object by path whose first name is a root's name ("Canvas/Home/PlayButton").
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const;

  // --- frame
  // Runs one frame that took `realDeltaSeconds` of real time.
  void RunFrame(double realDeltaSeconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // The only writer of time().timeScale: push a hold to stop game time.
  PauseStack& pauses() { return pauses_; }
  const PauseStack& pauses() const { return pauses_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }

  // --- systems (owned by the world, called in the order they were added)
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  T* GetSystem() const;

  // Called by the scene manager when a new scene becomes the current one.
  void ReplaceScene(std::vector<std::unique_ptr<GameObject>> roots);
  // Tells every live component that the application came back from the background.
  void NotifyApplicationResume();

  // Lifecycle plumbing used by GameObject and Component.
  void RefreshActivation(GameObject& object);
  void RefreshComponent(Component& component);

  // Counts changes of the tree that whole-tree searches see: objects added, removed or moved,
  // components going live or not, tags. A search may keep its answer while it stays the same.
  std::uint64_t structureRevision() const { return structureRevision_; }
  void StructureChanged() { ++structureRevision_; }
  // What a whole-tree search found (null for nothing), valid while `revision` is current.
  struct CachedSearch {
    std::uint64_t revision = ~0ull;
    Component* found = nullptr;
  };
  // Camera::Main's answer.
  CachedSearch& mainCameraSearch() const { return mainCameraSearch_; }

 private:
  friend class GameObject;

  // The live components in tree order, and those among them whose type defines each hook.
  struct HookLists {
    std::uint64_t revision = ~0ull;
    std::vector<Component*> live;
    std::vector<Component*> fixedUpdate;
    std::vector<Component*> update;
    std::vector<Component*> afterRender;
  };

  void CollectLive(std::vector<Component*>& out) const;
  const HookLists& Hooks();
  void ForEachLive(void (Component::*hook)(), std::vector<Component*> HookLists::*list);
  void RunPhysicsSteps();
  void RunStarts();
  void DestroyNow(GameObject& object);
  void TearDown(GameObject& object);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void CarryOutDestroys();

  Time time_;
  PauseStack pauses_{time_};
  Screen screen_;
  Input input_;
  RoutineScheduler routines_;
  double physicsDebt_ = 0;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Ref<GameObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Resources> resources_;
  std::vector<Component*> scratch_;
  std::uint64_t structureRevision_ = 0;
  HookLists hooks_;
  mutable CachedSearch mainCameraSearch_;
};

template <class T>
T* World::FindComponent(bool includeInactive) const {
  for (const auto& root : roots_) {
    if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
  std::vector<T*> found;
  for (const auto& root : roots_) {
    auto part = root->GetComponentsInChildren<T>(includeInactive);
    found.insert(found.end(), part.begin(), part.end());
  }
  return found;
}

template <class T, class... Args>
T& World::AddSystem(Args&&... args) {
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& added = *system;
  systemsByType_[std::type_index(typeid(T))] = system.get();
  systems_.push_back(std::move(system));
  return added;
}

template <class T>
T* World::GetSystem() const {
  auto found = systemsByType_.find(std::type_index(typeid(T)));
  return found == systemsByType_.end() ? nullptr : static_cast<T*>(found->second);
}

}  // namespace engine
