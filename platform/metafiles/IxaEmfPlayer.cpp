// Enhanced metafile records replayed through the drawing interface.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/dc/IxaGdi.h"
#include "platform/metafiles/IxaMetaPlayer.h"
#include "platform/metafiles/IxaMetafile.h"
#include "platform/pictures/IxaDibDecode.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa::meta {

namespace {

// Replays an enhanced metafile into a device context so that its picture frame fills a given
// rectangle. PlayEnhanced turns the header into a placement transform, then walks the records in
// file order and hands each to PlayRecord, which decodes its fields at fixed offsets and either
// draws or changes state. TMetaPlayer carries what later records depend on: the mapping, the world
// transform, the clip and the table of created objects. Mapping records must therefore end in
// ApplyTransform, or the next drawing would use the old mapping. Fields outside a record raise
// TBadRecord, which drops that record, or a single string of a poly-text record, and replay
// continues.
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_CREATEPALETTE = 49,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_FILLRGN = 71,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97,
  EMR_ALPHABLEND = 114,
  EMR_TRANSPARENTBLT = 116,
  EMR_GRADIENTFILL = 118,
};

constexpr uint32_t ETO_GLYPH_INDEX = 0x10;
constexpr uint32_t ETO_PDY = 0x2000;
// Rectangles beyond this number are dropped from a region; the region itself is still used.
constexpr size_t KMaxRegionRects = 4096;

// Far corners of boxes given by origin and size, without overflow.
int32_t Far(int32_t origin, int32_t size) {
  // The sum is formed in 64 bits and clamped, so origin 2147483600 with size 100 gives 2147483647
  // instead of wrapping to a negative corner.
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(origin) + size, INT32_MIN, INT32_MAX));
}

TRect ReadRect(const TRecordReader& r, uint64_t at) {
  return {r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
}

// Points: 32-bit pairs, or 16-bit pairs for the "16" records.
std::vector<TPoint> ReadPoints(const TRecordReader& r, uint64_t at, uint64_t count, bool small) {
  const uint64_t each = small ? 4 : 8;
  // Both tests come before the allocation: a count larger than the record could hold throws
  // instead of reserving memory for it. In a 60-byte record, 32-bit points at offset 28 can number
  // at most 4, since 28 + 4 * 8 = 60.
  if (count > r.Size() / each || !r.Has(at, count * each)) throw TBadRecord{};
  std::vector<TPoint> points(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i)
    points[i] =
        small ? TPoint{r.I16(at + 4 * i), r.I16(at + 4 * i + 2)} : TPoint{r.I32(at + 8 * i), r.I32(at + 8 * i + 4)};
  return points;
}

// Region data: a 32-byte header (size, type, count, bytes, bounds) then rectangles.
std::vector<TRect> ReadRegion(const TRecordReader& r, uint64_t at, uint32_t bytes) {
  std::vector<TRect> rects;
  if (bytes == 0) return rects;  // no region (a clip reset)
  if (bytes < 32 || !r.Has(at, bytes)) throw TBadRecord{};
  // The rectangle count is the smallest of what the header claims, what the bytes can hold and the
  // cap. With 80 bytes there is room for (80 - 32) / 16 = 3, so a header claiming 5 yields 3
  // rectangles and no error.
  const uint64_t count = std::min<uint64_t>({r.U32(at + 8), (bytes - 32) / 16, KMaxRegionRects});
  for (uint64_t i = 0; i < count; ++i) rects.push_back(ReadRect(r, at + 32 + 16 * i));
  return rects;
}

// Shapes given as a polygon or poly-line call on points.
void DrawPoints(HDC dc, uint32_t type, const std::vector<TPoint>& p) {
  const int32_t n = static_cast<int32_t>(p.size());
  // A record without points draws nothing and leaves the current position where it was.
  if (n == 0) return;
  // The 16-bit and 32-bit record types share a case because ReadPoints has already widened the
  // coordinates.
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16: PolyBezier(dc, p.data(), n); break;
    case EMR_POLYGON:
    case EMR_POLYGON16: Polygon(dc, p.data(), n); break;
    case EMR_POLYLINE:
    case EMR_POLYLINE16: Polyline(dc, p.data(), n); break;
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16: PolyBezierTo(dc, p.data(), n); break;
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16: PolylineTo(dc, p.data(), n); break;
  }
}

