// The headers of a BMP file: the file header, and the core or information
// header that begins a device-independent bitmap. One reader and writer of
// their fields, so that the decoder and the report's bitmaps read a header
// alike. Little-endian in the file; the reads take as many bytes as the
// header holds and check nothing, so the caller makes sure they are there.
#pragma once

#include <cstdint>

namespace ixa {

constexpr uint16_t kBmpSignature = 19778;  // "BM"
constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpCoreHeaderSize = 12;
constexpr uint32_t kBmpInfoHeaderSize = 40;

struct TIxaBmpFileHeader {  // 14 bytes
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
};
struct TIxaBmpCoreHeader {  // 12 bytes
  uint32_t bcSize = 0;
  uint16_t bcWidth = 0;
  uint16_t bcHeight = 0;
  uint16_t bcPlanes = 0;
  uint16_t bcBitCount = 0;
};
struct TIxaBmpInfoHeader {  // 40 bytes
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

TIxaBmpFileHeader ReadBmpFileHeader(const uint8_t* p);
TIxaBmpCoreHeader ReadBmpCoreHeader(const uint8_t* p);
// The first 40 bytes of any version of the information header.
TIxaBmpInfoHeader ReadBmpInfoHeader(const uint8_t* p);
void WriteBmpCoreHeader(const TIxaBmpCoreHeader& h, uint8_t* p);
void WriteBmpInfoHeader(const TIxaBmpInfoHeader& h, uint8_t* p);

}  // namespace ixa
