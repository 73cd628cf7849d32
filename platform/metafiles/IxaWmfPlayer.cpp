// Placeable Windows metafile records replayed through the drawing interface.
// The metafile's window (its bounding box until a record sets another) is
// mapped onto the rectangle, as when such a file is shown as a picture.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/dc/IxaGdi.h"
#include "platform/metafiles/IxaMetaPlayer.h"
#include "platform/metafiles/IxaMetafile.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa::meta {

namespace {

// Function numbers as they stand in the record header. PlayRecord passes over a number it has no
// case for, and META_EOF is met earlier, in PlayPlaceable's loop.
enum : uint16_t {
  META_EOF = 0x0000,
  META_REALIZEPALETTE = 0x0035,
  META_SAVEDC = 0x001E,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_CREATEREGION = 0x06FF,
  META_CREATEPALETTE = 0x00F7,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// Parameters start behind the 6-byte record header; WMF lists most
// coordinates last-first (y before x, bottom before top).
constexpr uint64_t P = 6;

// The top byte is dropped, leaving a plain RGB value.
COLORREF Colour(const TRecordReader& r, uint64_t at) { return r.U32(at) & 0xFFFFFF; }

std::vector<TPoint> ReadPoints(const TRecordReader& r, uint64_t at, uint64_t count) {
  // Comparing with Size() / 4 first keeps count * 4 from overflowing, and the record's own length
  // bounds the allocation below.
  if (count > r.Size() / 4 || !r.Has(at, count * 4)) throw TBadRecord{};
  std::vector<TPoint> points(static_cast<size_t>(count));
  // Points are stored x before y, unlike most coordinates in these records.
  for (uint64_t i = 0; i < count; ++i) points[i] = {r.I16(at + 4 * i), r.I16(at + 4 * i + 2)};
  return points;
}

// The length comes from the span, so the bytes need no terminating zero.
std::u16string AnsiText(std::span<const uint8_t> bytes) {
  return Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Font(TMetaPlayer& player, const TRecordReader& r) {
  LOGFONTW lf;
  lf.lfHeight = r.I16(P);
  lf.lfWidth = r.I16(P + 2);
  lf.lfEscapement = r.I16(P + 4);
  lf.lfOrientation = r.I16(P + 6);
  lf.lfWeight = r.I16(P + 8);
  lf.lfItalic = r.U8(P + 10);
  lf.lfUnderline = r.U8(P + 11);
  lf.lfStrikeOut = r.U8(P + 12);
  lf.lfCharSet = r.U8(P + 13);
  lf.lfOutPrecision = r.U8(P + 14);
  lf.lfClipPrecision = r.U8(P + 15);
  lf.lfQuality = r.U8(P + 16);
  lf.lfPitchAndFamily = r.U8(P + 17);
  std::string face;
  // The face name ends at a zero byte, at the end of the record or after 31 bytes, whichever comes
  // first. A record that stops within the name is therefore still accepted, while one that stops
  // within the fixed fields above raises TBadRecord.
  for (uint64_t i = 0; i < LF_FACESIZE - 1 && r.Has(P + 18 + i, 1) && r.U8(P + 18 + i) != 0; ++i)
    face.push_back(static_cast<char>(r.U8(P + 18 + i)));
  const std::u16string name = Cp1252ToUtf16(face);
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  player.StoreFirstFree(CreateFontIndirectW(lf));
}

// A DIB blit: with a bitmap when the record is longer than its fixed part.
void DibBlit(HDC dc, const TRecordReader& r, uint16_t function) {
  const uint32_t rop = r.U32(P);
  // The function number's high byte counts the parameter words of the form without a bitmap, and
  // the record header adds 3 words. For META_DIBBITBLT that is 9 + 3 = 12, so a record of 12 words
  // has no bitmap and one of another length is read as having one.
  const bool withBitmap = r.Size() / 2 != static_cast<uint64_t>((function >> 8) + 3);
  int32_t srcH = 0, srcW = 0, ySrc, xSrc, h, w, y, x;
  uint64_t at = P + 4;
  uint32_t usage = DIB_RGB_COLORS;
  if (function == META_STRETCHDIB) {
    usage = r.U16(at);
    at += 2;
  }
  // A plain DIB blit carries no source size; it copies at 1:1, so the destination's size is used
  // for the source further down.
  if (function != META_DIBBITBLT) {
    srcH = r.I16(at);
    srcW = r.I16(at + 2);
    at += 4;
  }
  ySrc = r.I16(at);
  xSrc = r.I16(at + 2);
  at += 4;
  if (!withBitmap) at += 2;  // a reserved word
  h = r.I16(at);
  w = r.I16(at + 2);
  y = r.I16(at + 4);
  x = r.I16(at + 6);
  at += 8;
  if (function == META_DIBBITBLT) {
    srcW = w;
    srcH = h;
  }
  if (!withBitmap) {
    // Without a source, three raster operations can be done as a fill. The others leave brush at 0
    // and draw nothing. The brushes come from the context or from stock, so none is deleted here.
    HBRUSH brush = 0;
    if (rop == PATCOPY) brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    if (rop == BLACKNESS) brush = GetStockObject(BLACK_BRUSH);
    if (rop == WHITENESS) brush = GetStockObject(WHITE_BRUSH);
    if (brush) FillRect(dc, {x, y, x + w, y + h}, brush);
    return;
  }
  std::span<const uint8_t> header, bits;
  // The reads above have succeeded up to at, so r.Size() - at cannot wrap. A DIB that cannot be
  // split draws nothing.
  if (!SplitPackedDib(r.Bytes(at, r.Size() - at), header, bits)) return;
  StretchDIBits(dc, x, y, w, h, xSrc, ySrc, srcW, srcH, bits, header, usage, rop);
}

void ExtText(HDC dc, const TRecordReader& r) {
  const int32_t y = r.I16(P), x = r.I16(P + 2);
  const uint16_t count = r.U16(P + 4);
  const uint16_t options = r.U16(P + 6);
  uint64_t at = P + 8;
  TRect box;
  const bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
  // The rectangle is present in the record only with one of these two options; reading it
  // regardless would take the text for coordinates. Its fields run left, top, right, bottom.
  if (withRect) {
    box = {r.I16(at), r.I16(at + 2), r.I16(at + 4), r.I16(at + 6)};
    at += 8;
  }
  const std::u16string text = AnsiText(r.Bytes(at, count));
  // Text is padded to an even length: 5 characters take 6 bytes.
  at += (count + 1u) & ~1u;
  std::vector<int32_t> dx;
  // The spacing array is optional, so a record that ends after the text is drawn with the font's
  // own widths instead of being skipped.
  if (count > 0 && r.Has(at, 2ull * count)) {
    dx.resize(count);
    for (uint16_t i = 0; i < count; ++i) dx[i] = r.I16(at + 2ull * i);
  }
  // Spacing is passed on only when there is one value for each UTF-16 unit, since the call reads
  // as many values as the text is long. Option bits other than the two handled here are masked
  // off.
  ExtTextOutW(dc, x, y, options & (ETO_OPAQUE | ETO_CLIPPED), withRect ? &box : nullptr, text.c_str(),
              static_cast<uint32_t>(text.size()), dx.size() == text.size() && !dx.empty() ? dx.data() : nullptr);
}

// The window records change the play state, then the transform follows.
// Their fields run from the last argument to the first, y before x.
void SetWindowOrg(TMetaPlayer& player, const TRecordReader& r) {
  TPlayState& s = player.State();
  s.WinOrgY = r.I16(P);
  s.WinOrgX = r.I16(P + 2);
  player.ApplyTransform();
}

void OffsetWindowOrg(TMetaPlayer& player, const TRecordReader& r) {
  TPlayState& s = player.State();
  s.WinOrgY += r.I16(P);
  s.WinOrgX += r.I16(P + 2);
  player.ApplyTransform();
}

void SetWindowExt(TMetaPlayer& player, const TRecordReader& r) {
  // Total() divides by the extents, so a record with a 0 in either field changes neither. Negative
  // extents are kept and mirror the axis.
  if (r.I16(P) == 0 || r.I16(P + 2) == 0) return;
  TPlayState& s = player.State();
  s.WinExtY = r.I16(P);
  s.WinExtX = r.I16(P + 2);
  player.ApplyTransform();
}

void ScaleWindowExt(TMetaPlayer& player, const TRecordReader& r) {
  // Each denominator comes before its numerator. The extents are doubles, so 1000 scaled by 1/3
  // keeps its fraction, and scaling by 3 afterwards returns to about 1000 instead of 999.
  const double yDen = r.I16(P), yNum = r.I16(P + 2), xDen = r.I16(P + 4), xNum = r.I16(P + 6);
  // A zero numerator is refused as well as a zero denominator, because it would make the extent 0.
  if (xNum == 0 || xDen == 0 || yNum == 0 || yDen == 0) return;
  TPlayState& s = player.State();
  s.WinExtX = s.WinExtX * xNum / xDen;
  s.WinExtY = s.WinExtY * yNum / yDen;
  player.ApplyTransform();
}

// The record holds bottom, right, top, left; the offsets run backwards to give TRect its left,
// top, right, bottom.
TRect ReadClipRect(const TRecordReader& r) { return {r.I16(P + 6), r.I16(P + 4), r.I16(P + 2), r.I16(P)}; }

// Arc, pie and chord share their record: two radials, then the bounding box.
void ArcRecord(HDC dc, uint16_t function, const TRecordReader& r) {
  // The end radial is stored before the start radial, while the drawing calls take the start
  // first.
  const int32_t yEnd = r.I16(P), xEnd = r.I16(P + 2), yStart = r.I16(P + 4), xStart = r.I16(P + 6);
  const int32_t bottom = r.I16(P + 8), right = r.I16(P + 10), top = r.I16(P + 12), left = r.I16(P + 14);
  if (function == META_ARC) Arc(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
  if (function == META_PIE) Pie(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
  if (function == META_CHORD) Chord(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

void PolyRecord(HDC dc, uint16_t function, const TRecordReader& r) {
  // The point count stands at P and the points follow it; ReadPoints raises TBadRecord when the
  // count does not fit the record.
  const auto points = ReadPoints(r, P + 2, r.U16(P));
  if (points.empty()) return;
  if (function == META_POLYGON)
    Polygon(dc, points.data(), static_cast<int32_t>(points.size()));
  else
    Polyline(dc, points.data(), static_cast<int32_t>(points.size()));
}

void PolyPolygonRecord(HDC dc, const TRecordReader& r) {
  const uint16_t groups = r.U16(P);
  std::vector<int32_t> counts(groups);
  uint64_t total = 0;
  // The counts are summed in 64 bits and ReadPoints checks the sum against the record. Two groups
  // of 3 and 4 points have their counts at P + 2 and P + 4, then 7 points from P + 6.
  for (uint16_t i = 0; i < groups; ++i) total += counts[i] = r.U16(P + 2 + 2ull * i);
  const auto points = ReadPoints(r, P + 2 + 2ull * groups, total);
  if (groups > 0) PolyPolygon(dc, points.data(), counts.data(), groups);
}

void TextOutRecord(HDC dc, const TRecordReader& r) {
  const uint16_t count = r.U16(P);
  const std::u16string text = AnsiText(r.Bytes(P + 2, count));
  // The position follows the padded text, y first: with 5 characters the text starts at 8, y is at
  // 14 and x at 16.
  const uint64_t at = P + 2 + ((count + 1u) & ~1u);
  TextOutW(dc, r.I16(at + 2), r.I16(at), text.c_str(), static_cast<int32_t>(text.size()));
}

// The object records: each takes the first free slot of the object table.
void CreatePenRecord(TMetaPlayer& player, const TRecordReader& r) {
  const uint16_t style = r.U16(P);
  // The low style bits choose the line pattern, and a value past PS_INSIDEFRAME becomes a solid
  // line. The end cap and join bits are kept as they are.
  uint32_t kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) kind = PS_SOLID;
  // The width is stored as a point of which only x is used, so the colour lies at P + 6. A
  // negative width becomes 0.
  player.StoreFirstFree(CreatePen(kind | (style & (PS_ENDCAP_MASK | PS_JOIN_MASK)), std::max<int16_t>(r.I16(P + 2), 0),
                                  Colour(r, P + 6)));
}

void CreateBrushRecord(TMetaPlayer& player, const TRecordReader& r) {
  const uint16_t style = r.U16(P);
  const COLORREF colour = Colour(r, P + 2);
  const uint16_t hatch = r.U16(P + 6);
  // A style this record cannot describe fully, or a hatch number past HS_DIAGCROSS, falls back to
  // a solid brush in the record's colour, so the slot is still filled and later indices stay
  // right.
  if (style == BS_SOLID || style == BS_NULL || (style == BS_HATCHED && hatch <= HS_DIAGCROSS))
    player.StoreFirstFree(CreateBrushIndirect({style, colour, style == BS_HATCHED ? hatch : 0u}));
  else
    player.StoreFirstFree(CreateSolidBrush(colour));
}

// The DIB starts behind two 16-bit fields. In a record too short for them r.Size() - (P + 4) wraps
// round, but Bytes tests the offset first and raises TBadRecord.
void CreateDibPatternBrushRecord(TMetaPlayer& player, const TRecordReader& r) {
  std::span<const uint8_t> header, bits;
  // Style BS_PATTERN: a monochrome bitmap in the context's colours.
  player.StoreFirstFree(SplitPackedDib(r.Bytes(P + 4, r.Size() - (P + 4)), header, bits)
                            ? DibPatternBrush(header, bits, r.U16(P) == BS_PATTERN)
                            : CreateSolidBrush(RGB(128, 128, 128)));
}

// Sends one record to the player when it changes tracked state and straight to the context when it
// draws. Setting attributes directly on dc here would lose them at the next Rebuild. In the
// drawing cases the fields are read before the call is made, so a record that is too short raises
// TBadRecord and draws nothing.
void PlayRecord(TMetaPlayer& player, uint16_t function, const TRecordReader& r) {
  HDC dc = player.Dc();
  switch (function) {
    case META_SAVEDC: return player.Save();
    case META_RESTOREDC: return player.Restore(r.I16(P));
    case META_SETBKMODE: return player.SetBkMode(r.U16(P));
    case META_SETMAPMODE: return;  // the window is mapped onto the picture whatever the mode
    case META_SETROP2: return player.SetRop2(r.U16(P));
    case META_SETPOLYFILLMODE: return player.SetPolyFill(r.U16(P));
    case META_SETSTRETCHBLTMODE: return player.SetStretchMode(r.U16(P));
    case META_SETTEXTALIGN: return player.SetTextAlign(r.U16(P));
    case META_SETBKCOLOR: return player.SetBkColor(Colour(r, P));
    case META_SETTEXTCOLOR: return player.SetTextColor(Colour(r, P));
    case META_SETWINDOWORG: return SetWindowOrg(player, r);
    case META_OFFSETWINDOWORG: return OffsetWindowOrg(player, r);
    case META_SETWINDOWEXT: return SetWindowExt(player, r);
    case META_SCALEWINDOWEXT: return ScaleWindowExt(player, r);
    // Arguments are picked from the back because y is stored first: x at P + 2, y at P.
    case META_MOVETO: MoveToEx(dc, r.I16(P + 2), r.I16(P), nullptr); return;
    case META_LINETO: LineTo(dc, r.I16(P + 2), r.I16(P)); return;
    case META_EXCLUDECLIPRECT: return player.ExcludeClip(ReadClipRect(r));
    case META_INTERSECTCLIPRECT: return player.IntersectClip(ReadClipRect(r));
    case META_SELECTCLIPREGION:
      // The empty list clears the tracked clip and rebuilds the context, which leaves the caller's
      // own clip in force. Other region numbers change nothing, as regions are not kept as
      // objects.
      if (r.U16(P) == 0) player.SelectClipRegion({}, RGN_COPY);  // region 0: no clipping
      return;
    case META_ELLIPSE: Ellipse(dc, r.I16(P + 6), r.I16(P + 4), r.I16(P + 2), r.I16(P)); return;
    case META_RECTANGLE: Rectangle(dc, r.I16(P + 6), r.I16(P + 4), r.I16(P + 2), r.I16(P)); return;
    case META_ROUNDRECT:
      RoundRect(dc, r.I16(P + 10), r.I16(P + 8), r.I16(P + 6), r.I16(P + 4), r.I16(P + 2), r.I16(P));
      return;
    case META_ARC:
    case META_PIE:
    case META_CHORD: return ArcRecord(dc, function, r);
    // The colour takes the first four bytes, which moves y to P + 4 and x to P + 6.
    case META_SETPIXEL: SetPixelV(dc, r.I16(P + 6), r.I16(P + 4), Colour(r, P)); return;
    case META_POLYGON:
    case META_POLYLINE: return PolyRecord(dc, function, r);
    case META_POLYPOLYGON: return PolyPolygonRecord(dc, r);
    case META_TEXTOUT: return TextOutRecord(dc, r);
    case META_EXTTEXTOUT: return ExtText(dc, r);
    case META_SELECTOBJECT: return player.Select(r.U16(P));
    case META_DELETEOBJECT: return player.Delete(r.U16(P));
    case META_CREATEPENINDIRECT: return CreatePenRecord(player, r);
    case META_CREATEBRUSHINDIRECT: return CreateBrushRecord(player, r);
    case META_DIBCREATEPATTERNBRUSH: return CreateDibPatternBrushRecord(player, r);
    // The bitmap in this record is not read; a grey brush takes the slot so that later object
    // numbers still match.
    case META_CREATEPATTERNBRUSH: player.StoreFirstFree(CreateSolidBrush(RGB(128, 128, 128))); return;
    case META_CREATEFONTINDIRECT: return Font(player, r);
    case META_CREATEPALETTE:
    case META_CREATEREGION: player.StoreFirstFree(0); return;  // take their slots; nothing drawn from them
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB: return DibBlit(dc, r, function);
    default: return;
  }
}

}  // namespace

void PlayPlaceable(HDC dc, std::span<const uint8_t> data, const TRect& rect) {
  TMetafileHeader h;
  try {
    // Read before the player exists, so a damaged header returns with the context untouched.
    h = ReadMetafileHeader(data);
  } catch (const EInvalidGraphic&) {
    return;
  }
  // The window (normalised to 0..1 by the player) onto the rectangle.
  const TAffine placement =
      TAffine::Translate(rect.Left, rect.Top) *
      TAffine::Scale(static_cast<double>(rect.Right) - rect.Left, static_cast<double>(rect.Bottom) - rect.Top);
  // From here on the player's destructor puts the caller's state back, whichever way the function
  // is left.
  TMetaPlayer player(dc, h.Handles);
  player.SetWindowOnly(true);
  player.SetPlacement(placement);
  // The bounding box serves as the first window. These fields are written directly into the state,
  // so the context does not follow until ApplyTransform is called below. The header check has
  // ruled out equal edges, so neither extent is 0.
  TPlayState& s = player.State();
  s.WinOrgX = h.Frame.Left;
  s.WinOrgY = h.Frame.Top;
  s.WinExtX = static_cast<double>(h.Frame.Right) - h.Frame.Left;
  s.WinExtY = static_cast<double>(h.Frame.Bottom) - h.Frame.Top;
  player.ApplyTransform();
  size_t offset = h.RecordsOffset;
  // offset never passes data.size(): the header check holds for the start and the size test below
  // for each step, so the subtraction cannot wrap.
  while (data.size() - offset >= 6) {
    // The size is counted in 16-bit words and includes the header; doubling it in 64 bits cannot
    // overflow.
    const uint64_t size = 2ull * GetLE32(data.data() + offset);
    const uint16_t function = GetLE16(data.data() + offset + 4);
    if (function == META_EOF) break;
    // A size below 6 cannot hold the record's own header, and a size of 0 would keep the loop on
    // the same record for good.
    if (size < 6 || size > data.size() - offset) break;
    const TRecordReader record(data.subspan(offset, static_cast<size_t>(size)));
    // Advanced before the record is played, so that one raising TBadRecord is left behind and
    // playback goes on with the next.
    offset += static_cast<size_t>(size);
    try {
      PlayRecord(player, function, record);
    } catch (const TBadRecord&) {
    }
  }
}

}  // namespace ixa::meta
