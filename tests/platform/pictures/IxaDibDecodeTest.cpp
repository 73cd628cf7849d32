/*
 * Checks that DIBs, given as one span for header, masks and colour table and another for the pixel
 * data, decode to top-down ARGB with premultiplied alpha. Shape describes a picture, MakeDibHeader
 * and MakeDibRows turn it into bytes, and ExpectPixels compares the decoded result pixel by pixel.
 * One table of cases covers the formats, another the inputs that must be refused. Run-length data
 * are written out by hand, because their codes are what is being tested. The remaining tests cover
 * header fields, short colour tables, the pixel limit and the row stride.
 */
#include "platform/pictures/IxaDibDecode.h"

#include <gtest/gtest.h>

#include "platform/base/IxaGdiTypes.h"
#include "tests/support/BmpWriter.h"

namespace ixa {
namespace {

using test::MakeDibHeader;
using test::MakeDibRows;
using test::TBytes;
using test::TDibSpec;
using TRows = std::vector<std::vector<uint32_t>>;

constexpr uint32_t KRed = 0xFFFF0000, KGreen = 0xFF00FF00, KBlue = 0xFF0000FF, KWhite = 0xFFFFFFFF, KBlack = 0xFF000000,
                   KGrey = 0xFF808080;
// Palette entries are 0xRRGGBB without alpha; decoded pixels get 0xFF on top. The six colours all
// differ, so a swapped row, column or channel changes at least one pixel.
const std::vector<uint32_t> KPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
// Rows are listed as seen, top row first. MakeDibRows puts them into file order, bottom up unless
// its last argument is true.
const TRows KIndexRows = {{0, 1, 2}, {3, 4, 5}};
const std::vector<uint32_t> KExpected = {KRed, KGreen, KBlue, KWhite, KBlack, KGrey};

// The ASSERTs leave only this helper, not the calling test. They come before the loop so that no
// index runs past either vector when the sizes differ.
void ExpectPixels(const TArgbImage& image, int width, int height, const std::vector<uint32_t>& expected) {
  ASSERT_EQ(image.Width, width);
  ASSERT_EQ(image.Height, height);
  ASSERT_EQ(image.Pixels.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(image.Pixels[i], expected[i]) << "pixel " << i % width << "," << i / width << std::hex << " got "
                                            << image.Pixels[i] << " want " << expected[i];
}

// One picture for DibFormats. Expected lists the pixels from the top left, row by row, whatever
// the sign of the height in Shape.
struct TFormatCase {
  const char* Name;
  TDibSpec Shape;
  TRows Rows;  // as MakeDibRows takes them
  std::vector<uint32_t> Expected;
  // Cases that leave this out decode with the default options.
  TDibDecodeOptions Options{};
};

class DibFormats : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(DibFormats, DecodesKnownPixels) {
  const TFormatCase& c = GetParam();
  const TBytes header = MakeDibHeader(c.Shape);
  // A negative height means top-down, so the rows must be laid out that way too; if header and
  // rows disagreed, the picture would come out upside down.
  const TBytes bits = MakeDibRows(c.Rows, c.Shape.BitCount, c.Shape.Height < 0);
  const TArgbImage image = DecodeDib(header, bits, c.Options);
  // The decoded image reports a positive height: -2 in the header becomes 2.
  const int height = c.Shape.Height < 0 ? -c.Shape.Height : c.Shape.Height;
  ExpectPixels(image, c.Shape.Width, height, c.Expected);
}

TDibSpec Shape(uint32_t headerSize, int32_t w, int32_t h, uint16_t bits, uint32_t compression = BI_RGB,
               std::vector<uint32_t> palette = {}, std::vector<uint32_t> masks = {}) {
  TDibSpec s;
  s.HeaderSize = headerSize;
  s.Width = w;
  s.Height = h;
  s.BitCount = bits;
  s.Compression = compression;
  s.Palette = std::move(palette);
  s.Masks = std::move(masks);
  // A core header has no field for the number of colours, so its table is always full, with one
  // entry for each possible index. Other headers declare the palette's size, 6 for KPalette. Tests
  // that need a false count overwrite ClrUsed afterwards.
  if (headerSize != 12 && bits <= 8) s.ClrUsed = static_cast<uint32_t>(s.Palette.size());
  return s;
}

// 16 bits 5-6-5: full red, full green, full blue; white, black, mid grey.
const TRows K565Rows = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0000, 0x8410}};
// 5-5-5 defaults: the same colours.
const TRows K555Rows = {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x0000, 0x4210}};
// 0x8410 splits into red 16, green 32 and blue 16. Widened to eight bits, 16 of 31 gives 132
// (0x84) and 32 of 63 gives 130 (0x82), so this grey is not quite neutral.
const std::vector<uint32_t> K16Expected = {KRed, KGreen, KBlue, KWhite, KBlack, 0xFF848284};
// In 5-5-5 all three channels of 0x4210 are 16, so green becomes 0x84 as well.
const std::vector<uint32_t> K555Expected = {KRed, KGreen, KBlue, KWhite, KBlack, 0xFF848484};
const TRows KRgbRows = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x808080}};
// Fourth byte set: ignored by plain 32-bit pictures.
const TRows KXrgbRows = {{0x12FF0000, 0x3400FF00, 0x560000FF}, {0x78FFFFFF, 0x9A000000, 0xBC808080}};
// With alpha: opaque red, half-transparent white, fully transparent blue; ...
const TRows KArgbRows = {{0xFFFF0000, 0x80FFFFFF, 0x000000FF}, {0xFF000000, 0x40FF0000, 0xFF808080}};
// Colours are multiplied by alpha: white at 0x80 becomes 0x80 in each channel, red at 0x40 becomes
// 0x40, and blue at alpha 0 vanishes.
const std::vector<uint32_t> KArgbExpected = {KRed, 0x80808080, 0x00000000, KBlack, 0x40400000, KGrey};