// The record holds the group count at 24, the total of points at 28, one count for each group from
// 32, then all points in one run. Two groups of 3 and 4 points therefore have their counts at 32
// and 36 and their points from 40 on.
void PolyPoly(HDC dc, const TRecordReader& r, bool polygon, bool small) {
  const uint32_t groups = r.U32(24);
  const uint32_t total = r.U32(28);
  if (groups > r.Size() / 4) throw TBadRecord{};
  std::vector<int32_t> counts(groups);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < groups; ++i) {
    counts[i] = r.I32(32 + 4ull * i);
    // A negative count must be refused here: it would become a huge unsigned number in the sum and
    // move the polyline loop's start backwards.
    if (counts[i] < 0) throw TBadRecord{};
    sum += static_cast<uint32_t>(counts[i]);
  }
  // The groups may use fewer points than the record holds, the rest being ignored, but never more,
  // as the drawing calls below step through the points by these counts alone.
  if (sum > total) throw TBadRecord{};
  const std::vector<TPoint> points = ReadPoints(r, 32 + 4ull * groups, total, small);
  // Polygons go out in one call because the fill mode looks at all their outlines together, which
  // is how an inner outline can become a hole. Polylines have no interior, so they are drawn one
  // by one.
  if (polygon) {
    PolyPolygon(dc, points.data(), counts.data(), static_cast<int32_t>(groups));
    return;
  }
  size_t at = 0;
  for (int32_t c : counts) {
    Polyline(dc, points.data() + at, c);
    at += static_cast<size_t>(c);
  }
}

// One type byte for each point follows the point array. Bits 1 and 2 select move, line or curve,
// and bit 0 closes the figure after the point, so 0x03 means a line to this point and then a line
// back to the figure's start.
void PolyDraw(HDC dc, const TRecordReader& r, bool small) {
  const uint32_t count = r.U32(24);
  const std::vector<TPoint> points = ReadPoints(r, 28, count, small);
  const auto types = r.Bytes(28 + static_cast<uint64_t>(count) * (small ? 4 : 8), count);
  TPoint start;
  for (size_t i = 0; i < points.size(); ++i) {
    const uint8_t type = types[i] & 0x06;
    if (type == 0x06) {  // move to
      MoveToEx(dc, points[i].X, points[i].Y, nullptr);
      start = points[i];
    } else if (type == 0x02) {
      LineTo(dc, points[i].X, points[i].Y);
    } else if (type == 0x04 && i + 2 < points.size()) {
      // A curve takes three points at once: two controls and the end. Skipping two makes the close
      // test below read the type byte of the end point, which is where a closing flag belongs.
      PolyBezierTo(dc, &points[i], 3);
      i += 2;
    }
    if (types[i] & 0x01) LineTo(dc, start.X, start.Y);  // close figure
  }
}

// The point where the line from the box's centre towards p meets the ellipse.
TPoint RadialPoint(const TRect& box, const TPoint& p) {
  const double cx = (box.Left + static_cast<double>(box.Right)) / 2,
               cy = (box.Top + static_cast<double>(box.Bottom)) / 2;
  const double rx = (box.Right - static_cast<double>(box.Left)) / 2,
               ry = (box.Bottom - static_cast<double>(box.Top)) / 2;
  // The offsets are scaled by the opposite radius to get the ellipse's parameter angle, which
  // differs from the plain angle unless the box is square. For the box 0, 0, 200, 100 and p =
  // (200, 100), both products are 5000, the angle is 45 degrees and the result is (171, 85), on
  // the line from the centre (100, 50) to p. A zero radius is replaced by 1 so that a flat box
  // still gives a direction.
  const double a = std::atan2((p.Y - cy) * (rx == 0 ? 1 : rx), (p.X - cx) * (ry == 0 ? 1 : ry));
  return {static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
          static_cast<int32_t>(std::lround(cy + ry * std::sin(a)))};
}

// Reduces a logged pen style to one that CreatePen takes. The order matters: user and alternate
// styles are mapped first, and then anything still above PS_INSIDEFRAME becomes solid. Cap and
// join bits pass through, and a negative width becomes 0.
HPEN MakePen(uint32_t style, int32_t width, COLORREF colour) {
  uint32_t kind = style & PS_STYLE_MASK;
  if (kind == PS_USERSTYLE) kind = PS_SOLID;  // the dash entries are not carried
  if (kind == PS_ALTERNATE) kind = PS_DOT;
  if (kind > PS_INSIDEFRAME) kind = PS_SOLID;
  // Cosmetic pens are one device pixel wide whatever the mapping.
  if ((style & PS_GEOMETRIC) == 0) width = 0;
  return CreatePen(kind | (style & (PS_ENDCAP_MASK | PS_JOIN_MASK)), std::max(width, 0), colour & 0xFFFFFF);
}

