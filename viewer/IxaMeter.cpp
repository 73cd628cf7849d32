/*
 * Turns range and progress into a fraction held within 0 to 1, from which bar and percentage
 * follow.
 */
#include "viewer/IxaMeter.h"

#include <cmath>
#include <cstdio>

namespace ixa {

float TIxaMeter::Fraction() const {
  // The second test also keeps the division below from a zero or negative range.
  if (FProgress <= FMin || FMax <= FMin) return 0;
  if (FProgress >= FMax) return 1;
  // In 64 bits: Max − Min can exceed the int range.
  return static_cast<float>(static_cast<double>(int64_t{FProgress} - FMin) / static_cast<double>(int64_t{FMax} - FMin));
}

TRect TIxaMeter::BarRect(int32_t width, int32_t height) const {
  // At 45 of 100 and width 200, right is 90 - 1 = 89.
  const auto right = static_cast<int32_t>(std::nearbyint(static_cast<double>(width) * Fraction())) - 1;
  return {1, 1, right, height - 1};
}

std::string TIxaMeter::Text() const {
  if (!FShowText) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(Fraction() * 100));
  return text;
}

TPoint TIxaMeter::TextOrigin(int32_t width, int32_t height, int32_t fontHeight) const {
  return {width / 2, (fontHeight + height) / 2};
}

}  // namespace ixa
