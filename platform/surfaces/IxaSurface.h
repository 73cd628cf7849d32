// Drawing targets. A surface owns one device context and the backend behind
// it; pages are a protocol (StartPage with its own size and orientation,
// EndPage, Finish or Abort), as for a print job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/IxaDevicePage.h"

typedef struct _cairo cairo_t;

namespace ixa {

// Why no surface takes a page of this description, with the limit it passes
// ("invalid page size: 1990 x 1990 inches (at most 1000 a side)"); empty when
// every surface does. The surfaces refuse such a page with this text; a
// caller that knows the page's number checks first and names it.
std::string DevicePageProblem(const TDevicePage& page);
// As DevicePageProblem, and also why a raster surface would not take it (too
// many pixels).
std::string RasterPageProblem(const TDevicePage& page);

// Receives the bytes of a streamed document as they are produced; throws to
// stop the document (the surface is then aborted).
using TByteSink = std::function<void(const uint8_t* data, size_t size)>;

// How hard PNG output is compressed: Fast is the default, chosen for pages
// per second at files no larger than zlib's fastest level gave; the others
// trade time for smaller files.
enum class TIxaPngCompression { Fast, Small, Smallest };

class TIxaSurface {
 public:
  virtual ~TIxaSurface();
  // The device context; valid for the surface's whole life.
  HDC Handle() const { return FHandle; }
  // Begins a page; its size and resolution may differ from the previous page's.
  virtual void StartPage(const TDevicePage& devicePage) = 0;
  virtual void EndPage() = 0;
  // Completes the document; afterwards nothing more can be drawn.
  virtual void Finish() = 0;
  // Abandons the document; what was written is discarded where the target allows.
  virtual void Abort() = 0;
  // The document's title (UTF-8), where the format keeps one (PDF); before
  // Finish.
  virtual void SetTitle(const std::string& title) { (void)title; }
  const TDevicePage& CurrentPage() const { return FPage; }
  // Streamed documents, between pages: completes the current document and
  // goes on in a new one written to sink, on the same device context with
  // its selected objects and state kept, so that a print job can be split
  // into spooler jobs. False where the surface cannot do it.
  virtual bool ContinueInNewDocument(TByteSink sink) {
    (void)sink;
    return false;
  }

 protected:
  TIxaSurface() = default;
  HDC FHandle = 0;
  TDevicePage FPage;
};

std::unique_ptr<TIxaSurface> CreatePdfSurface(TByteSink sink, const TDevicePage& first);
std::unique_ptr<TIxaSurface> CreatePdfFileSurface(const std::string& fileName, const TDevicePage& first);
std::unique_ptr<TIxaSurface> CreatePostScriptSurface(TByteSink sink, const TDevicePage& first);
// One page per surface.
std::unique_ptr<TIxaSurface> CreateSvgSurface(TByteSink sink, const TDevicePage& page);

// A raster page on white paper. The pixels of the last page drawn stay
// readable after EndPage until the next StartPage.
class TIxaRasterSurface : public TIxaSurface {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Premultiplied ARGB32, native endian, row after row.
  virtual const uint32_t* Pixels() const = 0;
  virtual int StridePixels() const = 0;
  virtual void WritePng(const std::string& fileName) const = 0;
  virtual void WritePng(TByteSink sink) const = 0;
  // How WritePng compresses from now on.
  void SetPngCompression(TIxaPngCompression c) { FPngCompression = c; }