// One EMRTEXT at offset at: reference point, count, string offset, options,
// rectangle, advances offset (the offsets count from the record's start).
void Text(HDC dc, const TRecordReader& r, bool wide, uint64_t at) {
  // The reader starts at the record's type field, so the string and advance offsets can be used as
  // they stand, even for a string in the middle of a poly-text record.
  const int32_t x = r.I32(at), y = r.I32(at + 4);
  const uint32_t count = r.U32(at + 8);
  const uint32_t offString = r.U32(at + 12);
  uint32_t options = r.U32(at + 16);
  const TRect box = ReadRect(r, at + 20);
  const uint32_t offDx = r.U32(at + 36);
  const bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
  // Glyph indexes need the font's own tables: only the background is drawn.
  if (options & ETO_GLYPH_INDEX) {
    // An empty string with ETO_OPAQUE fills the box in the background colour, so what lies behind
    // the missing glyphs still looks as intended.
    if (options & ETO_OPAQUE) ExtTextOutW(dc, x, y, ETO_OPAQUE, &box, u"", 0, nullptr);
    return;
  }
  // No string can have more characters than the record has bytes, so an absurd count is refused
  // before any text is built.
  if (count > r.Size()) throw TBadRecord{};
  std::u16string text;
  if (wide) {
    const auto bytes = r.Bytes(offString, 2ull * count);
    for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(GetLE16(bytes.data() + 2 * i)));
  } else {
    const auto bytes = r.Bytes(offString, count);
    text = Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::vector<int32_t> dx;
  // With ETO_PDY the advances are pairs of x and y, and only the x values are used: the one for
  // character 3 then lies at offDx + 24 instead of offDx + 12. If the array does not fit in the
  // record, the text is still drawn, with the font's own advances.
  const uint64_t step = (options & ETO_PDY) ? 2 : 1;
  if (offDx != 0 && r.Has(offDx, 4ull * step * count)) {
    dx.resize(count);
    for (uint32_t i = 0; i < count; ++i) dx[i] = r.I32(offDx + 4 * step * i);
  }
  options &= ETO_OPAQUE | ETO_CLIPPED;
  // Advances are passed only when there is exactly one for each UTF-16 unit, since the call reads
  // as many entries as the text is long.
  ExtTextOutW(dc, x, y, options, withRect ? &box : nullptr, text.c_str(), static_cast<uint32_t>(text.size()),
              dx.size() == text.size() && !dx.empty() ? dx.data() : nullptr);
}

void Font(TMetaPlayer& player, const TRecordReader& r) {
  LOGFONTW lf;
  lf.lfHeight = r.I32(12);
  lf.lfWidth = r.I32(16);
  lf.lfEscapement = r.I32(20);
  lf.lfOrientation = r.I32(24);
  lf.lfWeight = r.I32(28);
  lf.lfItalic = r.U8(32);
  lf.lfUnderline = r.U8(33);
  lf.lfStrikeOut = r.U8(34);
  lf.lfCharSet = r.U8(35);
  lf.lfOutPrecision = r.U8(36);
  lf.lfClipPrecision = r.U8(37);
  lf.lfQuality = r.U8(38);
  lf.lfPitchAndFamily = r.U8(39);
  for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = static_cast<char16_t>(r.U16(40 + 2 * i));
  // A face name may fill all 32 units of its field without a terminator, so the last unit is
  // forced to zero.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  player.Store(r.U32(8), CreateFontIndirectW(lf));
}

// AngleArc: a line from the current position to the arc's start, then the
// arc, counter-clockwise for a positive sweep, as Bézier pieces of at most a
// quarter turn; the position ends at the arc's end.
void AngleArc(HDC dc, const TRecordReader& r) {
  const double cx = r.I32(8), cy = r.I32(12);
  const double radius = r.U32(16);
  const double start = r.F32(20), sweep = r.F32(24);
  constexpr double kDegree = 3.14159265358979323846 / 180;
  if (!std::isfinite(start) || !std::isfinite(sweep) || radius > double(1 << 27)) throw TBadRecord{};
  // More than a few full turns retraces the same circle.
  const double turn = std::clamp(static_cast<double>(sweep), -360.0 * 4, 360.0 * 4) * kDegree;
  // The start angle is reduced to less than one turn in either direction before it is converted to
  // radians, which keeps sine and cosine accurate for large angles.
  const double a0 = std::fmod(static_cast<double>(start), 360.0) * kDegree;
  auto at = [&](double a, double k) {
    // k: the distance along the tangent, in radii, counter-clockwise.
    const double x = std::cos(a) - k * std::sin(a), y = std::sin(a) + k * std::cos(a);
    // Angles run counter-clockwise while y grows downwards, hence y is subtracted: 90 degrees lies
    // at cy - radius, above the centre.
    return TPoint{static_cast<int32_t>(std::lround(cx + radius * x)),
                  static_cast<int32_t>(std::lround(cy - radius * y))};
  };
  const TPoint first = at(a0, 0);
  LineTo(dc, first.X, first.Y);
  // A sweep of 100 degrees gives two pieces of 50. The small subtraction keeps a sweep of exactly
  // 90 degrees at one piece when rounding puts the quotient just above 1. A zero sweep still
  // counts as one piece, so the step is never divided by zero.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / (kDegree * 90) - 1e-9)));
  const double step = turn / pieces;
  // This is the usual control distance for a cubic that follows a circular arc, about 0.5523 radii
  // for a quarter turn. Its sign follows the sweep, so clockwise arcs need no case of their own.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  std::vector<TPoint> points;
  for (int i = 0; i < pieces; ++i) {
    const double a = a0 + step * i, b = a + step;
    points.push_back(at(a, k));
    points.push_back(at(b, -k));
    points.push_back(at(b, 0));
  }
  if (turn != 0) PolyBezierTo(dc, points.data(), static_cast<int32_t>(points.size()));
}

