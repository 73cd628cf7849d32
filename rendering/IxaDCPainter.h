// The report operations drawn straight onto a device context, at the
// device's own coordinates. Playback paints pages with it and the producer's
// canvas draws through it when it prints directly.
#pragma once

#include <cstdint>

#include "platform/base/IxaGdiTypes.h"
#include "rendering/IxaReportOperations.h"

namespace ixa {

class TIxaDCPainter : public TIxaReportOperations {
 public:
  explicit TIxaDCPainter(HDC dc = 0) : FDC(dc) {}

  HDC Handle() const { return FDC; }
  void SetHandle(HDC dc) { FDC = dc; }

  IXA_REPORT_OPERATION_OVERRIDES

 private:
  void Barcode(bool threeOfNine, int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
               int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData);

  HDC FDC;
  // What the last update handed over: TextRect fills its rectangle unless the
  // brush is clear (or there is none), FillRect and the bar codes fill with
  // the brush, rich text starts from the font.
  TIxaPlayState FState;
};

}  // namespace ixa
