#include "rendering/IxaDrawingHelpers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/dc/IxaGdiHolders.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa {

namespace {

constexpr char16_t kSpace = u' ';

// Coordinates come from report files; the arithmetic is done in 64 bits and
// brought back into the device's range rather than allowed to wrap.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Eight row bytes per shade, spVeryDark to spLight.
constexpr std::array<std::array<uint8_t, 8>, 6> kShadeRows = {{
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},  // spVeryDark
    {0x55, 0xBB, 0x66, 0xDD, 0x55, 0xBB, 0x66, 0xDD},  // spDark
    {0xBB, 0xEE, 0x77, 0xDD, 0xBB, 0xEE, 0x77, 0xDD},  // spMedDark
    {0xFB, 0xF7, 0xBE, 0xDF, 0xFB, 0x7D, 0xEF, 0xBF},  // spMedium
    {0xFF, 0xFF, 0xBB, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF},  // spMedLight
    {0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF},  // spLight
}};

}  // namespace

int32_t TextWidthDC(HDC dc, std::u16string_view text) {
  TSize size;
  const auto count = static_cast<int32_t>(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
  GetTextExtentPoint32W(dc, text.data(), count, &size);
  return size.cx;
}

int CountInnerSpaces(std::u16string_view s) {
  const auto isSpace = [](char16_t c) { return c == kSpace; };
  const auto all = std::count_if(s.begin(), s.end(), isSpace);
  const auto leading = std::find_if_not(s.begin(), s.end(), isSpace) - s.begin();
  const auto trailing = std::find_if_not(s.rbegin(), s.rend(), isSpace) - s.rbegin();
  return static_cast<int>(all - leading - trailing);
}

std::u16string TrimTrailingSpaces(std::u16string_view s) {
  const size_t end = s.find_last_not_of(kSpace);
  return std::u16string(end == std::u16string_view::npos ? std::u16string_view() : s.substr(0, end + 1));
}

bool IsAllSpaces(std::u16string_view s) { return s.find_first_not_of(kSpace) == std::u16string_view::npos; }

void MoveToDC(HDC dc, int32_t x, int32_t y) { MoveToEx(dc, x, y, nullptr); }

void LineToDC(HDC dc, int32_t x, int32_t y) { LineTo(dc, x, y); }

int GetObjectInfo(HGDIOBJ handle, int size, void* buffer) { return GetObjectW(handle, size, buffer); }

bool IsDisplayDC(HDC dc) { return (GetDeviceCaps(dc, TECHNOLOGY) & 1) != 0; }

namespace {

// The characters of a line as it is drawn one by one: a surrogate pair is one
// character, so that it is measured and drawn whole.
struct TLineChars {
  std::vector<std::u16string_view> Chars;
  // The width of each character. A line's measure is their sum: with
  // fractional font metrics the extent of a whole string may differ from it
  // by a unit, and a justified line must end exactly where it is meant to.
  std::vector<int64_t> Widths;
  int64_t Total = 0;

  TLineChars(HDC dc, std::u16string_view text) {
    for (size_t i = 0; i < text.size();) {
      const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
      Chars.push_back(text.substr(i, pair ? 2 : 1));
      i += Chars.back().size();
    }
    Widths.reserve(Chars.size());
    for (std::u16string_view c : Chars) {
      Widths.push_back(TextWidthDC(dc, c));
      Total += Widths.back();
    }
  }
};

}  // namespace

void TextJustifyDC(HDC dc, const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                   const TRect& fullRect) {
  const std::u16string line = TrimTrailingSpaces(text);
  const int64_t w = TLineChars(dc, line).Total;
  int64_t left = x;
  int64_t right = rect.Right;
  if (CountInnerSpaces(line) <= 0 || endParagraph) {
    const uint32_t align = GetTextAlign(dc);
    switch (align & TA_CENTER) {
      case TA_RIGHT:
        right = x;
        left = std::max<int64_t>(x - w, fullRect.Left);
        break;
      case TA_CENTER:
        left = x - w / 2;
        right = std::min<int64_t>(x + w / 2 + w % 2, fullRect.Right);
        left = std::max<int64_t>(left, fullRect.Left);
        x = Clamp32(left);
        // Drawn from its computed left end from here on, so the context is
        // switched to left alignment and stays so.
        SetTextAlign(dc, align - TA_CENTER);
        break;
      default:
        left = x;
        right = std::min<int64_t>(x + w, fullRect.Right);
        break;
    }
  }
  TextOutSpacedDC(dc, x, y, line, Clamp32(right - left + 1));
}

void TextOutSpacedDC(HDC dc, int32_t x, int32_t y, std::u16string_view text, int32_t width) {
  const int inner = CountInnerSpaces(text);
  int done = 0;
  const uint32_t align = GetTextAlign(dc);
  if ((align & TA_UPDATECP) == 0) SetTextAlign(dc, align | TA_UPDATECP);
  MoveToEx(dc, x, y, nullptr);

  const bool backwards = (align & TA_RIGHT) != 0;
  const TLineChars line(dc, text);
  const size_t length = line.Chars.size();
  int64_t run = x;
  int64_t visited = 0;  // width of the characters visited so far, the current one included
  for (size_t k = 0; k < length; ++k) {
    const size_t index = backwards ? length - 1 - k : k;
    const std::u16string_view c = line.Chars[index];
    const int64_t cw = line.Widths[index];
    visited += cw;
    // Widths of the characters after and before this one in the text.
    const int64_t after = backwards ? visited - cw : line.Total - visited;
    const int64_t before = line.Total - after - cw;
    run = backwards ? run - cw : run + cw;
    TextOutW(dc, 0, 0, c.data(), static_cast<int32_t>(c.size()));
    if (done < inner && c[0] == kSpace) {
      // Each gap is worked out afresh from what is left to cover, so the
      // rounding remainders spread over the later spaces and the line ends
      // exactly where it should.
      const int64_t remaining = inner - done;
      int64_t covered;
      int64_t rest;
      if (x <= run) {
        covered = run - x + 1;
        rest = after;
      } else {
        covered = x - run + 1;
        rest = before;
      }
      const int64_t gap = (static_cast<int64_t>(width) - covered - rest) / remaining;
      run = Clamp32(backwards ? run - gap : run + gap);
      MoveToEx(dc, static_cast<int32_t>(run), y, nullptr);
      ++done;
    }
  }
  SetTextAlign(dc, align);
}

std::span<const uint8_t> ShadePatternRows(TIxaShadePercent shade) {
  if (shade == spNone) return {};
  const size_t index = shade > spLight ? spMedium - 1 : shade - 1;
  return kShadeRows[index];
}

void ShadeRectDC(HDC dc, const TRect& rect, TIxaShadePercent shade) {
  const std::span<const uint8_t> rows = ShadePatternRows(shade);
  if (rows.empty()) return;
  // A monochrome bitmap's rows are word aligned: each row byte is followed by
  // a zero byte.
  std::array<uint8_t, 16> bits{};
  for (size_t i = 0; i < rows.size(); ++i) bits[2 * i] = rows[i];
  const TIxaGdiObject bitmap(CreateBitmap(8, 8, 1, 1, bits.data()));
  const TIxaGdiObject brush(CreatePatternBrush(bitmap.Handle()));
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, rect, brush.Handle());
}