// GRADIENTFILL: vertices (16 bytes: x, y, then 16-bit red, green, blue,
// alpha), then the shapes as index pairs (rectangles) or triples (triangles).
void Gradient(HDC dc, const TRecordReader& r) {
  const uint32_t vertexCount = r.U32(24), shapeCount = r.U32(28), mode = r.U32(32);
  if (mode > GRADIENT_FILL_TRIANGLE) return;
  const uint64_t each = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  // The counts are bounded before they size the vectors, and the check after it covers both arrays
  // together: 4 vertices and 2 triangles need 64 + 24 bytes after offset 36, so a record of at
  // least 124 bytes.
  if (vertexCount > r.Size() / 16 || shapeCount > r.Size() / (4 * each)) throw TBadRecord{};
  if (!r.Has(36, 16ull * vertexCount + 4 * each * shapeCount)) throw TBadRecord{};
  std::vector<TRIVERTEX> vertices(vertexCount);
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const uint64_t at = 36 + 16ull * i;
    vertices[i] = TRIVERTEX{r.I32(at), r.I32(at + 4), r.U16(at + 8), r.U16(at + 10), r.U16(at + 12), r.U16(at + 14)};
  }
  std::vector<uint32_t> indices(shapeCount * each);
  const uint64_t from = 36 + 16ull * vertexCount;
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = r.U32(from + 4 * i);
  GradientFill(dc, vertices, indices, mode);
}

// Blits with a source bitmap go through the DIB call; without one they fill
// with the brush (or black, or white) their raster operation names.
void Blit(TMetaPlayer& player, const TRecordReader& r, bool stretch) {
  HDC dc = player.Dc();
  const int32_t x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  const uint32_t rop = r.U32(40);
  const int32_t xSrc = r.I32(44), ySrc = r.I32(48);
  const uint32_t usage = r.U32(80);
  const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
  // Without a bitmap, operations other than the three below leave the brush at 0 and draw nothing.
  if (cbBmi == 0) {
    HBRUSH brush = 0;
    if (rop == PATCOPY) brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    if (rop == BLACKNESS) brush = GetStockObject(BLACK_BRUSH);
    if (rop == WHITENESS) brush = GetStockObject(WHITE_BRUSH);
    if (brush) FillRect(dc, {x, y, Far(x, w), Far(y, h)}, brush);
    return;
  }
  // Only the stretching record has a source size of its own, at 100 and 104. A plain blit's fields
  // end before that, so it takes the destination size for both.
  const int32_t wSrc = stretch ? r.I32(100) : w, hSrc = stretch ? r.I32(104) : h;
  StretchDIBits(dc, x, y, w, h, xSrc, ySrc, wSrc, hSrc, r.Bytes(offBits, cbBits), r.Bytes(offBmi, cbBmi), usage, rop);
}

// Alpha blends and transparent blits: the bitmap decoded here and drawn as
// ARGB pixels, its transparency made from the blend or the key colour.
void BlendBlit(TMetaPlayer& player, const TRecordReader& r, bool alphaBlend) {
  const int32_t x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  // One field serves both records: for an alpha blend it packs the constant alpha in bits 16 to 23
  // and the format flags in bits 24 to 31, for a transparent blit it is the key colour.
  const uint32_t blend = r.U32(40);
  const int32_t xSrc = r.I32(44), ySrc = r.I32(48);
  const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
  const int32_t wSrc = r.I32(100), hSrc = r.I32(104);
  TDibDecodeOptions options;
  options.AlphaIn32BitRgb = alphaBlend && ((blend >> 24) & 1);  // AC_SRC_ALPHA
  auto image = TryDecodeDib(r.Bytes(offBmi, cbBmi), r.Bytes(offBits, cbBits), options);
  // The source rectangle must lie wholly inside the decoded bitmap because the draw below reads
  // straight from its pixels. Comparing with Width - wSrc avoids an overflow that xSrc + wSrc
  // could have.
  if (!image || xSrc < 0 || ySrc < 0 || wSrc <= 0 || hSrc <= 0 || xSrc > image->Width - wSrc ||
      ySrc > image->Height - hSrc)
    return;
  if (alphaBlend) {
    const uint32_t constant = (blend >> 16) & 0xFF;
    if (constant != 255)
      for (uint32_t& p : image->Pixels) {
        uint32_t out = 0;
        // The constant scales all four channels, alpha included, as premultiplied pixels require.
        // With constant 128 a channel of 255 becomes (32640 + 127) / 255 = 128.
        for (int shift = 0; shift < 32; shift += 8) out |= (((p >> shift) & 0xFF) * constant + 127) / 255 << shift;
        p = out;
      }
  } else {
    const uint32_t key = OpaqueArgb(GetRValue(blend), GetGValue(blend), GetBValue(blend));
    // Pixels equal to the key become 0, fully transparent. The comparison includes alpha, so it
    // matches opaque pixels only; the decoding option for alpha stays off for this record.
    for (uint32_t& p : image->Pixels)
      if (p == key) p = 0;
  }
  StretchArgbPixels(player.Dc(), x, y, w, h, &image->At(xSrc, ySrc), wSrc, hSrc, image->Width);
}

