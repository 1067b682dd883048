#pragma once
// The one writer of the time scale. Whatever stops game time (a dialog, a freeze, an overlay)
// pushes a hold and lets it go; time runs at scale 1 only while nothing holds it. A hold is a
// move-only handle that lets go when it is released or destroyed, so a routine or component
// that ends early can never leave the game frozen, and one that lets go can never undo a pause
// somebody else began meanwhile.
//
//   auto hold = world.pauses().Push("pause dialog");  // time scale 0
//   hold.Release();                                    // back to 1 if nothing else holds

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"

namespace engine {

class PauseStack {
  struct State;

 public:
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { Release(); }

    // Lets go; a second call, or a call on an empty hold, does nothing.
    void Release();
    bool held() const { return id_ != 0 && !state_.expired(); }

   private:
    friend class PauseStack;
    Hold(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    std::uint64_t id_ = 0;
  };

  explicit PauseStack(Time& time);

  // Stops game time until the returned hold lets go. `reason` names it in reasons().
  [[nodiscard]] Hold Push(std::string reason);
  bool paused() const;
  // Whether a hold of this reason is held now.
  bool Holds(std::string_view reason) const;
  // Whether anything but holds of this reason stops time now (asked every frame, so it copies
  // nothing).
  bool HoldsAnyBut(std::string_view reason) const;
  // The reasons held now, oldest first (for diagnostics and tests).
  std::vector<std::string> reasons() const;

 private:
  struct Entry {
    std::uint64_t id;
    std::string reason;
  };
  struct State {
    Time* time;
    std::vector<Entry> holds;
    std::uint64_t nextId = 1;
    void Apply() const { time->timeScale = holds.empty() ? 1.f : 0.f; }
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
