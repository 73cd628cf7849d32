/*
 * Carries drawing calls and style changes either to a painter on a device context or into the
 * report document of the output controller, and drops them when there is neither. A change to the
 * font, pen or brush arrives through its OnChange handler, which copies the object's description,
 * drops the cached device object and then selects a new one or records the style. Drawing methods
 * ask Target for the receiver at the time of the call, so destination and handle may change
 * between calls. SetHandle returns the styles to stock objects before it switches contexts.
 */
#include "output/IxaReportCanvas.h"

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "rendering/IxaDCPainter.h"

namespace ixa {
TIxaCanvas::TIxaCanvas()
    : FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()),
      FPixelsPerInchX(ScreenPixelsPerInch()),
      FPixelsPerInchY(ScreenPixelsPerInch()),
      FPainter(std::make_unique<TIxaDCPainter>()) {
  AttachNotifications();
}

TIxaCanvas::~TIxaCanvas() {
  // Puts stock objects back while FHandle still names the context, so the cached objects are not
  // selected there when the members delete them. SetHandle attaches the handlers again on its way
  // out, hence the detach after it.
  SetHandle(0);
  DetachNotifications();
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
  // Without an output controller the result is null, and the calls that ask for it are dropped.
  if ((FDestination != adIxaFile && FDestination != adPreview) || !FIxaOutput) return nullptr;
  return FIxaOutput->IxaFile();
}

// ---- Font, pen and brush

void TIxaCanvas::SetFont(const TFont& font) { FFont->Assign(font); }

void TIxaCanvas::SetBrush(const TBrush& brush) {
  FBrush->Assign(brush);
  // Called outright, so the brush is selected again whether or not Assign fired the handler.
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

// GDI reads a negative height as the character height in device units: 12 points at 600 per inch
// gives -MulDiv(12, 600, 72) = -100. The lfHeight passed in is overwritten, so the size follows
// FFont alone. The cached font is dropped before ApplyFont, which would otherwise select the old
// one.
void TIxaCanvas::SetLogFont(const LOGFONTW& value) {
  FLogFont = value;
  // The same physical size on every device.
  FLogFont.lfHeight = -MulDiv(FFont->Size(), FPixelsPerInchY, 72);
  SetSelectFont(0);
  ApplyFont();
}

// Unlike SetLogFont, this applies nothing: the new brush is made by the next SelectBrush, from
// BrushChanged or Target.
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
    // Must come before DrawingState, which only reports handles already made; after SetLogFont
    // there is none.
    SelectFont();
    Painter().UpdateFont(DrawingState());
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->SetLogFont(*FFont, RecordedLogFont(*FFont, FLogFont));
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
  // SetLogPen has only stored the description, so the pen is made and handed to the painter here.
  if (Drawing()) {
    SelectPen();
    Painter().UpdatePen(DrawingState());
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->SetPen(*FPen);
  }
}

void TIxaCanvas::BrushChanged() {
  LOGBRUSH lb;
  GetObjectInfo(FBrush->Handle(), sizeof lb, &lb);
  SetLogBrush(lb);
  if (Drawing()) {
    SelectBrush();
    Painter().UpdateBrush(DrawingState());
  } else if (TIxaIxaFile* doc = Recorder()) {
    doc->SetBrush(*FBrush);
  }
}

HFONT TIxaCanvas::SelectFont() {
  // Kept until SetSelectFont drops it, so calls in one unchanged font share one device font.
  if (!FSelectFont) FSelectFont = TIxaGdiObject(CreateFontIndirectW(FLogFont));
  return FSelectFont.Handle();
}

HBRUSH TIxaCanvas::SelectBrush() {
  if (!FSelectBrush) FSelectBrush = TIxaGdiObject(CreateBrushIndirect(FLogBrush));
  return FSelectBrush.Handle();
}

HPEN TIxaCanvas::SelectPen() {
  if (!FSelectPen) FSelectPen = TIxaGdiObject(CreatePenIndirect(FLogPen));
  return FSelectPen.Handle();
}

// A cached object may be selected into the context: the stock object takes
// its place before it is deleted.
void TIxaCanvas::SetSelectFont(HFONT value) {
  if (FSelectFont) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  FSelectFont = TIxaGdiObject(value);
}

void TIxaCanvas::SetSelectBrush(HBRUSH value) {
  if (FSelectBrush) SelectObject(FHandle, GetStockObject(NULL_BRUSH));
  FSelectBrush = TIxaGdiObject(value);
}

void TIxaCanvas::SetSelectPen(HPEN value) {
  if (FSelectPen) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  FSelectPen = TIxaGdiObject(value);
}

