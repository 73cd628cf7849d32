// Writes device-independent bitmaps and BMP files for the picture tests: the
// bytes a common producer would store, or a damaged file made from fields a
// test sets to values no producer would write.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/streams/IxaStream.h"

namespace ixa::test {

using TBytes = std::vector<uint8_t>;

inline void Append16(TBytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Append32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void AppendBytes(TBytes& b, const TBytes& more) { b.insert(b.end(), more.begin(), more.end()); }

struct TDibSpec {
  uint32_t HeaderSize = 40;  // 12, 40, 52, 56, 108, 124
  int32_t Width = 0;
  int32_t Height = 0;  // negative: top-down
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;
  uint32_t ClrUsed = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  std::vector<uint32_t> Palette{};  // 0x00RRGGBB, written as stored (BGR0 or BGR)
  // Masks: written inside headers of 52 bytes and more, behind a 40-byte one.
  std::vector<uint32_t> Masks{};
};

// Colour table entries blue, green, red (and a reserved byte when quad).
inline TBytes ColorTable(const std::vector<uint32_t>& rgbs, bool quad) {
  TBytes out;
  for (uint32_t rgb : rgbs) {
    out.push_back(static_cast<uint8_t>(rgb));        // blue
    out.push_back(static_cast<uint8_t>(rgb >> 8));   // green
    out.push_back(static_cast<uint8_t>(rgb >> 16));  // red
    if (quad) out.push_back(0);
  }
  return out;
}

// Header, masks and colour table.
inline TBytes MakeDibHeader(const TDibSpec& s) {
  TBytes b;
  Append32(b, s.HeaderSize);
  if (s.HeaderSize == 12) {
    Append16(b, static_cast<uint16_t>(s.Width));
    Append16(b, static_cast<uint16_t>(s.Height));
    Append16(b, s.Planes);
    Append16(b, s.BitCount);
    AppendBytes(b, ColorTable(s.Palette, false));
    return b;
  }
  Append32(b, static_cast<uint32_t>(s.Width));
  Append32(b, static_cast<uint32_t>(s.Height));
  Append16(b, s.Planes);
  Append16(b, s.BitCount);
  Append32(b, s.Compression);
  Append32(b, s.SizeImage);
  Append32(b, static_cast<uint32_t>(s.XPelsPerMeter));
  Append32(b, static_cast<uint32_t>(s.YPelsPerMeter));
  Append32(b, s.ClrUsed);
  Append32(b, 0);  // important colours
  if (s.HeaderSize > 40) {
    TBytes rest(s.HeaderSize - 40, 0);
    for (size_t i = 0; i < s.Masks.size() && 4 * i + 4 <= rest.size(); ++i) PutLE32(rest.data() + 4 * i, s.Masks[i]);
    AppendBytes(b, rest);
  } else {
    for (uint32_t m : s.Masks) Append32(b, m);
  }
  AppendBytes(b, ColorTable(s.Palette, true));
  return b;
}

// Rows of values (palette indexes for 1 to 8 bits, 0x00RRGGBB for 24 bits,
// the raw pixel value for 16 and 32 bits), top row first, stored bottom-up
// unless topDown, each padded to 4 bytes.
inline TBytes MakeDibRows(const std::vector<std::vector<uint32_t>>& rows, uint16_t bitCount, bool topDown) {
  TBytes out;
  const size_t height = rows.size();
  for (size_t r = 0; r < height; ++r) {
    const auto& row = rows[topDown ? r : height - 1 - r];
    TBytes line((row.size() * bitCount + 31) / 32 * 4, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      const uint32_t v = row[x];
      switch (bitCount) {
        case 1: line[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
        case 4: line[x / 2] |= static_cast<uint8_t>((v & 15) << ((x & 1) ? 0 : 4)); break;
        case 8: line[x] = static_cast<uint8_t>(v); break;
        case 16: PutLE16(&line[2 * x], static_cast<uint16_t>(v)); break;
        case 24:
          line[3 * x] = static_cast<uint8_t>(v);
          line[3 * x + 1] = static_cast<uint8_t>(v >> 8);
          line[3 * x + 2] = static_cast<uint8_t>(v >> 16);
          break;
        case 32: PutLE32(&line[4 * x], v); break;
      }
    }
    AppendBytes(out, line);
  }
  return out;
}

// A BMP file: the 14-byte file header, then header, table and pixel rows.
inline TBytes MakeBmpFile(const TBytes& header, const TBytes& bits) {
  TBytes b{'B', 'M'};
  Append32(b, static_cast<uint32_t>(14 + header.size() + bits.size()));
  Append32(b, 0);
  Append32(b, static_cast<uint32_t>(14 + header.size()));
  AppendBytes(b, header);
  AppendBytes(b, bits);
  return b;
}

// A BMP file whose colour table (or masks) and pixels are given as bytes, so
// that they can disagree with the header.
inline TBytes MakeBmp(const TDibSpec& s, const TBytes& table, const TBytes& pixels) {
  TBytes header = MakeDibHeader(s);
  AppendBytes(header, table);
  return MakeBmpFile(header, pixels);
}

inline TBytes MakeCoreBmp(uint16_t width, uint16_t height, uint16_t bitCount, const TBytes& table,
                          const TBytes& pixels) {
  return MakeBmp({.HeaderSize = 12, .Width = width, .Height = height, .BitCount = bitCount}, table, pixels);
}

// A picture file behind the 8-byte graphic header (words 1 and 256, then the
// file's length).
inline TBytes WithGraphicHeader(const TBytes& file) {
  TBytes out;
  Append16(out, 1);
  Append16(out, 256);
  Append32(out, static_cast<uint32_t>(file.size()));
  AppendBytes(out, file);
  return out;
}

inline TMemoryStream StreamOf(const TBytes& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  return s;
}

}  // namespace ixa::test
