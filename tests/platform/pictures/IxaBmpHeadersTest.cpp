/*
 * Checks the fixed-layout BMP headers at byte level: raw bytes are read into a structure and its
 * fields compared, and the information and core headers are also written back and compared with
 * their source. The file header and the masks start from hand-written arrays, which pins the byte
 * order without any helper. The other two start from MakeDibHeader.
 */
#include "platform/pictures/IxaBmpHeaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/support/BmpWriter.h"

namespace ixa {
namespace {

using test::MakeDibHeader;
using test::TBytes;
using test::TDibSpec;

TEST(BmpHeaders, FileHeaderFieldsAreReadLittleEndian) {
  // Least significant byte first: 0x36, 0x01, 0, 0 is 0x36 + 0x01 * 256 = 0x136. The reserved
  // words differ, so swapping them would show.
  const std::array<uint8_t, kBmpFileHeaderSize> bytes = {'B', 'M', 0x36, 0x01, 0, 0, 1, 0, 2, 0, 0x36, 0, 0, 0};
  const TIxaBmpFileHeader h = ReadBmpFileHeader(bytes.data());
  EXPECT_EQ(h.bfType, kBmpSignature);
  EXPECT_EQ(h.bfSize, 0x136u);
  EXPECT_EQ(h.bfReserved1, 1);
  EXPECT_EQ(h.bfReserved2, 2);
  EXPECT_EQ(h.bfOffBits, 0x36u);
}

TEST(BmpHeaders, InfoHeaderReadsAndWritesBackTheSameBytes) {
  TDibSpec dib;
  dib.Width = 300;
  dib.Height = -7;  // top-down
  dib.BitCount = 8;
  dib.ClrUsed = 2;
  dib.XPelsPerMeter = 3780;
  dib.YPelsPerMeter = -1;
  dib.Palette = {0xFF0000, 0x0000FF};
  const TBytes bytes = MakeDibHeader(dib);
  const TIxaBmpInfoHeader h = ReadBmpInfoHeader(bytes.data());
  EXPECT_EQ(h.biSize, kBmpInfoHeaderSize);
  EXPECT_EQ(h.biWidth, 300);
  EXPECT_EQ(h.biHeight, -7);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biClrUsed, 2u);
  EXPECT_EQ(h.biXPelsPerMeter, 3780);
  EXPECT_EQ(h.biYPelsPerMeter, -1);
  std::array<uint8_t, kBmpInfoHeaderSize> written{};
  WriteBmpInfoHeader(h, written.data());
  // bytes goes on with the palette, so the comparison is bounded by the length of written.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin()));
}

TEST(BmpHeaders, CoreHeaderReadsAndWritesBackTheSameBytes) {
  TDibSpec dib;
  dib.HeaderSize = kBmpCoreHeaderSize;
  // The largest value of the 16-bit field; read as signed it would come out as -1.
  dib.Width = 65535;
  dib.Height = 3;
  dib.BitCount = 1;
  dib.Palette = {0x000000, 0xFFFFFF};
  const TBytes bytes = MakeDibHeader(dib);
  const TIxaBmpCoreHeader h = ReadBmpCoreHeader(bytes.data());
  EXPECT_EQ(h.bcSize, kBmpCoreHeaderSize);
  EXPECT_EQ(h.bcWidth, 65535);
  EXPECT_EQ(h.bcHeight, 3);
  EXPECT_EQ(h.bcPlanes, 1);
  EXPECT_EQ(h.bcBitCount, 1);
  std::array<uint8_t, kBmpCoreHeaderSize> written{};
  WriteBmpCoreHeader(h, written.data());
  EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin()));
}

// The masks behind the information header: three, or four with alpha; the
// short form reads no byte of a fourth.
TEST(BmpHeaders, MasksAreReadInTheirShortOrFullForm) {
  // The last four bytes give 0xFF000000, which must come back as 0 when WithAlpha is false.
  const std::array<uint8_t, 16> bytes = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0xFF};
  struct TCase {
    bool WithAlpha;
    uint32_t Alpha;
  };
  for (const TCase c : {TCase{false, 0u}, TCase{true, 0xFF000000u}}) {
    const TIxaBmpMasks m = ReadBmpMasks(bytes.data(), c.WithAlpha);
    EXPECT_EQ(m.Red, 0xF800u);
    EXPECT_EQ(m.Green, 0x07E0u);
    EXPECT_EQ(m.Blue, 0x001Fu);
    EXPECT_EQ(m.Alpha, c.Alpha) << c.WithAlpha;
  }
}

}  // namespace
}  // namespace ixa
