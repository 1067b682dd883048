/*
 * Drives coroutines owned by components. Start takes the coroutine frame out of a Routine and runs
 * it up to its first wait; ResumeDue later resumes each routine for which Due holds. While one
 * runs, current_routine points at its state, which is how an awaiter deep inside nested routines
 * records its wait in SuspendCurrent. Stop detaches a routine from its owner and Finish destroys
 * the frame, but the state object stays in states_ until ResumeDue sweeps it out.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {
thread_local RoutineState* current_routine = nullptr;
// Frame times summed in floating point drift by a few ulps; a wait of exactly N frames' worth
// of time must still end on the Nth frame.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Returning the child's handle starts it at once in place of the caller. Its final awaiter later
// hands control back through continuation. If the child waits meanwhile, its own handle becomes
// the leaf, so the scheduler resumes the child and not the caller.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
  handle_.promise().continuation = caller;
  return handle_;
}

// Carries an exception that ended the child into the awaiting routine, which may catch it there.
void Routine::await_resume() {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void NextFrame::await_suspend(std::coroutine_handle<> handle) const {
  RoutineScheduler::SuspendCurrent(handle, WaitKind::NextFrame);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> handle) const {
  RoutineScheduler::SuspendCurrent(handle, WaitKind::ScaledSeconds, seconds);
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> handle) const {
  RoutineScheduler::SuspendCurrent(handle, WaitKind::RealSeconds, seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<> handle) const {
  RoutineScheduler::SuspendCurrent(handle, WaitKind::Condition, 0, condition);
}

void RoutineScheduler::SuspendCurrent(std::coroutine_handle<> leaf, WaitKind wait, double seconds,
                                      std::function<bool()> condition) {
  RoutineState* state = current_routine;
  assert(state && "a routine wait was awaited outside a running routine");
  const Time& time = state->scheduler->world_.time();
  state->leaf = leaf;
  state->wait = wait;
  state->suspendedFrame = time.frameCount;
  state->condition = std::move(condition);
  // The deadline is fixed at suspension: WaitSeconds(0.5f) awaited at game time 2 gives until =
  // 2.5.
  if (wait == WaitKind::ScaledSeconds) state->until = time.time + seconds;
  if (wait == WaitKind::RealSeconds) state->until = time.realtimeSinceStartup + seconds;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : states_) {
    // Destroying the root also destroys the nested Routine objects living in its frame, and with
    // them their frames. Finished states have a null root and are skipped.
    if (state->root) state->root.destroy();
  }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->owner = &owner;
  state->root = routine.Release();
  state->leaf = state->root;
  state->scheduler = this;
  RoutineState& started = *state;
  states_.push_back(std::move(state));
  owner.routines_.push_back(&started);
  // Runs before Start returns, so the routine may already be finished when the caller gets the id.
  // The reference stays valid if this starts more routines, because states_ holds pointers.
  Resume(started);
  return started.id;
}

void RoutineScheduler::Stop(RoutineState& state) {
  if (state.finished) return;
  state.finished = true;
  if (state.owner) std::erase(state.owner->routines_, &state);
  state.owner = nullptr;
  // A routine that stops itself is torn down once it has suspended (see Resume).
  if (!state.running) Finish(state);
}

void RoutineScheduler::StopAll(Component& owner) {
  // Iterates over a copy because Stop erases from owner.routines_.
  const auto routines = owner.routines_;
  for (RoutineState* state : routines) Stop(*state);
}

bool RoutineScheduler::Due(const RoutineState& state) const {
  const Time& time = world_.time();
  // A routine never resumes in the frame it suspended in, so even a zero-second wait lasts until
  // the next frame.
  if (time.frameCount <= state.suspendedFrame) return false;
  switch (state.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledSeconds:
      // With until at 0.5 and a clock summed to 0.4999999, the tolerance ends the wait now instead
      // of a frame late.
      return time.time + kTimeTolerance >= state.until;
    case WaitKind::RealSeconds:
      return time.realtimeSinceStartup + kTimeTolerance >= state.until;
    case WaitKind::Condition:
      return state.condition();
  }
  return false;
}

void RoutineScheduler::ResumeDue() {
  // The count is taken up front so that routines appended during the loop are left out. Indexing
  // is needed because such an append can reallocate the vector.
  const std::size_t count = states_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& state = *states_[i];
    if (!state.finished && Due(state)) Resume(state);
  }
  // Erased only after the loop, since removing states earlier would shift the indices.
  std::erase_if(states_, [](const auto& state) { return state->finished && !state->running; });
}

void RoutineScheduler::Resume(RoutineState& state) {
  RoutineState* previous = current_routine;
  current_routine = &state;
  state.running = true;
  state.wait = WaitKind::None;
  state.leaf.resume();
  state.running = false;
  // Restores the outer routine, since a running routine can start another and then still has to
  // reach its own wait.
  current_routine = previous;
  // Finished at this point means the routine was stopped while it ran; its frame could not be
  // destroyed then and is now. In the other branch Stop has not run, so owner is still set for the
  // log.
  if (state.finished) {
    Finish(state);
  } else if (state.root.done()) {
    if (state.root.promise().error) {
      try {
        std::rethrow_exception(state.root.promise().error);
      } catch (const std::exception& error) {
        log::Error("routine of {} ended with an error: {}", state.owner->typeInfo().name,
                   error.what());
      } catch (...) {
        log::Error("routine of {} ended with an unknown error", state.owner->typeInfo().name);
      }
    }
    Stop(state);
  }
}

void RoutineScheduler::Finish(RoutineState& state) {
  state.finished = true;
  if (state.owner) std::erase(state.owner->routines_, &state);
  state.owner = nullptr;
  if (state.root) state.root.destroy();
  // Cleared handles keep the scheduler's destructor from destroying the frame twice.
  state.root = {};
  state.leaf = {};
  state.condition = {};
}

}  // namespace engine
