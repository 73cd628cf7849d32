// Zoom modes and the page geometry of the preview: how big the paper is on
// screen at a zoom, and which zoom makes it fit the preview.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ixa {

class TIxaPrinterSetup;

// The order is the zoom list's: a list index is an ordinal.
enum TIxaZoom : uint8_t { az200, az150, az100, az75, az50, az25, az10, azWidth, azHeight, azPage };
inline constexpr int ZoomModeCount = 10;

// The zoom list's entries, in ordinal order.
const std::array<std::string_view, ZoomModeCount>& ZoomCaptions();
// The percent of a fixed mode; 0 for the fitted ones.
int32_t ZoomPercent(TIxaZoom zoom);
bool IsFittedZoom(TIxaZoom zoom);

// A zoom the preview accepts. Beyond these the page would not fit a raster.
inline constexpr int32_t MinZoom = 1;
inline constexpr int32_t MaxZoom = 1000;

// The paper as it lies on the page, in inches.
struct TPaperSize {
  double Width = 8.5;
  double Length = 11.0;
};
// The paper a page setup asks for, turned for landscape. A size no printer
// makes falls back to Letter, so that a damaged setup still shows its page.
TPaperSize PaperOf(const TIxaPrinterSetup& setup);

// The paper in screen pixels at a zoom percent, rounded halves to even.
struct TPaperPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TPaperPixels&, const TPaperPixels&) = default;
};
TPaperPixels PaperPixels(const TPaperSize& paper, int32_t zoom, int32_t pixelsPerInch);

// The fitted zooms for a preview of the given outer size. A preview or paper
// without extent keeps the current zoom; a fit below MinZoom gives MinZoom.
int32_t FitWidthZoom(int32_t controlWidth, const TPaperSize& paper, int32_t pixelsPerInch, int32_t current);
int32_t FitHeightZoom(int32_t controlHeight, const TPaperSize& paper, int32_t pixelsPerInch, int32_t current);
// The whole page: fits the width when the preview is relatively taller than
// the paper, the height otherwise (also when they are equal).
bool FitPageUsesWidth(int32_t controlWidth, int32_t controlHeight, const TPaperSize& paper);

}  // namespace ixa
