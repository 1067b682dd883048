#pragma once
// Designer data of the daily check-in: the reward of each day, day 1 first, read from a
// content file ("content/daily_rewards", documented in docs/content.md).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/shared/game_types.h"

namespace game {

struct DailyReward {
  TypeReward type = TypeReward::coin;
  int numberOfEffect = 0;
  int numberOfPen = 0;
  int numberOfCoin = 0;
};

class DailyRewardPrefab : public engine::Component {
  ENGINE_COMPONENT(DailyRewardPrefab)
 public:
  // The content file the list is read from when the component is created.
  std::string resource = "content/daily_rewards";
  std::vector<DailyReward> listDailyRewards;

  static void Describe(engine::TypeBuilder<DailyRewardPrefab>& type) {
    type.Field("resource", &DailyRewardPrefab::resource);
  }

  // A broken file or entry is logged with the file and the entry and the list stays empty:
  // no day can be claimed, and nothing else breaks.
  void OnCreated() override;
  // Parses a list; throws engine::LoadError naming `file` and the entry at fault.
  static std::vector<DailyReward> Parse(const engine::Json& data, const std::string& file);
};

}  // namespace game
