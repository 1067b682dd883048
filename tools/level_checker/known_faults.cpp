/*
 * Matches faults against a list by exact text and remembers which entries came up. Unseen answers
 * from what Excuses has recorded, so ask it only after the faults found have gone through Excuses.
 */
#include "tools/level_checker/known_faults.h"

#include <algorithm>

namespace level_checker {

KnownFaults::KnownFaults(const std::vector<std::string>& entries)
    : listed_(entries.begin(), entries.end()) {}

bool KnownFaults::Excuses(const std::string& where, const std::string& why) {
  const std::string fault = where + ": " + why;
  if (!listed_.contains(fault)) return false;
  seen_.insert(fault);
  return true;
}

std::vector<std::string> KnownFaults::Unseen(const std::vector<std::string>& checkedModes) const {
  std::vector<std::string> unseen;
  for (const std::string& fault : listed_) {
    // An entry belongs to the mode it starts with, "<Mode>/Level <n>: ...".
    const std::string mode = fault.substr(0, fault.find('/'));
    // An entry without a slash is compared whole, so it counts only if it equals a mode's name.
    const bool checked =
        std::find(checkedModes.begin(), checkedModes.end(), mode) != checkedModes.end();
    if (checked && !seen_.contains(fault)) unseen.push_back(fault);
  }
  return unseen;
}

}  // namespace level_checker
