/*
 * Runs the PNG, GIF, JPEG, BMP and icon decoders on files built in memory and compares the pixels
 * with expected ARGB values in premultiplied alpha. Well-formed input comes mostly from the test
 * support's writers, wrapped by small builders here. Malformed input is mainly made from it by
 * cutting a file short or patching a size, count or offset in place. PNG formats and refused files
 * run as tables of cases, the rest as single tests. ExpectNear does the comparing, exactly for
 * most pictures and with a tolerance for JPEG and interlaced 16-bit PNG.
 */
#include "platform/pictures/IxaImageDecoders.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstdlib>

#include "tests/support/PictureWriters.h"

namespace ixa {
namespace {

using namespace test;

// Compares every channel, alpha included, within tolerance levels. The loop runs over expected, so
// a caller has to list one value for each pixel of the picture.
void ExpectNear(const TArgbImage& image, int width, int height, const std::vector<uint32_t>& expected, int tolerance) {
  ASSERT_EQ(image.Width, width);
  ASSERT_EQ(image.Height, height);
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint32_t got = image.Pixels[i], want = expected[i];
    for (int shift : {0, 8, 16, 24}) {
      // Each channel is cast to int before subtracting; as unsigned values a negative difference
      // would wrap round to a huge one.
      const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
      EXPECT_LE(std::abs(d), tolerance) << "pixel " << i % width << "," << i / width << std::hex << " got " << got
                                        << " want " << want;
    }
  }
}

uint32_t Grey(uint8_t v) { return OpaqueArgb(v, v, v); }

// --- PNG: every colour type and depth, interlaced or not, with tRNS.

struct TPngCase {
  const char* Name;
  TPngSpec Shape;
  std::vector<uint32_t> Expected;
};

class PngFormats : public ::testing::TestWithParam<TPngCase> {};

TEST_P(PngFormats, DecodesKnownPixels) {
  const TPngCase& c = GetParam();
  const TBytes file = WritePng(c.Shape);
  // libpng's reduction of interlaced 16-bit rows is off by up to 2 levels.
  const int tolerance = c.Shape.BitDepth == 16 && c.Shape.Interlaced ? 2 : 0;
  ExpectNear(DecodePng(file), c.Shape.Width, c.Shape.Height, c.Expected, tolerance);
}

// Samples hold one entry per channel in reading order, at the full range of the depth: two RGB
// pixels take six entries.
TPngSpec Png(int w, int h, int type, int depth, std::vector<uint32_t> samples, bool interlaced = false) {
  TPngSpec s;
  s.Width = w;
  s.Height = h;
  s.ColorType = type;
  s.BitDepth = depth;
  s.Samples = std::move(samples);
  s.Interlaced = interlaced;
  return s;
}

// 9 x 9 so that all seven interlace passes hold pixels.
std::vector<uint32_t> Ramp(int count, uint32_t modulo) {
  std::vector<uint32_t> v(count);
  // 7 shares no factor with a power of two, so no level repeats before all have occurred: modulo 4
  // the ramp runs 0, 3, 2, 1.
  for (int i = 0; i < count; ++i) v[i] = (i * 7u) % modulo;
  return v;
}
std::vector<uint32_t> GreyExpected(const std::vector<uint32_t>& samples, uint32_t max) {
  std::vector<uint32_t> v;
  // Scales to 0..255, rounding to nearest. A 16-bit sample of 200 gives (51000 + 32767) / 65535 =
  // 1, where plain division would give 0.
  for (uint32_t s : samples) v.push_back(Grey(static_cast<uint8_t>((s * 255 + max / 2) / max)));
  return v;
}

TPngSpec PalettePng(int depth, bool interlaced) {
  TPngSpec s = Png(3, 2, PNG_COLOR_TYPE_PALETTE, depth, {0, 1, 2, 1, 0, 2}, interlaced);
  s.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  s.PaletteAlpha = {255, 128};  // green half transparent; blue has no entry: opaque
  return s;
}
// Green at alpha 128 is stored premultiplied, as 0x80008000.
const std::vector<uint32_t> KPaletteExpected = {0xFFFF0000, 0x80008000, 0xFF0000FF, 0x80008000, 0xFFFF0000, 0xFF0000FF};

std::vector<TPngCase> PngCases() {
  std::vector<TPngCase> cases;
  for (int depth : {1, 2, 4, 8, 16}) {
    const uint32_t max = (1u << depth) - 1;
    for (bool interlaced : {false, true}) {
      // 81 samples fill the 9 x 9 picture, and the modulo keeps each within the depth: 0 to 3 for
      // two bits.
      const auto samples = Ramp(81, max + 1);
      // Name is a bare pointer, so each name is a literal. A string put together in this loop
      // would be gone before the test runs.
      cases.push_back({depth == 1   ? (interlaced ? "Grey1Adam7" : "Grey1")
                       : depth == 2 ? (interlaced ? "Grey2Adam7" : "Grey2")
                       : depth == 4 ? (interlaced ? "Grey4Adam7" : "Grey4")
                       : depth == 8 ? (interlaced ? "Grey8Adam7" : "Grey8")
                                    : (interlaced ? "Grey16Adam7" : "Grey16"),
                       Png(9, 9, PNG_COLOR_TYPE_GRAY, depth, samples, interlaced), GreyExpected(samples, max)});
    }
  }
  for (int depth : {2, 4, 8})
    cases.push_back({depth == 2   ? "Palette2"
                     : depth == 4 ? "Palette4"
                                  : "Palette8",
                     PalettePng(depth, false), KPaletteExpected});
  // One bit can index only two colours, so the palette is cut to two and the samples, which also
  // used index 2, are replaced. The two alpha entries can stay, as PNG allows as many as there are
  // colours.
  TPngSpec mono = PalettePng(1, false);
  mono.Palette.resize(2);
  mono.Samples = {0, 1, 1, 1, 0, 0};
  cases.push_back({"Palette1", mono, {0xFFFF0000, 0x80008000, 0x80008000, 0x80008000, 0xFFFF0000, 0xFFFF0000}});
  cases.push_back({"Palette8Adam7", PalettePng(8, true), KPaletteExpected});
  cases.push_back({"Rgb8", Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 10, 20, 30}), {0xFFFF0000, 0xFF0A141E}});
  // 0x0A0A is 257 * 0x0A, so reducing it to eight bits has an exact result. The picture is
  // interlaced, hence compared with the tolerance of 2.
  cases.push_back({"Rgb16",
                   Png(2, 1, PNG_COLOR_TYPE_RGB, 16, {65535, 0, 0, 0x0A0A, 0x1414, 0x1E1E}, true),
                   {0xFFFF0000, 0xFF0A141E}});
  cases.push_back(
      {"Rgba8", Png(2, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 255, 255, 255, 128}), {0xFFFF0000, 0x80808080}});
  // The second pixel is red with alpha 0; after premultiplying nothing of the red is left.
  cases.push_back(
      {"Rgba16", Png(2, 1, PNG_COLOR_TYPE_RGBA, 16, {0, 0, 65535, 65535, 65535, 0, 0, 0}), {0xFF0000FF, 0x00000000}});
  cases.push_back({"GreyAlpha8", Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 255, 255, 0}), {Grey(200), 0}});
  // 32896 is 0x8080, which reduces to an alpha of 0x80.
  cases.push_back({"GreyAlpha16", Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {65535, 32896}), {0x80808080}});
  TPngSpec greyKey = Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 100, 200});
  greyKey.HasTransparentColour = true;
  // The one grey that counts as transparent: the middle pixel becomes 0, its neighbours stay
  // opaque.
  greyKey.TransparentColour.gray = 100;
  cases.push_back({"GreyTransparentColour", greyKey, {Grey(0), 0, Grey(200)}});
  TPngSpec rgbKey = Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
  rgbKey.HasTransparentColour = true;
  // All three channels together name the transparent colour, which only the second pixel has.
  rgbKey.TransparentColour.red = 4;
  rgbKey.TransparentColour.green = 5;
  rgbKey.TransparentColour.blue = 6;
  cases.push_back({"RgbTransparentColour", rgbKey, {0xFF010203, 0}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, PngFormats, ::testing::ValuesIn(PngCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// --- GIF

TEST(GifDecode, FirstFrameWithTransparencyOnItsScreen) {
  TGifSpec s;
  s.ScreenWidth = 4;
  s.ScreenHeight = 3;
  // The 2 x 2 frame covers entries 5, 6, 9 and 10 of the 4 x 3 result. Entry 9 has the transparent
  // index 2 and is 0, just like the screen around the frame.
  s.Left = 1;
  s.Top = 1;
  s.Width = 2;
  s.Height = 2;
  s.Colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  s.Transparent = 2;
  s.Indexes = {0, 1, 2, 3};
  const TArgbImage image = DecodeGif(WriteGif(s));
  ExpectNear(image, 4, 3, {0, 0, 0, 0, 0, 0xFFFF0000, 0xFF00FF00, 0, 0, 0, 0xFF090909, 0}, 0);
}

TEST(GifDecode, InterlacedRowsWithLocalColourMap) {
  TGifSpec s;
  s.ScreenWidth = s.Width = 1;
  // Nine rows put something into all four interlace passes: rows 0 and 8, then 4, then 2 and 6,
  // then the odd ones. Row i has the grey 10 * i, so a misplaced row shows.
  s.ScreenHeight = s.Height = 9;
  s.Interlaced = true;
  s.LocalMap = true;
  // A GIF colour map has a power of two of entries, so it is filled up to 16 although only nine
  // are used.
  s.Colours = {{0, 0, 0},    {10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}, {50, 50, 50},
               {60, 60, 60}, {70, 70, 70}, {80, 80, 80}, {90, 90, 90}, {1, 1, 1},    {1, 1, 1},
               {1, 1, 1},    {1, 1, 1},    {1, 1, 1},    {1, 1, 1}};
  s.Indexes = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint32_t> expected;
  for (int i = 0; i < 9; ++i) expected.push_back(Grey(static_cast<uint8_t>(10 * i)));
  ExpectNear(DecodeGif(WriteGif(s)), 1, 9, expected, 0);
}

TEST(GifDecode, FrameBeyondTheScreenWidensThePicture) {
  TGifSpec s;
  // The screen claims no area at all, so the result must take its 2 x 1 size from the frame.
  s.ScreenWidth = s.ScreenHeight = 0;
  s.Width = 2;
  s.Height = 1;
  s.Colours = {{255, 255, 255}, {0, 0, 0}};
  s.Indexes = {1, 0};
  ExpectNear(DecodeGif(WriteGif(s)), 2, 1, {0xFF000000, 0xFFFFFFFF}, 0);
}

// --- JPEG: lossy, so blocks of one colour compared within a tolerance.

TJpegSpec SolidHalves(int components, const std::vector<uint8_t>& left, const std::vector<uint8_t>& right,
                      bool progressive) {
  TJpegSpec s;
  // The halves meet at x 16, a border between 8 x 8 blocks, so no block of full-size samples mixes
  // the two colours.
  s.Width = 32;
  s.Height = 16;
  s.Components = components;
  s.Progressive = progressive;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x)
      for (int c = 0; c < components; ++c) s.Samples.push_back(x < 16 ? left[c] : right[c]);
  return s;
}

// Checks one pixel in each half, wrapped in a 1 x 1 image so that ExpectNear can compare it. The
// size is asserted first, because At needs a picture that contains both points.
void ExpectHalves(const TArgbImage& image, uint32_t left, uint32_t right) {
  ASSERT_EQ(image.Width, 32);
  ASSERT_EQ(image.Height, 16);
  // Away from the edge between the halves, where the blocks ring.
  ExpectNear(TArgbImage{1, 1, {image.At(4, 8)}}, 1, 1, {left}, 6);
  ExpectNear(TArgbImage{1, 1, {image.At(27, 8)}}, 1, 1, {right}, 6);
}

// Each picture is written as baseline and as progressive, and both must decode to the same
// colours. With inverted inks a channel is ink * black / 255: stored C 0 and K 255 give red 0, and
// K 127 with the other inks at 255 gives 127 in all three channels.
TEST(JpegDecode, GreyColourCmykAndProgressive) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    ExpectHalves(DecodeJpeg(WriteJpeg(SolidHalves(1, {40}, {220}, progressive))), Grey(40), Grey(220));
    ExpectHalves(DecodeJpeg(WriteJpeg(SolidHalves(3, {200, 30, 30}, {20, 40, 220}, progressive))), 0xFFC81E1E,
                 0xFF1428DC);
    // Adobe's inverted inks: full cyan is stored as 0 in the C channel.
    ExpectHalves(DecodeJpeg(WriteJpeg(SolidHalves(4, {0, 255, 255, 255}, {255, 255, 255, 127}, progressive))),
                 0xFF00FFFF, 0xFF7F7F7F);
  }
}

