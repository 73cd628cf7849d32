/*
 * Carries out report operations as GDI calls on a single device context. The font, pen and brush
 * updates both copy the play state and select its handles into the context, so a drawing call
 * depends on the copy as well as on what the context holds at that moment. An update must
 * therefore come before the drawing that relies on it. Outlined shapes swap in a scaled pen for
 * the length of one call, while pictures, rich text and bar codes each get a helper object that
 * lives for one call.
 */
#include "rendering/IxaDCPainter.h"

#include <memory>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/dc/IxaGdiHolders.h"
#include "platform/graphics/IxaGraphics.h"
#include "rendering/IxaBarCodes.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/richtext/IxaRtfDraw.h"

namespace ixa {
namespace {

// Outlines of shapes get the pen scaled to the device; the pen selected is
// selected again afterwards, also when drawing fails.
class TShapePen {
 public:
  // The pen to put back is taken from the state and not asked of the context, so this relies on
  // UpdatePen having selected that same handle. On an early return FPen stays empty, the shape is
  // drawn with the pen already selected and the destructor has nothing to undo.
  TShapePen(HDC dc, const TIxaPlayState& state) : FDC(dc), FSelected(state.PenHandle) {
    if (!state.ShapePenScale || FSelected == 0) return;
    LOGPEN lp;
    if (GetObjectW(FSelected, sizeof lp, &lp) <= 0) return;
    // The width is multiplied by Device / Report: a pen 2 wide with Device 600 and Report 200
    // becomes 6 wide. A width of 0 stays 0, which GDI draws one pixel wide.
    lp.lopnWidth.X = MulDiv(lp.lopnWidth.X, state.ShapePenScale->Device, state.ShapePenScale->Report);
    FPen = TIxaGdiObject(CreatePenIndirect(lp));
    if (FPen) SelectObject(dc, FPen.Handle());
  }
  // A destructor's body runs before the members are destroyed, so the old pen is back in the
  // context before FPen deletes its own.
  ~TShapePen() {
    if (FPen) SelectObject(FDC, FSelected);
  }
  TShapePen(const TShapePen&) = delete;
  TShapePen& operator=(const TShapePen&) = delete;

 private:
  HDC FDC;
  HPEN FSelected;
  TIxaGdiObject FPen;  // deleted once the selected pen has taken its place again
};

}  // namespace

// Only the copy changes here: the context keeps its selected objects and colours until the
// matching font, pen or brush update.
void TIxaDCPainter::UpdateState(const TIxaPlayState& state) { FState = state; }

// Needs a state whose Font is set, as it is dereferenced without a test; RtfDraw, in contrast,
// accepts a state with no font.
void TIxaDCPainter::UpdateFont(const TIxaPlayState& state) {
  FState = state;
  SelectObject(FDC, state.FontHandle);
  SetTextColor(FDC, ColorToRGB(state.Font->Color()));
}

void TIxaDCPainter::UpdatePen(const TIxaPlayState& state) {
  FState = state;
  SelectObject(FDC, state.PenHandle);
}

void TIxaDCPainter::UpdateBrush(const TIxaPlayState& state) {
  FState = state;
  SelectObject(FDC, state.BrushHandle);
  // The qualifier is needed because the member of the same name hides the free function inside
  // this class.
  ixa::SetBkColor(FDC, state.BrushBkColor);
  SetBkMode(FDC, state.BrushBkOpaque ? OPAQUE : TRANSPARENT);
}

void TIxaDCPainter::SetTextAlign(uint16_t flags) { ixa::SetTextAlign(FDC, flags); }

void TIxaDCPainter::Textout(int32_t x, int32_t y, std::u16string_view text) {
  TextOutW(FDC, x, y, text.data(), static_cast<int32_t>(text.size()));
}

void TIxaDCPainter::MoveTo(int32_t x, int32_t y) { MoveToEx(FDC, x, y, nullptr); }

void TIxaDCPainter::LineTo(int32_t x, int32_t y) { ixa::LineTo(FDC, x, y); }

void TIxaDCPainter::PTextout(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  TextOutW(FDC, x, y, text, count);
}

void TIxaDCPainter::ExtTextout(int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text,
                               uint16_t count) {
  ExtTextOutW(FDC, x, y, options, &rect, text, count, nullptr);
}

void TIxaDCPainter::TextRect(const TRect& rect, int32_t x, int32_t y, std::u16string_view text) {
  uint32_t options = ETO_CLIPPED;
  // ETO_OPAQUE fills with the context's background colour, not with the brush; the brush only
  // decides whether to fill.
  if (FState.Brush && FState.Brush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FDC, x, y, options, &rect, text.data(), static_cast<uint32_t>(text.size()), nullptr);
}

// Takes the brush from the copied state rather than the one selected, so UpdateState alone is
// enough to change it.
void TIxaDCPainter::FillRect(const TRect& rect) { ixa::FillRect(FDC, rect, FState.BrushHandle); }

void TIxaDCPainter::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Must be a named local: a temporary would give the old pen back before the shape is drawn.
  TShapePen pen(FDC, FState);
  ixa::Rectangle(FDC, x1, y1, x2, y2);
}

