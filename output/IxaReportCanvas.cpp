#include "output/IxaReportCanvas.h"

#include "document/IxaFile.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/base/IxaMath.h"
#include "platform/streams/IxaStream.h"
#include "output/IxaOutput.h"
#include "rendering/IxaBarCodes.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/richtext/IxaRtfDraw.h"

namespace ixa {

TIxaCanvas::TIxaCanvas()
    : FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()),
      FPixelsPerInchX(ScreenPixelsPerInch()),
      FPixelsPerInchY(ScreenPixelsPerInch()) {
  AttachNotifications();
}

TIxaCanvas::~TIxaCanvas() {
  SetHandle(0);
  DetachNotifications();
  for (HGDIOBJ obj : {FSelectFont, FSelectBrush, FSelectPen})
    if (obj != 0) DeleteObject(obj);
}

void TIxaCanvas::AttachNotifications() {
  FFont->OnChange = [this] { FontChanged(); };
  FPen->OnChange = [this] { PenChanged(); };
  FBrush->OnChange = [this] { BrushChanged(); };
}

void TIxaCanvas::DetachNotifications() {
  FFont->OnChange = nullptr;
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

TIxaIxaFile* TIxaCanvas::Recorder() const {
  if ((FDestination != adIxaFile && FDestination != adPreview) || !FIxaOutput) return nullptr;
  return FIxaOutput->IxaFile();
}

// ---- Font, pen and brush

void TIxaCanvas::SetFont(const TFont& font) { FFont->Assign(font); }

void TIxaCanvas::SetBrush(const TBrush& brush) {
  FBrush->Assign(brush);
  if (Drawing())
    BrushChanged();
  else if (TIxaIxaFile* doc = Recorder())
    doc->SetBrush(*FBrush);
}

void TIxaCanvas::SetPen(const TPen& pen) {
  FPen->Assign(pen);
  if (Drawing())
    PenChanged();
  else if (TIxaIxaFile* doc = Recorder())
    doc->SetPen(*FPen);
}

void TIxaCanvas::SetLogFont(const LOGFONTW& value) {
  FLogFont = value;
  // The same physical size on every device.
  FLogFont.lfHeight = -MulDiv(FFont->Size(), FPixelsPerInchY, 72);
  SetSelectFont(0);
  ApplyFont();
}

void TIxaCanvas::SetLogBrush(const LOGBRUSH& value) {
  FLogBrush = value;
  SetSelectBrush(0);
}

void TIxaCanvas::SetLogPen(const LOGPEN& value) {
  FLogPen = value;
  SetSelectPen(0);
}

void TIxaCanvas::ApplyFont() {
  if (Drawing()) {
    SelectObject(FHandle, SelectFont());
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->SetLogFont(*FFont, FLogFont);
  }
}

void TIxaCanvas::FontChanged() {
  LOGFONTW lf;
  GetObjectInfo(FFont->Handle(), sizeof lf, &lf);
  SetLogFont(lf);
  ApplyFont();
}

void TIxaCanvas::PenChanged() {
  LOGPEN lp;
  GetObjectInfo(FPen->Handle(), sizeof lp, &lp);
  SetLogPen(lp);
  if (Drawing())
    SelectObject(FHandle, SelectPen());
  else if (TIxaIxaFile* doc = Recorder())
    doc->SetPen(*FPen);
}

void TIxaCanvas::BrushChanged() {
  LOGBRUSH lb;
  GetObjectInfo(FBrush->Handle(), sizeof lb, &lb);
  SetLogBrush(lb);
  if (Drawing()) {
    SelectObject(FHandle, SelectBrush());
    ixa::SetBkColor(FHandle, FLogBrush.lbColor);
    SetBkMode(FHandle, FLogBrush.lbStyle == BS_SOLID ? OPAQUE : TRANSPARENT);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->SetBrush(*FBrush);
  }
}

HFONT TIxaCanvas::SelectFont() {
  if (FSelectFont == 0) FSelectFont = CreateFontIndirectW(FLogFont);
  return FSelectFont;
}

HBRUSH TIxaCanvas::SelectBrush() {
  if (FSelectBrush == 0) FSelectBrush = CreateBrushIndirect(FLogBrush);
  return FSelectBrush;
}

HPEN TIxaCanvas::SelectPen() {
  if (FSelectPen == 0) FSelectPen = CreatePenIndirect(FLogPen);
  return FSelectPen;
}

// A cached object may be selected into the context: the stock object takes
// its place before it is deleted.
void TIxaCanvas::SetSelectFont(HFONT value) {
  if (FSelectFont != 0) {
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    DeleteObject(FSelectFont);
  }
  FSelectFont = value;
}

void TIxaCanvas::SetSelectBrush(HBRUSH value) {
  if (FSelectBrush != 0) {
    SelectObject(FHandle, GetStockObject(NULL_BRUSH));
    DeleteObject(FSelectBrush);
  }
  FSelectBrush = value;
}

void TIxaCanvas::SetSelectPen(HPEN value) {
  if (FSelectPen != 0) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    DeleteObject(FSelectPen);
  }
  FSelectPen = value;
}