void FillRegion(TMetaPlayer& player, const std::vector<TRect>& rects, HBRUSH brush) {
  if (!brush) return;
  // Region rectangles are in the metafile's device units, not logical ones, so the world transform
  // is swapped for the device mapping while they are filled. ApplyTransform then puts the logical
  // mapping back, without which later records would be drawn in the wrong place.
  const TAffine device = player.DeviceToTarget();
  if (!Usable(device)) return;
  SetWorldTransform(player.Dc(), ToXform(device));
  for (const TRect& rect : rects) FillRect(player.Dc(), rect, brush);
  player.ApplyTransform();
}

// The mapping records: each changes the play state, then the transform follows.
void SetExtent(TMetaPlayer& player, double& x, double& y, const TRecordReader& r) {
  // A zero extent would make the mapping's scale zero or a division by zero, so the record is
  // ignored and the former extents stay. The parameters x and y refer to the play state itself.
  if (r.I32(8) == 0 || r.I32(12) == 0) return;
  x = r.I32(8);
  y = r.I32(12);
  player.ApplyTransform();
}

void SetOrigin(TMetaPlayer& player, double& x, double& y, const TRecordReader& r) {
  x = r.I32(8);
  y = r.I32(12);
  player.ApplyTransform();
}

void ScaleExtent(TMetaPlayer& player, double& x, double& y, const TRecordReader& r) {
  const double xNum = r.I32(8), xDen = r.I32(12), yNum = r.I32(16), yDen = r.I32(20);
  if (xNum == 0 || xDen == 0 || yNum == 0 || yDen == 0) return;
  // Done in floating point, the scaling keeps fractions: an extent of 10 scaled by 1/3 becomes
  // 3.33 rather than 3, and repeated scaling does not drift through truncation.
  x = x * xNum / xDen;
  y = y * yNum / yDen;
  player.ApplyTransform();
}

void SetMapMode(TMetaPlayer& player, const TRecordReader& r) {
  if (r.U32(8) < MM_TEXT || r.U32(8) > MM_ANISOTROPIC) return;
  player.State().MapMode = static_cast<int>(r.U32(8));
  player.ApplyTransform();
}

TAffine ReadAffine(const TRecordReader& r) {
  return ToAffine(XFORM{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)});
}

// A world transform that would flatten the picture is ignored.
void SetWorld(TMetaPlayer& player, const TAffine& world) {
  if (!Usable(world)) return;
  player.State().World = world;
  player.ApplyTransform();
}

void ModifyWorld(TMetaPlayer& player, const TRecordReader& r) {
  const TAffine m = ReadAffine(r);
  // This refers to the live state, but each product below is a finished temporary before SetWorld
  // assigns it. The right operand of a product applies first, so a left multiply applies m before
  // the present transform and a right multiply applies it after.
  const TAffine& world = player.State().World;
  switch (r.U32(32)) {
    case MWT_IDENTITY: return SetWorld(player, TAffine{});
    case MWT_LEFTMULTIPLY: return SetWorld(player, world * m);
    case MWT_RIGHTMULTIPLY: return SetWorld(player, m * world);
    case 4: return SetWorld(player, m);  // MWT_SET
    default: return;
  }
}

// The object records: each fills a slot of the object table.
void CreatePenRecord(TMetaPlayer& player, const TRecordReader& r) {
  const uint32_t index = r.U32(8);
  // The slot is checked before the pen is made, so no object is created that has nowhere to go.
  // The other creating records keep the same order.
  if (!player.ValidIndex(index)) return;
  // CreatePen's plain pens are cosmetic only at width 0.
  player.Store(index, MakePen(r.U32(12) | PS_GEOMETRIC, r.I32(16), r.U32(24)));
}

void ExtCreatePenRecord(TMetaPlayer& player, const TRecordReader& r) {
  const uint32_t index = r.U32(8);
  if (!player.ValidIndex(index)) return;
  const uint32_t brushStyle = r.U32(36);
  // The brush style matters only when it is BS_NULL, which makes the pen invisible. Other styles
  // draw in the record's colour.
  const uint32_t style = brushStyle == BS_NULL ? PS_NULL : r.U32(28);
  player.Store(index, MakePen(style, r.I32(32), r.U32(40)));
}