// The cases run from indexed pictures through 16 and 24 bits to 32 bits with and without alpha.
// MonoWide has nine pixels, so its last one is the top bit of a second byte.
// Rgb32IgnoresFourthByte and Rgb32AlphaForIcons share one shape; the option alone decides whether
// the fourth byte counts as alpha. Name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, DibFormats,
    ::testing::Values(
        TFormatCase{"Mono",
                    Shape(40, 3, 2, 1, BI_RGB, {0x000000, 0xFFFFFF}),
                    {{0, 1, 0}, {1, 1, 0}},
                    {KBlack, KWhite, KBlack, KWhite, KWhite, KBlack}},
        TFormatCase{"MonoWide",
                    Shape(40, 9, 1, 1, BI_RGB, {0x000000, 0xFF0000}),
                    {{1, 0, 0, 0, 0, 0, 0, 0, 1}},
                    {KRed, KBlack, KBlack, KBlack, KBlack, KBlack, KBlack, KBlack, KRed}},
        TFormatCase{"Four", Shape(40, 3, 2, 4, BI_RGB, KPalette), KIndexRows, KExpected},
        TFormatCase{"Eight", Shape(40, 3, 2, 8, BI_RGB, KPalette), KIndexRows, KExpected},
        TFormatCase{"EightTopDown", Shape(40, 3, -2, 8, BI_RGB, KPalette), KIndexRows, KExpected},
        TFormatCase{"CoreEight",
                    Shape(12, 3, 2, 8, BI_RGB,
                          [] {
                            auto p = KPalette;
                            // Filled up to the full 8-bit table; a shorter one would leave pixel
                            // bytes where the decoder expects colours. The added entries are 0 and
                            // no row uses them.
                            p.resize(256);
                            return p;
                          }()),
                    KIndexRows, KExpected},
        TFormatCase{"CoreFour",
                    Shape(12, 3, 2, 4, BI_RGB,
                          [] {
                            auto p = KPalette;
                            // Four bits give 16 possible indexes, so the core table needs 16
                            // entries.
                            p.resize(16);
                            return p;
                          }()),
                    KIndexRows, KExpected},
        TFormatCase{"Core24", Shape(12, 3, 2, 24), KRgbRows, KExpected},
        TFormatCase{"Rgb555", Shape(40, 3, 2, 16), K555Rows, K555Expected},
        TFormatCase{"Fields565", Shape(40, 3, 2, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}), K565Rows,
                    K16Expected},
        TFormatCase{"Fields565V4", Shape(108, 3, 2, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}), K565Rows,
                    K16Expected},
        TFormatCase{"Rgb24", Shape(40, 3, 2, 24), KRgbRows, KExpected},
        TFormatCase{"Rgb24TopDownV5", Shape(124, 3, -2, 24), KRgbRows, KExpected},
        TFormatCase{"Rgb32IgnoresFourthByte", Shape(40, 3, 2, 32), KXrgbRows, KExpected},
        TFormatCase{"Rgb32AlphaForIcons", Shape(40, 3, 2, 32), KArgbRows, KArgbExpected, {.AlphaIn32BitRgb = true}},
        TFormatCase{"Fields32V5Alpha",
                    Shape(124, 3, 2, 32, BI_BITFIELDS, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}), KArgbRows,
                    KArgbExpected},
        TFormatCase{"Fields32V4Alpha",
                    Shape(108, 3, 2, 32, BI_BITFIELDS, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}), KArgbRows,
                    KArgbExpected},
        TFormatCase{"AlphaBitFields", Shape(40, 3, 2, 32, 6, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                    KArgbRows, KArgbExpected},
        // Bytes in the order B G R A read as R G B A through swapped masks.
        TFormatCase{"Fields32Swapped",
                    Shape(40, 3, 2, 32, BI_BITFIELDS, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}),
                    {{0x0000FF, 0x00FF00, 0xFF0000}, {0xFFFFFF, 0x000000, 0x808080}},
                    KExpected},
        // Alpha mask present but every alpha 0: a writer that did not fill it in.
        TFormatCase{"ZeroAlphaIsOpaque",
                    Shape(124, 3, 2, 32, BI_BITFIELDS, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}), KRgbRows,
                    KExpected}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(DibDecode, ColourTableShorterThanDeclaredLeavesMissingEntriesBlack) {
  TDibSpec s = Shape(40, 3, 1, 8, BI_RGB, {0xFF0000, 0x00FF00});
  s.ClrUsed = 200;  // declares far more than the header span holds
  // Index 150 is within the 200 declared colours but behind the two that are present. It must come
  // out as opaque black, not be read from beyond the table.
  const TArgbImage image = DecodeDib(MakeDibHeader(s), MakeDibRows({{0, 1, 150}}, 8, false));
  ExpectPixels(image, 3, 1, {KRed, KGreen, KBlack});
}

