#pragma once
// What every program of the project does around its world: a window where a display exists
// (or off-screen with --headless), the mouse or a scripted input track, the frame loop (real
// time, or a fixed 1/60 s step when the run is counted or scripted, so it repeats), and a
// screenshot of the last frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/input_track.h"

namespace engine {

class Renderer;
class Window;
class World;

struct HostOptions {
  std::string title = "Inkfall";
  bool headless = false;
  std::uint64_t frames = 0;  // 0: until the window closes (headless: one frame)
  int width = 540;
  int height = 960;
  std::string inputFile;   // a scripted input track, or empty for the mouse
  std::string screenshot;  // PNG written after the last frame, or empty
  std::string recordFile;  // the run's input written here as an input track, or empty
  // Headless frames are drawn only for the screenshot; this draws every one, as a window
  // does (a check that play does not depend on drawing).
  bool drawEveryFrame = false;
  // Frames drawn in memory reuse what they share with the last one (`FrameCache`); off draws
  // every call, the same picture, for measuring what the cache saves.
  bool frameReuse = true;
};

// "540x960" -> 540, 960; false for anything else or sizes beyond 8192.
bool ParseFrameSize(const std::string& text, int& width, int& height);
bool HasDisplay();

class Host {
 public:
  // Opens the window unless headless, and loads the input track. Null with `error` set when
  // the track is broken or no window can be opened (`noDisplay` then tells which).
  static std::unique_ptr<Host> Open(const HostOptions& options, std::string* error,
                                    bool* noDisplay = nullptr);
  ~Host();

  // Runs the frames before the program's own run (a boot scene) until `done` holds after a
  // frame, `maxFrames` ran (0: no limit) or the window is closed: the screen sized and, in a
  // window, the mouse, but no input track or recording yet, which start with Attach. Headless
  // frames are the fixed 1/60 s. Returns the number of frames run.
  std::uint64_t RunBoot(World& world, Renderer& renderer, const std::function<bool()>& done,
                        std::uint64_t maxFrames);
  // Sizes the world's screen and connects the input; `mapping` places the input track's
  // pointer on the run's screen (none: the track's pixels are the screen's).
  void Attach(World& world, InputTrack::PointerMapping mapping = {});
  // Runs frames until `done` holds after a frame, the frame count is reached or the window is
  // closed. Returns the number of frames run.
  std::uint64_t Run(World& world, Renderer& renderer, const std::function<bool()>& done = {});
  // Writes the screenshot if one was asked for, drawing the last frame first if it was not
  // drawn; false when writing failed.
  bool FinishScreenshot(Renderer& renderer) const;
  // Writes the recorded input track if one was asked for; false when writing failed.
  bool FinishRecording() const;
  bool windowed() const { return static_cast<bool>(window_); }
  // The window, null for a headless run.
  Window* window() const { return window_.get(); }

 private:
  Host() = default;
  // One real-time window frame, paced to the target frame rate.
  void RunWindowFrame(World& world, Renderer& renderer, bool fixedStep, std::uint64_t& last);
  HostOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<InputTrack> script_;
  InputRecorder* recorder_ = nullptr;
};

}  // namespace engine
