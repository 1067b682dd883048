/*
 * Looks up clip names in the designer's lists, answering "" when nothing fits.
 */
#include "game/presentation/sound_prefab.h"

#include <random>

namespace game {

std::string SoundPrefab::GetClip(SFX name) const {
  std::string found;
  // Unpaired entries are ignored: with three SFX and two names, the third never matches.
  const std::size_t count = std::min(clipSfx.size(), clipNames.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (clipSfx[i] == name) found = clipNames[i];
  }
  return found;
}

std::string SoundPrefab::GetBG(int id) const {
  const int index = id == -1 ? 0 : id;
  if (index < 0 || index >= static_cast<int>(backGrounds.size())) return "";
  return backGrounds[index];
}

std::string SoundPrefab::Pick(const std::vector<std::string>& clips) {
  // Must come first: size() - 1 would wrap around on an empty list.
  if (clips.empty()) return "";
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
  return clips[pick(random)];
}

}  // namespace game