void TIxaCanvas::SetHandle(HDC value) {
  DetachNotifications();
  SetSelectFont(0);
  FFont->SetHandle(GetStockObject(SYSTEM_FONT));
  SetSelectPen(0);
  FPen->SetHandle(GetStockObject(BLACK_PEN));
  SetSelectBrush(0);
  FBrush->SetHandle(GetStockObject(NULL_BRUSH));
  AttachNotifications();
  FHandle = value;
}

// ---- Drawing

void TIxaCanvas::SetTextAlign(uint16_t flags) {
  if (Drawing())
    ixa::SetTextAlign(FHandle, flags);
  else if (TIxaIxaFile* doc = Recorder())
    doc->SetTextAlign(flags);
}

void TIxaCanvas::Textout(int32_t x, int32_t y, std::u16string_view text) {
  if (Drawing())
    TextOutW(FHandle, x, y, text.data(), static_cast<int32_t>(text.size()));
  else if (TIxaIxaFile* doc = Recorder())
    doc->Textout(x, y, text);
}

void TIxaCanvas::MoveTo(int32_t x, int32_t y) {
  if (Drawing())
    MoveToEx(FHandle, x, y, nullptr);
  else if (TIxaIxaFile* doc = Recorder())
    doc->MoveTo(x, y);
}

void TIxaCanvas::LineTo(int32_t x, int32_t y) {
  if (Drawing())
    ixa::LineTo(FHandle, x, y);
  else if (TIxaIxaFile* doc = Recorder())
    doc->LineTo(x, y);
}

void TIxaCanvas::PTextOut(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  if (Drawing())
    TextOutW(FHandle, x, y, text, count);
  else if (TIxaIxaFile* doc = Recorder())
    doc->PTextout(x, y, text, count);
}

void TIxaCanvas::ExtTextout(int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text,
                            uint16_t count) {
  if (Drawing())
    ExtTextOutW(FHandle, x, y, options, &rect, text, count, nullptr);
  else if (TIxaIxaFile* doc = Recorder())
    doc->ExtTextout(x, y, options, rect, text, count);
}

void TIxaCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, std::u16string_view text) {
  if (Drawing()) {
    const uint32_t options = FBrush->Style() == bsClear ? ETO_CLIPPED : ETO_CLIPPED | ETO_OPAQUE;
    ExtTextOutW(FHandle, x, y, options, &rect, text.data(), static_cast<uint32_t>(text.size()), nullptr);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->TextRect(rect, x, y, text);
  }
}

void TIxaCanvas::FillRect(const TRect& rect) {
  if (Drawing())
    ixa::FillRect(FHandle, rect, SelectBrush());
  else if (TIxaIxaFile* doc = Recorder())
    doc->FillRect(rect);
}

void TIxaCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (Drawing())
    ixa::Rectangle(FHandle, x1, y1, x2, y2);
  else if (TIxaIxaFile* doc = Recorder())
    doc->Rectangle(x1, y1, x2, y2);
}

void TIxaCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (Drawing())
    ixa::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
  else if (TIxaIxaFile* doc = Recorder())
    doc->RoundRect(x1, y1, x2, y2, x3, y3);
}

void TIxaCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (Drawing())
    ixa::Ellipse(FHandle, x1, y1, x2, y2);
  else if (TIxaIxaFile* doc = Recorder())
    doc->Ellipse(x1, y1, x2, y2);
}

void TIxaCanvas::PictureColors() {
  ixa::SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
}

void TIxaCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  if (Drawing()) {
    PictureColors();
    DrawGraphicDC(FHandle, x, y, *graphic);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->Draw(x, y, *graphic);
  }
}

void TIxaCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  if (Drawing()) {
    PictureColors();
    StretchDrawGraphicDC(FHandle, rect, *graphic);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->StretchDraw(rect, *graphic);
  }
}