// --- BMP files

TEST(BmpDecode, FileWithLargeHeaderAndGapBeforeThePixels) {
  TDibSpec dibShape;
  dibShape.HeaderSize = 124;
  dibShape.Width = 2;
  dibShape.Height = 1;
  TBytes header = MakeDibHeader(dibShape);
  header.resize(header.size() + 6, 0xEE);  // a gap the file header's offset skips
  // Rows read from right behind the 124-byte header would start with the filler and give 0xEEEEEE
  // as the first pixel.
  const TBytes file = MakeBmpFile(header, MakeDibRows({{0x112233, 0x445566}}, 24, false));
  ExpectNear(DecodeBmpFile(file), 2, 1, {0xFF112233, 0xFF445566}, 0);
}

TEST(BmpDecode, BogusOffsetFallsBackToTheColourTable) {
  TDibSpec dibShape;
  dibShape.Width = 1;
  dibShape.Height = 1;
  dibShape.BitCount = 8;
  dibShape.Palette = {0x010203, 0xA0B0C0};
  // The fallback depends on this count; 0 would stand for a full table of 256 entries.
  dibShape.ClrUsed = 2;
  TBytes file = MakeBmpFile(MakeDibHeader(dibShape), MakeDibRows({{1}}, 8, false));
  // The pixel offset is at byte 10 of the file header. With 3 stored there, the start has to be
  // worked out from the headers and the table: 14 + 40 + 2 * 4 = 62.
  PutLE32(file.data() + 10, 3);  // points into the header
  ExpectNear(DecodeBmpFile(file), 1, 1, {0xFFA0B0C0}, 0);
}

