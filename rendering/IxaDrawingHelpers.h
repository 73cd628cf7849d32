// Drawing helpers: the drawing operations of the report format that take more
// than one device-context call (justified text, shading, check marks, arcs,
// polygons, framework graphics), and the string routines they rest on.
//
// Every routine works on the device context it is handed, keeps no state
// between calls, reports nothing and leaves the context as documented per
// routine. Rectangles given to these routines are inclusive: a rectangle is
// Right - Left + 1 units wide and Bottom - Top + 1 high.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/IxaRecordTypes.h"
#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TGraphic;

// One byte each: stored in report files, so the ordinals are fixed.
enum TIxaShadePercent : uint8_t { spNone, spVeryDark, spDark, spMedDark, spMedium, spMedLight, spLight };
enum TIxaCheckStyle : uint8_t { acsCross, acsCheck };
enum TIxaDrawType : uint8_t { dtArc, dtChord, dtPie };
// The poly kind byte.
// pkPolygon and pkPolyline: format/IxaRecordTypes.h, the format's one definition.

// One line of a paragraph. A line with inner spaces that does not end its
// paragraph is justified from x to rect.Right; any other line keeps its
// natural spacing and is placed by the context's horizontal alignment, pressed
// into fullRect's left and right edges when it would pass them. Centred text
// leaves the context left aligned (the line is drawn from its computed left
// end). Only rect.Right, fullRect.Left and fullRect.Right are read. A line is
// measured as the sum of its characters' widths, as it is drawn character by
// character.
void TextJustifyDC(HDC dc, const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                   const TRect& fullRect);

// Draws text from (x, y) character by character, widening (or narrowing) its
// inner spaces so that the line covers width units: left to right it ends at
// x + width - 1; with right alignment it is drawn backwards and starts at
// x - width + 1. Leaves the current position at the end of the text. A
// surrogate pair counts as one character.
void TextOutSpacedDC(HDC dc, int32_t x, int32_t y, std::u16string_view text, int32_t width);

// Fills rect with the shade's 8 x 8 pattern (0 bits in the text colour, 1 bits
// in the background colour); the right and bottom edges stay unfilled, as for
// FillRect. Leaves the background mode TRANSPARENT; spNone touches nothing.
// Values above spLight use the spMedium pattern.
void ShadeRectDC(HDC dc, const TRect& rect, TIxaShadePercent shade);

// The eight row bytes of a shade's pattern, top row first, leftmost pixel in
// the most significant bit; spNone has none (an empty span).
std::span<const uint8_t> ShadePatternRows(TIxaShadePercent shade);

// A cross or a check mark inside rect, drawn with a solid pen of the given
// width and colour. Leaves R2_COPYPEN and the current position at the mark's
// last point; the pen is restored. Other styles draw nothing.
void DrawCheckBoxDC(HDC dc, const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness);

// Arc, Chord or Pie with bounding box (x1, y1)-(x2, y2), start point (x3, y3)
// and end point (x4, y4); any other type draws nothing.
void DrawShapeTypeDC(HDC dc, TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                     int32_t x4, int32_t y4);

// Kind pkPolygon: Polygon; pkPolyline: Polyline; any other kind draws nothing.
void PolyDrawTypeDC(HDC dc, uint8_t kind, std::span<const TPoint> points);

// A framework graphic with its top left corner at (x, y): a metafile stretched
// into its absolute size, every other graphic drawn at its own size. The
// context is saved and restored around the drawing, also when it throws.
void DrawGraphicDC(HDC dc, int32_t x, int32_t y, const TGraphic& graphic);
// A framework graphic stretched into rect (right and bottom exclusive, as the
// framework canvas takes it). Saved and restored as DrawGraphicDC.
void StretchDrawGraphicDC(HDC dc, const TRect& rect, const TGraphic& graphic);

// True for display-like devices: an odd TECHNOLOGY (raster display, raster
// camera, metafile).
bool IsDisplayDC(HDC dc);

// The horizontal extent of text on the context.
int32_t TextWidthDC(HDC dc, std::u16string_view text);

// Spaces (code 32) in s, less its leading and its trailing spaces; a string of
// k spaces gives -k.
int CountInnerSpaces(std::u16string_view s);
std::u16string TrimTrailingSpaces(std::u16string_view s);
// True when every character is a space, and for the empty string.
bool IsAllSpaces(std::u16string_view s);

void MoveToDC(HDC dc, int32_t x, int32_t y);
void LineToDC(HDC dc, int32_t x, int32_t y);

// The description of a font, pen or brush (LOGFONTW, LOGPEN, LOGBRUSH), at most
// size bytes into buffer; gives the byte count copied.
int GetObjectInfo(HGDIOBJ handle, int size, void* buffer);

}  // namespace ixa
