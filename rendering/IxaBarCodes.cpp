/*
 * Turns a text into a run of wide and narrow elements and paints the bars among them as filled
 * rectangles. Each PrintDC builds its elements from the symbology's bit table, then hands them one
 * by one to the shared DrawElement, which fills bars, leaves spaces blank and advances a running
 * position. ElementWidths serves both PrintDC and BarCodeLength, so measuring and drawing scale
 * alike. Nothing is kept between calls except the geometry settings of the base class.
 */
#include "rendering/IxaBarCodes.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"

namespace ixa {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Code 39: the characters and, per character, its first eight elements (bit 7
// first, set = wide). The ninth element makes up the three wide elements every
// character has.
constexpr std::u16string_view k3of9Chars = u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
constexpr std::array<uint8_t, 44> k3of9Bits = {
    0x90, 0x30, 0xB0, 0x18, 0x98, 0x38, 0x12, 0x92, 0x32, 0x1A,  // 1234567890
    0x84, 0x24, 0xA4, 0x0C, 0x8C, 0x2C, 0x06, 0x86, 0x26, 0x0E,  // ABCDEFGHIJ
    0x81, 0x21, 0xA1, 0x09, 0x89, 0x29, 0x03, 0x83, 0x23, 0x0B,  // KLMNOPQRST
    0xC0, 0x60, 0xE0, 0x48, 0xC8, 0x68, 0x42, 0xC2, 0x62,        // UVWXYZ-.space
    0x4A, 0x54, 0x51, 0x45, 0x15,                                // *$/+%
};
static_assert(k3of9Chars.size() == k3of9Bits.size());

// Interleaved 2 of 5: five elements per digit in bits 7 to 3, set = wide.
constexpr std::array<uint8_t, 10> k2of5Bits = {0x30, 0x88, 0x48, 0xC0, 0x28, 0xA0, 0x60, 0x18, 0x90, 0x50};

int IndexOfChar(std::u16string_view table, char16_t c) {
  const size_t at = table.find(c);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TIxaBarCode::TElementWidths TIxaBarCode::ElementWidths(HDC dc) const {
  if (!FWidthInInches_1000) return {FNarrowWidth, FWideWidth};
  // The resolution is taken along the reading direction, since element widths run that way. At 300
  // pixels per inch a width of 10 becomes 10 * 300 / 1000 = 3 device units.
  const int ppi = GetDeviceCaps(dc, FVertical ? LOGPIXELSY : LOGPIXELSX);
  return {MulDiv(FNarrowWidth, ppi, 1000), MulDiv(FWideWidth, ppi, 1000)};
}

void TIxaBarCode::DrawElement(HDC dc, HBRUSH brush, int64_t& x, int64_t& y, int32_t width, bool bar) const {
  // Aliases the caller's own coordinate, so the advance below carries over to the next element.
  int64_t& along = FVertical ? y : x;
  if (bar) {
    // Edges are summed in 64 bits and clamped afterwards, so a code running past the 32-bit range
    // sticks at the limit rather than wrapping round.
    const int32_t left = Clamp32(x);
    const int32_t top = Clamp32(y);
    const TRect r = FVertical ? TRect{left, top, Clamp32(x + FWidth), Clamp32(y + width)}
                              : TRect{left, top, Clamp32(x + width), Clamp32(y + FHeight)};
    FillRect(dc, r, brush);
  }
  along += width;
}

// --- Code 39

bool TIxa3of9BarCode::CanEncode(char16_t c) { return IndexOfChar(k3of9Chars, c) >= 0; }

std::string TIxa3of9BarCode::EncodeChar(char16_t c) {
  const int index = IndexOfChar(k3of9Chars, c);
  if (index < 0) return {};
  const uint8_t bits = k3of9Bits[static_cast<size_t>(index)];
  std::string elements;
  int wide = 0;
  for (int bit = 7; bit >= 0; --bit) {
    const bool isWide = (bits >> bit) & 1;
    wide += isWide;
    elements += isWide ? '1' : '0';
  }
  // For '1' the byte 0x90 gives 10010000 with two wide elements, so the ninth is wide: 100100001.
  // For '*' 0x4A already holds three, so the ninth is narrow: 010010100.
  elements += wide < 3 ? '1' : '0';
  return elements;
}

int32_t TIxa3of9BarCode::BarCodeLength(HDC dc, std::u16string_view code) const {
  const TElementWidths e = ElementWidths(dc);
  // Three wide and six narrow elements plus the gap make one character; start and stop add two
  // characters. With widths 1 and 3 a character takes 16 units, so "AB" is 4 * 16 = 64 long,
  // trailing gap included.
  return Clamp32((3 * static_cast<int64_t>(e.Wide) + 7 * static_cast<int64_t>(e.Narrow)) *
                 (static_cast<int64_t>(code.size()) + 2));
}

void TIxa3of9BarCode::PrintDC(HDC dc, HBRUSH brush, int32_t x, int32_t y, std::u16string_view str) const {
  if (str.empty()) return;
  std::u16string text = u"*";
  for (char16_t c : str) text += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  text += u'*';

  const TElementWidths e = ElementWidths(dc);
  int64_t px = x;
  int64_t py = y;
  for (char16_t c : text) {
    std::string elements = EncodeChar(c);
    if (elements.empty()) continue;
    elements += '0';  // the narrow gap after every character, the stop included
    // Ten elements per character, an even count, let even indexes be bars: the gap lands on index
    // 9, a space, and the next character starts with a bar again.
    for (size_t i = 0; i < elements.size(); ++i)
      DrawElement(dc, brush, px, py, elements[i] == '1' ? e.Wide : e.Narrow, i % 2 == 0);
  }
}

// --- Interleaved 2 of 5

bool TIxa2of5BarCode::IsDigits(std::u16string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); }

std::string TIxa2of5BarCode::EncodePair(char16_t a, char16_t b) {
  if (!IsDigit(a) || !IsDigit(b)) return {};
  const uint8_t bitsA = k2of5Bits[a - u'0'];
  const uint8_t bitsB = k2of5Bits[b - u'0'];
  std::string elements;
  // The first digit supplies the bars and the second the spaces between them. For '1' (10001) and
  // '2' (01001) this gives 2103010123.
  for (uint8_t mask = 0x80; mask >= 0x08; mask >>= 1) {
    elements += (bitsA & mask) ? '2' : '0';
    elements += (bitsB & mask) ? '3' : '1';
  }
  return elements;
}

int32_t TIxa2of5BarCode::BarCodeLength(HDC dc, std::u16string_view code) const {
  const TElementWidths e = ElementWidths(dc);
  const int64_t n = static_cast<int64_t>(code.size());
  const int64_t digits = n + (n % 2);
  const int64_t wide = e.Wide;
  const int64_t narrow = e.Narrow;
  // A digit has two wide and three narrow elements; the rest is the start (four narrow) and the
  // stop (one wide, two narrow). With widths 1 and 3, three digits count as four: 4 * 9 + 9 = 45.
  return Clamp32(digits * (2 * wide + 3 * narrow) + wide + 6 * narrow);
}

void TIxa2of5BarCode::PrintDC(HDC dc, HBRUSH brush, int32_t x, int32_t y, std::u16string_view str) const {
  // IsDigits is true for an empty text, so without the first test a bare start and stop would be
  // drawn. Past this point EncodePair cannot come back empty.
  if (str.empty() || !IsDigits(str)) return;

  std::string elements = "0101";  // start
  size_t next = 0;
  // "123" is drawn as the pairs 01 and 23; starting at 1 leaves an even number of digits for the
  // loop.
  if (str.size() % 2 == 1) {
    elements += EncodePair(u'0', str[0]);
    next = 1;
  }
  for (; next + 1 < str.size(); next += 2) elements += EncodePair(str[next], str[next + 1]);
  elements += "210";  // stop

  const TElementWidths e = ElementWidths(dc);
  int64_t px = x;
  int64_t py = y;
  for (char code : elements) {
    const bool wide = code == '2' || code == '3';
    const bool bar = code == '0' || code == '2';
    DrawElement(dc, brush, px, py, wide ? e.Wide : e.Narrow, bar);
  }
}

}  // namespace ixa