// --- Icons

TBytes IconFile(const std::vector<std::pair<std::array<uint8_t, 4>, TBytes>>& images) {
  TBytes b;
  Append16(b, 0);
  Append16(b, 1);
  Append16(b, static_cast<uint16_t>(images.size()));
  // The image data follow the 6-byte header and 16 bytes per entry, so with two images the first
  // starts at 38. The running offset holds only because the data are appended below in the same
  // order as the entries.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto& [dims, data] : images) {
    // A side is one byte, in which 0 stands for 256.
    b.push_back(dims[0]);  // width
    b.push_back(dims[1]);  // height
    b.push_back(0);
    b.push_back(0);
    Append16(b, 1);
    Append16(b, dims[2]);  // bit count
    Append32(b, static_cast<uint32_t>(data.size()));
    Append32(b, offset);
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& image : images) AppendBytes(b, image.second);
  return b;
}

// A 2 x 2 icon image: colour rows then the AND mask (1 = transparent).
TBytes IconDib(uint16_t bits, const std::vector<std::vector<uint32_t>>& rows,
               const std::vector<std::vector<uint32_t>>& mask) {
  TDibSpec dibShape;
  dibShape.Width = 2;
  dibShape.Height = 4;  // twice the height: colour and mask
  dibShape.BitCount = bits;
  TBytes b = MakeDibHeader(dibShape);
  AppendBytes(b, MakeDibRows(rows, bits, false));
  // The mask has no header of its own. It follows the colour rows directly, as 1-bit rows stored
  // bottom up and padded to 4 bytes.
  AppendBytes(b, MakeDibRows(mask, 1, false));
  return b;
}

