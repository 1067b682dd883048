#pragma once
// Sums for stored counters (coins, stars, prices): they stop at the ends of int instead of
// wrapping, so a balance at the top stays at the top.

#include <algorithm>
#include <limits>

namespace game {

inline int SaturatingSum(long long a, long long b) {
  return static_cast<int>(std::clamp<long long>(a + b, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace game
