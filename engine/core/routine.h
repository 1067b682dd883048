#pragma once
// Routines: C++20 coroutines owned by a component, for timed behaviour written as straight code.
//
//   Routine Fade() {
//     while (alpha < 1) { alpha += 3 * world().time().deltaTime; co_await NextFrame(); }
//     co_await WaitSeconds(0.5f);     // scaled time: frozen while the time scale is 0
//     co_await WaitRealSeconds(1.5f); // real time: runs on while the game is paused
//     co_await WaitUntil([&] { return done; });
//     co_await OtherRoutine();        // runs another routine to its end, then continues
//   }
//   StartRoutine(Fade());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class World;
struct RoutineState;
class RoutineScheduler;

using RoutineId = std::uint64_t;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        auto next = self.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it inside the caller until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
  void await_resume();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Condition };

// Wait for the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}
};

// Wait N seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}
};

// Wait N seconds of real time (ignores the time scale).
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}
};

// Wait until the condition holds, tested once per frame in the routine phase.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}
};

struct RoutineState {
  RoutineId id = 0;
  Component* owner = nullptr;  // null once stopped or finished
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // innermost suspended coroutine, resumed next
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::uint64_t suspendedFrame = 0;
  std::function<bool()> condition;
  RoutineScheduler* scheduler = nullptr;
  bool running = false;
  bool finished = false;
};

// Owns every running routine of one world and resumes them in the routine phase.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineState& state);
  void StopAll(Component& owner);
  // Resumes every routine whose wait is over. Routines started during this call wait for the
  // next one.
  void ResumeDue();
  std::size_t size() const { return states_.size(); }

  // Called by the awaiters: parks the routine being resumed right now on a wait.
  static void SuspendCurrent(std::coroutine_handle<> leaf, WaitKind wait, double seconds = 0,
                             std::function<bool()> condition = {});

 private:
  void Resume(RoutineState& state);
  void Finish(RoutineState& state);
  bool Due(const RoutineState& state) const;

  World& world_;
  RoutineId nextId_ = 1;
  std::vector<std::unique_ptr<RoutineState>> states_;
};

}  // namespace engine
