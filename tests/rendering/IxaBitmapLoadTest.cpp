/*
 * Loads BMP files built in memory and checks what the bitmap object keeps of them, without
 * drawing. Good files are checked for header kind, colour table size, pixel offset and pixel
 * bytes, for both the 40-byte information header and the 12-byte core header. Damaged or
 * unsupported files must leave the object empty and raise nothing. Several tests load into one
 * object more than once, so each load has to replace all that an earlier one left.
 */
#include <gtest/gtest.h>

#include "platform/base/IxaGdiTypes.h"
#include "rendering/IxaBitmapDrawing.h"
#include "tests/support/BmpWriter.h"

namespace ixa {
namespace {

using test::ColorTable;
using test::MakeBmp;
using test::MakeCoreBmp;
using test::StreamOf;
using test::TDibSpec;

// The stream ends with this call, yet the tests read headers and pixels afterwards, so the bitmap
// has to hold its own copy of the data.
void Load(TIxaBitmap& bitmap, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream = StreamOf(bytes);
  bitmap.LoadFromStream(stream);
}

TEST(NumColors, TableSizesPerDepth) {
  EXPECT_EQ(NumColors(1), 2u);
  EXPECT_EQ(NumColors(4), 16u);
  EXPECT_EQ(NumColors(8), 256u);
  // Depth 2 gives zero like the true-colour depths: a colour table is implied for 1, 4 and 8 bits
  // alone.
  for (uint16_t depth : {0, 2, 16, 24, 32}) EXPECT_EQ(NumColors(depth), 0u) << depth;
}

TEST(TIxaBitmapLoad, InformationHeaderOfEachDepth) {
  struct TCase {
    uint16_t BitCount;
    uint32_t Compression;
    uint32_t ClrUsed;
    // A stored count of zero is replaced by the full table of the depth, for example 256 for 8
    // bits; a stated count such as 5 is kept.
    uint32_t ExpectedClrUsed;
    // In bytes, with the masks counted in: 32 bits with BI_BITFIELDS and 2 colours gives 12 + 2 *
    // 4 = 20. Colours stated for a 24-bit file count as well, so 3 of them give 12.
    uint32_t ExpectedColorSize;
  };
  const TCase cases[] = {
      {1, BI_RGB, 0, 2, 8},         {4, BI_RGB, 0, 16, 64},       {8, BI_RGB, 0, 256, 1024},    {8, BI_RGB, 5, 5, 20},
      {4, BI_RLE4, 0, 16, 64},      {8, BI_RLE8, 0, 256, 1024},   {16, BI_RGB, 0, 0, 0},        {24, BI_RGB, 0, 0, 0},
      {32, BI_RGB, 0, 0, 0},        {16, BI_BITFIELDS, 0, 0, 12}, {32, BI_BITFIELDS, 0, 0, 12}, {24, BI_RGB, 3, 3, 12},
      {32, BI_BITFIELDS, 2, 2, 20},
  };
  for (const TCase& c : cases) {
    TDibSpec f;
    f.Width = 3;
    f.Height = 2;
    f.BitCount = c.BitCount;
    f.Compression = c.Compression;
    f.ClrUsed = c.ClrUsed;
    const std::vector<uint8_t> table(c.ExpectedColorSize, 0x11);
    const std::vector<uint8_t> pixels(64, 0);
    TIxaBitmap bitmap;
    Load(bitmap, MakeBmp(f, table, pixels));
    SCOPED_TRACE(testing::Message() << "depth " << c.BitCount << " compression " << c.Compression);
    EXPECT_EQ(bitmap.BitmapType(), abtWindows);
    EXPECT_EQ(bitmap.InfoHeader().biClrUsed, c.ExpectedClrUsed);
    EXPECT_EQ(bitmap.ColorSize(), c.ExpectedColorSize);
    // The offset runs from the start of the information header, not of the file, so the 14 bytes
    // of the file header are left out.
    EXPECT_EQ(bitmap.DIBBitsOffset(), 40u + c.ExpectedColorSize);
    EXPECT_EQ(bitmap.HeaderBlock().size(), 40u + c.ExpectedColorSize);
    EXPECT_EQ(bitmap.PixelData().size(), pixels.size());
    // A 3 by 2 picture needs fewer than 64 bytes at each of these depths, so this size comes from
    // the bytes present in the file and not from the dimensions.
    EXPECT_EQ(bitmap.BitsSize(), 64);
    EXPECT_EQ(bitmap.Monochrome(), c.BitCount == 1);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
  }
}

TEST(TIxaBitmapLoad, BitFieldMasksPutPixelsFiftyTwoBytesIn) {
  TDibSpec f;
  f.Width = 1;
  f.Height = 1;
  f.BitCount = 32;
  f.Compression = BI_BITFIELDS;
  std::vector<uint8_t> masks;
  test::Append32(masks, 0x00FF0000);
  test::Append32(masks, 0x0000FF00);
  test::Append32(masks, 0x000000FF);
  TIxaBitmap bitmap;
  Load(bitmap, MakeBmp(f, masks, {1, 2, 3, 4}));
  EXPECT_EQ(bitmap.ColorSize(), 12u);
  EXPECT_EQ(bitmap.DIBBitsOffset(), 52u);
  ASSERT_EQ(bitmap.PixelData().size(), 4u);
  EXPECT_EQ(bitmap.PixelData()[0], 1);
  // The header block carries the masks behind the header, as stored.
  EXPECT_EQ(bitmap.HeaderBlock()[40 + 2], 0xFF);
}

TEST(TIxaBitmapLoad, SizeImageBoundsTheBitsSizeOnlyWhenSmaller) {
  TDibSpec f;
  f.Width = 2;
  f.Height = 2;
  // The file holds 16 pixel bytes. A stated size of 10 lowers BitsSize to 10, while 1000 cannot
  // raise it above 16.
  f.SizeImage = 10;
  TIxaBitmap bitmap;
  Load(bitmap, MakeBmp(f, {}, std::vector<uint8_t>(16, 0)));
  EXPECT_EQ(bitmap.BitsSize(), 10);
  EXPECT_EQ(bitmap.PixelData().size(), 16u);  // drawing still gets every byte there is
  f.SizeImage = 1000;
  Load(bitmap, MakeBmp(f, {}, std::vector<uint8_t>(16, 0)));
  EXPECT_EQ(bitmap.BitsSize(), 16);
}

TEST(TIxaBitmapLoad, CoreHeader) {
  TIxaBitmap bitmap;
  Load(bitmap,
       MakeCoreBmp(5, 3, 4, ColorTable(std::vector<uint32_t>(16, 0x123456), false), std::vector<uint8_t>(12, 0)));
  EXPECT_EQ(bitmap.BitmapType(), abtPresMan);
  EXPECT_EQ(bitmap.CoreHeader().bcWidth, 5);
  // Sixteen entries of three bytes make 48, and the 12-byte core header in front of them gives the
  // offset of 60.
  EXPECT_EQ(bitmap.ColorSize(), 48u);
  EXPECT_EQ(bitmap.DIBBitsOffset(), 60u);
  EXPECT_EQ(bitmap.HeaderBlock().size(), 60u);
  EXPECT_EQ(bitmap.BitsSize(), 12);  // ((5 * 4 + 31) div 32) * 4 * 3
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_FALSE(bitmap.Monochrome());

  Load(bitmap, MakeCoreBmp(8, 1, 1, ColorTable({0, 0xFFFFFF}, false), {0xF0, 0, 0, 0}));
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_EQ(bitmap.ColorSize(), 6u);
}

TEST(TIxaBitmapLoad, TopDownHeightIsKeptAsStored) {
  TDibSpec f;
  f.Width = 1;
  f.Height = -2;
  TIxaBitmap bitmap;
  Load(bitmap, MakeBmp(f, {}, std::vector<uint8_t>(8, 0)));
  // The sign tells the row order, so code that needs a number of rows must take the absolute
  // value.
  EXPECT_EQ(bitmap.Height(), -2);
}

TEST(TIxaBitmapLoad, ReadsFromTheStreamPosition) {
  TDibSpec f;
  f.Width = 1;
  f.Height = 1;
  // Three unrelated bytes come first. The file starts at position 3, so the signature and offsets
  // must be taken from there and not from the start of the stream.
  std::vector<uint8_t> bytes = {9, 9, 9};
  const std::vector<uint8_t> bmp = MakeBmp(f, {}, {1, 2, 3, 0});
  bytes.insert(bytes.end(), bmp.begin(), bmp.end());
  TMemoryStream stream = StreamOf(bytes);
  stream.SetPosition(3);
  TIxaBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.BitmapType(), abtWindows);
  EXPECT_EQ(bitmap.PixelData().size(), 4u);
}

// Input that must leave the bitmap empty (and so draw nothing), without an error.
TEST(TIxaBitmapLoad, BadInputLeavesItEmpty) {
  TDibSpec f;
  f.Width = 4;
  f.Height = 4;
  // Four pixels of 3 bytes make rows of 12 with no padding, 48 bytes in all. This valid file is
  // the base for the cases that damage or cut it.
  const std::vector<uint8_t> good = MakeBmp(f, {}, std::vector<uint8_t>(48, 0));

  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not BM", [&] {
                     auto b = good;
                     b[0] = 'X';
                     return b;
                   }()});
  cases.push_back({"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)});
  // After the 14-byte file header only 16 of the 40 header bytes are left.
  cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
  cases.push_back({"short file header", std::vector<uint8_t>(good.begin(), good.begin() + 5)});
  {
    TDibSpec v4 = f;
    // Longer headers are valid in the BMP format, but the loader accepts just the two kinds tested
    // above and must treat these as no bitmap.
    v4.HeaderSize = 108;
    cases.push_back({"V4 header", MakeBmp(v4, {}, std::vector<uint8_t>(48, 0))});
    TDibSpec v5 = f;
    v5.HeaderSize = 124;
    cases.push_back({"V5 header", MakeBmp(v5, {}, std::vector<uint8_t>(48, 0))});
  }
  {
    TDibSpec p = f;
    p.BitCount = 8;  // needs 1024 bytes of colour table
    cases.push_back({"colour table past the end", MakeBmp(p, std::vector<uint8_t>(100, 0), {})});
    // Multiplied by 4 this count is 0x100000000, which wraps to 0 in 32 bits as well, so the limit
    // has to be checked without trusting the product.
    p.ClrUsed = 0x40000000;  // a table no 16-bit size could hold
    cases.push_back({"huge colour count", MakeBmp(p, std::vector<uint8_t>(64, 0), std::vector<uint8_t>(64, 0))});
    p.ClrUsed = 16384;  // 65536 bytes: wraps to 0 in 16 bits
    cases.push_back({"colour count wrapping 16 bits", MakeBmp(p, {}, std::vector<uint8_t>(64, 0))});
  }
  {
    TDibSpec b = f;
    b.BitCount = 32;
    b.Compression = BI_BITFIELDS;
    cases.push_back({"masks missing", MakeBmp(b, {1, 2, 3}, {})});
  }
  // A core bitmap of 8 bits needs 256 * 3 = 768 bytes of table, and 30 are there.
  cases.push_back({"core colour table past the end", MakeCoreBmp(2, 2, 8, std::vector<uint8_t>(30, 0), {})});

  for (const auto& [name, bytes] : cases) {
    TIxaBitmap bitmap;
    Load(bitmap, bytes);
    // The type alone is not enough: leftover header or pixel bytes would mean that a load failed
    // halfway and kept part of its data.
    EXPECT_EQ(bitmap.BitmapType(), abtNone) << name;
    EXPECT_TRUE(bitmap.HeaderBlock().empty()) << name;
    EXPECT_TRUE(bitmap.PixelData().empty()) << name;
    EXPECT_EQ(bitmap.Width(), 0) << name;
  }
}

TEST(TIxaBitmapLoad, ClearForgetsEverything) {
  TDibSpec f;
  f.Width = 2;
  f.Height = 2;
  f.BitCount = 8;
  TIxaBitmap bitmap;
  // Set before the load so that the value has to survive both the load and the later Clear.
  bitmap.SetPixelsPerInch(300);
  Load(bitmap, MakeBmp(f, std::vector<uint8_t>(1024, 0), std::vector<uint8_t>(8, 0)));
  ASSERT_EQ(bitmap.BitmapType(), abtWindows);
  bitmap.Clear();
  EXPECT_EQ(bitmap.BitmapType(), abtNone);
  EXPECT_EQ(bitmap.InfoHeader().biBitCount, 0);
  EXPECT_EQ(bitmap.ColorSize(), 0u);
  EXPECT_TRUE(bitmap.HeaderBlock().empty());
  EXPECT_TRUE(bitmap.PixelData().empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.PixelsPerInch(), 300);  // a setting of the user, not of the file

  // A failed second load of the same object leaves nothing to draw from.
  Load(bitmap, MakeBmp(f, std::vector<uint8_t>(1024, 0), std::vector<uint8_t>(8, 0)));
  ASSERT_EQ(bitmap.BitmapType(), abtWindows);
  // The signature is right but the file header stops after 3 bytes. The failure must still drop
  // the pixels of the previous, successful load.
  Load(bitmap, {'B', 'M', 0});
  EXPECT_EQ(bitmap.BitmapType(), abtNone);
  EXPECT_TRUE(bitmap.PixelData().empty());
}

}  // namespace
}  // namespace ixa
