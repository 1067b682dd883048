/*
 * Tests the pacing rules in a fixed order and returns at the first that applies, so the logged
 * reason names one cause even where several hold.
 */
#include "game/services/ad_pacing.h"

namespace game {

AdVerdict DecideInterstitial(const AdPacing& pacing, const AdRequest& request) {
  if (request.moment == AdMoment::Play) return {AdDecision::No, "a level is being played"};
  if (request.overlayShown) return {AdDecision::No, "something is already over the game"};
  if (request.levelsFinished < pacing.levelsBeforeFirst) {
    return {AdDecision::No, "too few levels finished"};
  }
  // A clock set back (a smaller now) counts as no time passed.
  if (request.now - request.lastAd < pacing.minimumGapSeconds) {
    return {AdDecision::No, "the last advertisement was too recent"};
  }
  // Comes last, so a win is told to wait only when an advertisement is otherwise due.
  if (request.moment == AdMoment::WinStarting) {
    return {AdDecision::WaitForStars, "the win panel has not shown its stars"};
  }
  return {AdDecision::Show, "due"};
}

}  // namespace game
