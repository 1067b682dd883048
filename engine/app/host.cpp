/*
 * Runs a world inside a window or headless, feeding it input and stepping it frame by frame. Open
 * builds the host from its options, RunBoot can then run early frames, and Attach must precede Run
 * when the run needs its input track or recorder. Attach hands the input source over to the world,
 * so the host keeps a plain pointer to the recorder inside it. FinishRecording and
 * FinishScreenshot belong after the run, while the world and renderer still exist.
 */
#include "engine/app/host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "engine/core/frame_driver.h"
#include "engine/core/input_track.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace engine {

// The whole text must match, so "540x960 " with a trailing space fails. Five digits at most keep
// std::stoi within int. The outputs are written before the range check: "9000x100" stores 9000 and
// 100, yet returns false.
bool ParseFrameSize(const std::string& text, int& width, int& height) {
  static const std::regex kSize(R"((\d{1,5})[xX](\d{1,5}))");
  std::smatch match;
  if (!std::regex_match(text, match, kSize)) return false;
  width = std::stoi(match[1].str());
  height = std::stoi(match[2].str());
  return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// Defined here because the header merely forward-declares Window, and destroying the unique_ptr
// needs the complete type.
Host::~Host() = default;

// The track loads before the window opens, so a broken track fails without a window flashing up
// and leaves `noDisplay` false.
std::unique_ptr<Host> Host::Open(const HostOptions& options, std::string* error, bool* noDisplay) {
  if (noDisplay) *noDisplay = false;
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<Host> host(new Host());
  host->options_ = options;
  if (!options.inputFile.empty()) {
    try {
      host->script_ = InputTrack::Load(options.inputFile);
    } catch (const std::exception& loadError) {
      if (error) *error = loadError.what();
      return nullptr;
    }
  }
  if (!options.headless) {
    // This reason stands when no display is found; otherwise Window::Open gets the string to
    // report its own.
    std::string why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (HasDisplay()) {
      host->window_ =
          Window::Open({options.title, options.width, options.height, true, false}, &why);
    }
    if (!host->window_) {
      if (error) *error = why;
      if (noDisplay) *noDisplay = true;
      return nullptr;
    }
  }
  return host;
}

void Host::Attach(World& world, InputTrack::PointerMapping mapping) {
  world.screen().SetSize(options_.width, options_.height);
  // The mapping has to be set before `script_` is moved away below. After that move the host has
  // no track left, so a second Attach would connect none.
  if (script_ && mapping) script_->SetPointerMapping(std::move(mapping));
  std::unique_ptr<InputSource> source;
  if (window_) {
    window_->FitScreen(world.screen());
    source = std::make_unique<WindowInput>(*window_, std::move(script_));
  } else {
    source = std::move(script_);
  }
  if (!options_.recordFile.empty()) {
    auto recorder = std::make_unique<InputRecorder>(std::move(source), world.screen());
    // Taken before ownership moves on. The pointer does not keep the recorder alive: replacing the
    // world's input source or destroying the world before FinishRecording would leave it dangling.
    recorder_ = recorder.get();
    source = std::move(recorder);
  }
  if (source) world.input().SetSource(std::move(source));
}

bool Host::FinishRecording() const {
  if (!recorder_) return true;
  std::ofstream out(options_.recordFile);
  out << "// Recorded by " << options_.title << ".\n" << recorder_->ToJson().dump() << "\n";
  // A file that could not be opened also leaves the stream failed, so this one check covers both
  // cases.
  return static_cast<bool>(out);
}

std::uint64_t Host::Run(World& world, Renderer& renderer, const std::function<bool()>& done) {
  const std::uint64_t limit = options_.frames;
  std::uint64_t frame = 0;
  renderer.graphics().SetFrameReuse(options_.frameReuse);
  if (!window_) {
    HeadlessDriver driver(world);
    const std::uint64_t frames = limit > 0 ? limit : 1;
    // Nobody sees a headless frame but the screenshot's (FinishScreenshot draws it when the
    // run ends early).
    renderer.SetDrawing(options_.drawEveryFrame);
    while (frame < frames) {
      // Drawing must be on before the last frame runs. With `frames` at 3, this switches it on
      // when `frame` is 2, ahead of the third RunFrames.
      if (frame + 1 == frames && !options_.screenshot.empty()) renderer.SetDrawing(true);
      driver.RunFrames(1);
      ++frame;
      if (done && done()) break;
    }
    return frame;
  }
  // Counted, scripted or recorded runs step a fixed 1/60 s so they repeat (a recording replays
  // frame for frame); free runs follow the clock.
  const bool fixedStep = limit > 0 || !options_.inputFile.empty() || !options_.recordFile.empty();
  renderer.DrawThrough(window_->device());
  // Sampled right before the loop so that setup time does not count towards the first frame's
  // step.
  std::uint64_t last = SDL_GetPerformanceCounter();
  while (!window_->quitRequested() && (limit == 0 || frame < limit)) {
    RunWindowFrame(world, renderer, fixedStep, last);
    ++frame;
    if (done && done()) break;
  }
  return frame;
}

std::uint64_t Host::RunBoot(World& world, Renderer& renderer, const std::function<bool()>& done,
                            std::uint64_t maxFrames) {
  world.screen().SetSize(options_.width, options_.height);
  renderer.graphics().SetFrameReuse(options_.frameReuse);
  std::uint64_t frame = 0;
  // The frame limit is tested first, so `done` is not called once the limit is reached. Both loops
  // check `frame == 0` ahead of this, which guarantees a headless boot one frame even if `done`
  // already holds.
  const auto more = [&] { return (maxFrames == 0 || frame < maxFrames) && !(done && done()); };
  if (!window_) {
    HeadlessDriver driver(world);
    // Nobody sees a headless boot frame.
    renderer.SetDrawing(options_.drawEveryFrame);
    while (frame == 0 || more()) {
      driver.RunFrames(1);
      ++frame;
    }
    return frame;
  }
  world.input().SetSource(std::make_unique<WindowInput>(*window_));
  renderer.DrawThrough(window_->device());
  std::uint64_t last = SDL_GetPerformanceCounter();
  while (!window_->quitRequested() && (frame == 0 || more())) {
    RunWindowFrame(world, renderer, false, last);
    ++frame;
  }
  // Detaches the boot's mouse input, which was built on this window; Attach connects the run's own
  // source later.
  world.input().SetSource(nullptr);
  return frame;
}

// `last` carries the previous frame's start time between calls, so the elapsed time runs from
// start to start and includes the delay at the end of the previous frame.
void Host::RunWindowFrame(World& world, Renderer& renderer, bool fixedStep, std::uint64_t& last) {
  window_->FitScreen(world.screen());
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - last) / SDL_GetPerformanceFrequency();
  last = now;
  // The cap keeps a stall from becoming one huge step: after a 2 s hang the world advances by 0.1
  // s.
  world.RunFrame(fixedStep ? 1.0 / 60.0 : std::min(elapsed, 0.1));
  window_->Present(renderer.graphics());
  // A target rate of zero or below becomes 1, which keeps the division below valid.
  const int fps = std::max(world.time().targetFrameRate, 1);
  const double budget = 1.0 / fps;
  const double spent =
      static_cast<double>(SDL_GetPerformanceCounter() - now) / SDL_GetPerformanceFrequency();
  // The cast drops the fraction of a millisecond: at 60 fps with 5 ms spent, 11.67 ms remain and
  // the delay asked for is 11 ms.
  if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
}

bool Host::FinishScreenshot(Renderer& renderer) const {
  if (options_.screenshot.empty()) return true;
  // Drawing is still off when a headless run ended before its last planned frame. Rendering here
  // draws the world as it stands, without stepping it again.
  if (!renderer.drawing()) {
    renderer.SetDrawing(true);
    renderer.Render();
  }
  return renderer.SaveScreenshot(options_.screenshot);
}

}  // namespace engine
