// The report operations drawn straight onto a device context, at the
// device's own coordinates. Playback paints pages with it and the producer's
// canvas draws through it when it prints directly.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/IxaGdiTypes.h"
#include "rendering/IxaReportOperations.h"

namespace ixa {

class TBrush;
class TFont;

class TIxaDCPainter : public TIxaReportOperations {
 public:
  explicit TIxaDCPainter(HDC dc = 0) : FDC(dc) {}

  HDC Handle() const { return FDC; }
  void SetHandle(HDC dc) { FDC = dc; }

  // The brush last selected: TextRect fills its rectangle unless it is clear
  // (or there is none), and FillRect and the bar codes fill with fill.
  void UseBrush(const TBrush* brush, HBRUSH fill) {
    FBrush = brush;
    FFill = fill;
  }
  // The font rich text starts from; none leaves the rich text's own.
  void UseFont(const TFont* font) { FFont = font; }
  // The device resolution rich text is laid out at.
  void SetResolution(int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
    FPixelsPerInchX = pixelsPerInchX;
    FPixelsPerInchY = pixelsPerInchY;
  }
  // The resolution a bitmap's own pixels are taken at by DrawBitmap and
  // StretchDrawBitmap; none keeps the bitmap's default.
  void SetBitmapResolution(std::optional<int32_t> draw, std::optional<int32_t> stretch) {
    FBitmapDrawPixelsPerInch = draw;
    FBitmapStretchPixelsPerInch = stretch;
  }

  IXA_REPORT_OPERATION_OVERRIDES

 protected:
  // The brush FillRect and the bar codes fill with. A painter that makes its
  // brush on demand overrides this.
  virtual HBRUSH FillBrush() { return FFill; }

 private:
  void Barcode(bool threeOfNine, int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
               int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData);

  HDC FDC;
  const TBrush* FBrush = nullptr;
  HBRUSH FFill = 0;
  const TFont* FFont = nullptr;
  int32_t FPixelsPerInchX = 0;
  int32_t FPixelsPerInchY = 0;
  std::optional<int32_t> FBitmapDrawPixelsPerInch;
  std::optional<int32_t> FBitmapStretchPixelsPerInch;
};

}  // namespace ixa
