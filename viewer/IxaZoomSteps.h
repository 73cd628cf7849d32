// Free zoom: the percent a zoom-in or zoom-out key or a wheel notch leads to,
// kept between FreeZoomMin and FreeZoomMax (the zoom list's fixed entries
// and the fitted zooms are not bound by it).
#pragma once

#include <cstdint>

namespace ixa {

inline constexpr int32_t FreeZoomMin = 10;
inline constexpr int32_t FreeZoomMax = 800;

int32_t ClampFreeZoom(int32_t percent);
// The next step of the zoom ladder above (below) the current percent; from
// a fitted zoom between two steps it goes to the nearer step on that side.
int32_t ZoomInStep(int32_t current);
int32_t ZoomOutStep(int32_t current);
// A wheel's zoom: notches (+ in, − out) of about 10 % each.
int32_t WheelZoom(int32_t current, double notches);
// The scroll position that keeps the point at anchor (pixels from the
// view's edge) over the same spot of the page when the page grows by ratio.
double AnchoredScroll(double value, double anchor, double ratio);

}  // namespace ixa
