// The drawing calls of a report, declared once.
//
// The report document records them, the device-context painter draws them,
// an export filter turns them into another format, and the producer's canvas
// forwards each one to whichever of those it feeds. Playback decodes every
// record into one call on this interface.
//
// What the operations draw with - the styles selected and the resolution -
// is a read-only play state that its owner (playback, the producer's canvas)
// hands to the sink through the style operations whenever it changes, as the
// graphics state is handed to an output device.
//
// Each operation is listed once below as OP(name, (parameters), (arguments));
// classes declare and define their part of the list with the macros at the
// end, so a signature is written in one place only. To add an operation, add
// it to a list here and implement it in every class the compiler names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/IxaGdiTypes.h"
#include "rendering/IxaDrawingHelpers.h"

namespace ixa {

class TBrush;
class TFont;
class TGraphic;
class TPen;
class TStream;
struct TIxaLogFont;

// The styles the operations draw with, each as its framework object and its
// realisation on the device (null or 0 while none is selected), and the
// resolution drawing happens at. It belongs to whoever plays; a sink reads
// it in the call it is handed in and keeps a copy of what it needs.
struct TIxaPlayState {
  // The device's resolution, zoom included: rich text is laid out at it.
  int32_t PixelsPerInchX = 0;
  int32_t PixelsPerInchY = 0;
  // The resolution a bitmap's own pixels are taken at; none keeps the
  // bitmap's own.
  std::optional<int32_t> BitmapPixelsPerInch;
  const TFont* Font = nullptr;
  const TIxaLogFont* LogFont = nullptr;  // the font as the report records it
  HFONT FontHandle = 0;
  const TPen* Pen = nullptr;
  HPEN PenHandle = 0;
  // Outlines of shapes take the pen with its width scaled from the report's
  // pixels to the device's; lines take it as it was made. None: shapes too.
  struct TPenScale {
    int32_t Device;
    int32_t Report;
  };
  std::optional<TPenScale> ShapePenScale;
  const TBrush* Brush = nullptr;
  HBRUSH BrushHandle = 0;
  // What selecting the brush sets beside it: the background colour, and
  // whether backgrounds (text cells, the gaps of hatches and dashes) are
  // filled with it. Playback takes them from the framework brush (colour
  // resolved, opaque when solid), the canvas from the brush's description
  // on the device (a clear brush's colour is 0 there).
  COLORREF BrushBkColor = 0;
  bool BrushBkOpaque = false;
};

// The changes of the play state. UpdateFont, UpdatePen and UpdateBrush:
// that style was selected and is to be drawn with from now on.
// UpdateState: the state changed otherwise (a resolution, a style taken up
// again that was selected before the play began); nothing is selected.
#define IXA_STATE_OPERATIONS(OP)                         \
  OP(UpdateState, (const TIxaPlayState& state), (state)) \
  OP(UpdateFont, (const TIxaPlayState& state), (state))  \
  OP(UpdatePen, (const TIxaPlayState& state), (state))   \
  OP(UpdateBrush, (const TIxaPlayState& state), (state))

// The operations the producer's canvas takes in the same form.
#define IXA_CANVAS_OPERATIONS(OP)                                                                                    \
  OP(SetTextAlign, (uint16_t flags), (flags))                                                                        \
  OP(Textout, (int32_t x, int32_t y, std::u16string_view text), (x, y, text))                                        \
  OP(MoveTo, (int32_t x, int32_t y), (x, y))                                                                         \
  OP(LineTo, (int32_t x, int32_t y), (x, y))                                                                         \
  OP(ExtTextout, (int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text, uint16_t count),  \
     (x, y, options, rect, text, count))                                                                             \
  OP(TextRect, (const TRect& rect, int32_t x, int32_t y, std::u16string_view text), (rect, x, y, text))              \
  OP(FillRect, (const TRect& rect), (rect))                                                                          \
  OP(Rectangle, (int32_t x1, int32_t y1, int32_t x2, int32_t y2), (x1, y1, x2, y2))                                  \
  OP(RoundRect, (int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3), (x1, y1, x2, y2, x3, y3))  \
  OP(Ellipse, (int32_t x1, int32_t y1, int32_t x2, int32_t y2), (x1, y1, x2, y2))                                    \
  OP(ShadeRect, (const TRect& rect, TIxaShadePercent shade), (rect, shade))                                          \
  OP(SetBkColor, (int32_t bkColor), (bkColor))                                                                       \
  OP(TextJustify,                                                                                                    \
     (const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph, const TRect& fullRect),  \
     (rect, x, y, text, endParagraph, fullRect))                                                                     \
  OP(DrawCheckBox, (const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness),                  \
     (rect, checkStyle, color, thickness))                                                                           \
  OP(DrawShapeType,                                                                                                  \
     (TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,           \
      int32_t y4),                                                                                                   \
     (dt, x1, y1, x2, y2, x3, y3, x4, y4))                                                                           \
  OP(PolyDrawType, (uint8_t kind, std::span<const TPoint> points), (kind, points))                                   \
  OP(Print3of9Barcode,                                                                                               \
     (int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth, int32_t wideWidth, bool inches, \
      bool vertical, std::u16string_view barData),                                                                   \
     (left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData))                                  \
  OP(Print2of5Barcode,                                                                                               \
     (int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth, int32_t wideWidth, bool inches, \
      bool vertical, std::u16string_view barData),                                                                   \
     (left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData))

// The operations on pictures, streams and counted text, which the canvas
// takes in a checked form of its own (pointers that may be null, PTextOut).
#define IXA_DATA_OPERATIONS(OP)                                                                        \
  OP(PTextout, (int32_t x, int32_t y, const char16_t* text, int32_t count), (x, y, text, count))       \
  OP(Draw, (int32_t x, int32_t y, const TGraphic& graphic), (x, y, graphic))                           \
  OP(StretchDraw, (const TRect& rect, const TGraphic& graphic), (rect, graphic))                       \
  OP(DrawBitmap, (int32_t x, int32_t y, TStream & stream), (x, y, stream))                             \
  OP(StretchDrawBitmap, (const TRect& rect, TStream& stream), (rect, stream))                          \
  OP(RtfDraw, (const TRect& rect, TStream& stream, int32_t startPos, int32_t endPos, bool setDefFont), \
     (rect, stream, startPos, endPos, setDefFont))

#define IXA_DRAWING_OPERATIONS(OP) IXA_CANVAS_OPERATIONS(OP) IXA_DATA_OPERATIONS(OP)
#define IXA_REPORT_OPERATIONS(OP) IXA_STATE_OPERATIONS(OP) IXA_DRAWING_OPERATIONS(OP)

#define IXA_DECLARE_PURE_OPERATION(name, params, args) virtual void name params = 0;
#define IXA_DECLARE_OVERRIDE_OPERATION(name, params, args) void name params override;
#define IXA_DECLARE_OPERATION(name, params, args) void name params;

// Declares every report operation as an override, in the class body of an
// implementation.
#define IXA_REPORT_OPERATION_OVERRIDES IXA_REPORT_OPERATIONS(IXA_DECLARE_OVERRIDE_OPERATION)

class TIxaReportOperations {
 public:
  virtual ~TIxaReportOperations() = default;
  IXA_REPORT_OPERATIONS(IXA_DECLARE_PURE_OPERATION)
};

}  // namespace ixa
