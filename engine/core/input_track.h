#pragma once
// A scripted input source: what the pointer and keys do on which frame.
//
//   {"events": [
//     {"frame": 0,  "pointer": [270, 300], "button": true},   // move and press
//     {"frame": 12, "button": false},                          // release
//     {"frame": 20, "drag": [[100, 500], [120, 505], [140, 512]]},
//     {"frame": 60, "key": "back"},
//     {"frame": 70, "flick": [[100, 500], [160, 520], [220, 560]]}
//   ]}
//
// Frames count from 0 (the first frame run with the track). The pointer position and the
// button stay as last set. A drag presses on its frame at the first point, moves one point a
// frame and releases on the frame after the last point. `moves` are the points the held pointer
// passes through within one frame (after its `pointer` and a press, before a release); a flick
// presses at its first point, passes through the rest and releases at the last, all within its
// frame. Positions are screen pixels, origin bottom-left, y up.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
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
  };

  // Throws LoadError naming the file and the event at fault.
  static std::unique_ptr<InputTrack> FromJson(const Json& data, const std::string& file);
  static std::unique_ptr<InputTrack> Load(const std::filesystem::path& path);

  void Poll(std::uint64_t frame, Input& input) override;
  bool finished() const override { return frames_.empty() || lastPolled_ >= lastFrame(); }
  std::uint64_t lastFrame() const { return frames_.empty() ? 0 : frames_.rbegin()->first; }

 private:
  std::map<std::uint64_t, FrameInput> frames_;
  std::uint64_t lastPolled_ = 0;
  // The world frame of the first poll: track frames count from there, however many frames ran
  // before the track was attached.
  std::optional<std::uint64_t> firstFrame_;
};

}  // namespace engine

namespace engine {

// Records what another source feeds the input, frame by frame, as an input track: a person's
// mouse play becomes a replayable track (a level's recorded solution).
class InputRecorder final : public InputSource {
 public:
  explicit InputRecorder(std::unique_ptr<InputSource> inner) : inner_(std::move(inner)) {}

  void Poll(std::uint64_t frame, Input& input) override;
  bool finished() const override { return inner_ && inner_->finished(); }
  // The track so far, in the format InputTrack reads.
  Json ToJson() const;

 private:
  std::unique_ptr<InputSource> inner_;
  std::optional<std::uint64_t> firstFrame_;
  Json events_ = Json::array();
  Vec2 lastPointer_{-1, -1};
  bool lastHeld_ = false;
};

}  // namespace engine
