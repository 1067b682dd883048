#include "game/level/hint_solution.h"

#include "engine/core/camera.h"
#include "engine/core/field_codecs.h"
#include "engine/core/input.h"
#include "engine/core/input_track.h"
#include "engine/core/screen.h"

namespace game {
namespace {

constexpr float kFramesPerSecond = 60;
// A recorded solution lasts seconds; a track claiming more frames than this is read only so far,
// so a corrupt frame number cannot stall the tap that asked for the hint.
constexpr std::uint64_t kMaxFrames = 120 * 60;
// Every early track was recorded on this frame and does not say so.
constexpr engine::Vec2 kDefaultFrameSize{540, 960};

engine::Vec2 RecordedFrameSize(const engine::Json& track, const std::string& file) {
  if (!track.is_object() || !track.contains("size")) return kDefaultFrameSize;
  const engine::FieldContext at = engine::FieldContext{file, "", nullptr}.At("size");
  engine::Vec2 size;
  engine::FieldCodec<engine::Vec2>::Load(size, track["size"], at);
  if (!(size.x >= 1 && size.y >= 1)) at.Fail("a frame size is at least 1 x 1 pixels");
  return size;
}

}  // namespace

std::vector<HintStroke> HintStrokesOf(const engine::Json& track, const std::string& file,
                                      const engine::Camera& camera, const engine::Screen& screen) {
  const engine::Vec2 recorded = RecordedFrameSize(track, file);
  auto source = engine::InputTrack::FromJson(track, file);
  const engine::Vec2 scale{screen.width / recorded.x, screen.height / recorded.y};
  std::vector<HintStroke> strokes;
  engine::Input input;
  bool held = false;
  const std::uint64_t last = std::min(source->lastFrame(), kMaxFrames);
  for (std::uint64_t frame = 0; frame <= last; ++frame) {
    source->Poll(frame, input);
    const bool pressed = input.GetMouseButton();
    if (!pressed) {
      held = false;
      continue;
    }
    const engine::Vec2 pixel = input.mousePosition();
    const HintPoint point{camera.ScreenToWorld({pixel.x * scale.x, pixel.y * scale.y}),
                          static_cast<float>(frame) / kFramesPerSecond};
    if (!held) strokes.emplace_back();
    held = true;
    HintStroke& stroke = strokes.back();
    if (stroke.empty() || !(stroke.back().world == point.world)) stroke.push_back(point);
  }
  return strokes;
}

std::filesystem::path SolutionPathOf(const std::filesystem::path& levelFile) {
  std::filesystem::path solution = levelFile;
  solution.replace_extension(".win.json");
  return solution;
}

}  // namespace game
