/*
 * Plays back pointer and key input from a JSON track, and records live input into the same form.
 * FromJson gathers the events by frame number, and each Poll looks up its frame and writes it into
 * Input. The recorder lets an inner source write first, then reads the resulting Input state and
 * stores an event when something worth replaying happened. Both count frames from their first
 * Poll, so a track can start at any world frame. What the recorder writes depends on the order in
 * which playback applies an event: pointer, press, moves, release.
 */
#include "engine/core/input_track.h"

#include <stdexcept>
#include <string>

#include "engine/core/field_codecs.h"
#include "engine/core/resources.h"

namespace engine {

std::unique_ptr<InputTrack> InputTrack::FromJson(const Json& data, const std::string& file) {
  const FieldContext top{file, "", nullptr};
  if (!data.is_object() || !data.contains("events") || !data["events"].is_array()) {
    top.Fail("an input track needs \"events\": an array");
  }
  auto track = std::make_unique<InputTrack>();
  track->file_ = file;
  for (const auto& [key, value] : data.items()) {
    if (key == "events") continue;
    // Only "size" gets past this check, so a misspelt key is reported instead of ignored.
    if (key != "size") top.At(key).Fail("unknown key of an input track (size, events)");
    FieldCodec<Vec2>::Load(track->frameSize_, value, top.At(key));
    if (!(track->frameSize_.x >= 1 && track->frameSize_.y >= 1)) {
      top.At(key).Fail("a frame size is at least 1 x 1 pixels");
    }
  }
  const FieldContext events = top.At("events");
  for (std::size_t i = 0; i < data["events"].size(); ++i) {
    const Json& event = data["events"][i];
    const FieldContext at = events.At(i);
    if (!event.is_object()) at.Fail("expected an event object");
    int frame = -1;
    if (!event.contains("frame")) at.Fail("an event needs \"frame\"");
    FieldCodec<int>::Load(frame, event["frame"], at.At("frame"));
    if (frame < 0) at.At("frame").Fail("frames count from 0");
    // Events that name the same frame share one entry: a later pointer or button replaces the
    // earlier one, while keys add up.
    const auto start = static_cast<std::uint64_t>(frame);
    for (const auto& [key, value] : event.items()) {
      const FieldContext field = at.At(key);
      if (key == "frame") continue;
      if (key == "pointer") {
        Vec2 pointer;
        FieldCodec<Vec2>::Load(pointer, value, field);
        track->frames_[start].pointer = pointer;
      } else if (key == "button") {
        bool held = false;
        FieldCodec<bool>::Load(held, value, field);
        track->frames_[start].button = held;
      } else if (key == "key") {
        std::string name;
        FieldCodec<std::string>::Load(name, value, field);
        track->frames_[start].keys.push_back(name);
      } else if (key == "drag") {
        std::vector<Vec2> points;
        FieldCodec<std::vector<Vec2>>::Load(points, value, field);
        if (points.empty()) field.Fail("a drag needs at least one point");
        // One point per frame. Three points from frame 10 put the pointer at frames 10, 11 and 12,
        // with the press on 10 and the release on 13, so the last point is still held for a whole
        // frame.
        for (std::size_t p = 0; p < points.size(); ++p)
          track->frames_[start + p].pointer = points[p];
        track->frames_[start].button = true;
        track->frames_[start + points.size()].button = false;
      } else if (key == "moves" || key == "flick") {
        std::vector<Vec2> points;
        FieldCodec<std::vector<Vec2>>::Load(points, value, field);
        if (points.empty()) field.Fail("needs at least one point");
        (key == "moves" ? track->frames_[start].moves : track->frames_[start].flick) = points;
      } else if (key == "tap") {
        std::string path;
        FieldCodec<std::string>::Load(path, value, field);
        if (path.empty()) field.Fail("a tap needs the path of a button");
        track->frames_[start].tap = path;
      } else {
        field.Fail(
            "unknown key of an input event (frame, pointer, button, key, drag, moves, flick, "
            "tap)");
      }
    }
  }
  return track;
}

std::unique_ptr<InputTrack> InputTrack::Load(const std::filesystem::path& path) {
  return FromJson(ReadJsonFile(path), path.string());
}

void InputTrack::Poll(std::uint64_t worldFrame, Input& input) {
  // The first poll fixes frame 0 of the track, whatever the world's frame number is by then.
  if (!firstFrame_) firstFrame_ = worldFrame;
  const std::uint64_t frame = worldFrame - *firstFrame_;
  lastPolled_ = frame;
  auto found = frames_.find(frame);
  const auto onScreen = [this](Vec2 p) { return mapping_ ? mapping_(p, frameSize_) : p; };
  const FrameInput* step = found != frames_.end() ? &found->second : nullptr;
  // pointer_ stays in the track's own pixels and is mapped only when handed to Input.
  if (step && step->pointer) pointer_ = step->pointer;
  // The mapping follows the run's camera, so the pointer is placed again every frame.
  if (pointer_) input.SetPointer(onScreen(*pointer_));
  if (!step) return;
  // The press comes before the moves and the release after them, because Input adds positions to
  // its path only while the button is held. A step that leaves the button unset matches neither
  // test.
  if (step->button == true) input.SetButtonHeld(true);
  for (const Vec2 p : step->moves) {
    pointer_ = p;
    input.SetPointer(onScreen(p));
  }
  if (step->button == false) input.SetButtonHeld(false);
  if (!step->flick.empty()) {
    // Placed before the press so that the stroke begins at the first point. The loop sends that
    // point again, but Input drops a position equal to the last one on its path.
    input.SetPointer(onScreen(step->flick.front()));
    input.SetButtonHeld(true);
    for (const Vec2 p : step->flick) input.SetPointer(onScreen(p));
    input.SetButtonHeld(false);
    // Later frames without a pointer of their own keep it where the flick ended.
    pointer_ = step->flick.back();
  }
  // A tap finds its button on the run's own screen, so it needs no mapping.
  if (step->tap) {
    try {
      input.SetPointer(input.LocateWidget(*step->tap));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("input track " + file_ + ", frame " + std::to_string(frame) +
                               ": cannot tap: " + error.what());
    }
    // Press and release in one frame are both latched by Input, so game code sees a complete
    // click.
    input.SetButtonHeld(true);
    input.SetButtonHeld(false);
  }
  for (const auto& key : step->keys) input.PressKey(key);
}

}  // namespace engine