TEST(DibDecode, ReadsHeaderFieldsOfEveryVersion) {
  for (uint32_t size : {12u, 40u, 52u, 56u, 108u, 124u}) {
    TDibSpec s = Shape(size, 7, -5, 24);
    // The core header stores its height as an unsigned 16-bit number, so it cannot express
    // top-down. It has no resolution field either, which is why 0 is expected for that below.
    if (size == 12) s.Height = 5;
    s.XPelsPerMeter = 3780;
    const TDibHeader h = ReadDibHeader(MakeDibHeader(s));
    EXPECT_EQ(h.HeaderSize, size);
    EXPECT_EQ(h.Width, 7);
    EXPECT_EQ(h.Height, size == 12 ? 5 : -5);
    EXPECT_EQ(h.BitCount, 24);
    EXPECT_EQ(h.XPelsPerMeter, size == 12 ? 0 : 3780);
    // At 24 bits there are neither masks nor a colour table, so packed pixels follow the header
    // directly.
    EXPECT_EQ(h.PackedBitsOffset(), size);
  }
  // Three masks of 4 bytes each: 40 + 12 = 52.
  const TDibHeader fields = ReadDibHeader(MakeDibHeader(Shape(40, 1, 1, 32, BI_BITFIELDS, {}, {1, 2, 4})));
  EXPECT_EQ(fields.PackedBitsOffset(), 52u);  // masks behind the information header
  // Core colour entries take 3 bytes instead of 4, so a 4-bit table ends at 12 + 48 = 60.
  const TDibHeader core = ReadDibHeader(MakeDibHeader(Shape(12, 1, 1, 4)));
  EXPECT_EQ(core.PackedBitsOffset(), 12u + 16 * 3);
}

// Run-length data of a 4 x 3 picture, palette 0 red, 1 green, 2 blue, 3 white.
TEST(DibDecode, Rle8RunsAbsoluteDeltaEndOfLineAndEnd) {
  // A non-zero first byte is a count, followed by the index to repeat. A first byte of 0 is an
  // escape: 0 ends the line, 1 ends the bitmap, 2 moves by the next two bytes, and 3 or more
  // announces that many literal indexes, padded to an even length. Lines go from the bottom up.
  const TBytes rle = {
      2, 0,              // bottom row: two red
      0, 3, 1, 2, 3, 0,  // absolute run: green blue white, padded
      0, 0,              // end of line
      0, 2, 1, 0,        // delta: one to the right, same row
      3, 1,              // three green
      0, 0,              // end of line
      1, 2,              // top row: one blue
      0, 1,              // end of bitmap
      5, 3,              // never reached
  };
  const TArgbImage image =
      DecodeDib(MakeDibHeader(Shape(40, 4, 3, 8, BI_RLE8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})), rle);
  // In the middle row the delta moves x from 0 to 1, leaving the first pixel untouched, and three
  // greens fill 1 to 3. The final pair 5, 3 would paint the top row white from x 1 on, so the
  // zeros there also show that decoding stopped at the end-of-bitmap code.
  ExpectPixels(image, 4, 3,
               {KBlue, 0, 0, 0,  // top: rest untouched, so transparent
                0, KGreen, KGreen, KGreen, KRed, KRed, KGreen, KBlue});
  // The absolute run wrote a fifth pixel past the edge: dropped.
}