void TIxaDCPainter::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  TShapePen pen(FDC, FState);
  ixa::RoundRect(FDC, x1, y1, x2, y2, x3, y3);
}

void TIxaDCPainter::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TShapePen pen(FDC, FState);
  ixa::Ellipse(FDC, x1, y1, x2, y2);
}

void TIxaDCPainter::Draw(int32_t x, int32_t y, const TGraphic& graphic) { DrawGraphicDC(FDC, x, y, graphic); }

void TIxaDCPainter::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  StretchDrawGraphicDC(FDC, rect, graphic);
}

// Loading reads from the stream's position to its end, so drawing the same stream again needs its
// position set back first.
void TIxaDCPainter::DrawBitmap(int32_t x, int32_t y, TStream& stream) {
  TIxaBitmap bitmap;
  bitmap.LoadFromStream(stream);
  if (FState.BitmapPixelsPerInch) bitmap.SetPixelsPerInch(*FState.BitmapPixelsPerInch);
  bitmap.Draw(FDC, x, y);
}

// The edges of rect are inclusive here but exclusive in StretchDraw: Left 10 and Right 19 cover 10
// columns here and 9 there.
void TIxaDCPainter::StretchDrawBitmap(const TRect& rect, TStream& stream) {
  TIxaBitmap bitmap;
  bitmap.LoadFromStream(stream);
  if (FState.BitmapPixelsPerInch) bitmap.SetPixelsPerInch(*FState.BitmapPixelsPerInch);
  bitmap.StretchDraw(FDC, rect);
}

// Leaves the background mode transparent, which holds for later text until UpdateBrush sets it
// again.
void TIxaDCPainter::ShadeRect(const TRect& rect, TIxaShadePercent shade) { ShadeRectDC(FDC, rect, shade); }

// The colour goes to the context only, not into FState, and the next UpdateBrush replaces it.
void TIxaDCPainter::SetBkColor(int32_t bkColor) { ixa::SetBkColor(FDC, static_cast<COLORREF>(bkColor)); }

// A centred line that is not justified leaves the context left aligned, so SetTextAlign has to be
// called again before the next centred one.
void TIxaDCPainter::TextJustify(const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                                const TRect& fullRect) {
  TextJustifyDC(FDC, rect, x, y, text, endParagraph, fullRect);
}

void TIxaDCPainter::RtfDraw(const TRect& rect, TStream& stream, int32_t startPos, int32_t endPos, bool setDefFont) {
  TIxaRtfDraw rtf;
  if (FState.Font) rtf.SetFont(*FState.Font);
  rtf.SetDefaultFont = setDefFont;
  rtf.SetHandle(FDC);
  rtf.SetRangeStart(startPos);
  rtf.SetRangeEnd(endPos);
  rtf.SetPixelsPerInchX(FState.PixelsPerInchX);
  rtf.SetPixelsPerInchY(FState.PixelsPerInchY);
  rtf.SetOutRect(rect);
  rtf.LoadFromStream(stream);
  rtf.Print();
}

// The helper makes its own pen from color and thickness, so ShapePenScale has no effect on the
// mark.
void TIxaDCPainter::DrawCheckBox(const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness) {
  DrawCheckBoxDC(FDC, rect, checkStyle, color, thickness);
}

void TIxaDCPainter::DrawShapeType(TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                  int32_t y3, int32_t x4, int32_t y4) {
  TShapePen pen(FDC, FState);
  DrawShapeTypeDC(FDC, dt, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaDCPainter::PolyDrawType(uint8_t kind, std::span<const TPoint> points) {
  TShapePen pen(FDC, FState);
  PolyDrawTypeDC(FDC, kind, points);
}

void TIxaDCPainter::Barcode(bool threeOfNine, int32_t left, int32_t top, int32_t width, int32_t height,
                            int32_t narrowWidth, int32_t wideWidth, bool inches, bool vertical,
                            std::u16string_view barData) {
  // The two codes differ only in the class made here; every setting below goes through the common
  // base and so reaches both.
  std::unique_ptr<TIxaBarCode> painter;
  if (threeOfNine)
    painter = std::make_unique<TIxa3of9BarCode>();
  else
    painter = std::make_unique<TIxa2of5BarCode>();
  painter->SetNarrowWidth(narrowWidth);
  painter->SetWideWidth(wideWidth);
  painter->SetVertical(vertical);
  painter->SetWidthInInches_1000(inches);
  painter->SetWidth(width);
  painter->SetHeight(height);
  painter->PrintDC(FDC, FState.BrushHandle, left, top, barData);
}

void TIxaDCPainter::Print3of9Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                     int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Barcode(true, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

void TIxaDCPainter::Print2of5Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                     int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Barcode(false, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

}  // namespace ixa
