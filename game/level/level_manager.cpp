/*
 * Counts the levels each mode ships, decides whether a level can be played and keeps one level's
 * copy in the world. OnCreated has to run first, since it settles the counts that LevelCount
 * returns. SetUp asks CanLoad before it replaces the current copy; a repeat of the same level and
 * mode keeps the copy and only sets it up and shows it again.
 */
#include "game/level/level_manager.h"

#include <algorithm>

#include "engine/core/object_copier.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/level/level_content_check.h"
#include "game/level/level_maps.h"
#include "game/progress/pref_info.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
  type.Field("maxLevels", &LevelManager::maxLevels);
}

void LevelManager::OnCreated() {
  // The first manager stays registered; a later one leaves Instance and the shared counts alone.
  if (Instance) return;
  Instance = this;
  maxLevels.resize(kModeCount, 0);
  auto& links = PrefInfo::Links().maxLevels;
  for (std::size_t mode = 0; mode < links.size(); ++mode) {
    // The configured number is only a ceiling: it is lowered to what is found, then passed on to
    // PrefInfo so both hold the same count.
    maxLevels[mode] =
        ShippedLevelCount(world().resources(), static_cast<GameMode>(mode), maxLevels[mode]);
    links[mode] = maxLevels[mode];
  }
}

// Counts up from level 1 and stops at the first gap: with levels 1, 2 and 4 present and a ceiling
// of 10, the result is 2.
int LevelManager::ShippedLevelCount(const engine::Resources& resources, GameMode mode,
                                    int ceiling) {
  if (!LevelMapTypeFor(mode)) return 0;
  int count = 0;
  while (count < ceiling && resources.Exists(ResourcePath(count + 1, mode))) ++count;
  return count;
}

int LevelManager::LevelCount(GameMode mode) const {
  const auto index = static_cast<std::size_t>(mode);
  return index < maxLevels.size() ? maxLevels[index] : 0;
}

void LevelManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

std::string LevelManager::ResourcePath(int level, GameMode mode) {
  return "levels/" + std::string(ModeName(mode)) + "/Level " + std::to_string(level);
}

bool LevelManager::CanLoad(int level, GameMode mode, std::string* error) {
  const std::string path = ResourcePath(level, mode);
  const std::string file = world().resources().PathOf(path).string();
  const auto fail = [&](std::string what) {
    if (error) *error = std::move(what);
    return false;
  };
  const engine::TypeInfo* expected = LevelMapTypeFor(mode);
  if (!expected) return fail(std::string(ModeName(mode)) + " has no levels");
  if (!world().resources().Exists(path)) return fail(file + ": no such level file");
  try {
    const engine::GameObject& prefab = world().resources().LoadPrefab(path);
    const bool hasMap = std::any_of(prefab.components().begin(), prefab.components().end(),
                                    [&](const auto& c) { return &c->typeInfo() == expected; });
    // Type records are compared by address, so the root needs exactly the mode's map type; a type
    // derived from it does not count.
    if (!hasMap) return fail(file + ": the root carries no " + expected->name + " component");
    // Content is checked once per file and the verdict kept as text, empty meaning playable.
    // Warnings are therefore logged once, while a refusal is reported on every call.
    auto known = checked_.find(file);
    if (known == checked_.end()) {
      std::string refusal;
      for (const LevelContentFault& fault : CheckLevelContent(prefab, mode)) {
        const std::string line = file + ": " + fault.pointer + ": " + fault.what;
        if (!fault.refuses) {
          engine::log::Warn("{}", line);
        } else if (refusal.empty()) {
          // Only the first refusal is kept, but the loop runs on so that later warnings still
          // reach the log.
          refusal = line;
        }
      }
      known = checked_.emplace(file, std::move(refusal)).first;
    }
    return known->second.empty() || fail(known->second);
  } catch (const engine::LoadError& loadError) {
    return fail(loadError.what());
  }
}

bool LevelManager::SetUp(int level, int mode) {
  const auto gameMode = static_cast<GameMode>(mode);
  engine::log::Diagnostic("LEVEL MANAGER: {} {}", level, ModeName(gameMode));
  if (mode != currentMode || level != currentLevel || !selectedLevelMap) {
    std::string error;
    if (!CanLoad(level, gameMode, &error)) {
      lastError_ = kLevelUnavailableText;
      engine::log::Error("level {} of {} cannot be played: {}", level, ModeName(gameMode), error);
      return false;
    }
    // Destroyed only after CanLoad agreed, so a refused level leaves the current map, level and
    // mode as they were.
    if (selectedLevelMap) world().Destroy(selectedLevelMap->gameObject());
    const std::string path = ResourcePath(level, gameMode);
    engine::log::Diagnostic("{}", path);
    // Attached inactive, so nothing in the template wakes before the map hides it.
    auto copy = engine::CopyObjectTree(world().resources().LoadPrefab(path));
    copy->SetActive(false);
    engine::GameObject& instance = world().Adopt(std::move(copy), &gameObject());
    for (const auto& component : instance.components()) {
      if (auto* map = dynamic_cast<LevelMap*>(component.get())) {
        selectedLevelMap.Reset(map);
        break;
      }
    }
    engine::log::Diagnostic("{}-_-", instance.name());
    // Relies on CanLoad having found the mode's map on the root. Init runs once per copy, whereas
    // SetUp and Show below run on every request.
    selectedLevelMap->Init();
  }
  currentLevel = level;
  currentMode = mode;
  selectedLevelMap->SetUp(level);
  selectedLevelMap->Show();
  return true;
}

// Null until a level has been set up.
engine::GameObject* LevelManager::GetMapTransform() const {
  return selectedLevelMap ? &selectedLevelMap->gameObject() : nullptr;
}

}  // namespace game
