#pragma once
// Everything the game adds to the engine before its data loads: its layer names (resource
// "layers"), the stick figure's clips (resource "anim/stick_figure") and every game component
// type. A broken data file throws engine::LoadError naming the file and the place in it.

#include <string_view>

namespace game {

inline constexpr std::string_view kLayersResource = "layers";
inline constexpr std::string_view kStickFigureClipsResource = "anim/stick_figure";

void RegisterGameComponents();
// Every component type a game file may name: the engine's and the game's own.
void RegisterGameTypes();

}  // namespace game
