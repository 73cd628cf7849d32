// The backend side of a device context. Internal to the platform layer.
//
// A device context (TIxaDC) keeps the state (selected objects, colours,
// modes, mapping, clip, current position) and turns every call into device
// space: paths in device pixels with the edge rules already applied, resolved
// pens and brushes, text as a laid-out line with its placement matrix, pixels
// with their destination. A device only draws what it is given; it never
// sees logical coordinates or handles. Whoever wants to know the calls
// themselves watches the context (IxaDCObserver.h), not its device.
//
// Whether a draw can leave anything is decided once, in the context: a
// device is never given a draw whose clip is empty, nor pen or brush
// drawing under R2_NOP; only text, to devices that read it
// (WantsInvisibleText).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IxaAffine.h"
#include "platform/base/IxaGdiTypes.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo_surface cairo_surface_t;

namespace ixa {

// A path in device pixels.
struct TPath {
  enum TOp : uint8_t { opMove, opLine, opCurve, opClose };
  struct TSeg {
    TOp Op;
    double X[3];
    double Y[3];
  };
  std::vector<TSeg> Segs;
  void MoveTo(double x, double y) { Segs.push_back({opMove, {x, 0, 0}, {y, 0, 0}}); }
  void LineTo(double x, double y) { Segs.push_back({opLine, {x, 0, 0}, {y, 0, 0}}); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Segs.push_back({opCurve, {x1, x2, x3}, {y1, y2, y3}});
  }
  void Close() { Segs.push_back({opClose, {0, 0, 0}, {0, 0, 0}}); }
  bool Empty() const { return Segs.empty(); }
  void Append(const TPath& other) { Segs.insert(Segs.end(), other.Segs.begin(), other.Segs.end()); }
};

// Integer device rectangles; Right and Bottom exclusive.
struct TDeviceRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// A clip shaped as a path (SelectClipPath): drawing stays inside it, or
// with Outside set, outside it.
struct TClipPath {
  TPath Path;
  bool EvenOdd = true;
  bool Outside = false;
};

// What every draw shares: where it may draw and how it combines.
struct TDrawMode {
  int Rop2 = R2_COPYPEN;
  // A ternary raster operation (SRCAND, PATINVERT, ...) for block transfers
  // and pattern blits; 0 when Rop2 applies. Fills give the pattern (P),
  // images the source (S); the destination is what is already there.
  uint32_t Rop3 = 0;
  // Empty with Clipped set: nothing may be drawn.
  bool Clipped = false;
  std::vector<TDeviceRect> Clip;     // disjoint rectangles
  std::vector<TClipPath> ClipPaths;  // each one narrows the rectangles further
};

// The pixels of a colour pattern brush, premultiplied ARGB32, row after row.
struct TPatternTile {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
};

struct TFillSpec {
  enum TKind : uint8_t { fkSolid, fkHatch, fkPattern } Kind = fkSolid;
  COLORREF Color = 0;                // solid colour, hatch line colour
  uint32_t Hatch = 0;                // HS_*
  std::array<uint8_t, 8> Pattern{};  // 1 bits = background
  COLORREF Fore = 0;                 // pattern 0 bits (the text colour)
  COLORREF Back = 0;                 // hatch gaps, pattern 1 bits (the background colour)
  bool OpaqueBack = true;            // false: gaps and 1 bits are left unpainted
  bool EvenOdd = true;               // ALTERNATE fill
  // fkPattern with a tile: the brush's own colours, repeated from the
  // device origin; Pattern, Fore and Back are then unused.
  std::shared_ptr<const TPatternTile> Tile;
  // Device pixels per pixel of the hatch, pattern or tile, across and down,
  // and where (in device pixels) the cells start.
  double CellUnitX = 1;
  double CellUnitY = 1;
  double CellOriginX = 0;
  double CellOriginY = 0;
};

struct TStrokeSpec {
  COLORREF Color = 0;
  double Width = 1;           // device pixels
  uint32_t Style = PS_SOLID;  // PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_ALTERNATE
  double DashUnit = 1;        // device pixels per unit of the dash pattern
  uint32_t EndCap = PS_ENDCAP_ROUND;
  uint32_t Join = PS_JOIN_ROUND;
  // A geometric pen wider than a pixel: dashes and gaps are multiples of
  // the width, and every dash gets the pen's end caps.
  bool Geometric = false;
};

// A shading between corner colours: along the line from point 0 to point 1
// (the colour constant across it), or over the triangle of points 0 to 2.
struct TGradientSpec {
  enum TKind : uint8_t { gkLinear, gkTriangle } Kind = gkLinear;
  double X[3] = {0, 0, 0};
  double Y[3] = {0, 0, 0};
  COLORREF Color[3] = {0, 0, 0};
};

struct TIxaGlyphRun;

// A line of text: a laid-out line, or the glyphs of a string that needed no
// shaping (then Layout is null).
struct TTextSpec {
  PangoLayout* Layout = nullptr;
  const TIxaGlyphRun* Glyphs = nullptr;
  TAffine Placement;  // layout space (its top-left at 0,0) -> device pixels
  COLORREF Color = 0;
};

struct TImageSpec {
  cairo_surface_t* Source = nullptr;  // ARGB32
  // Source rectangle in source pixels and where it lands in device pixels
  // (the destination may be mirrored: negative width or height).
  double SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
  double DstX = 0, DstY = 0, DstW = 0, DstH = 0;
  bool Smooth = false;  // HALFTONE stretching; otherwise nearest pixel
};

class TIxaDCBackend {
 public:
  virtual ~TIxaDCBackend() = default;
  virtual void Fill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode) = 0;
  virtual void Stroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode) = 0;
  virtual void DrawText(const TTextSpec& text, const TDrawMode& mode) = 0;
  virtual void DrawImage(const TImageSpec& image, const TDrawMode& mode) = 0;
  // Fills path with the shading; devices that cannot shade draw nothing.
  virtual void FillGradient(const TPath& path, const TGradientSpec& gradient, const TDrawMode& mode) {
    (void)path, (void)gradient, (void)mode;
  }
  // What pictures drawn here are decoded for: the device's own pixels, a
  // document that keeps pictures as pictures, or exactly as given (a device
  // whose log names what it was given).
  enum class TPictureTarget { Pixels, Document, Exact };
  virtual TPictureTarget PictureTarget() const { return TPictureTarget::Exact; }
  // The pixels behind the device, for block copies out of it; null if none.
  virtual cairo_surface_t* Pixels() { return nullptr; }
  // Devices that read the text drawn rather than show it (the text surface,
  // the glyph survey) are given text that nobody sees too: clipped away,
  // the text of a page is still there to find.
  virtual bool WantsInvisibleText() const { return false; }
};

// Draws nothing: the device of a memory context without a bitmap.
class TIxaNullBackend : public TIxaDCBackend {
 public:
  void Fill(const TPath&, const TFillSpec&, const TDrawMode&) override {}
  void Stroke(const TPath&, const TStrokeSpec&, const TDrawMode&) override {}
  void DrawText(const TTextSpec&, const TDrawMode&) override {}
  void DrawImage(const TImageSpec&, const TDrawMode&) override {}
};

}  // namespace ixa