TEST(IconDecode, MaskMakesPixelsTransparent) {
  const TBytes dib = IconDib(24, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, {{0, 1}, {1, 0}});
  // The mask is set at the top right and bottom left, so green and blue disappear while red and
  // white stay opaque.
  ExpectNear(DecodeIcon(IconFile({{{2, 2, 24, 0}, dib}})), 2, 2, {0xFFFF0000, 0, 0, 0xFFFFFFFF}, 0);
}

TEST(IconDecode, AlphaOfThirtyTwoBitImagesWinsOverTheMask) {
  // The mask marks all four pixels as transparent; if it were applied, nothing would be left. The
  // expected values follow the alpha bytes alone.
  const TBytes dib = IconDib(32, {{0xFFFF0000, 0x8000FF00}, {0x000000FF, 0xFFFFFFFF}}, {{1, 1}, {1, 1}});
  ExpectNear(DecodeIcon(IconFile({{{2, 2, 32, 0}, dib}})), 2, 2, {0xFFFF0000, 0x80008000, 0, 0xFFFFFFFF}, 0);
}

TEST(IconDecode, LargestImageIsChosenAndPngInsideIsRead) {
  const TBytes small = IconDib(24, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}});
  std::vector<uint8_t> rgba(3 * 3 * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 10;
    rgba[i + 3] = 255;
  }
  const TBytes png = WriteRgbaPng(3, 3, rgba);
  // The small image is listed first and is black, so choosing by position would show in both size
  // and colour.
  const TArgbImage image = DecodeIcon(IconFile({{{2, 2, 24, 0}, small}, {{3, 3, 32, 0}, png}}));
  ExpectNear(image, 3, 3, std::vector<uint32_t>(9, 0xFF0A0000), 0);
}