TEST(DibDecode, Rle4RunsAndAbsoluteNibbles) {
  // A run takes its two nibbles in turn, high one first: 3, 0x12 gives 1, 2, 1. Three literal
  // nibbles need two bytes, so the last nibble of 0x10 is only filling.
  const TBytes rle = {
      3, 0x12,              // green blue green
      0, 0,                 // end of line
      0, 3,    0x32, 0x10,  // absolute: white blue green, padded to a word
      1, 0x00,              // red
  };
  const TArgbImage image =
      DecodeDib(MakeDibHeader(Shape(40, 4, 2, 4, BI_RLE4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})), rle);
  // The data end without an end-of-bitmap code once the top row is full, and that is accepted. No
  // run reaches the fourth pixel of the bottom row, so it stays transparent.
  ExpectPixels(image, 4, 2, {KWhite, KBlue, KGreen, KRed, KGreen, KBlue, KGreen, 0});
}

// One input for DibMalformed, with header and pixel bytes kept apart as DecodeDib takes them.
struct TBadCase {
  const char* Name;
  TBytes Header;
  TBytes Bits;
};

// Zeroed 24-bit rows, each rounded up to a multiple of 4 bytes: width 3 needs 9 bytes and gets 12.
// The product is formed in int before the cast, so w and h must stay small.
TBytes Rows24(int w, int h) { return TBytes(static_cast<size_t>((w * 3 + 3) / 4 * 4 * h), 0); }

class DibMalformed : public ::testing::TestWithParam<TBadCase> {};

TEST_P(DibMalformed, IsRefusedWithoutCrash) {
  const TBadCase& c = GetParam();
  // Both entry points must treat an input alike, one by throwing and the other by an empty result.
  // An unrelated exception, such as std::bad_alloc after a huge claim, fails the test.
  EXPECT_THROW(DecodeDib(c.Header, c.Bits), EInvalidGraphic);
  EXPECT_FALSE(TryDecodeDib(c.Header, c.Bits).has_value());
}

