// Builds BMP files in memory for the bitmap tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/streams/IxaStream.h"

namespace ixa::test {

// Header values are written as given, with no check that they agree with each other or with the
// pixels, so a test can describe a damaged file by changing one field.
struct TInfoFields {
  uint32_t Size = 40;  // header size as stored (40, or 108/124 for the later versions)
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
};

inline void Append16(std::vector<uint8_t>& out, uint16_t v) {
  // Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Append32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Gives 14 bytes: the two letters, the file size, four reserved zero bytes and the offset from the
// start of the file to the pixels.
inline std::vector<uint8_t> FileHeader(uint32_t fileSize, uint32_t offBits) {
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Append32(out, fileSize);
  Append32(out, 0);
  Append32(out, offBits);
  return out;
}

// A BMP with an information header (padded with zeros to Size bytes), then
// table (colour table and/or masks) and pixels.
inline std::vector<uint8_t> MakeInfoBmp(const TInfoFields& f, const std::vector<uint8_t>& table,
                                        const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> header;
  Append32(header, f.Size);
  Append32(header, static_cast<uint32_t>(f.Width));
  // The cast keeps the bit pattern, so a negative height such as -2 is stored as FE FF FF FF.
  Append32(header, static_cast<uint32_t>(f.Height));
  Append16(header, f.Planes);
  Append16(header, f.BitCount);
  Append32(header, f.Compression);
  Append32(header, f.SizeImage);
  Append32(header, static_cast<uint32_t>(f.XPelsPerMeter));
  Append32(header, static_cast<uint32_t>(f.YPelsPerMeter));
  Append32(header, f.ClrUsed);
  Append32(header, 0);
  // Exactly 40 bytes have been written by now. A Size of 108 adds 68 zeros, while a Size below 40
  // cuts the header short.
  header.resize(f.Size, 0);
  // Pixels follow the table directly: a 40-byte header without a table gives 14 + 40 = 54.
  const uint32_t off = 14 + static_cast<uint32_t>(header.size() + table.size());
  std::vector<uint8_t> out = FileHeader(off + static_cast<uint32_t>(pixels.size()), off);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

inline std::vector<uint8_t> MakeCoreBmp(uint16_t width, uint16_t height, uint16_t bitCount,
                                        const std::vector<uint8_t>& table, const std::vector<uint8_t>& pixels) {
  // The 12-byte header holds 16-bit sizes and a fixed plane count of 1. Its colour entries are
  // three bytes, so a two-colour table puts the pixels at 14 + 12 + 6 = 32.
  std::vector<uint8_t> header;
  Append32(header, 12);
  Append16(header, width);
  Append16(header, height);
  Append16(header, 1);
  Append16(header, bitCount);
  const uint32_t off = 14 + 12 + static_cast<uint32_t>(table.size());
  std::vector<uint8_t> out = FileHeader(off + static_cast<uint32_t>(pixels.size()), off);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Colour table entries blue, green, red (and a reserved byte when quad).
inline std::vector<uint8_t> ColorTable(const std::vector<uint32_t>& rgbs, bool quad) {
  std::vector<uint8_t> out;
  for (uint32_t rgb : rgbs) {
    out.push_back(static_cast<uint8_t>(rgb));         // blue
    out.push_back(static_cast<uint8_t>(rgb >> 8));    // green
    out.push_back(static_cast<uint8_t>(rgb >> 16));   // red
    // Pass quad for tables behind an information header and leave it off for MakeCoreBmp.
    if (quad) out.push_back(0);
  }
  return out;
}

inline TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so it is set back for the reader to begin at the first
  // byte.
  s.SetPosition(0);
  return s;
}

}  // namespace ixa::test