namespace engine {

void InputRecorder::Poll(std::uint64_t worldFrame, Input& input) {
  // The inner source must write first, since everything below reads what it left in Input.
  if (inner_) inner_->Poll(worldFrame, input);
  const Vec2 screen{static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  if (!firstFrame_) {
    firstFrame_ = worldFrame;
    frameSize_ = screen;
  }
  const std::uint64_t frame = worldFrame - *firstFrame_;
  Json event{{"frame", frame}};
  // Written in the pixels of the frame the recording began on, which the track says it was made
  // at, even if the window was resized since.
  const auto point = [&](Vec2 p) {
    // Scales back to the starting size: for a recording begun 800 wide in a window now 1600 wide,
    // x = 400 is stored as 200.
    if (!(screen == frameSize_)) p = {p.x * frameSize_.x / screen.x, p.y * frameSize_.y / screen.y};
    return Json::array({p.x, p.y});
  };
  const std::vector<Vec2>& path = input.pointerPath();
  const bool held = input.GetMouseButton();
  if (input.GetMouseButtonDown() && input.GetMouseButtonUp() && !held) {
    // Pressed and let go within the frame: the whole stroke is this frame's.
    Json flick = Json::array();
    for (const Vec2 p : path) flick.push_back(point(p));
    event["flick"] = std::move(flick);
    lastPointer_ = input.mousePosition();
  } else {
    // The pointer only matters while pressed (and where a press begins), so idle moves are
    // left out. A press is written where it began; what the held pointer then passed through
    // becomes moves when that is more than the one point it ended at.
    const bool pressed = held && !lastHeld_;
    const Vec2 end = input.mousePosition();
    // The path's first entry is where the press began or where the held pointer entered the frame,
    // so only what follows counts as travel. A path of one point or none gives an empty list.
    const std::vector<Vec2> travelled(path.size() > 1 ? path.begin() + 1 : path.end(), path.end());
    // Left out when the pointer is already there, because playback keeps the last position.
    if (pressed && !path.empty() && !(path.front() == lastPointer_)) {
      event["pointer"] = point(path.front());
    }
    // On the frame of a press even a single travelled point goes into moves: as "pointer" it would
    // be applied before the press and shift the stroke's start. While the button stays held, one
    // point can be written as a plain pointer.
    if (travelled.size() > 1 || (pressed && !travelled.empty())) {
      Json moves = Json::array();
      for (const Vec2 p : travelled) moves.push_back(point(p));
      event["moves"] = std::move(moves);
    } else if (!pressed && (held || lastHeld_) && !(end == lastPointer_)) {
      event["pointer"] = point(end);
    }
    // Also updated on the frame of the release, but not by idle moves, which are not written and
    // so would not be known at playback.
    if (held || held != lastHeld_) lastPointer_ = end;
    if (held != lastHeld_) {
      event["button"] = held;
      lastHeld_ = held;
    }
  }
  if (input.GetBackKeyDown()) event["key"] = "back";
  // The event starts out with "frame" alone, so a size of 1 means nothing happened and the frame
  // is skipped.
  if (event.size() > 1) events_.push_back(std::move(event));
}

Json InputRecorder::ToJson() const {
  // Before the first Poll no starting size is known, so the current screen size is written.
  const Vec2 size =
      firstFrame_ ? frameSize_
                  : Vec2{static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  return Json{{"size", Json::array({size.x, size.y})}, {"events", events_}};
}

}  // namespace engine
