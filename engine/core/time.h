#pragma once
// Frame time as game code reads it. The world fills it; drivers only hand in real frame time.

#include <cstdint>

namespace engine {

struct Time {
  // Seconds of scaled time this frame; inside a physics step it is the step length.
  float deltaTime = 0;
  // Seconds of real time this frame.
  float unscaledDeltaTime = 0;
  // 0 freezes scaled time, physics steps and scaled waits; 1 is normal speed.
  float timeScale = 1;
  // Length of one physics step in scaled seconds.
  float fixedDeltaTime = 0.02f;
  // A slow frame counts at most this much scaled time, so physics never runs away.
  float maximumDeltaTime = 0.1f;
  // Scaled seconds since the world began.
  double time = 0;
  // Real seconds since the world began.
  double realtimeSinceStartup = 0;
  // Scaled seconds at which the current scene was activated.
  double sceneLoadTime = 0;
  // Frames the real-time driver aims for (the headless driver ignores it).
  int targetFrameRate = 60;
  // Number of the frame being run (1 for the first); between frames, the last one run.
  std::uint64_t frameCount = 0;
  // True while per-step updates and the physics step run.
  bool inFixedStep = false;

  // Scaled seconds since the current scene was activated ("level time").
  double timeSinceLevelLoad() const { return time - sceneLoadTime; }
};

}  // namespace engine
