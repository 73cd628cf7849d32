#include "rendering/richtext/IxaRtfDraw.h"

#include <algorithm>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "rendering/richtext/IxaRichText.h"

namespace ixa {

namespace {

// Rectangles grow downwards in these steps while a measurement is repeated.
constexpr int kMeasureStep = 140;
// Printing runs on below the rectangle by this much; the range ends output.
constexpr int kPrintOverrun = 5000;

// Displays, cameras and metafiles have odd technology values.
bool IsDisplayContext(HDC dc) { return (GetDeviceCaps(dc, TECHNOLOGY) & 1) != 0; }

// Drops the formatter's cached formatting when leaving a scope, also when an
// exception passes.
struct TDropFormatting {
  TIxaRichText& Text;
  ~TDropFormatting() { Text.FormatRange(false, nullptr); }
};

}  // namespace

TRect ScaleRect(const TRect& rect, int denX, int denY, int numX, int numY) {
  const int w = MulDiv(rect.Right - rect.Left + 1, numX, denX);
  const int h = MulDiv(rect.Bottom - rect.Top + 1, numY, denY);
  const int l = MulDiv(rect.Left, numX, denX);
  const int t = MulDiv(rect.Top, numY, denY);
  return TRect{l, t, l + w - 1, t + h - 1};
}

TRect RectToTwips(const TRect& rect, int pixelsPerInchX, int pixelsPerInchY) {
  return ScaleRect(rect, pixelsPerInchX, pixelsPerInchY, 1440, 1440);
}

TIxaRtfDraw::TIxaRtfDraw() : FRichEdit(std::make_unique<TIxaRichText>()), FFont(std::make_unique<TFont>()) { Reset(); }

TIxaRtfDraw::~TIxaRtfDraw() = default;

void TIxaRtfDraw::Reset() {
  FPosition = 0;
  FHandle = 0;
  FTextLength = 0;
  FRichEdit->Clear();
  FPixelsPerInchX = 0;
  FPixelsPerInchY = 0;
  FRangeStart = -1;
  FRangeEnd = -1;
  FPrintCount = 0;
  FHeight = 0;
  SetDefaultFont = false;
}

void TIxaRtfDraw::LoadFromStream(TStream& stream) {
  FRichEdit->Clear();
  stream.SetPosition(0);
  FRichEdit->LoadFromStream(stream);
  FTextLength = 0;
  FPrintCount = 0;
  FHeight = 0;
  TextLength();
}

void TIxaRtfDraw::SetPosition(int value) {
  FPosition = value;
  FPrintCount = 0;
  FHeight = 0;
}

void TIxaRtfDraw::SetFont(const TFont& font) { FFont->Assign(font); }

int TIxaRtfDraw::TextLength() {
  if (FTextLength == 0) FTextLength = FRichEdit->TextLength();
  return FTextLength;
}

int TIxaRtfDraw::PrintCount() {
  if (FPrintCount == 0) CalcPrintCount();
  return FPrintCount;
}

int TIxaRtfDraw::Height() {
  if (FHeight == 0) CalcPrintCount();
  return FHeight;
}

TRect TIxaRtfDraw::GetMeasureRect() const { return RectToTwips(FOutRect, FPixelsPerInchX, FPixelsPerInchY); }

TRect TIxaRtfDraw::GetPrintRect(HDC dc) const {
  TRect r = FOutRect;
  if (IsDisplayContext(dc)) {
    const int dx = MulDiv(GetDeviceCaps(dc, LOGPIXELSX), 10, 9);
    const int dy = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 9);
    if (dx != FPixelsPerInchX || dy != FPixelsPerInchY) {
      const int hr = GetDeviceCaps(dc, HORZRES);
      const int vr = GetDeviceCaps(dc, VERTRES);
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, hr, vr, nullptr);
      // Both extents take the horizontal ratio, so the output keeps its shape.
      SetViewportExtEx(dc, MulDiv(hr, FPixelsPerInchX, dx), MulDiv(vr, FPixelsPerInchX, dx), nullptr);
    }
    const int left = MulDiv(r.Left, 10, 9);
    const int top = MulDiv(r.Top, 10, 9);
    r.Right = left + MulDiv(r.Right - r.Left, 10, 9);
    r.Left = left;
    r.Top = top;
  }
  return RectToTwips(r, FPixelsPerInchX, FPixelsPerInchY);
}

void TIxaRtfDraw::CalcPrintCount() {
  if (FPosition >= TextLength()) return;
  TIxaFormatRange range;
  {
    // The height is worked out from whatever rectangle the measurement left,
    // also when it raised.
    struct THeightFromRange {
      TIxaRtfDraw& Self;
      const TIxaFormatRange& Range;
      ~THeightFromRange() {
        Self.FHeight = MulDiv(Range.rc.Bottom - Range.rc.Top + 1, Self.FPixelsPerInchY, 1440);
        Self.FHeight = std::min(Self.FHeight, Self.FOutRect.Bottom - Self.FOutRect.Top - 1);
        Self.FRichEdit->FormatRange(false, nullptr);
      }
    } height{*this, range};

    if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
    // Layout metrics do not depend on the context (the formatter measures on
    // its own), so the target, when there is one, serves as measuring context.
    range.hdc = FHandle;
    range.hdcTarget = FHandle;
    range.rc = GetMeasureRect();
    range.rcPage = range.rc;
    const int bottom0 = range.rc.Bottom;
    const int first = std::max(FPosition, FRangeStart);
    range.cpMin = first;
    range.cpMax = FRangeEnd;
    FRichEdit->FormatRange(false, nullptr);
    FPrintCount = FRichEdit->FormatRange(false, &range);
    int bottom = range.rc.Bottom;
    if (bottom0 < bottom) {
      // The first line did not fit: the bottom goes up in steps until it lies
      // within the rectangle. Formatting is deterministic and every lower
      // rectangle still holds the one forced line, so measuring at the last
      // step gives what measuring at each step would have given.
      const int64_t steps = (static_cast<int64_t>(bottom) - bottom0 + kMeasureStep - 1) / kMeasureStep;
      bottom = static_cast<int>(bottom - steps * kMeasureStep);
      FRichEdit->FormatRange(false, nullptr);
      range.rc.Bottom = bottom;
      FPrintCount = FRichEdit->FormatRange(false, &range);
      range.rc.Bottom = bottom;
    }
    FPrintCount -= first;
  }
}

void TIxaRtfDraw::Print() {
  if (FHandle == 0 || FPosition >= TextLength()) return;
  const TIxaSavedDC saved(FHandle);

  if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
  TIxaFormatRange range;
  range.hdc = FHandle;
  range.hdcTarget = FHandle;
  range.rc = GetPrintRect(FHandle);
  range.rcPage = range.rc;
  if (!IsDisplayContext(FHandle)) SetMapMode(FHandle, MM_TEXT);
  range.rc.Bottom += kPrintOverrun;
  const int first = std::max(FPosition, FRangeStart);
  range.cpMin = first;
  range.cpMax = FRangeEnd;
  struct TAfterPrint {
    TIxaRtfDraw& Self;
    ~TAfterPrint() {
      Self.FRichEdit->FormatRange(false, nullptr);
      Self.FHeight = 0;
      Self.FPrintCount = 0;
    }
  } after{*this};
  FRichEdit->FormatRange(false, nullptr);
  FPosition = FRichEdit->FormatRange(true, &range);
}

}  // namespace ixa