TEST(IconDecode, DamagedBestImageGivesWayToTheNext) {
  const TBytes good = IconDib(24, {{0x123456, 0x123456}, {0x123456, 0x123456}}, {{0, 0}, {0, 0}});
  // A PNG signature with only three bytes behind it. Its entry says 0 x 0, meaning 256 x 256, so
  // it ranks above the good image, and its failure must lead on to that one instead of ending in
  // an exception.
  TBytes bad = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
  const TArgbImage image = DecodeIcon(IconFile({{{2, 2, 24, 0}, good}, {{0, 0, 32, 0}, bad}}));
  ExpectNear(image, 2, 2, std::vector<uint32_t>(4, 0xFF123456), 0);
}

// --- Malformed inputs of every kind: refused with EInvalidGraphic.

TBytes Truncated(TBytes b, size_t keep) {
  // The minimum keeps resize from lengthening b with zeros when keep is larger than the file.
  b.resize(std::min(keep, b.size()));
  return b;
}

TBytes PngClaiming(uint32_t width, uint32_t height) {
  TBytes png = WritePng(Png(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}));
  // IHDR data start at 16; the CRC behind them is then wrong too, which libpng
  // reports for a critical chunk: fix it up so only the size is at fault.
  png[16] = static_cast<uint8_t>(width >> 24);
  png[17] = static_cast<uint8_t>(width >> 16);
  png[18] = static_cast<uint8_t>(width >> 8);
  png[19] = static_cast<uint8_t>(width);
  // PNG numbers are big-endian: the width fills bytes 16 to 19 and the height 20 to 23.
  png[20] = static_cast<uint8_t>(height >> 24);
  png[21] = static_cast<uint8_t>(height >> 16);
  png[22] = static_cast<uint8_t>(height >> 8);
  png[23] = static_cast<uint8_t>(height);
  // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is stored
  // behind them at 29.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
  png[29] = static_cast<uint8_t>(crc >> 24);
  png[30] = static_cast<uint8_t>(crc >> 16);
  png[31] = static_cast<uint8_t>(crc >> 8);
  png[32] = static_cast<uint8_t>(crc);
  return png;
}

