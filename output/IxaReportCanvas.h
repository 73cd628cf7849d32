// The drawing canvas a report producer draws on. By its destination it draws
// straight onto a device context (a printer's) or records every call into
// the report document of its output controller, so one producer can print,
// write an IXA file or feed the preview without knowing which.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/base/IxaGdiTypes.h"
#include "platform/dc/IxaGdiHolders.h"
#include "rendering/IxaDrawingHelpers.h"
#include "rendering/IxaReportOperations.h"

namespace ixa {

class TFont;
class TPen;
class TBrush;
class TGraphic;
class TStream;
class TIxaOutput;
class TIxaIxaFile;
class TIxaDCPainter;

// Where an output job goes.
enum TIxaDestination : uint8_t {
  adPrinter,  // draw directly on the current printer
  adIxaFile,  // record into a report document written to a file at the end
  adPreview,  // record into a report document shown while it is generated
  adNoWhere,  // no output
};

class TIxaCanvas {
 public:
  TIxaCanvas();
  virtual ~TIxaCanvas();
  TIxaCanvas(const TIxaCanvas&) = delete;
  TIxaCanvas& operator=(const TIxaCanvas&) = delete;

  TIxaOutput* IxaOutput() const { return FIxaOutput; }
  void SetIxaOutput(TIxaOutput* value) { FIxaOutput = value; }

  // The producer changes these; each change is applied or recorded.
  TFont& Font() { return *FFont; }
  void SetFont(const TFont& font);
  TBrush& Brush() { return *FBrush; }
  // Takes effect (selected or recorded) even when nothing changed.
  void SetBrush(const TBrush& brush);
  TPen& Pen() { return *FPen; }
  void SetPen(const TPen& pen);

  const LOGFONTW& LogFont() const { return FLogFont; }
  // Stores the description with the height the font's point size has at
  // this canvas's vertical resolution, and applies it.
  void SetLogFont(const LOGFONTW& value);
  const LOGBRUSH& LogBrush() const { return FLogBrush; }
  void SetLogBrush(const LOGBRUSH& value);
  const LOGPEN& LogPen() const { return FLogPen; }
  void SetLogPen(const LOGPEN& value);

  HDC Handle() const { return FHandle; }
  // Releases the device objects from the old context; the font, pen and
  // brush go back to the stock system font, black pen and hollow brush.
  void SetHandle(HDC value);
  TIxaDestination Destination() const { return FDestination; }
  void SetDestination(TIxaDestination v) { FDestination = v; }
  int32_t PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(int32_t v) { FPixelsPerInchX = v; }
  int32_t PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(int32_t v) { FPixelsPerInchY = v; }

  // The device objects made from the descriptions, on first use. Writing
  // releases the cached object from the context (callers write 0).
  HFONT SelectFont();
  void SetSelectFont(HFONT value);
  HBRUSH SelectBrush();
  void SetSelectBrush(HBRUSH value);
  HPEN SelectPen();
  void SetSelectPen(HPEN value);

  // Selects the current font and text colour into the context again, or
  // records the font.
  void ApplyFont();

  // ---- Drawing: drawn on the handle (adPrinter), recorded (adIxaFile,
  // adPreview) or dropped (adNoWhere).
  IXA_CANVAS_OPERATIONS(IXA_DECLARE_OPERATION)
  void PTextOut(int32_t x, int32_t y, const char16_t* text, int32_t count);
  // Null or empty graphics draw and record nothing.
  void Draw(int32_t x, int32_t y, const TGraphic* graphic);
  void StretchDraw(const TRect& rect, const TGraphic* graphic);
  // Null streams and streams of size 0 draw and record nothing.
  void DrawBitmap(int32_t x, int32_t y, TStream* stream);
  void StretchDrawBitmap(const TRect& rect, TStream* stream);
  void RtfDraw(const TRect& rect, TStream* stream, int32_t startPos, int32_t endPos, bool setDefFont);
  // Angle in degrees; remakes the font.
  void SetFontAngle(int32_t angle);
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Polygon(std::span<const TPoint> points);
  void Polyline(std::span<const TPoint> points);

 private:
  bool Drawing() const { return FDestination == adPrinter; }
  // The document recorded into, or null when this canvas does not record.
  TIxaIxaFile* Recorder() const;
  // Where a drawing call goes: the painter on the handle, the recording
  // document, or nowhere (null).
  TIxaReportOperations* Target();
  // What the painter draws with on the handle: the canvas's styles as they
  // are now, with the device objects made for them so far.
  TIxaPlayState DrawingState() const;
  // The painter on the handle, for a drawing call or a change of style.
  TIxaDCPainter& Painter();
  void AttachNotifications();
  void DetachNotifications();
  void FontChanged();
  void PenChanged();
  void BrushChanged();
  // Background from the brush, text colour from the font, for pictures.
  void PictureColors();

  TIxaOutput* FIxaOutput = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  HDC FHandle = 0;
  TIxaDestination FDestination = adPrinter;
  int32_t FPixelsPerInchX;
  int32_t FPixelsPerInchY;
  LOGFONTW FLogFont;
  LOGPEN FLogPen;
  LOGBRUSH FLogBrush;
  // The device objects made from the descriptions; deleted when they are
  // replaced or with the canvas.
  TIxaGdiObject FSelectFont;
  TIxaGdiObject FSelectBrush;
  TIxaGdiObject FSelectPen;
  std::unique_ptr<TIxaDCPainter> FPainter;
};

}  // namespace ixa