void CreateBrushRecord(TMetaPlayer& player, const TRecordReader& r) {
  const uint32_t index = r.U32(8);
  if (!player.ValidIndex(index)) return;
  const uint32_t style = r.U32(12);
  const COLORREF colour = r.U32(16) & 0xFFFFFF;
  // Only brushes that can be made from these three fields are kept as they are. A hatch number
  // above HS_DIAGCROSS, or another style, falls back to a solid brush of the same colour, so
  // shapes are still filled.
  if (style == BS_SOLID || style == BS_NULL || (style == BS_HATCHED && r.U32(20) <= HS_DIAGCROSS))
    player.Store(index, CreateBrushIndirect({style, colour, style == BS_HATCHED ? r.U32(20) : 0}));
  else
    player.Store(index, CreateSolidBrush(colour));
}

void CreatePatternBrushRecord(TMetaPlayer& player, const TRecordReader& r, bool mono) {
  const uint32_t index = r.U32(8);
  if (!player.ValidIndex(index)) return;
  player.Store(index, DibPatternBrush(r.Bytes(r.U32(16), r.U32(20)), r.Bytes(r.U32(24), r.U32(28)), mono));
}

// Arc, chord, pie and arc-to share their record: a bounding box and two radials.
void ArcRecord(HDC dc, uint32_t type, const TRecordReader& r) {
  const TRect b = ReadRect(r, 8);
  const int32_t x3 = r.I32(24), y3 = r.I32(28), x4 = r.I32(32), y4 = r.I32(36);
  switch (type) {
    case EMR_ARC: Arc(dc, b.Left, b.Top, b.Right, b.Bottom, x3, y3, x4, y4); return;
    case EMR_CHORD: Chord(dc, b.Left, b.Top, b.Right, b.Bottom, x3, y3, x4, y4); return;
    case EMR_PIE: Pie(dc, b.Left, b.Top, b.Right, b.Bottom, x3, y3, x4, y4); return;
    default: {
      // A line to the arc's start, the arc, and the position at its end.
      const TPoint from = RadialPoint(b, {x3, y3}), to = RadialPoint(b, {x4, y4});
      // Arc neither uses nor moves the current position, so the joining line comes before it and
      // the move to the end point after it. Swapping them would start the line from the wrong
      // point.
      LineTo(dc, from.X, from.Y);
      Arc(dc, b.Left, b.Top, b.Right, b.Bottom, x3, y3, x4, y4);
      MoveToEx(dc, to.X, to.Y, nullptr);
    }
  }
}

void SelectClipPathRecord(HDC dc, const TRecordReader& r) {
  const int mode = static_cast<int>(r.U32(8));
  // The range test also rejects values above INT_MAX, which turn negative in the cast.
  if (mode >= RGN_AND && mode <= RGN_COPY) SelectClipPath(dc, mode);
}

void SetDIBitsRecord(HDC dc, const TRecordReader& r) {
  const int32_t x = r.I32(24), y = r.I32(28), xSrc = r.I32(32), ySrc = r.I32(36), w = r.I32(40), h = r.I32(44);
  // Source and destination have the same size, so one bitmap pixel covers one logical unit and
  // scales with the rest of the picture.
  StretchDIBits(dc, x, y, w, h, xSrc, ySrc, w, h, r.Bytes(r.U32(56), r.U32(60)), r.Bytes(r.U32(48), r.U32(52)),
                r.U32(64), SRCCOPY);
}

void StretchDIBitsRecord(HDC dc, const TRecordReader& r) {
  // The destination size stands at the end of the record, at 72 and 76, while the size at 40 and
  // 44 belongs to the source.
  StretchDIBits(dc, r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36), r.I32(40), r.I32(44),
                r.Bytes(r.U32(56), r.U32(60)), r.Bytes(r.U32(48), r.U32(52)), r.U32(64), r.U32(68));
}

void PolyText(HDC dc, const TRecordReader& r, bool wide) {
  const uint32_t strings = r.U32(36);
  // Each string has a 40-byte description, so the record's size bounds the loop.
  if (strings > r.Size() / 40) throw TBadRecord{};
  for (uint32_t i = 0; i < strings; ++i) {
    try {
      Text(dc, r, wide, 40 + 40ull * i);
    } catch (const TBadRecord&) {
      // A string whose fields run past the record is left out; the
      // others still draw.
    }
  }
}