TBytes GifClaiming(int width, int height) {
  TGifSpec s;
  // Only the screen gets the claimed size; the frame stays a single pixel, so the file remains
  // tiny.
  s.ScreenWidth = width;
  s.ScreenHeight = height;
  s.Width = 1;
  s.Height = 1;
  s.Colours = {{0, 0, 0}, {1, 1, 1}};
  s.Indexes = {0};
  return WriteGif(s);
}

TBytes JpegClaiming(uint16_t width, uint16_t height) {
  TBytes jpeg = WriteJpeg(SolidHalves(1, {0}, {0}, false));
  // Marker 0xC0 belongs to baseline files, so the picture above must not be progressive. Two bytes
  // of length and one of precision follow the marker, which puts the height at i + 5 and the width
  // at i + 7. The search starts behind the start-of-image marker, and its bound keeps i + 8 inside
  // the file.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame: height, then width
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  return jpeg;
}

enum class TKind { Bmp, Png, Gif, Jpeg, Icon };

struct TMalformedCase {
  const char* Name;
  TKind Kind;
  TBytes Data;
};

// Lets one table of cases serve all five decoders.
TArgbImage DecodeAs(TKind kind, std::span<const uint8_t> data) {
  switch (kind) {
    case TKind::Bmp: return DecodeBmpFile(data);
    case TKind::Png: return DecodePng(data);
    case TKind::Gif: return DecodeGif(data);
    case TKind::Jpeg: return DecodeJpeg(data);
    case TKind::Icon: return DecodeIcon(data);
  }
  return {};
}

class MalformedPictures : public ::testing::TestWithParam<TMalformedCase> {};

TEST_P(MalformedPictures, AreRefused) {
  const TMalformedCase& c = GetParam();
  // Returning any picture, even an empty one, counts as a failure here.
  EXPECT_THROW(DecodeAs(c.Kind, c.Data), EInvalidGraphic);
}

// The file has 14 + 40 + 4 * 12 = 102 bytes, so cutting it at 60 leaves part of the first row, and
// cutting at 20 leaves only the beginning of the information header.
TBytes SmallBmp() {
  TDibSpec dibShape;
  dibShape.Width = 4;
  dibShape.Height = 4;
  return MakeBmpFile(MakeDibHeader(dibShape),
                     MakeDibRows(std::vector<std::vector<uint32_t>>(4, {1, 2, 3, 4}), 24, false));
}

