/*
 * Runs a reward at once, or after MasterControl reports the ad watched through.
 */
#include "game/services/rewarded_ad.h"

#include <memory>

#include "game/services/master_control.h"

namespace game {

void GrantAfterRewardedAd(bool withoutAd, std::function<void()> grant) {
  if (!grant) return;
  if (withoutAd) {
    grant();
    return;
  }
  if (!MasterControl::Instance) return;
  // Shared, so that copies of the callback see the same flag.
  auto granted = std::make_shared<bool>(false);
  MasterControl::Instance->ShowRewardedAd(
      [granted, grant = std::move(grant)](bool watchedToTheEnd) {
        if (!watchedToTheEnd || *granted) return;
        *granted = true;
        grant();
      });
}

}  // namespace game
