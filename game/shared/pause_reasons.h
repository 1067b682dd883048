#pragma once
// The names of what may stop game time (engine::PauseStack holds). Only a designer freeze
// leaves the player drawing: the others sit over the level or follow its end.

#include <string_view>

namespace game {

inline constexpr std::string_view kPauseDialog = "pause dialog";
inline constexpr std::string_view kWinFreeze = "win freeze";
inline constexpr std::string_view kDesignerFreeze = "designer freeze";
inline constexpr std::string_view kAdvertisement = "advertisement";
inline constexpr std::string_view kWebView = "web view";

}  // namespace game
