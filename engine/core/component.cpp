/*
 * Links a component to its world: enabling goes through the world's refresh, and routines through
 * its scheduler.
 */
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const {
  assert(owner_ && owner_->world() && "component used outside a world");
  return *owner_->world();
}

void Component::SetEnabled(bool enabled) {
  // Setting the same value again does nothing, so the world isn't asked to refresh.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without a world only the flag is stored.
  if (owner_ && owner_->world()) owner_->world()->RefreshComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!live_) {
    log::Warn("routine of {} on '{}' not started: the component is not active and enabled",
              typeInfo().name, owner_ ? owner_->name() : std::string("?"));
    return 0;
  }
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  // Only this component's own routines are searched, so an unknown or finished id is ignored.
  for (RoutineState* state : routines_) {
    if (state->id == id) {
      world().routines().Stop(*state);
      return;
    }
  }
}

void Component::StopAllRoutines() {
  // The check also lets a detached component without routines get here without tripping the assert
  // in world().
  if (!routines_.empty()) world().routines().StopAll(*this);
}

}  // namespace engine
