/*
 * Dumps the loaded level to JSON and searches it for values that spoil play, so each fault can
 * point to its place in the tree. The mode's map on the root is checked for a template and a
 * starting counter; then CheckTimers walks the whole tree. Map faults refuse the level, timer
 * faults do not.
 */
#include "game/level/level_content_check.h"

#include "engine/core/object_loader.h"
#include "game/level/level_maps.h"

namespace game {
namespace {

using engine::Json;

// The level map's fields that must hold at least 1, per mode.
const char* CounterField(GameMode mode) {
  switch (mode) {
    case GameMode::HitBadMan:
    case GameMode::CandyRush:
    case GameMode::HitTheStar:
    case GameMode::OpenTheBox:
      return "numberOfInk";
    case GameMode::RirevEz:
      return "numberOfTime";
    // The null result makes the caller skip the counter check.
    case GameMode::GreenColor:
      break;
  }
  return nullptr;
}

// Timed checks anywhere in the tree whose countdown is no countdown: they end the level on the
// first contact, which a designer who set isTiming did not mean.
void CheckTimers(const Json& node, const std::string& pointer,
                 std::vector<LevelContentFault>& faults) {
  const Json& components = node["components"];
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Json& component = components[i];
    // A missing timeCountDown reads as 1 and passes, so only a written value below 1 is reported,
    // which is why the message can read the field directly.
    if (component.value("isTiming", false) && component.value("timeCountDown", 1) < 1) {
      faults.push_back({pointer + "/components/" + std::to_string(i) + "/timeCountDown",
                        "a timed " + component["type"].get<std::string>() + " counts down " +
                            std::to_string(component["timeCountDown"].get<int>()) +
                            " seconds: it ends the level at once",
                        false});
    }
  }
  const Json& children = node["children"];
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The pointer grows with the depth: the second component of the root's first child is reported
    // under "/children/0/components/1".
    CheckTimers(children[i], pointer + "/children/" + std::to_string(i), faults);
  }
}

}  // namespace

std::vector<LevelContentFault> CheckLevelContent(const engine::GameObject& root, GameMode mode) {
  std::vector<LevelContentFault> faults;
  const engine::TypeInfo* mapType = LevelMapTypeFor(mode);
  const Json tree = engine::DumpObjectTree(root);
  const Json& components = tree["components"];
  // A mode without a map type skips this loop, yet its timers are still checked below.
  for (std::size_t i = 0; i < components.size() && mapType; ++i) {
    const Json& map = components[i];
    if (map["type"].get<std::string>() != mapType->name) continue;
    const std::string at = "/components/" + std::to_string(i);
    // Either one is enough: a null tempMap is accepted as long as the root has a child.
    if (map["tempMap"].is_null() && tree["children"].empty()) {
      faults.push_back({"/children", "the level has no template (the root has no child)"});
    }
    if (const char* counter = CounterField(mode); counter && map[counter].get<int>() < 1) {
      faults.push_back({at + "/" + counter, std::string(counter) + " is " +
                                                std::to_string(map[counter].get<int>()) +
                                                ": the level needs at least 1"});
    }
    break;
  }
  CheckTimers(tree, "", faults);
  return faults;
}

}  // namespace game
