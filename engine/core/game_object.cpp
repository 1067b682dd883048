/*
 * Keeps the tree of game objects consistent while objects are moved, switched on and off, or given
 * components. Parents own their children through unique_ptr, and parent_ is a plain back pointer
 * set on attach and cleared on detach. Only local transforms are stored; world values are worked
 * out on demand by walking up the parents. Changes that matter to the World are reported to it
 * after the object's own state is updated, and an object without a world skips the report.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/layers.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  if (world_) world_->StructureChanged();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount || layer == layer_) return;
  layer_ = layer;
  // OnLayerChanged may add or remove components, so the loop goes by index instead of iterator.
  // The count taken up front leaves out components added meanwhile, and the second test stops the
  // loop if the list has shrunk.
  const auto components = components_.size();
  for (std::size_t i = 0; i < components && i < components_.size(); ++i) {
    components_[i]->OnLayerChanged();
  }
}

bool GameObject::SetLayer(std::string_view layerName) {
  const int layer = Layers::NameToLayer(layerName);
  if (layer < 0) return false;
  SetLayer(layer);
  return true;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (!object->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (world_) world_->RefreshActivation(*this);
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
  assert(child && !child->parent_);
  child->parent_ = this;
  // The whole subtree takes over this object's world, or none. Activation is not refreshed here;
  // SetParent does that itself afterwards.
  child->SetWorldRecursive(world_);
  children_.push_back(std::move(child));
  if (world_) world_->StructureChanged();
  return *children_.back();
}

// Hands ownership to the caller, or returns null when the object is not a direct child. The
// detached subtree keeps its world_ until it is added elsewhere.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
  auto found = std::find_if(children_.begin(), children_.end(),
                            [&](const auto& owned) { return owned.get() == &child; });
  if (found == children_.end()) return nullptr;
  std::unique_ptr<GameObject> detached = std::move(*found);
  children_.erase(found);
  detached->parent_ = nullptr;
  if (world_) world_->StructureChanged();
  return detached;
}

void GameObject::SetParent(GameObject& parent, bool keepWorldPose) {
  // Moving an object under itself or one of its descendants would make a cycle, and the walks up
  // the parents would never end.
  if (&parent == parent_ || &parent == this || parent.IsDescendantOf(*this)) return;
  // Read before detaching, because these values depend on the old parents.
  const Vec3 worldPosition = position();
  const float worldRotation = rotation();
  const Vec2 worldScale = lossyScale();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    self = parent_->DetachChild(*this);
  } else if (world_) {
    self = world_->Detach(*this);
  }
  assert(self && "SetParent on an object nobody owns");
  // Remembered now, since AddChild overwrites world_ with the new parent's.
  World* world = world_;
  parent.AddChild(std::move(self));
  if (keepWorldPose) {
    const Vec2 parentScale = parent.lossyScale();
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // Divides out the new parent's scale: a world scale of 6 under a parent scaled by 2 becomes a
    // local 3. A parent scale of 0 gives 0 instead of a division by zero.
    SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : 0, localScale_.z});
  }
  MarkTransformChanged();
  if (world) world->RefreshActivation(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (current && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Empty parts and "." stay on the current object, so "a//b/" finds the same object as "a/b".
    // ".." has no special meaning and is looked up as a name.
    if (name != "." && !name.empty()) current = current->FindChild(name);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

// If root is not an ancestor, or is null, the path starts at the topmost object's name.
std::string GameObject::PathFrom(const GameObject* root) const {
  if (this == root) return ".";
  std::string path = name_;
  for (const GameObject* object = parent_; object && object != root; object = object->parent_) {
    path = object->name_ + "/" + path;
  }
  return path;
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* object = parent_; object; object = object->parent_) {
    if (object == &ancestor) return true;
  }
  return false;
}

void GameObject::MarkTransformChanged() {
  // Descendants are bumped too, because their world pose changes with this one.
  ++transformRevision_;
  for (const auto& child : children_) child->MarkTransformChanged();
}

void GameObject::SetWorldRecursive(World* world) {
  world_ = world;
  for (const auto& child : children_) child->SetWorldRecursive(world);
}

void GameObject::SetLocalPosition(Vec3 position) {
  localPosition_ = position;
  MarkTransformChanged();
}

void GameObject::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  MarkTransformChanged();
}

void GameObject::SetLocalScale(Vec3 scale) {
  localScale_ = scale;
  MarkTransformChanged();
}

Affine2 GameObject::LocalToWorld() const {
  const Affine2 local =
      Affine2::Trs(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
  // The local transform is applied first, then the parent's.
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition_;
  // x and y go through the parent's full transform, while z is only added up, untouched by
  // rotation or scale.
  return Vec3(parent_->TransformPoint(localPosition_.xy()),
              parent_->position().z + localPosition_.z);
}

void GameObject::SetPosition(Vec3 position) {
  if (!parent_) {
    SetLocalPosition(position);
    return;
  }
  SetLocalPosition(
      Vec3(parent_->InverseTransformPoint(position.xy()), position.z - parent_->position().z));
}

float GameObject::rotation() const {
  float degrees = localRotation_;
  for (const GameObject* object = parent_; object; object = object->parent_) {
    // Sums the raw angles and normalises once: 350 under a parent at 20 reads as 10.
    degrees += object->localRotation_;
  }
  return NormalizeDegrees(degrees);
}

void GameObject::SetRotation(float degrees) {
  SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// A plain product per axis that leaves out rotations between the levels.
Vec2 GameObject::lossyScale() const {
  Vec2 scale{localScale_.x, localScale_.y};
  for (const GameObject* object = parent_; object; object = object->parent_) {
    scale.x *= object->localScale_.x;
    scale.y *= object->localScale_.y;
  }
  return scale;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
  assert(type.create && "component type cannot be made from data");
  return AttachComponent(type.create());
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  assert(component && !component->owner_);
  component->owner_ = this;
  // Taken before the move empties the pointer; the component itself stays put when the vector
  // grows.
  Component& attached = *component;
  components_.push_back(std::move(component));
  if (world_) world_->RefreshComponent(attached);
  return attached;
}

}  // namespace engine
