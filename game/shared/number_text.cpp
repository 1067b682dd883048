#include "game/shared/number_text.h"

#include <cmath>
#include <cstdlib>

namespace game {

std::string ToDecimal(float value) {
  // Scaled in float, as the value is kept: 83.3f * 10 rounds to 833, not 832.99...
  const float scaled = value * 10.0f;
  const long tenths = static_cast<long>(std::trunc(scaled));
  const long whole = tenths / 10;
  const long fraction = std::labs(tenths % 10);
  std::string text = (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (fraction != 0) text += "." + std::to_string(fraction);
  return text;
}

}  // namespace game
