#pragma once
// How far two pictures of the same size (ARGB pixels) are apart: the share of pixels whose
// red, green or blue differs by more than `tolerance`. A GPU rounds triangle and sprite edges a
// little differently from SDL's software renderer; another picture differs in far more pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_support {

inline double DifferingShare(const std::vector<std::uint32_t>& a,
                             const std::vector<std::uint32_t>& b, int tolerance = 16) {
  if (a.size() != b.size() || a.empty()) return 1;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int left = static_cast<int>((a[i] >> shift) & 0xff);
      const int right = static_cast<int>((b[i] >> shift) & 0xff);
      if (std::abs(left - right) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

// Where two pictures first differ in any channel, alpha included: the pixel's index, -1 when
// they are the same, 0 when their sizes differ.
inline std::ptrdiff_t FirstDifferentPixel(const std::vector<std::uint32_t>& a,
                                          const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

}  // namespace test_support
