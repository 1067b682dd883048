/*
 * Each hold is an entry in a State that the stack owns through a shared_ptr and a Hold reaches
 * through a weak_ptr. Push adds an entry under a fresh id and Release erases the entry with that
 * id; both then call Apply, which recomputes the time scale from whether the list is empty.
 * Because the link is weak, a hold may outlive its stack, and Release then leaves the clock alone.
 */
#include "engine/core/pause_stack.h"

#include <algorithm>
#include <utility>

namespace engine {

PauseStack::Hold::Hold(Hold&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

PauseStack::Hold& PauseStack::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    // The overwritten hold lets go first; otherwise its entry would stay in the list with no
    // handle left to remove it.
    Release();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void PauseStack::Hold::Release() {
  // Id 0 marks an empty hold, as nextId starts at 1, so zeroing it here makes a second call return
  // early.
  const std::uint64_t id = std::exchange(id_, 0);
  auto state = state_.lock();
  state_.reset();
  if (id == 0 || !state) return;
  std::erase_if(state->holds, [id](const Entry& entry) { return entry.id == id; });
  state->Apply();
}

PauseStack::PauseStack(Time& time) : state_(std::make_shared<State>()) {
  state_->time = &time;
}

PauseStack::Hold PauseStack::Push(std::string reason) {
  const std::uint64_t id = state_->nextId++;
  state_->holds.push_back({id, std::move(reason)});
  state_->Apply();
  return Hold(state_, id);
}

bool PauseStack::paused() const {
  return !state_->holds.empty();
}

bool PauseStack::Holds(std::string_view reason) const {
  return std::any_of(state_->holds.begin(), state_->holds.end(),
                     [reason](const Entry& entry) { return entry.reason == reason; });
}

bool PauseStack::HoldsAnyBut(std::string_view reason) const {
  return std::any_of(state_->holds.begin(), state_->holds.end(),
                     [reason](const Entry& entry) { return entry.reason != reason; });
}

std::vector<std::string> PauseStack::reasons() const {
  std::vector<std::string> out;
  for (const Entry& entry : state_->holds) out.push_back(entry.reason);
  return out;
}

}  // namespace engine
