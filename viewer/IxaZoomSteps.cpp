/*
 * Calculates free zoom steps and the scroll position that goes with them. Keys walk a fixed
 * ladder, the wheel multiplies, and the resulting percent stays within the free range.
 */
#include "viewer/IxaZoomSteps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ixa {

namespace {

constexpr std::array<int32_t, 17> Ladder = {10, 25, 33, 50, 67, 75, 100, 125, 150, 175, 200, 250, 300, 400, 500, 600, 800};
// The step functions fall back to the range's limits at the ladder's ends, so both must agree.
static_assert(Ladder.front() == FreeZoomMin && Ladder.back() == FreeZoomMax);

}  // namespace

int32_t ClampFreeZoom(int32_t percent) { return std::clamp(percent, FreeZoomMin, FreeZoomMax); }

int32_t ZoomInStep(int32_t current) {
  // From 110 this gives 125; ZoomOutStep gives 100.
  for (const int32_t step : Ladder)
    if (step > current) return step;
  return FreeZoomMax;
}

int32_t ZoomOutStep(int32_t current) {
  for (auto it = Ladder.rbegin(); it != Ladder.rend(); ++it)
    if (*it < current) return *it;
  return FreeZoomMin;
}

int32_t WheelZoom(int32_t current, double notches) {
  if (!std::isfinite(notches)) return ClampFreeZoom(current);
  // Enough notches to cross the whole range, no more.
  notches = std::clamp(notches, -60.0, 60.0);
  const double next = current * std::pow(1.1, notches);
  int32_t percent = static_cast<int32_t>(std::lround(next));
  // A notch always moves, also at small zooms where 10 % rounds away.
  if (notches > 0 && percent <= current) percent = current + 1;
  // A tenth of a notch out at 10 % rounds back to 10, becomes 9 and is clamped to 10 again.
  if (notches < 0 && percent >= current) percent = current - 1;
  return ClampFreeZoom(percent);
}

double AnchoredScroll(double value, double anchor, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) return value;
  // With value 100, anchor 200 and ratio 2, the spot at 300 moves to 600 and the result is 400,
  // which shows it at 200 again.
  return std::max(0.0, (value + anchor) * ratio - anchor);
}

}  // namespace ixa