void TIxaCanvas::SetHandle(HDC value) {
  // With the handlers attached, resetting the styles below could be applied or recorded as changes
  // made by the producer.
  DetachNotifications();
  SetSelectFont(0);
  FFont->SetHandle(GetStockObject(SYSTEM_FONT));
  SetSelectPen(0);
  FPen->SetHandle(GetStockObject(BLACK_PEN));
  SetSelectBrush(0);
  FBrush->SetHandle(GetStockObject(NULL_BRUSH));
  AttachNotifications();
  // Assigned last: the releases above select stock objects through FHandle, which must still be
  // the old context.
  FHandle = value;
}

// ---- Drawing

namespace {

bool IsEmptyStream(TStream* stream) { return !stream || stream->Size() == 0; }

}  // namespace

TIxaPlayState TIxaCanvas::DrawingState() const {
  TIxaPlayState state;
  state.PixelsPerInchX = FPixelsPerInchX;
  state.PixelsPerInchY = FPixelsPerInchY;
  state.Font = FFont.get();
  state.FontHandle = FSelectFont.Handle();
  state.Pen = FPen.get();
  state.PenHandle = FSelectPen.Handle();
  state.Brush = FBrush.get();
  state.BrushHandle = FSelectBrush.Handle();
  // The background as the brush's description on the device has it.
  state.BrushBkColor = FLogBrush.lbColor;
  // A hollow or hatched brush gives a background that is not opaque.
  state.BrushBkOpaque = FLogBrush.lbStyle == BS_SOLID;
  return state;
}

TIxaDCPainter& TIxaCanvas::Painter() {
  // Set on every use, because SetHandle does not tell the painter about a new context.
  FPainter->SetHandle(FHandle);
  return *FPainter;
}

TIxaReportOperations* TIxaCanvas::Target() {
  if (!Drawing()) return Recorder();
  // Made before DrawingState so that the state carries a brush handle even when SetLogBrush has
  // just dropped the cached one.
  SelectBrush();  // FillRect and the bar codes fill with it
  Painter().UpdateState(DrawingState());
  return FPainter.get();
}

// Writes one method body for each entry of the operation list, so an operation added there is
// forwarded without further code here.
#define IXA_FORWARD_OPERATION(name, params, args)                   \
  void TIxaCanvas::name params {                                    \
    if (TIxaReportOperations* target = Target()) target->name args; \
  }
IXA_CANVAS_OPERATIONS(IXA_FORWARD_OPERATION)
#undef IXA_FORWARD_OPERATION

void TIxaCanvas::PTextOut(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  if (TIxaReportOperations* target = Target()) target->PTextout(x, y, text, count);
}

void TIxaCanvas::PictureColors() {
  // Goes straight to FHandle, past the painter, so callers ask Drawing first.
  ixa::SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
}

void TIxaCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic) {
  // Checked before anything else, so an empty picture leaves the context's colours alone as well.
  if (!graphic || graphic->Empty()) return;
  if (Drawing()) PictureColors();
  if (TIxaReportOperations* target = Target()) target->Draw(x, y, *graphic);
}

void TIxaCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  if (Drawing()) PictureColors();
  if (TIxaReportOperations* target = Target()) target->StretchDraw(rect, *graphic);
}

void TIxaCanvas::DrawBitmap(int32_t x, int32_t y, TStream* stream) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) PictureColors();
  if (TIxaReportOperations* target = Target()) target->DrawBitmap(x, y, *stream);
}

void TIxaCanvas::StretchDrawBitmap(const TRect& rect, TStream* stream) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) PictureColors();
  if (TIxaReportOperations* target = Target()) target->StretchDrawBitmap(rect, *stream);
}

void TIxaCanvas::RtfDraw(const TRect& rect, TStream* stream, int32_t startPos, int32_t endPos, bool setDefFont) {
  if (IsEmptyStream(stream)) return;
  if (Drawing()) PictureColors();
  if (TIxaReportOperations* target = Target()) target->RtfDraw(rect, *stream, startPos, endPos, setDefFont);
}

void TIxaCanvas::SetFontAngle(int32_t angle) {
  // lfEscapement counts tenths of a degree: 45 becomes 450. FFont is left untouched, so the angle
  // lasts until the next FontChanged replaces FLogFont with the font's own description.
  FLogFont.lfEscapement = angle * 10;
  SetLogFont(FLogFont);
}

void TIxaCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  // Arc, Chord and Pie share one operation and differ only in the shape type passed to it.
  DrawShapeType(dtArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  DrawShapeType(dtChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  DrawShapeType(dtPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxaCanvas::Polygon(std::span<const TPoint> points) { PolyDrawType(pkPolygon, points); }

void TIxaCanvas::Polyline(std::span<const TPoint> points) { PolyDrawType(pkPolyline, points); }

}  // namespace ixa
