#pragma once
// A node of the object tree: name, tag, layer, active flag, transform, components, children.
//
// Objects own their children and components. An object that belongs to no world (a loaded
// resource kept as a template) never runs lifecycle hooks; the world runs them once the object
// is attached (see World).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class World;
struct TypeInfo;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // --- identity
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Changing the layer tells the object's components (physics re-filters its colliders).
  void SetLayer(int layer);
  // False (and no change) when no layer has that name.
  bool SetLayer(std::string_view layerName);

  // --- activity
  bool activeSelf() const { return activeSelf_; }
  // True when this object and every ancestor are active.
  bool activeInHierarchy() const;
  // Runs enabled / disabled hooks on the subtree when attached to a world.
  void SetActive(bool active);
  World* world() const { return world_; }

  // --- hierarchy
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject& GetChild(std::size_t index) const { return *children_.at(index); }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under `parent` (nullptr: not allowed here, use World to make roots).
  // With keepWorldPose the world position, rotation and scale stay as they were.
  void SetParent(GameObject& parent, bool keepWorldPose = true);
  // Direct child by name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  // Descendant by a path of names separated by '/', relative to this object; "" or "." is this
  // object itself.
  GameObject* Find(std::string_view path) const;
  // Path of names from `root` (excluded) down to this object; "." for root itself.
  std::string PathFrom(const GameObject* root) const;
  bool IsDescendantOf(const GameObject& ancestor) const;

  // --- transform (positions in world units, rotation in degrees about z)
  Vec3 localPosition() const { return localPosition_; }
  float localRotation() const { return NormalizeDegrees(localRotation_); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec3 scale);
  Vec3 position() const;
  void SetPosition(Vec3 position);
  // World rotation read back as 0..360.
  float rotation() const;
  void SetRotation(float degrees);
  Vec2 lossyScale() const;
  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }
  // Grows whenever this object's or an ancestor's transform is set, so a system that mirrors
  // the transform (a physics body) can tell it moved.
  std::uint32_t transformRevision() const { return transformRevision_; }

  // --- components
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T& AddComponent();
  Component& AddComponent(const TypeInfo& type);
  // Attaches an already made component (loader and cloning).
  Component& AttachComponent(std::unique_ptr<Component> component);

  // True between a Destroy request and the end of the frame that carries it out.
  bool destroyPending() const { return destroyPending_; }

  // --- building detached trees (loader, cloning); attached objects go through World
  GameObject& AddChild(std::unique_ptr<GameObject> child);
  std::unique_ptr<GameObject> DetachChild(GameObject& child);

 private:
  friend class World;

  void MarkTransformChanged();
  void SetWorldRecursive(World* world);
  template <class T, class Visit>
  bool VisitComponents(bool includeInactive, Visit&& visit) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool keepAcrossLoads_ = false;
  bool dying_ = false;
  World* world_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  std::uint32_t transformRevision_ = 0;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  }
  return found;
}

template <class T, class Visit>
bool GameObject::VisitComponents(bool includeInactive, Visit&& visit) const {
  if (!includeInactive && !activeInHierarchy()) return true;
  for (const auto& component : components_) {
    if (auto* typed = dynamic_cast<T*>(component.get())) {
      if (!visit(typed)) return false;
    }
  }
  for (const auto& child : children_) {
    if (!includeInactive && !child->activeSelf()) continue;
    if (!child->VisitComponents<T>(includeInactive, visit)) return false;
  }
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitComponents<T>(includeInactive, [&](T* typed) {
    found = typed;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  VisitComponents<T>(includeInactive, [&](T* typed) {
    found.push_back(typed);
    return true;
  });
  return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (auto* typed = object->GetComponent<T>()) return typed;
  }
  return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(AttachComponent(std::make_unique<T>()));
}

}  // namespace engine
