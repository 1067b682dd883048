#pragma once
// When an interstitial advertisement may come up: the pacing rules as data in one place, and
// the one decision every request goes through (docs/services.md).

#include <optional>
#include <string_view>

namespace game {

// Where the game stands when an interstitial is asked for.
enum class AdMoment {
  Menu,           // the menus: home, mode screen, level list, shop, settings
  Play,           // a level is starting, played, lost or restarting (a retry included)
  WinStarting,    // a level was won and the win panel has not shown all its stars yet
  WinPanelShown,  // the win panel shows its stars
};

struct AdPacing {
  // Seconds that must pass between two advertisements (and from the start of the game to the
  // first); a rewarded advertisement counts too.
  double minimumGapSeconds = 180;
  // Levels completed for the first time before the first interstitial.
  int levelsBeforeFirst = 3;
};

struct AdRequest {
  AdMoment moment = AdMoment::Menu;
  double now = 0;     // seconds since the game started
  double lastAd = 0;  // when the last advertisement came up (0: the start of the game)
  int levelsFinished = 0;
  bool overlayShown = false;  // another advertisement or the platform's web view is on screen
};

enum class AdDecision {
  Show,
  WaitForStars,  // at a win: asked again once the win panel has shown its stars
  No,
};

// The decision and, for the log, why.
struct AdVerdict {
  AdDecision decision = AdDecision::No;
  std::string_view why;
};

AdVerdict DecideInterstitial(const AdPacing& pacing, const AdRequest& request);

}  // namespace game
