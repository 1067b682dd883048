#pragma once
// Base of every behaviour attached to a GameObject.
//
// Lifecycle, as the world calls it (see docs/architecture.md for the frame order):
//   OnCreated   once, when the component is first on an object active in a world
//   OnEnabled   each time it becomes enabled and active (right after OnCreated the first time)
//   OnStart     once, before its first per-step or per-frame update
//   OnUpdate / OnFixedUpdate / OnAfterRender   per frame, per physics step, after rendering
//   OnDisabled  when disabled, deactivated, or before it is destroyed; its routines stop here
//   OnDestroyed once, when destroyed (only if OnCreated ran)
//
// Each concrete component declares itself with ENGINE_COMPONENT(Type) and a static
// `Describe(TypeBuilder<Type>&)` listing its designer fields and callable methods (schema.h).

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class World;
class Collider;
struct Contact;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  virtual const TypeInfo& typeInfo() const = 0;

  GameObject& gameObject() const { return *owner_; }
  // The world the owner lives in; only valid while attached (hooks always are).
  World& world() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in a world: the state in which hooks run.
  bool isActiveAndEnabled() const { return live_; }

  // --- routines: run at once to their first wait, then resumed by the world once per frame
  // after the per-frame updates. They end when this component is disabled, deactivated or
  // destroyed. Starting one on a component that is not active and enabled does nothing.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  std::size_t runningRoutineCount() const { return routines_.size(); }

  // --- hooks
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnAfterRender() {}
  virtual void OnDestroyed() {}
  // Physics, delivered after the step that saw them, to components of both objects.
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactEnd(const Contact&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerLeave(Collider&) {}
  // Pointer over, leaving, or released over one of this object's colliders.
  virtual void OnPointerOver() {}
  virtual void OnPointerLeave() {}
  virtual void OnPointerReleased() {}
  // The application came back from the background.
  virtual void OnApplicationResume() {}
  // The owner's layer changed (engine systems re-filter what depends on it).
  virtual void OnLayerChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  std::vector<RoutineState*> routines_;
};

}  // namespace engine

namespace engine {

// The per-frame and per-step hooks a component type defines itself; the world calls each
// only on the components whose type has it.
enum HookBits : std::uint32_t {
  kFixedUpdateHook = 1u << 0,
  kUpdateHook = 1u << 1,
  kAfterRenderHook = 1u << 2,
};

// True when `member` is an override below Component (its type then names the overriding class).
template <class Member>
constexpr bool OverridesHook(Member) {
  return !std::is_same_v<Member, void (Component::*)()>;
}

}  // namespace engine

// Declares the static type description of a concrete component. Put it first in the class.
// The hooks are looked up here, in the class's own scope, so overrides may be private.
#define ENGINE_COMPONENT(Type)                                                                  \
 public:                                                                                        \
  static const ::engine::TypeInfo& StaticType() {                                               \
    static const ::engine::TypeInfo info = ::engine::BuildTypeInfo<Type>(                       \
        #Type,                                                                                  \
        (::engine::OverridesHook(&Type::OnFixedUpdate) ? ::engine::kFixedUpdateHook : 0u) |     \
            (::engine::OverridesHook(&Type::OnUpdate) ? ::engine::kUpdateHook : 0u) |           \
            (::engine::OverridesHook(&Type::OnAfterRender) ? ::engine::kAfterRenderHook : 0u)); \
    return info;                                                                                \
  }                                                                                             \
  const ::engine::TypeInfo& typeInfo() const override {                                         \
    return StaticType();                                                                        \
  }                                                                                             \
                                                                                                \
 private:
