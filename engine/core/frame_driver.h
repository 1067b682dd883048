#pragma once
// The two ways frames are driven.
//
// HeadlessDriver: a fixed frame time, as fast as the CPU allows; real time advances by the same
// fixed amount, so real-time waits are deterministic too. Tests, replays and tools use it.
// RealTimeDriver: the wall clock, paced to Time::targetFrameRate.

#include <cstdint>
#include <functional>

namespace engine {

class World;

class HeadlessDriver {
 public:
  explicit HeadlessDriver(World& world, double frameSeconds = 1.0 / 60.0);

  void RunFrames(std::uint64_t frames);
  // Runs frames until `done` holds after a frame or `maxFrames` ran; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxFrames);
  // Runs frames covering `seconds` of real time.
  void RunSeconds(double seconds);
  double frameSeconds() const { return frameSeconds_; }

 private:
  World& world_;
  double frameSeconds_;
};

class RealTimeDriver {
 public:
  explicit RealTimeDriver(World& world) : world_(world) {}
  // Runs until `keepRunning` returns false (checked before each frame).
  void Run(const std::function<bool()>& keepRunning);

 private:
  World& world_;
};

}  // namespace engine