void TIxaCanvas::ShadeRect(const TRect& rect, TIxaShadePercent shade) {
  if (Drawing())
    ShadeRectDC(FHandle, rect, shade);
  else if (TIxaIxaFile* doc = Recorder())
    doc->ShadeRect(rect, shade);
}

void TIxaCanvas::SetFontAngle(int32_t angle) {
  FLogFont.lfEscapement = angle * 10;
  SetLogFont(FLogFont);
}

void TIxaCanvas::SetBkColor(int32_t bkColor) {
  if (Drawing())
    ixa::SetBkColor(FHandle, static_cast<COLORREF>(bkColor));
  else if (TIxaIxaFile* doc = Recorder())
    doc->SetBkColor(bkColor);
}

void TIxaCanvas::TextJustify(const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                             const TRect& fullRect) {
  if (Drawing())
    TextJustifyDC(FHandle, rect, x, y, text, endParagraph, fullRect);
  else if (TIxaIxaFile* doc = Recorder())
    doc->TextJustify(rect, x, y, text, endParagraph, fullRect);
}

namespace {
bool IsEmptyStream(TStream* stream) { return !stream || stream->Size() == 0; }
}  // namespace

void TIxaCanvas::DrawBitmap(int32_t x, int32_t y, TStream* stream) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) {
    PictureColors();
    TIxaBitmap bitmap;
    bitmap.LoadFromStream(*stream);
    bitmap.Draw(FHandle, x, y);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->DrawBitmap(x, y, *stream);
  }
}

void TIxaCanvas::StretchDrawBitmap(const TRect& rect, TStream* stream) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) {
    PictureColors();
    TIxaBitmap bitmap;
    bitmap.LoadFromStream(*stream);
    bitmap.StretchDraw(FHandle, rect);
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->StretchDrawBitmap(rect, *stream);
  }
}

void TIxaCanvas::RtfDraw(const TRect& rect, TStream* stream, int32_t startPos, int32_t endPos, bool setDefFont) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) {
    TIxaRtfDraw rtf;
    rtf.SetFont(*FFont);
    rtf.SetDefaultFont = setDefFont;
    rtf.SetRangeStart(startPos);
    rtf.SetRangeEnd(endPos);
    rtf.SetPixelsPerInchX(FPixelsPerInchX);
    rtf.SetPixelsPerInchY(FPixelsPerInchY);
    rtf.SetOutRect(rect);
    rtf.SetHandle(FHandle);
    rtf.LoadFromStream(*stream);
    PictureColors();
    rtf.Print();
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->RtfDraw(rect, *stream, startPos, endPos, setDefFont);
  }
}

void TIxaCanvas::DrawCheckBox(const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness) {
  if (Drawing())
    DrawCheckBoxDC(FHandle, rect, checkStyle, color, thickness);
  else if (TIxaIxaFile* doc = Recorder())
    doc->DrawCheckBox(rect, checkStyle, color, thickness);
}

void TIxaCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4) {
  DrawShapeType(dtArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4) {
  DrawShapeType(dtChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                     int32_t y4) {
  DrawShapeType(dtPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::DrawShapeType(TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                               int32_t y3, int32_t x4, int32_t y4) {
  if (Drawing())
    DrawShapeTypeDC(FHandle, dt, x1, y1, x2, y2, x3, y3, x4, y4);
  else if (TIxaIxaFile* doc = Recorder())
    doc->DrawShapeType(dt, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Polygon(std::span<const TPoint> points) { PolyDrawType(0, points); }

void TIxaCanvas::Polyline(std::span<const TPoint> points) { PolyDrawType(1, points); }

void TIxaCanvas::PolyDrawType(uint8_t kind, std::span<const TPoint> points) {
  if (Drawing())
    PolyDrawTypeDC(FHandle, kind, points);
  else if (TIxaIxaFile* doc = Recorder())
    doc->PolyDrawType(kind, points);
}

void TIxaCanvas::Barcode(bool threeOfNine, int32_t left, int32_t top, int32_t width, int32_t height,
                         int32_t narrowWidth, int32_t wideWidth, bool inches, bool vertical,
                         std::u16string_view barData) {
  if (Drawing()) {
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
    painter->Print(*this, left, top, barData);
  } else if (TIxaIxaFile* doc = Recorder()) {
    if (threeOfNine)
      doc->Print3of9Barcode(left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
    else
      doc->Print2of5Barcode(left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
  }
}

void TIxaCanvas::Print3of9Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                  int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Barcode(true, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

void TIxaCanvas::Print2of5Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                  int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Barcode(false, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

}  // namespace ixa