void PlayRecord(TMetaPlayer& player, uint32_t type, const TRecordReader& r) {
  HDC dc = player.Dc();
  // The state is fetched anew for each record, and the references to its members passed below are
  // used only within that record.
  TPlayState& s = player.State();
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: return DrawPoints(dc, type, ReadPoints(r, 28, r.U32(24), false));
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: return DrawPoints(dc, type, ReadPoints(r, 28, r.U32(24), true));
    case EMR_POLYPOLYLINE: return PolyPoly(dc, r, false, false);
    case EMR_POLYPOLYGON: return PolyPoly(dc, r, true, false);
    case EMR_POLYPOLYLINE16: return PolyPoly(dc, r, false, true);
    case EMR_POLYPOLYGON16: return PolyPoly(dc, r, true, true);
    case EMR_POLYDRAW: return PolyDraw(dc, r, false);
    case EMR_POLYDRAW16: return PolyDraw(dc, r, true);
    case EMR_SETWINDOWEXTEX: return SetExtent(player, s.WinExtX, s.WinExtY, r);
    case EMR_SETVIEWPORTEXTEX: return SetExtent(player, s.VpExtX, s.VpExtY, r);
    case EMR_SETWINDOWORGEX: return SetOrigin(player, s.WinOrgX, s.WinOrgY, r);
    case EMR_SETVIEWPORTORGEX: return SetOrigin(player, s.VpOrgX, s.VpOrgY, r);
    case EMR_SCALEWINDOWEXTEX: return ScaleExtent(player, s.WinExtX, s.WinExtY, r);
    case EMR_SCALEVIEWPORTEXTEX: return ScaleExtent(player, s.VpExtX, s.VpExtY, r);
    case EMR_SETMAPMODE: return SetMapMode(player, r);
    case EMR_SETWORLDTRANSFORM: return SetWorld(player, ReadAffine(r));
    case EMR_MODIFYWORLDTRANSFORM: return ModifyWorld(player, r);
    case EMR_SETPIXELV: SetPixelV(dc, r.I32(8), r.I32(12), r.U32(16) & 0xFFFFFF); return;
    case EMR_SETBKMODE: return player.SetBkMode(static_cast<int>(r.U32(8)));
    case EMR_SETPOLYFILLMODE: return player.SetPolyFill(static_cast<int>(r.U32(8)));
    case EMR_SETROP2: return player.SetRop2(static_cast<int>(r.U32(8)));
    case EMR_SETSTRETCHBLTMODE: return player.SetStretchMode(static_cast<int>(r.U32(8)));
    case EMR_SETTEXTALIGN: return player.SetTextAlign(r.U32(8));
    case EMR_SETTEXTCOLOR: return player.SetTextColor(r.U32(8));
    case EMR_SETBKCOLOR: return player.SetBkColor(r.U32(8));
    case EMR_MOVETOEX: MoveToEx(dc, r.I32(8), r.I32(12), nullptr); return;
    case EMR_LINETO: LineTo(dc, r.I32(8), r.I32(12)); return;
    case EMR_SETMETARGN: return player.SetMetaRegion();
    case EMR_EXCLUDECLIPRECT: return player.ExcludeClip(ReadRect(r, 8));
    case EMR_INTERSECTCLIPRECT: return player.IntersectClip(ReadRect(r, 8));
    case EMR_SAVEDC: return player.Save();
    case EMR_RESTOREDC: return player.Restore(r.I32(8));
    case EMR_SELECTOBJECT: return player.Select(r.U32(8));
    case EMR_DELETEOBJECT: return player.Delete(r.U32(8));
    case EMR_CREATEPEN: return CreatePenRecord(player, r);
    case EMR_EXTCREATEPEN: return ExtCreatePenRecord(player, r);
    case EMR_CREATEBRUSHINDIRECT: return CreateBrushRecord(player, r);
    case EMR_CREATEMONOBRUSH: return CreatePatternBrushRecord(player, r, true);
    case EMR_CREATEDIBPATTERNBRUSHPT: return CreatePatternBrushRecord(player, r, false);
    // The slot named by the record is given 0, as palettes take no part in drawing here.
    case EMR_CREATEPALETTE: return player.Store(r.U32(8), 0);
    case EMR_EXTCREATEFONTINDIRECTW:
      if (player.ValidIndex(r.U32(8))) Font(player, r);
      return;
    case EMR_ELLIPSE: {
      const TRect b = ReadRect(r, 8);
      Ellipse(dc, b.Left, b.Top, b.Right, b.Bottom);
      return;
    }
    case EMR_RECTANGLE: {
      const TRect b = ReadRect(r, 8);
      Rectangle(dc, b.Left, b.Top, b.Right, b.Bottom);
      return;
    }
    case EMR_ROUNDRECT: {
      const TRect b = ReadRect(r, 8);
      RoundRect(dc, b.Left, b.Top, b.Right, b.Bottom, r.I32(24), r.I32(28));
      return;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: return ArcRecord(dc, type, r);
    case EMR_BEGINPATH: BeginPath(dc); return;
    case EMR_ENDPATH: EndPath(dc); return;
    case EMR_CLOSEFIGURE: CloseFigure(dc); return;
    case EMR_FILLPATH: FillPath(dc); return;
    case EMR_STROKEANDFILLPATH: StrokeAndFillPath(dc); return;
    case EMR_STROKEPATH: StrokePath(dc); return;
    case EMR_ABORTPATH: AbortPath(dc); return;
    case EMR_SELECTCLIPPATH: return SelectClipPathRecord(dc, r);
    // An empty region is passed on rather than skipped, because with a copy mode it means that the
    // clip is reset.
    case EMR_EXTSELECTCLIPRGN: return player.SelectClipRegion(ReadRegion(r, 16, r.U32(8)), static_cast<int>(r.U32(12)));
    case EMR_FILLRGN: return FillRegion(player, ReadRegion(r, 32, r.U32(24)), player.Lookup(r.U32(28)));
    case EMR_PAINTRGN:
      return FillRegion(player, ReadRegion(r, 28, r.U32(24)), static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    case EMR_BITBLT: return Blit(player, r, false);
    case EMR_STRETCHBLT: return Blit(player, r, true);
    case EMR_ALPHABLEND: return BlendBlit(player, r, true);
    case EMR_TRANSPARENTBLT: return BlendBlit(player, r, false);
    case EMR_SETDIBITSTODEVICE: return SetDIBitsRecord(dc, r);
    case EMR_STRETCHDIBITS: return StretchDIBitsRecord(dc, r);
    case EMR_EXTTEXTOUTA: return Text(dc, r, false, 36);
    case EMR_EXTTEXTOUTW: return Text(dc, r, true, 36);
    case EMR_POLYTEXTOUTA: return PolyText(dc, r, false);
    case EMR_POLYTEXTOUTW: return PolyText(dc, r, true);
    case EMR_ANGLEARC: return AngleArc(dc, r);
    case EMR_GRADIENTFILL: return Gradient(dc, r);
    default: return;  // comments, palettes, colour management and the rest: nothing to draw
  }
}

}  // namespace