std::vector<TMalformedCase> MalformedCases() {
  TDibSpec huge;
  huge.Width = 100000;
  huge.Height = 100000;
  TDibSpec bigTable;
  bigTable.Width = 1;
  bigTable.Height = 1;
  bigTable.BitCount = 8;
  bigTable.ClrUsed = 256;  // the table is longer than the whole file
  const TBytes png = WritePng(Png(9, 9, PNG_COLOR_TYPE_GRAY, 8, Ramp(81, 256)));
  TGifSpec gif;
  gif.ScreenWidth = gif.Width = 4;
  gif.ScreenHeight = gif.Height = 4;
  gif.Colours = {{0, 0, 0}, {1, 1, 1}};
  gif.Indexes = std::vector<uint8_t>(16, 1);
  const TBytes jpeg = WriteJpeg(SolidHalves(3, {1, 2, 3}, {4, 5, 6}, true));
  const TBytes icon = IconFile({{{2, 2, 24, 0}, IconDib(24, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}})}});
  TBytes iconPastEnd = icon;
  // The number of images is at byte 4 of the directory; 5000 entries would take 80,000 bytes.
  PutLE16(iconPastEnd.data() + 4, 5000);  // entries beyond the file
  TBytes iconOffset = icon;
  // The first entry starts at byte 6 and its offset field 12 bytes further on. Adding the image's
  // 64 bytes to this value exceeds the signed 32-bit range, so a bounds check on such a sum would
  // overflow.
  PutLE32(iconOffset.data() + 18, 0x7FFFFFF0);  // image offset past the end
  // IconTruncatedImage keeps 40 bytes: 22 of directory and 18 of the image's 64, less than its
  // information header. IconEmptyDirectory is a valid header that announces no images.
  return {
      {"BmpHugeClaim", TKind::Bmp, MakeBmpFile(MakeDibHeader(huge), TBytes(64, 0))},
      {"BmpTruncated", TKind::Bmp, Truncated(SmallBmp(), 60)},
      {"BmpTruncatedHeader", TKind::Bmp, Truncated(SmallBmp(), 20)},
      {"BmpColourTableLargerThanData", TKind::Bmp, MakeBmpFile(MakeDibHeader(bigTable), {})},
      {"BmpNoSignature", TKind::Bmp,
       [] {
         TBytes b = SmallBmp();
         b[0] = 'X';
         return b;
       }()},
      {"PngHugeClaim", TKind::Png, PngClaiming(100000, 100000)},
      {"PngClaimBeyondItsData", TKind::Png, PngClaiming(30000, 30000)},
      {"PngTruncated", TKind::Png, Truncated(png, png.size() - 20)},
      {"PngHeaderOnly", TKind::Png, Truncated(png, 30)},
      {"PngSignatureOnly", TKind::Png, Truncated(png, 8)},
      {"GifHugeClaim", TKind::Gif, GifClaiming(65535, 65535)},
      {"GifClaimBeyondItsData", TKind::Gif, GifClaiming(10000, 10000)},
      {"GifTruncated", TKind::Gif, Truncated(WriteGif(gif), 20)},
      {"GifNoImage", TKind::Gif,
       [] {
         // A signature and a 1 x 1 screen without a colour map, then at once the trailer ';' with
         // no frame between them.
         TBytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
         return b;
       }()},
      {"JpegHugeClaim", TKind::Jpeg, JpegClaiming(65000, 65000)},
      {"JpegTruncatedHeader", TKind::Jpeg, Truncated(jpeg, 100)},
      {"JpegSignatureOnly", TKind::Jpeg, {0xFF, 0xD8, 0xFF}},
      {"IconEntriesPastTheEnd", TKind::Icon, iconPastEnd},
      {"IconImagePastTheEnd", TKind::Icon, iconOffset},
      {"IconTruncatedImage", TKind::Icon, Truncated(icon, 40)},
      {"IconEmptyDirectory", TKind::Icon, {0, 0, 1, 0, 0, 0}},
      {"IconHugeImage", TKind::Icon,
       [] {
         TDibSpec s;
         s.Width = 100000;
         // Twice the height for colour and mask, so the picture itself claims 100000 x 100000
         // pixels.
         s.Height = 200000;
         return IconFile({{{0, 0, 24, 0}, MakeDibHeader(s)}});
       }()},
  };
}

INSTANTIATE_TEST_SUITE_P(All, MalformedPictures, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(JpegDecode, TruncatedScanDataKeepsTheDecodedPart) {
  const TBytes jpeg = WriteJpeg(SolidHalves(1, {200}, {200}, false));
  // The two bytes cut off are the end marker itself. Its absence is tolerated, in contrast to the
  // JPEG cases in the table above, which must throw.
  const TArgbImage image = DecodeJpeg(Truncated(jpeg, jpeg.size() - 2));  // no end marker
  ASSERT_EQ(image.Width, 32);
  ExpectNear(TArgbImage{1, 1, {image.At(0, 0)}}, 1, 1, {Grey(200)}, 6);
}

}  // namespace
}  // namespace ixa