// JustAbove200Megapixels claims 20001 * 10000 = 200,010,000 pixels. RleClaimBeyondItsData claims
// 100 million with a single run of two. TruncatedPixels supplies one row of two. MinimumHeight
// uses the one height whose sign cannot be flipped in 32 bits. Rle8WithFourBits and BitFields24
// pair a compression with a bit count it does not allow, and TopDownRle breaks the rule that
// run-length rows go bottom up.
INSTANTIATE_TEST_SUITE_P(
    All, DibMalformed,
    ::testing::Values(
        TBadCase{"HugeClaim", MakeDibHeader(Shape(40, 100000, 100000, 24)), Rows24(4, 4)},
        TBadCase{"HugeRleClaim", MakeDibHeader(Shape(40, 100000, 100000, 8, BI_RLE8, {0})), {0, 1}},
        TBadCase{"RleClaimBeyondItsData", MakeDibHeader(Shape(40, 10000, 10000, 8, BI_RLE8, {0})), {2, 0, 0, 1}},
        TBadCase{"JustAbove200Megapixels", MakeDibHeader(Shape(40, 20001, 10000, 1, BI_RGB, {0, 0})), {}},
        TBadCase{"TruncatedPixels", MakeDibHeader(Shape(40, 3, 2, 24)), Rows24(3, 1)},
        TBadCase{"EmptyHeader", {}, Rows24(1, 1)},
        TBadCase{"TruncatedHeader",
                 [] {
                   TBytes h = MakeDibHeader(Shape(124, 1, 1, 24));
                   // The size field still says 124, but only 60 bytes are there.
                   h.resize(60);
                   return h;
                 }(),
                 Rows24(1, 1)},
        TBadCase{"UnknownHeaderSize",
                 [] {
                   TBytes h = MakeDibHeader(Shape(40, 1, 1, 24));
                   // Changes the low byte of the size field from 40 to 64. The span grows to 64 as
                   // well, so the unknown size is at fault and not a lack of bytes.
                   h[0] = 64;
                   h.resize(64);
                   return h;
                 }(),
                 Rows24(1, 1)},
        TBadCase{"MasksMissing",
                 [] {
                   TBytes h = MakeDibHeader(Shape(40, 1, 1, 32, BI_BITFIELDS));
                   return h;
                 }(),
                 TBytes(4, 0)},
        TBadCase{"ZeroWidth", MakeDibHeader(Shape(40, 0, 1, 24)), Rows24(1, 1)},
        TBadCase{"NegativeWidth", MakeDibHeader(Shape(40, -3, 1, 24)), Rows24(3, 1)},
        TBadCase{"ZeroHeight", MakeDibHeader(Shape(40, 1, 0, 24)), Rows24(1, 1)},
        TBadCase{"MinimumHeight", MakeDibHeader(Shape(40, 1, INT32_MIN, 24)), Rows24(1, 1)},
        TBadCase{"BitCountSeven", MakeDibHeader(Shape(40, 1, 1, 7)), Rows24(1, 1)},
        TBadCase{"Rle8WithFourBits", MakeDibHeader(Shape(40, 1, 1, 4, BI_RLE8, {0})), {0, 1}},
        TBadCase{"TopDownRle", MakeDibHeader(Shape(40, 1, -1, 8, BI_RLE8, {0})), {0, 1}},
        TBadCase{"BitFields24", MakeDibHeader(Shape(40, 1, 1, 24, BI_BITFIELDS, {}, {1, 2, 4})), Rows24(1, 1)},
        TBadCase{"JpegInside", MakeDibHeader(Shape(40, 1, 1, 24, 4)), Rows24(1, 1)}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Runs that go past the edges or the end of the data stop cleanly and keep
// what was decoded.
TEST(DibDecode, RleBeyondEdgesAndDataKeepsWhatWasDecoded) {
  const TBytes header = MakeDibHeader(Shape(40, 2, 2, 8, BI_RLE8, {0xFF0000, 0x00FF00}));
  // In a 2 x 2 picture, 255, 1 asks for far more pixels than a row has, and the delta 0, 200 moves
  // far above the top. The cut-off absolute run announces 200 indexes and brings two bytes; the
  // cut-off delta has only its first distance.
  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"long run", {255, 1, 255, 1, 0, 0, 1, 0}},
      {"delta beyond the top", {1, 1, 0, 2, 0, 200, 1, 0}},
      {"delta far right", {1, 1, 0, 2, 255, 0, 1, 0}},
      {"absolute run cut off", {1, 1, 0, 200, 0, 0}},
      {"delta cut off", {1, 1, 0, 2, 5}},
      {"odd final byte", {1, 1, 0}},
      {"many end of lines", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [name, bits] : cases) {
    SCOPED_TRACE(name);
    const TArgbImage image = DecodeDib(header, bits);
    ASSERT_EQ(image.Pixels.size(), 4u);
    // Every case starts with a run of index 1, so this pixel must survive whatever follows it. The
    // other pixels are left unchecked.
    EXPECT_EQ(image.At(0, 1), KGreen);  // the first pixel, bottom left
  }
}

TEST(DibDecode, MaxPixelsOptionLowersTheLimit) {
  const TBytes header = MakeDibHeader(Shape(40, 10, 10, 24));
  const TBytes bits = Rows24(10, 10);
  // The limit is inclusive: 10 * 10 = 100 pixels pass at 100 and are refused at 99.
  EXPECT_NO_THROW(DecodeDib(header, bits, {.MaxPixels = 100}));
  EXPECT_THROW(DecodeDib(header, bits, {.MaxPixels = 99}), EInvalidGraphic);
}

TEST(DibDecode, RowStrideIsPaddedAndChecked) {
  // Rows are rounded up to whole 32-bit words: 1 bit takes 4 bytes, 33 bits take 8, and three
  // 24-bit pixels take 72 bits or 12 bytes.
  EXPECT_EQ(DibRowStride(1, 1), 4u);
  EXPECT_EQ(DibRowStride(33, 1), 8u);
  EXPECT_EQ(DibRowStride(3, 24), 12u);
  // The widest row is almost 8 GiB, so the calculation and its result need 64 bits.
  EXPECT_EQ(DibRowStride(INT32_MAX, 32), 4ull * INT32_MAX);
  EXPECT_FALSE(DibRowStride(0, 24));
  EXPECT_FALSE(DibRowStride(1, 33));
}

}  // namespace
}  // namespace ixa
