/*
 * Runs the frame loop and the lifecycle of object trees. Trees enter through Adopt or
 * ReplaceScene, and RefreshComponent turns their active state into OnCreated, OnEnabled and
 * OnDisabled calls. Structural changes raise a revision number, which makes Hooks rebuild its
 * cached component lists before the next walk. Destroyed objects and components are marked dead at
 * once but stay in memory until the frame ends, so a walk that still holds raw pointers can test
 * them.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/object_copier.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"

namespace engine {
namespace {

// Lists parents before their children. Callers walk this flat list instead of the tree, because
// hooks may change the tree meanwhile.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (const auto& child : object.children()) CollectSubtree(*child, out);
}

}  // namespace

World::World()
    : routines_(*this),
      scenes_(std::make_unique<SceneManager>(*this)),
      resources_(std::make_unique<Resources>()) {}

World::~World() {
  // Objects go first: their hooks may still talk to the systems.
  while (!roots_.empty()) DestroyNow(*roots_.back());
  // Freed before the systems, so that destructors run while the systems still exist.
  deadComponents_.clear();
  deadObjects_.clear();
  systems_.clear();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject& World::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
  // The tree must be detached: no parent and no world yet.
  assert(object && !object->parent() && !object->world());
  assert(!parent || parent->world() == this);
  GameObject* adopted = object.get();
  if (parent) {
    parent->AddChild(std::move(object));
  } else {
    object->SetWorldRecursive(this);
    roots_.push_back(std::move(object));
    StructureChanged();
  }
  adopted->MarkTransformChanged();
  // Comes last because RefreshActivation skips nodes that do not belong to this world, and hooks
  // should find the object already in its place.
  RefreshActivation(*adopted);
  return *adopted;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
  return Adopt(CopyObjectTree(original), parent);
}

void World::KeepAcrossLoads(GameObject& root) {
  assert(!root.parent() && "only root objects can be kept across scene loads");
  root.keepAcrossLoads_ = true;
}

GameObject* World::Find(std::string_view path) const {
  const auto slash = path.find('/');
  // Without a slash the whole path is the root name; "Canvas/Home" splits into "Canvas" and
  // "Home". The first matching root that is not dying decides the result, even if a later root of
  // the same name holds the rest of the path.
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() == rootName && !root->dying_) {
      return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

void World::RefreshActivation(GameObject& object) {
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* node : subtree) {
    // Hooks run for an earlier node may have destroyed this one or taken it out of the world.
    if (!node->IsAlive() || node->world_ != this) continue;
    const auto count = node->components_.size();
    std::vector<Component*> components;
    components.reserve(count);
    // Hooks may add or remove components and so reallocate the vector. Raw pointers stay valid
    // because removed components wait in deadComponents_, and RefreshComponent returns early for
    // them.
    for (const auto& component : node->components_) components.push_back(component.get());
    for (Component* component : components) RefreshComponent(*component);
  }
}

void World::RefreshComponent(Component& component) {
  if (!component.IsAlive()) return;
  GameObject& object = component.gameObject();
  // A lambda because the answer is needed twice: OnCreated may deactivate or destroy the object.
  const auto objectLive = [&] {
    return object.world_ == this && !object.dying_ && object.activeInHierarchy();
  };
  // Does not look at enabled_, so a disabled component on an active object still gets OnCreated,
  // but not OnEnabled.
  if (!component.created_ && objectLive()) {
    component.created_ = true;
    component.OnCreated();
  }
  const bool shouldBeLive = component.IsAlive() && component.enabled_ && objectLive();
  // live_ changes before the hook runs, so a nested refresh from inside the hook sees the new
  // state and does not call it again.
  if (shouldBeLive && !component.live_) {
    component.live_ = true;
    StructureChanged();
    component.OnEnabled();
  } else if (!shouldBeLive && component.live_) {
    component.live_ = false;
    StructureChanged();
    routines_.StopAll(component);
    component.OnDisabled();
  }
}

void World::Destroy(GameObject& object) {
  // The flag keeps an object from being queued twice.
  if (object.destroyPending_ || !object.IsAlive()) return;
  object.destroyPending_ = true;
  pendingObjectDestroys_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  pendingComponentDestroys_.emplace_back(&component);
}

void World::DestroyImmediate(GameObject& object) {
  DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
  if (!component.IsAlive()) return;
  if (component.live_) {
    component.live_ = false;
    StructureChanged();
    routines_.StopAll(component);
    component.OnDisabled();
  }
  // OnDestroyed is paired with OnCreated: a component that never became active gets neither.
  if (component.created_) component.OnDestroyed();
  // Stops routines that OnDisabled or OnDestroyed may have started.
  routines_.StopAll(component);
  component.MarkDead();
  auto& owned = component.gameObject().components_;
  auto found = std::find_if(owned.begin(), owned.end(),
                            [&](const auto& c) { return c.get() == &component; });
  if (found != owned.end()) {
    // Ownership moves to the dead list instead of ending here, so a component can destroy itself
    // from its own hook.
    deadComponents_.push_back(std::move(*found));
    owned.erase(found);
  }
}

void World::DestroyNow(GameObject& object) {
  // The dying_ test ends the recursion when a hook destroys an object whose teardown is already
  // running.
  if (!object.IsAlive() || object.dying_) return;
  TearDown(object);
  if (auto detached = Detach(object)) {
    detached->SetWorldRecursive(nullptr);
    deadObjects_.push_back(std::move(detached));
  }
}

void World::TearDown(GameObject& object) {
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // The whole subtree is flagged before any hook runs. RefreshComponent then sees no live object
  // in it, so it can only switch components off and cannot create or enable one.
  for (GameObject* node : subtree) node->dying_ = true;
  for (GameObject* node : subtree) {
    for (const auto& component : node->components_) RefreshComponent(*component);
  }
  // A second pass, so that OnDisabled has run across the subtree before the first OnDestroyed.
  for (GameObject* node : subtree) {
    for (const auto& component : node->components_) {
      if (component->created_ && component->IsAlive()) component->OnDestroyed();
      routines_.StopAll(*component);
      component->MarkDead();
    }
    node->MarkDead();
  }
}

std::unique_ptr<GameObject> World::Detach(GameObject& object) {
  if (object.parent_) return object.parent_->DetachChild(object);
  auto found = std::find_if(roots_.begin(), roots_.end(),
                            [&](const auto& root) { return root.get() == &object; });
  if (found == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> detached = std::move(*found);
  roots_.erase(found);
  StructureChanged();
  return detached;
}

void World::ReplaceScene(std::vector<std::unique_ptr<GameObject>> roots) {
  // Collected first because DestroyNow erases from roots_.
  std::vector<GameObject*> leaving;
  for (const auto& root : roots_) {
    if (!root->keepAcrossLoads_) leaving.push_back(root.get());
  }
  for (GameObject* root : leaving) DestroyNow(*root);
  // Set after the old scene is torn down, so its last hooks still see their own level time.
  time_.sceneLoadTime = time_.time;
  // Every root joins the world before any hook runs, so a component set up early in the scene
  // can already find and use objects that come later in it.
  std::vector<GameObject*> added;
  for (auto& root : roots) {
    root->SetWorldRecursive(this);
    added.push_back(root.get());
    roots_.push_back(std::move(root));
  }
  StructureChanged();
  for (GameObject* root : added) {
    root->MarkTransformChanged();
    // Hooks of an earlier root may have destroyed this one or removed it from the world.
    if (root->IsAlive() && root->world_ == this) RefreshActivation(*root);
  }
}

void World::NotifyApplicationResume() {
  ForEachLive(&Component::OnApplicationResume, &HookLists::live);
}

void World::CollectLive(std::vector<Component*>& out) const {
  out.clear();
  std::vector<const GameObject*> stack;
  // Pushed in reverse so that the stack yields roots, and below them children, in tree order. An
  // inactive object is skipped with everything under it.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const GameObject* object = stack.back();
    stack.pop_back();
    if (!object->activeSelf_) continue;
    for (const auto& component : object->components_) {
      if (component->live_) out.push_back(component.get());
    }
    for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
}

const World::HookLists& World::Hooks() {
  // The cached revision starts at the largest value, so the first call builds the lists.
  if (hooks_.revision != structureRevision_) {
    CollectLive(hooks_.live);
    hooks_.fixedUpdate.clear();
    hooks_.update.clear();
    hooks_.afterRender.clear();
    for (Component* component : hooks_.live) {
      const std::uint32_t defined = component->typeInfo().hooks;
      if (defined & kFixedUpdateHook) hooks_.fixedUpdate.push_back(component);
      if (defined & kUpdateHook) hooks_.update.push_back(component);
      if (defined & kAfterRenderHook) hooks_.afterRender.push_back(component);
    }
    hooks_.revision = structureRevision_;
  }
  return hooks_;
}

void World::ForEachLive(void (Component::*hook)(), std::vector<Component*> HookLists::*list) {
  // A copy: hooks may add, remove or move anything, which renews the lists.
  std::vector<Component*> live = std::move(scratch_);
  // Reuses the capacity of scratch_. A walk nested inside a hook finds scratch_ empty and fills
  // its own vector.
  live = Hooks().*list;
  for (Component* component : live) {
    // Tested just before the call, since an earlier hook may have disabled or destroyed this
    // component.
    if (component->IsAlive() && component->live_) (component->*hook)();
  }
  scratch_ = std::move(live);
}

void World::RunPhysicsSteps() {
  const float step = time_.fixedDeltaTime;
  if (step <= 0) return;
  // Unspent time carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01
  // for the next frame.
  physicsDebt_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  // The small slack lets a step run when rounding leaves the debt a hair short of it.
  while (physicsDebt_ + 1e-9 >= step) {
    time_.inFixedStep = true;
    // Hooks read the step length as deltaTime; the frame's own value is put back after the loop.
    time_.deltaTime = step;
    ForEachLive(&Component::OnFixedUpdate, &HookLists::fixedUpdate);
    for (const auto& system : systems_) system->PhysicsStep(step);
    physicsDebt_ -= step;
  }
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;
}

void World::RunStarts() {
  std::vector<Component*> live = std::move(scratch_);
  live = Hooks().live;
  for (Component* component : live) {
    if (component->IsAlive() && component->live_ && !component->started_) {
      // Set before the call, so OnStart runs once although RunStarts is called twice a frame.
      component->started_ = true;
      component->OnStart();
    }
  }
  scratch_ = std::move(live);
}

void World::CarryOutDestroys() {
  // Destroy requests made by hooks during this step are carried out in the same pass.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    // Moved out so that requests added by hooks go to the member list and cannot disturb this
    // loop.
    auto objects = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    for (auto& object : objects) {
      // The reference is null if the object died earlier, for example along with its parent.
      if (object) DestroyNow(*object);
    }
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (auto& component : components) {
      if (component) DestroyImmediate(*component);
    }
  }
}

void World::RunFrame(double realDeltaSeconds) {
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  time_.realtimeSinceStartup += realDeltaSeconds;
  // Only scaled time is clamped: at scale 1 and a maximum of 0.1, a real 0.5 s frame adds 0.5 to
  // realtimeSinceStartup but 0.1 to time. A negative scale counts as 0.
  const float clamped = std::min(static_cast<float>(realDeltaSeconds), time_.maximumDeltaTime);
  time_.deltaTime = clamped * std::max(time_.timeScale, 0.f);
  time_.time += time_.deltaTime;

  scenes_->ActivateIfReady();
  input_.BeginFrame(time_.frameCount - 1);
  RunStarts();
  RunPhysicsSteps();
  for (const auto& system : systems_) system->PointerEvents();
  RunStarts();
  ForEachLive(&Component::OnUpdate, &HookLists::update);
  routines_.ResumeDue();
  for (const auto& system : systems_) system->Animate(time_.deltaTime);
  for (const auto& system : systems_) system->Render();
  ForEachLive(&Component::OnAfterRender, &HookLists::afterRender);
  CarryOutDestroys();
  // The frame's walks are over by now, so no loop above still holds pointers into the dead lists.
  deadComponents_.clear();
  deadObjects_.clear();
}

}  // namespace engine
