/*
 * Draws graphics on a device context the canvas does not own: Draw turns a position and the
 * graphic's own size into a rectangle, and StretchDraw passes it to the graphic.
 */
#include <cstdint>
#include <limits>

#include "platform/graphics/IxaGraphics.h"

namespace ixa {

namespace {

// Adds in 64 bits, so the edge stops at the int32_t limits.
int32_t AddClamped(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  StretchDraw(TRect{x, y, AddClamped(x, graphic.Width()), AddClamped(y, graphic.Height())}, graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) { graphic.Draw(FHandle, rect); }

}  // namespace ixa
