#pragma once
// How the game writes numbers on screen.

#include <string>

namespace game {

// Truncated (not rounded) to one decimal place, in the shortest form: 83.56 -> "83.5",
// 83.0 -> "83", -0.15 -> "-0.1". IQ values and the RirevEz clock use it.
std::string ToDecimal(float value);

}  // namespace game
