#pragma once
// Types the game's subsystems share. Enumerator names are spelled as store keys, resource paths
// and designer data use them.

#include <string>
#include <string_view>

#include "engine/core/field_codecs.h"

namespace game {

enum class GameMode { HitBadMan = 0, CandyRush, RirevEz, HitTheStar, OpenTheBox, GreenColor };
inline constexpr int kModeCount = 6;

// Sound effects by name; values index the sound catalogue.
enum class SFX {
  clickSFX = 0,
  theme,
  crack,
  coinEarn,
  explodeSfx,
  wingame,
  losegame,
  firework,
  finishgame,
  star,
  angry,
  bombExplode,
  collectStarM4,
  DrawBlockDestroy,
  rewardpanel,
  claimEffect,
  claimPen,
};
inline constexpr int kSfxCount = 17;

enum class TypeReward { coin = 0, pen, effect, all };
enum class typeButton { Pen = 0, Effect };  // NOLINT: the names build inventory keys
enum class ColliderTypeChoices { Polygon_Collider = 0, Edge_Collider };
enum class overlapHandlingChoices { Follow_The_Edge = 0, Cut_After_Collision, None };  // NOLINT
enum class ActionType { Start = 0, Play, Return, End };
enum class GameStatus { ComingSoon = 0, Ready, Maintenance, Blank };
enum class BuildEnvironment { Development = 0, Production };

// The enumerator's name, as keys and resource paths spell it.
std::string_view ModeName(GameMode mode);
std::string_view SfxName(SFX sfx);
std::string_view TypeButtonName(typeButton type);

}  // namespace game

ENGINE_ENUM_NAMES(game::GameMode, "HitBadMan", "CandyRush", "RirevEz", "HitTheStar", "OpenTheBox",
                  "GreenColor");
ENGINE_ENUM_NAMES(game::SFX, "clickSFX", "theme", "crack", "coinEarn", "explodeSfx", "wingame",
                  "losegame", "firework", "finishgame", "star", "angry", "bombExplode",
                  "collectStarM4", "DrawBlockDestroy", "rewardpanel", "claimEffect", "claimPen");
ENGINE_ENUM_NAMES(game::TypeReward, "coin", "pen", "effect", "all");
ENGINE_ENUM_NAMES(game::typeButton, "Pen", "Effect");
ENGINE_ENUM_NAMES(game::ColliderTypeChoices, "Polygon_Collider", "Edge_Collider");
ENGINE_ENUM_NAMES(game::overlapHandlingChoices, "Follow_The_Edge", "Cut_After_Collision", "None");
ENGINE_ENUM_NAMES(game::ActionType, "Start", "Play", "Return", "End");
ENGINE_ENUM_NAMES(game::GameStatus, "ComingSoon", "Ready", "Maintenance", "Blank");
ENGINE_ENUM_NAMES(game::BuildEnvironment, "Development", "Production");