void DrawCheckBoxDC(HDC dc, const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness) {
  const int64_t left = rect.Left;
  const int64_t top = rect.Top;
  const int64_t w = static_cast<int64_t>(rect.Right) - rect.Left + 1;
  const int64_t h = static_cast<int64_t>(rect.Bottom) - rect.Top + 1;
  const int64_t mx = std::max<int64_t>(w * 10 / 100, 2);
  const int64_t my = std::max<int64_t>(h * 10 / 100, 2);
  const int64_t t = std::max<int64_t>(w * 20 / 100, 2);

  const TIxaGdiObject pen(CreatePen(PS_SOLID, thickness, ColorToRGB(color)));
  const TIxaSelection selected(dc, pen.Handle());
  SetROP2(dc, R2_COPYPEN);
  switch (checkStyle) {
    case acsCheck:
      MoveToDC(dc, Clamp32(left + w - t), Clamp32(top + my));
      LineToDC(dc, Clamp32(left + 2 * t + mx), Clamp32(top + h - my));
      LineToDC(dc, Clamp32(left + t + mx), Clamp32(top + h / 2));
      break;
    case acsCross:
      MoveToDC(dc, Clamp32(left + mx), Clamp32(top + my));
      LineToDC(dc, Clamp32(left + w - mx), Clamp32(top + h - my));
      MoveToDC(dc, Clamp32(left + w - mx), Clamp32(top + my));
      LineToDC(dc, Clamp32(left + mx), Clamp32(top + h - my));
      break;
    default: break;
  }
}

void DrawShapeTypeDC(HDC dc, TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                     int32_t x4, int32_t y4) {
  switch (dt) {
    case dtArc: Arc(dc, x1, y1, x2, y2, x3, y3, x4, y4); break;
    case dtChord: Chord(dc, x1, y1, x2, y2, x3, y3, x4, y4); break;
    case dtPie: Pie(dc, x1, y1, x2, y2, x3, y3, x4, y4); break;
    default: break;
  }
}

void PolyDrawTypeDC(HDC dc, uint8_t kind, std::span<const TPoint> points) {
  const auto count = static_cast<int32_t>(std::min<size_t>(points.size(), std::numeric_limits<int32_t>::max()));
  switch (kind) {
    case pkPolygon: Polygon(dc, points.data(), count); break;
    case pkPolyline: Polyline(dc, points.data(), count); break;
    default: break;
  }
}

void DrawGraphicDC(HDC dc, int32_t x, int32_t y, const TGraphic& graphic) {
  const TIxaSavedDC saved(dc);
  TCanvas canvas;
  canvas.SetHandle(dc);
  if (graphic.IsMetafile()) {
    // Metafile dimensions may be negative; the picture is placed by its
    // absolute size.
    const int64_t w = graphic.Width();
    const int64_t h = graphic.Height();
    const TRect r{x, y, Clamp32(x + (w < 0 ? -w : w)), Clamp32(y + (h < 0 ? -h : h))};
    canvas.StretchDraw(r, graphic);
  } else {
    canvas.Draw(x, y, graphic);
  }
}

void StretchDrawGraphicDC(HDC dc, const TRect& rect, const TGraphic& graphic) {
  const TIxaSavedDC saved(dc);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.StretchDraw(rect, graphic);
}

}  // namespace ixa
