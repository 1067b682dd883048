#pragma once
// A scripted input source: what the pointer and keys do on which frame.
//
//   {"size": [540, 960],                                        // the frame it was made at
//    "events": [
//     {"frame": 0,  "pointer": [270, 300], "button": true},   // move and press
//     {"frame": 12, "button": false},                          // release
//     {"frame": 20, "drag": [[100, 500], [120, 505], [140, 512]]},
//     {"frame": 60, "key": "back"},
//     {"frame": 70, "flick": [[100, 500], [160, 520], [220, 560]]},
//     {"frame": 90, "tap": "Canvas/Home/Play"}                 // a button by its object path
//   ]}
//
// Frames count from 0 (the first frame run with the track). The pointer position and the
// button stay as last set. A drag presses on its frame at the first point, moves one point a
// frame and releases on the frame after the last point. `moves` are the points the held pointer
// passes through within one frame (after its `pointer` and a press, before a release); a flick
// presses at its first point, passes through the rest and releases at the last, all within its
// frame. Positions are screen pixels, origin bottom-left, y up, on a frame of `size` (540 x 960
// when the track does not say). A pointer mapping given by the program turns them into pixels of
// the run's screen, every frame, so a track made at one size plays at another. A tap finds its
// button when its frame comes (Input::LocateWidget), moves the pointer to the button's centre and
// presses and releases there in that one frame; a button that cannot be tapped then ends the run
// with an error naming the path and the frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/type_info.h"

namespace engine {

class InputTrack final : public InputSource {
 public:
  struct FrameInput {
    std::optional<Vec2> pointer;
    std::optional<bool> button;
    std::vector<Vec2> moves;
    std::vector<Vec2> flick;
    std::vector<std::string> keys;
    std::optional<std::string> tap;
  };

  // Where a pointer position of the track (made on a frame of `madeAt` pixels) is on the
  // run's screen.
  using PointerMapping = std::function<Vec2(Vec2 point, Vec2 madeAt)>;
  // The frame size of a track that does not say (every early track was made at it).
  static constexpr Vec2 kDefaultFrameSize{540, 960};

  // Throws LoadError naming the file and the event at fault.
  static std::unique_ptr<InputTrack> FromJson(const Json& data, const std::string& file);
  static std::unique_ptr<InputTrack> Load(const std::filesystem::path& path);

  void Poll(std::uint64_t frame, Input& input) override;
  bool finished() const override { return frames_.empty() || lastPolled_ >= lastFrame(); }
  std::uint64_t lastFrame() const { return frames_.empty() ? 0 : frames_.rbegin()->first; }
  Vec2 frameSize() const { return frameSize_; }
  // Without a mapping the track's pixels are the screen's.
  void SetPointerMapping(PointerMapping mapping) { mapping_ = std::move(mapping); }

 private:
  std::map<std::uint64_t, FrameInput> frames_;
  std::string file_;  // names the track in the error of a tap that cannot happen
  Vec2 frameSize_ = kDefaultFrameSize;
  PointerMapping mapping_;
  // The pointer as the track last set it, mapped again every frame: the run's view may change
  // between the track's events (a level fitting its camera).
  std::optional<Vec2> pointer_;
  std::uint64_t lastPolled_ = 0;
  // The world frame of the first poll: track frames count from there, however many frames ran
  // before the track was attached.
  std::optional<std::uint64_t> firstFrame_;
};

}  // namespace engine

namespace engine {

// Records what another source feeds the input, frame by frame, as an input track: a person's
// mouse play becomes a replayable track (a level's recorded solution). The track's frame size
// is the screen's when recording starts; should the screen be resized meanwhile, later
// positions are scaled back to that size.
class InputRecorder final : public InputSource {
 public:
  InputRecorder(std::unique_ptr<InputSource> inner, const Screen& screen)
      : inner_(std::move(inner)), screen_(screen) {}

  void Poll(std::uint64_t frame, Input& input) override;
  bool finished() const override { return inner_ && inner_->finished(); }
  // The track so far, in the format InputTrack reads.
  Json ToJson() const;

 private:
  std::unique_ptr<InputSource> inner_;
  const Screen& screen_;
  Vec2 frameSize_;
  std::optional<std::uint64_t> firstFrame_;
  Json events_ = Json::array();
  Vec2 lastPointer_{-1, -1};
  bool lastHeld_ = false;
};

}  // namespace engine
