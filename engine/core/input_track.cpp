#include "engine/core/input_track.h"

#include "engine/core/field_codecs.h"
#include "engine/core/resources.h"

namespace engine {

std::unique_ptr<InputTrack> InputTrack::FromJson(const Json& data, const std::string& file) {
  const FieldContext top{file, "", nullptr};
  if (!data.is_object() || !data.contains("events") || !data["events"].is_array()) {
    top.Fail("an input track needs \"events\": an array");
  }
  auto track = std::make_unique<InputTrack>();
  for (const auto& [key, value] : data.items()) {
    if (key == "events") continue;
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
        for (std::size_t p = 0; p < points.size(); ++p)
          track->frames_[start + p].pointer = points[p];
        track->frames_[start].button = true;
        track->frames_[start + points.size()].button = false;
      } else {
        field.Fail("unknown key of an input event (frame, pointer, button, key, drag)");
      }
    }
  }
  return track;
}

std::unique_ptr<InputTrack> InputTrack::Load(const std::filesystem::path& path) {
  return FromJson(ReadJsonFile(path), path.string());
}

void InputTrack::Poll(std::uint64_t worldFrame, Input& input) {
  if (!firstFrame_) firstFrame_ = worldFrame;
  const std::uint64_t frame = worldFrame - *firstFrame_;
  lastPolled_ = frame;
  auto found = frames_.find(frame);
  if (found != frames_.end()) {
    const FrameInput& step = found->second;
    if (step.pointer) pointer_ = step.pointer;
    if (step.button) input.SetButtonHeld(*step.button);
    for (const auto& key : step.keys) input.PressKey(key);
  }
  if (pointer_) input.SetPointer(mapping_ ? mapping_(*pointer_, frameSize_) : *pointer_);
}

}  // namespace engine

namespace engine {

void InputRecorder::Poll(std::uint64_t worldFrame, Input& input) {
  if (inner_) inner_->Poll(worldFrame, input);
  const Vec2 screen{static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  if (!firstFrame_) {
    firstFrame_ = worldFrame;
    frameSize_ = screen;
  }
  const std::uint64_t frame = worldFrame - *firstFrame_;
  Json event{{"frame", frame}};
  const Vec2 seen = input.mousePosition();
  const Vec2 pointer = screen == frameSize_ ? seen
                                            : Vec2{seen.x * frameSize_.x / screen.x,
                                                   seen.y * frameSize_.y / screen.y};
  // The pointer only matters while pressed (and where a press begins), so idle moves are left out.
  if ((input.GetMouseButton() || input.GetMouseButton() != lastHeld_) &&
      !(pointer == lastPointer_)) {
    event["pointer"] = Json::array({pointer.x, pointer.y});
    lastPointer_ = pointer;
  }
  if (input.GetMouseButton() != lastHeld_) {
    event["button"] = input.GetMouseButton();
    lastHeld_ = input.GetMouseButton();
  }
  if (input.GetBackKeyDown()) event["key"] = "back";
  if (event.size() > 1) events_.push_back(std::move(event));
}

Json InputRecorder::ToJson() const {
  const Vec2 size =
      firstFrame_ ? frameSize_
                  : Vec2{static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  return Json{{"size", Json::array({size.x, size.y})}, {"events", events_}};
}

}  // namespace engine
