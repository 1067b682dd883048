#pragma once
// Granting a reward behind a rewarded advertisement, the one way every screen does it.

#include <functional>

namespace game {

// Runs `grant` once the player has watched a rewarded advertisement to the end: never on a
// failed or skipped one, and at most once however often the service answers. With `withoutAd`
// (the designers' test switch) it grants at once. Nothing happens without an ad service.
void GrantAfterRewardedAd(bool withoutAd, std::function<void()> grant);

}  // namespace game
