/*
 * Turns the JSON list of daily rewards into records, in file order, when the component is created.
 * Parse throws at the first bad entry, and OnCreated catches that and logs it, so a partly read
 * list is not kept.
 */
#include "game/shared/daily_reward_prefab.h"

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {
namespace {

// An absent key counts as 0, so an entry needs to state just the amounts it gives. The range is
// checked as long long before narrowing to int: 3000000000 is refused instead of wrapping, and so
// are -1 and 2.5.
int NumberField(const engine::Json& entry, const char* key, const std::string& where) {
  if (!entry.contains(key)) return 0;
  const engine::Json& value = entry.at(key);
  if (!value.is_number_integer() || value.get<long long>() < 0 ||
      value.get<long long>() > 1'000'000) {
    throw engine::LoadError(where + "/" + key + ": a whole number from 0 to 1000000 is expected");
  }
  return value.get<int>();
}

}  // namespace

std::vector<DailyReward> DailyRewardPrefab::Parse(const engine::Json& data,
                                                  const std::string& file) {
  if (!data.is_object() || !data.contains("days") || !data.at("days").is_array()) {
    throw engine::LoadError(file + ": a \"days\" list is expected");
  }
  std::vector<DailyReward> days;
  const engine::Json& list = data.at("days");
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Zero-based: a bad coin count on the third day is reported under /days/2/coins.
    const std::string where = file + ": /days/" + std::to_string(i);
    const engine::Json& entry = list[i];
    if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) {
      throw engine::LoadError(where +
                              ": an object with a \"type\" (coin, pen, effect, all) is expected");
    }
    DailyReward day;
    const std::string type = entry.at("type").get<std::string>();
    if (type == "coin") {
      day.type = TypeReward::coin;
    } else if (type == "pen") {
      day.type = TypeReward::pen;
    } else if (type == "effect") {
      day.type = TypeReward::effect;
    } else if (type == "all") {
      day.type = TypeReward::all;
    } else {
      throw engine::LoadError(where + "/type: \"" + type + "\" is not coin, pen, effect or all");
    }
    // The three amounts are read whatever the type is, so a bad "pen" value also rejects a coin
    // day.
    day.numberOfCoin = NumberField(entry, "coins", where);
    day.numberOfPen = NumberField(entry, "pen", where);
    day.numberOfEffect = NumberField(entry, "effect", where);
    days.push_back(day);
  }
  return days;
}

void DailyRewardPrefab::OnCreated() {
  const engine::Resources& resources = world().resources();
  const std::string file = resources.PathOf(resource).string();
  try {
    listDailyRewards = Parse(resources.LoadJson(resource), file);
  } catch (const std::exception& error) {
    engine::log::Error("daily rewards not loaded: {}", error.what());
    // When Parse throws, the assignment above does not happen, so entries held from before must be
    // dropped here.
    listDailyRewards.clear();
  }
}

}  // namespace game
