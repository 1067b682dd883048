#pragma once
// A level's recorded solution (an input track) read back as the strokes it draws, in world
// points, for the hint's ghost. Nothing is played: the track is only read.

#include <filesystem>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace engine {
class Camera;
struct Screen;
}  // namespace engine

namespace game {

struct HintPoint {
  engine::Vec2 world;
  // When the pointer got here, in seconds from the track's start (recorded frames are 1/60 s).
  float seconds = 0;
};
// One press to its release; a tap is a single point.
using HintStroke = std::vector<HintPoint>;

// The strokes of `track` (the input track format, with its optional "size": the frame it was
// recorded on, 540 x 960 when it does not say). Track pixels are scaled to `screen` and seen
// through `camera`. Throws LoadError naming `file` when the track is malformed.
std::vector<HintStroke> HintStrokesOf(const engine::Json& track, const std::string& file,
                                      const engine::Camera& camera, const engine::Screen& screen);

// "<level resource>.win.json": where a level's recorded solution lives.
std::filesystem::path SolutionPathOf(const std::filesystem::path& levelFile);

}  // namespace game