 protected:
  TIxaPngCompression FPngCompression = TIxaPngCompression::Fast;
};
std::unique_ptr<TIxaRasterSurface> CreateRasterSurface(const TDevicePage& page);

// Draws onto a cairo context that the caller owns (the preview window);
// the context's current transformation maps device pixels.
std::unique_ptr<TIxaSurface> CreateCairoContextSurface(cairo_t* cr, const TDevicePage& page);

// Logs every call with its arguments and the state it acted on, one line per
// call, for tests that assert the exact calls a routine made. Nothing is drawn;
// text is still measured with the real fonts, so extents are true.
//
// Line format: the call's name, its arguments in logical units as given,
// then (for drawing calls) the state it used as space-separated key=value
// parts, always in this order and only those that matter to the call:
//   font=FACE/HEIGHT/WEIGHT[/i][/u][/s][/esc=TENTHS]
//   pen=STYLE/WIDTH/#rrggbb        STYLE: solid dash dot dashdot dashdotdot null insideframe
//   brush=solid/#rrggbb | null | hatch:NAME/#rrggbb | pattern:HEX16 (8 rows, top first)
//         | pattern:WxH/colour (a colour bitmap's pattern)
//   color=#rrggbb                  text colour (text calls; pattern brushes)
//   align=N                        text alignment flags
//   bk=opaque/#rrggbb | bk=transparent/#rrggbb  (text; hatch and pattern brushes)
//   fill=alternate|winding         (polygons)
//   cp=(x,y)                       current position before the call (TA_UPDATECP text)
//   map=MM_TEXT [win=(ox,oy,ex,ey) vp=(ox,oy,ex,ey)] (origins/extents when not the default)
//   xform=(m11,m12,m21,m22,dx,dy)  (advanced graphics mode)
//   rop=N                          (pen and brush drawing, when not R2_COPYPEN)
//   clip=[l,t,r,b]+...|empty       device-pixel clip, when one is set
//   clippaths=N                    paths narrowing the clip (SelectClipPath)
// Examples:
//   TextOutW(100,200,"Hi") font=Arial/-100/700 color=#000000 align=0 bk=opaque/#ffffff map=MM_TEXT
//   ExtTextOutW(5,6,clipped+opaque,(0,0,50,20),"Hi",dx=[7,7]) font=... color=... align=0 bk=... map=MM_TEXT
//   Rectangle(0,0,10,10) pen=solid/1/#000000 brush=solid/#ffffff map=MM_TEXT
//   LineTo(20,20) from=(10,10) pen=solid/0/#000000 map=MM_TEXT
//   FillRect(0,0,10,10) brush=pattern:aa55aa55aa55aa55 color=#000000 bk=transparent/#ffffff map=MM_TEXT
// Strings are UTF-8 in double quotes with \" \\ and \xNN escapes; null text is null.
// State changes log as SelectObject(font=...), SelectObject(pen=...),
// SelectObject(brush=...), SelectObject(bitmap=WxH), SetTextAlign(N),
// SetBkMode(opaque|transparent), SetBkColor(#rrggbb), SetTextColor(#rrggbb),
// SetROP2(N), SetStretchBltMode(N), SetPolyFillMode(alternate|winding),
// SetMapMode(MM_...), SetWindowExtEx(x,y) and the other mapping setters,
// SaveDC()=LEVEL, RestoreDC(N), IntersectClipRect(l,t,r,b), ExcludeClipRect,
// ResetClipRegion(), MoveToEx(x,y), SelectPalette(ENTRIES), RealizePalette(),
// the path calls, GradientFill(MODE,vertices=N,indices=N); pages as StartPage(WxHin,XxYdpi,margins=L/T/R/B,tech=N),
// EndPage(), Finish(), Abort(). Queries (Get..., measuring) are not logged.
class TIxaRecordingSurface : public TIxaSurface {
 public:
  virtual const std::vector<std::string>& Log() const = 0;
  virtual void ClearLog() = 0;
};
std::unique_ptr<TIxaRecordingSurface> CreateRecordingSurface(const TDevicePage& page);

// One character drawn, with the box it takes in device pixels (its advance
// across, the font's ascent and descent up and down; the box that holds
// it when the text is turned) and the device point where its baseline starts.
struct TIxaDrawnChar {
  char32_t Char = 0;
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  float BaselineX = 0, BaselineY = 0;
};

// Draws nothing; keeps every character that text calls lay out, with its
// box, so that a page's words can be found, selected and written out as
// text where they print. One entry per line of text drawn, in drawing order;
// a new page starts empty.
class TIxaTextSurface : public TIxaSurface {
 public:
  virtual const std::vector<std::vector<TIxaDrawnChar>>& Drawn() const = 0;
};
std::unique_ptr<TIxaTextSurface> CreateTextSurface(const TDevicePage& page);

// Characters of the text drawn in one family that its installed font has no
// glyphs for.
struct TIxaGlyphGap {
  std::string Family;      // the family the text asked for (after our substitutions)
  std::string Installed;   // the installed font that family is drawn with
  std::string DrawnWith;   // the font drawing them instead; empty: no installed font has them (boxes)
  std::string Characters;  // UTF-8, each once, in the order they were first drawn
};

// Draws nothing; lays every text out as the other surfaces do and keeps
// what the fonts lack, so that a report's missing glyphs can be named before
// they print as boxes or in a stranger's font.
class TIxaGlyphSurveySurface : public TIxaSurface {
 public:
  // Family by family, in the order the gaps were first met.
  virtual std::vector<TIxaGlyphGap> Gaps() const = 0;
};
std::unique_ptr<TIxaGlyphSurveySurface> CreateGlyphSurveySurface(const TDevicePage& page);

}  // namespace ixa
