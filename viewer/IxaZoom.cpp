/*
 * Computes the preview's page geometry without holding any state. PaperOf turns a page setup into
 * inches, PaperPixels turns inches and a zoom into screen pixels, and the fit functions go the
 * other way, from a control's size to a zoom. Both fits share one calculation, and
 * FitPageUsesWidth tells which of them shows the whole page.
 */
#include "viewer/IxaZoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "printing/IxaPrinterSetup.h"

namespace ixa {

const std::array<std::string_view, ZoomModeCount>& ZoomCaptions() {
  static const std::array<std::string_view, ZoomModeCount> captions = {
      "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Page Height", "Whole Page"};
  return captions;
}

int32_t ZoomPercent(TIxaZoom zoom) {
  static constexpr std::array<int32_t, 7> percents = {200, 150, 100, 75, 50, 25, 10};
  return zoom < percents.size() ? percents[zoom] : 0;
}

bool IsFittedZoom(TIxaZoom zoom) { return zoom == azWidth || zoom == azHeight || zoom == azPage; }

TPaperSize PaperOf(const TIxaPrinterSetup& setup) {
  const TPaperInches paper = PaperInchesOf(setup);
  TPaperSize size;
  // Each side is checked on its own; one out of range, or not a number, keeps its Letter default.
  if (paper.Width > 0.5 && paper.Width < 200) size.Width = paper.Width;
  if (paper.Length > 0.5 && paper.Length < 200) size.Length = paper.Length;
  // Swapped after the fallback, so a damaged landscape setup shows 11 × 8.5.
  if (setup.Orientation() == 2) std::swap(size.Width, size.Length);
  return size;
}

TPaperPixels PaperPixels(const TPaperSize& paper, int32_t zoom, int32_t pixelsPerInch) {
  const double s = pixelsPerInch;
  return {static_cast<int32_t>(std::nearbyint(s * (paper.Width * zoom / 100.0))),
          static_cast<int32_t>(std::nearbyint(s * (paper.Length * zoom / 100.0)))};
}

namespace {

int32_t Fit(int32_t extent, double inches, int32_t pixelsPerInch, int32_t current) {
  const double paperPixels = inches * pixelsPerInch;
  // Written as a negation so that NaN also keeps the current zoom.
  if (extent <= 0 || !(paperPixels > 0)) return current;
  // The product is taken in 64 bits as extent * 100 could overflow. Two percent are given up as a
  // margin: 816 pixels for 8.5 inches at 96 per inch is 100, which gives 98.
  const double zoom = std::nearbyint(static_cast<double>(int64_t{extent} * 100) / paperPixels) - 2;
  return static_cast<int32_t>(std::clamp<double>(zoom, MinZoom, MaxZoom));
}

}  // namespace

int32_t FitWidthZoom(int32_t controlWidth, const TPaperSize& paper, int32_t pixelsPerInch, int32_t current) {
  return Fit(controlWidth, paper.Width, pixelsPerInch, current);
}

int32_t FitHeightZoom(int32_t controlHeight, const TPaperSize& paper, int32_t pixelsPerInch, int32_t current) {
  return Fit(controlHeight, paper.Length, pixelsPerInch, current);
}

bool FitPageUsesWidth(int32_t controlWidth, int32_t controlHeight, const TPaperSize& paper) {
  if (controlWidth <= 0 || !(paper.Width > 0)) return false;
  // For 800 × 1200 and Letter, 150 is more than 129.4, so the width decides.
  return static_cast<double>(controlHeight) / controlWidth * 100 > paper.Length / paper.Width * 100;
}

}  // namespace ixa