// Draws nothing when the header cannot be read or the frame has no area. The frame is in 0.01 mm:
// a screen of 1920 pixels over 508 mm has 3.78 pixels per mm, so a frame 10000 wide is 378 pixels,
// and a rectangle 189 wide gives a scale of 0.5.
void PlayEnhanced(HDC dc, std::span<const uint8_t> data, const TRect& rect) {
  TMetafileHeader h;
  try {
    h = ReadMetafileHeader(data);
  } catch (const EInvalidGraphic&) {
    return;
  }
  // The frame in reference-device pixels, mapped onto the rectangle.
  const double pxPerMmX = h.DeviceMillimeters.cx > 0 && h.DevicePixels.cx > 0
                              ? static_cast<double>(h.DevicePixels.cx) / h.DeviceMillimeters.cx
                              : 96 / 25.4;
  const double pxPerMmY = h.DeviceMillimeters.cy > 0 && h.DevicePixels.cy > 0
                              ? static_cast<double>(h.DevicePixels.cy) / h.DeviceMillimeters.cy
                              : 96 / 25.4;
  const double left = h.Frame.Left * pxPerMmX / 100, top = h.Frame.Top * pxPerMmY / 100;
  const double width = (static_cast<double>(h.Frame.Right) - h.Frame.Left) * pxPerMmX / 100;
  const double height = (static_cast<double>(h.Frame.Bottom) - h.Frame.Top) * pxPerMmY / 100;
  if (width <= 0 || height <= 0) return;
  // Read from right to left: the frame's corner moves to the origin, the frame is scaled to the
  // rectangle's size, and the result moves to the rectangle's corner.
  const TAffine placement = TAffine::Translate(rect.Left, rect.Top) *
                            (TAffine::Scale((static_cast<double>(rect.Right) - rect.Left) / width,
                                            (static_cast<double>(rect.Bottom) - rect.Top) / height) *
                             TAffine::Translate(-left, -top));

  TMetaPlayer player(dc, h.Handles);
  player.SetPlacement(placement);
  player.SetDeviceResolution(pxPerMmX, pxPerMmY);
  // This comes after the placement and the resolution are set, so that records drawn before any
  // mapping record already land inside the rectangle.
  player.ApplyTransform();
  size_t offset = h.RecordsOffset;
  // The subtraction is unsigned, so offset must never pass the end of the data. That needs
  // RecordsOffset to lie within it, and the size test below preserves it for each further record.
  while (data.size() - offset >= 8) {
    const uint32_t type = GetLE32(data.data() + offset);
    const uint32_t size = GetLE32(data.data() + offset + 4);
    // A size that does not fit leaves nothing we could trust after it.
    if (size < 8 || size > data.size() - offset) break;
    const TRecordReader record(data.subspan(offset, size));
    // The offset moves on before the record is played, so a record that throws is passed over and
    // cannot be met again. The minimum size of 8 guarantees progress.
    offset += size;
    if (type == EMR_EOF) break;
    try {
      PlayRecord(player, type, record);
    } catch (const TBadRecord&) {
      // Fields past the record's end: the record is skipped.
    }
  }
}

}  // namespace ixa::meta
