#pragma once
// The app's one key-value store, and the name of every key the game keeps in it. Keys are
// spelled only here so two subsystems never disagree on a name or collide on one.

#include <memory>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.h"
#include "game/shared/game_types.h"

namespace game {

// The store the executable opened at start (tests open one on a temporary file). Throws
// std::logic_error when none is set, so a missing start-up step fails loudly, not silently.
engine::store::KeyValueStore& GameStore();
// Replaces the store; null closes it.
void SetGameStore(std::unique_ptr<engine::store::KeyValueStore> store);
bool HasGameStore();

namespace keys {

// --- progress (PrefInfo)
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kTotalStar = "TotalStar";
inline constexpr std::string_view kTotalCurrentLevel = "TotalCurrentLevel";
inline constexpr std::string_view kIQ = "IQ";
inline constexpr std::string_view kPrevIQ = "PrevIQ";
inline constexpr std::string_view kHint = "Hint";

// --- daily check-in and free gift (PrefInfo)
inline constexpr std::string_view kCurrentDailyIndex = "CurrentDailyIndex";
inline constexpr std::string_view kDayClaimed = "DayClaimed";
inline constexpr std::string_view kComplete7Day = "Complete7Day";
inline constexpr std::string_view kLastDayLogin = "LastDayLogin";            // date-time
inline constexpr std::string_view kTimeClaimFreeGift = "TimeClaimFreeGift";  // date-time
inline constexpr std::string_view kClaimFreeGiftTime = "ClaimFreeGiftTime";

// --- end-of-level gift and random-buy price (PrefInfo)
inline constexpr std::string_view kEndGameRewardTime = "EndGameRewardTime";
inline constexpr std::string_view kLastLevelClaimEndGameReward = "LastLevelClaimEndGameReward";
inline constexpr std::string_view kLevelClaimEndGameReward = "LevelClaimEndGameReward";
inline constexpr std::string_view kBuyTimes = "BuyTimes";
inline constexpr std::string_view kPrices = "Prices";

// --- inventory and equipment (shop, check-in, win panel): "Pen3", "CurrentEffect", ...
inline constexpr std::string_view kPenPrefix = "Pen";
inline constexpr std::string_view kEffectPrefix = "Effect";
inline constexpr std::string_view kCurrentPen = "CurrentPen";
inline constexpr std::string_view kCurrentEffect = "CurrentEffect";

// --- settings, prompts
inline constexpr std::string_view kSoundOn = "SoundOn";      // flag, default 1
inline constexpr std::string_view kMusicOn = "MusicOn";      // flag, default 1
inline constexpr std::string_view kVibration = "Vibration";  // flag, default 1
inline constexpr std::string_view kRate = "Rate";            // flag, default 0
inline constexpr std::string_view kLevelShowRate = "level_show_rate";
// Tutorials use the designer's tutorial name itself as their flag key.

// --- reward platform client. "uat" and "rt" are tokens: they go through SetSecret/GetSecret,
// never the plain getters, so they are sealed at rest and redacted from logs.
inline constexpr std::string_view kAccessToken = "uat";
inline constexpr std::string_view kRefreshToken = "rt";
inline constexpr std::string_view kNickName = "NickName";  // read with the default "Visitor"
inline constexpr std::string_view kLastCheckLoginTime = "lastCheckLoginTime";  // date-time
inline constexpr std::string_view kLastCheckRewardNotiTime =
    "lastCheckRewardNotiTime";  // date-time
inline constexpr std::string_view kDid = "did";
inline constexpr std::string_view kUdid = "UDID";
inline constexpr std::string_view kFirstInit = "FirstInit";

// --- advertising service (filled from its remote configuration)
inline constexpr std::string_view kAdSettingLevel = "AdSetting_level";  // "3,15,35,60,100"
inline constexpr std::string_view kAdSettingPlay = "AdSetting_play";    // "3,2,2,2,2"
inline constexpr std::string_view kAdSettingPlayTandrel = "AdSetting_play_tandrel";  // "5,5,5,5,5"
inline constexpr std::string_view kAdSettingTimeNormal = "AdSetting_time_normal";
inline constexpr std::string_view kAdSettingTimeTandrel = "AdSetting_time_tandrel";
inline constexpr std::string_view kAdSettingTimeReward = "AdSetting_time_reward";  // int, 15
inline constexpr std::string_view kTimeToShowAds = "TimeToShowAds";                // date-time

// --- keys built from a mode. Mode names are spelled as the enumerators; the "Notice" and
// "IQUnlockMode" suffix is the mode's value plus 1.
std::string ModeStar(GameMode mode);              // "CandyRushStar"
std::string LevelStar(GameMode mode, int level);  // "HitBadManLevelStar12"
std::string ModeLevel(GameMode mode);             // "RirevEzLevel"
std::string TotalLevelUnlock(GameMode mode);      // "TotalLevelUnlockHitTheStar"
std::string UnlockLevelStar(GameMode mode);       // "UnlockLevelOpenTheBoxStar"
std::string Notice(GameMode mode);                // "Notice2" for CandyRush
std::string IQUnlockMode(GameMode mode);          // "IQUnlockMode3" for RirevEz

// Shop inventory: owned flag "Pen3" / "Effect3", equipped number "CurrentPen" / "CurrentEffect".
std::string Owned(typeButton type, int number);
std::string Equipped(typeButton type);

}  // namespace keys
}  // namespace game
