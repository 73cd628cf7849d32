// The headers of a BMP file: the file header, and the core or information
// header that begins a device-independent bitmap. Each is a fixed layout
// (platform/base/IxaFixedLayout.h) whose Fields function names its fields in
// file order, so that the decoder and the report's bitmaps read and write a
// header alike and no offset is written by hand. Little-endian in the file;
// the reads take as many bytes as the header holds and check nothing, so the
// caller makes sure they are there.
#pragma once

#include <cstdint>

namespace ixa {

constexpr uint16_t kBmpSignature = 19778;  // "BM"
constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpCoreHeaderSize = 12;
constexpr uint32_t kBmpInfoHeaderSize = 40;

struct TIxaBmpFileHeader {
  static constexpr uint32_t ByteSize = kBmpFileHeaderSize;
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.bfType);
    f(r.bfSize);
    f(r.bfReserved1);
    f(r.bfReserved2);
    f(r.bfOffBits);
  }
};
struct TIxaBmpCoreHeader {
  static constexpr uint32_t ByteSize = kBmpCoreHeaderSize;
  uint32_t bcSize = 0;
  uint16_t bcWidth = 0;
  uint16_t bcHeight = 0;
  uint16_t bcPlanes = 0;
  uint16_t bcBitCount = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.bcSize);
    f(r.bcWidth);
    f(r.bcHeight);
    f(r.bcPlanes);
    f(r.bcBitCount);
  }
};
struct TIxaBmpInfoHeader {
  static constexpr uint32_t ByteSize = kBmpInfoHeaderSize;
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
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.biSize);
    f(r.biWidth);
    f(r.biHeight);
    f(r.biPlanes);
    f(r.biBitCount);
    f(r.biCompression);
    f(r.biSizeImage);
    f(r.biXPelsPerMeter);
    f(r.biYPelsPerMeter);
    f(r.biClrUsed);
    f(r.biClrImportant);
  }
};
// The colour masks of bit-field pixels, behind the 40 bytes of the
// information header: red, green and blue, and in the short form no alpha
// (which then reads as 0).
struct TIxaBmpMasks {
  static constexpr uint32_t ByteSize = 16;
  static constexpr uint32_t ShortByteSize = 12;
  uint32_t Red = 0;
  uint32_t Green = 0;
  uint32_t Blue = 0;
  uint32_t Alpha = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.Red);
    f(r.Green);
    f(r.Blue);
    if (f.Short)
      f.Absent(r.Alpha, 0u);
    else
      f(r.Alpha);
  }
};

TIxaBmpFileHeader ReadBmpFileHeader(const uint8_t* p);
TIxaBmpCoreHeader ReadBmpCoreHeader(const uint8_t* p);
// The first 40 bytes of any version of the information header.
TIxaBmpInfoHeader ReadBmpInfoHeader(const uint8_t* p);
// withAlpha false: the three masks of the short form (12 bytes).
TIxaBmpMasks ReadBmpMasks(const uint8_t* p, bool withAlpha);
void WriteBmpCoreHeader(const TIxaBmpCoreHeader& h, uint8_t* p);
void WriteBmpInfoHeader(const TIxaBmpInfoHeader& h, uint8_t* p);

}  // namespace ixa
