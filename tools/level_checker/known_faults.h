#pragma once
// Faults of shipped levels that their designers have yet to mend, each written as the checker
// reports it ("HitBadMan/Level 2: Level 1's solution wins it too"). A listed fault is reported
// but does not fail the check; a listed fault that no longer happens does, so the list only
// ever shrinks.

#include <set>
#include <string>
#include <vector>

namespace level_checker {

class KnownFaults {
 public:
  explicit KnownFaults(const std::vector<std::string>& entries);
  // Whether "<where>: <why>" is listed; it then counts as seen.
  bool Excuses(const std::string& where, const std::string& why);
  // The listed faults of the checked modes that did not happen.
  std::vector<std::string> Unseen(const std::vector<std::string>& checkedModes) const;

 private:
  std::set<std::string> listed_;
  std::set<std::string> seen_;
};

}  // namespace level_checker
