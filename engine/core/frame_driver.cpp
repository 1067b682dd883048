/*
 * Advances a World frame by frame, either with a constant step and no waiting, or with measured
 * time and a sleep between frames. Both drivers only borrow the World, which must outlive them.
 */
#include "engine/core/frame_driver.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace engine {

HeadlessDriver::HeadlessDriver(World& world, double frameSeconds)
    : world_(world), frameSeconds_(frameSeconds) {
  world_.scenes().SetWaitForLoads(true);
}

void HeadlessDriver::RunFrames(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames; ++i) world_.RunFrame(frameSeconds_);
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
  for (std::uint64_t i = 0; i < maxFrames; ++i) {
    world_.RunFrame(frameSeconds_);
    if (done()) return true;
  }
  return false;
}

void HeadlessDriver::RunSeconds(double seconds) {
  // Rounded to the nearest whole frame, so a quotient such as 29.9999 still gives 30; 0.5 seconds
  // at 1/60 is 30 frames.
  RunFrames(static_cast<std::uint64_t>(std::llround(seconds / frameSeconds_)));
}

void RealTimeDriver::Run(const std::function<bool()>& keepRunning) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (keepRunning()) {
    const auto frameStart = Clock::now();
    const double delta = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    world_.RunFrame(delta);
    const int fps = world_.time().targetFrameRate;
    if (fps > 0) {
      // The deadline counts from the frame's start, so the work done in it is part of the
      // interval. A frame that overran does not sleep.
      const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace engine
