// Each formatting feature, drawn on a raster page, shows in the pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfDraw.h"

namespace ixa {
namespace {

// Renders short rich text documents through TIxaRtfDraw onto a raster page and judges the result
// by its pixels alone. A test calls Draw, which puts a new surface in FSurface, and then measures
// it with Ink, LongestDarkRow or Pixel, so Draw has to come first. Most feature tests check bounds
// and tolerances instead of exact values, because glyph shapes depend on the fonts present. Two go
// further: device bitmaps must match their device-independent twins pixel for pixel, and the
// reference pictures are compared with PNG files on disk within a small allowance.
constexpr int kDpi = 96;

// The bounding box and number of the pixels that passed a test. Right and Bottom are inclusive, so
// a width is Right - Left + 1. With no match Left and Top stay huge and Right and Bottom stay -1,
// which makes the box and CenterX meaningless while Count is 0.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Count = 0;
  int CenterX() const { return (Left + Right) / 2; }
};

using TPixelTest = std::function<bool(uint8_t r, uint8_t g, uint8_t b)>;

// All three channels must be low, so pure red or yellow is not dark and coloured text needs a test
// of its own.
bool Dark(uint8_t r, uint8_t g, uint8_t b) { return r < 128 && g < 128 && b < 128; }

class RtfPaint : public ::testing::Test {
 protected:
  // Draws rtf into the rectangle (pixels at 96 per inch) on a 4 x 2 inch page.
  void Draw(const std::string& rtf, TRect rect = TRect{10, 10, 373, 181}, double width = 4, double height = 2) {
    // The default page is 384 x 192 pixels, which leaves a margin of about 10 pixels around the
    // default rectangle.
    TDevicePage devicePage;
    devicePage.WidthInches = width;
    devicePage.HeightInches = height;
    devicePage.DpiX = devicePage.DpiY = kDpi;
    // The previous surface is destroyed here, so a test comparing two drawings must copy its
    // figures or pixels out before it draws again.
    FSurface = CreateRasterSurface(devicePage);
    FSurface->StartPage(devicePage);
    TMemoryStream stream;
    stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));
    TIxaRtfDraw draw;
    draw.SetHandle(FSurface->Handle());
    draw.SetPixelsPerInchX(kDpi);
    draw.SetPixelsPerInchY(kDpi);
    draw.SetOutRect(rect);
    draw.LoadFromStream(stream);
    draw.Print();
    FSurface->EndPage();
  }

  // Rows are StridePixels apart, which need not equal the visible width. There is no range check:
  // x and y must lie on the page.
  uint32_t Pixel(int x, int y) const {
    return FSurface->Pixels()[static_cast<size_t>(y) * FSurface->StridePixels() + x];
  }

  // Scans full rows from top up to but not including bottom; a negative bottom means the page
  // height.
  TInk Ink(const TPixelTest& test = Dark, int top = 0, int bottom = -1) const {
    TInk ink;
    if (bottom < 0) bottom = FSurface->Height();
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < FSurface->Width(); ++x) {
        const uint32_t p = Pixel(x, y);
        // Red, green and blue sit in bits 16-23, 8-15 and 0-7; the top byte is ignored.
        if (!test(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p))) continue;
        ++ink.Count;
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
    return ink;
  }

  // The longest horizontal run of dark pixels in any row.
  int LongestDarkRow() const {
    int best = 0;
    for (int y = 0; y < FSurface->Height(); ++y) {
      // The run restarts with each row, so dark pixels at the end of one row never join those at
      // the start of the next.
      int run = 0;
      for (int x = 0; x < FSurface->Width(); ++x) {
        const uint32_t p = Pixel(x, y);
        run = Dark(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)) ? run + 1 : 0;
        best = std::max(best, run);
      }
    }
    return best;
  }

  std::unique_ptr<TIxaRasterSurface> FSurface;
};

const char* const kWords = "Hello world";

TEST_F(RtfPaint, DrawsTextInsideTheRectangle) {
  Draw(std::string("{\\rtf1\\fs24 ") + kWords + "}");
  const TInk ink = Ink();
  ASSERT_GT(ink.Count, 50);
  EXPECT_GE(ink.Left, 10);
  EXPECT_GE(ink.Top, 10);
  EXPECT_LT(ink.Bottom, 10 + 20);  // one line of 12 points is 16 pixels high
}

TEST_F(RtfPaint, BoldHasMoreInkThanRegular) {
  Draw(std::string("{\\rtf1\\fs28 ") + kWords + "}");
  const int regular = Ink().Count;
  Draw(std::string("{\\rtf1\\fs28\\b ") + kWords + "}");
  // Asks for at least a fifth more ink: 200 regular pixels need more than 240 in bold.
  EXPECT_GT(Ink().Count, regular * 6 / 5);
}

TEST_F(RtfPaint, ItalicLeansAndKeepsItsInk) {
  Draw(std::string("{\\rtf1\\fs28 ") + kWords + "}");
  const TInk regular = Ink();
  Draw(std::string("{\\rtf1\\fs28\\i ") + kWords + "}");
  const TInk italic = Ink();
  // A changed count shows that the style reached the glyphs; the lower bound catches text that
  // mostly vanished.
  EXPECT_NE(italic.Count, regular.Count);
  EXPECT_GT(italic.Count, regular.Count / 2);
}

TEST_F(RtfPaint, ColoursTextAndHighlightsItsBackground) {
  // The empty first entry of the colour table is index 0, the automatic colour, so \cf1 is red and
  // \highlight2 is yellow.
  Draw(R"({\rtf1{\colortbl;\red255\green0\blue0;\red255\green255\blue0;}\fs28\cf1 Red {\cf0\highlight2 marked}})");
  const TInk red = Ink([](uint8_t r, uint8_t g, uint8_t b) { return r > 180 && g < 80 && b < 80; });
  const TInk yellow = Ink([](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 200 && b < 60; });
  EXPECT_GT(red.Count, 30);
  EXPECT_GT(yellow.Count, 100);
  // The marked word follows the red one on the line, so its background must start further right.
  EXPECT_GT(yellow.Left, red.Left);
}

TEST_F(RtfPaint, UnderlineAndStrikeDrawLinesAcrossTheWords) {
  Draw(std::string("{\\rtf1\\fs24 ") + kWords + "}");
  const int plain = LongestDarkRow();
  Draw(std::string("{\\rtf1\\fs24\\ul ") + kWords + "}");
  const int underlined = LongestDarkRow();
  Draw(std::string("{\\rtf1\\fs24\\strike ") + kWords + "}");
  const int struck = LongestDarkRow();
  // Only a line running on through the letters and the gap between the words gives a run this
  // long; the strokes of plain letters stay under 20 pixels.
  EXPECT_GT(underlined, 60);
  EXPECT_GT(struck, 60);
  EXPECT_LT(plain, 20);
}

TEST_F(RtfPaint, AlignsAndIndents) {
  Draw(R"({\rtf1\qc\fs24 centre})");
  EXPECT_NEAR(Ink().CenterX(), (10 + 373) / 2, 4);
  Draw(R"({\rtf1\qr\fs24 right})");
  EXPECT_NEAR(Ink().Right, 373, 4);
  Draw(R"({\rtf1\li1440\fs24 indented})");  // one inch: 96 pixels
  EXPECT_NEAR(Ink().Left, 10 + 96, 3);
}

// The ink box covers both letters. The plain x holds one edge in place, so a raised second x can
// only move Top up and a lowered one can only move Bottom down.
TEST_F(RtfPaint, SuperscriptSitsHigherAndSubscriptLower) {
  Draw(R"({\rtf1\fs40 x})");
  const TInk base = Ink();
  Draw(R"({\rtf1\fs40 x{\super x}})");
  const TInk super = Ink();
  Draw(R"({\rtf1\fs40 x{\sub x}})");
  const TInk sub = Ink();
  // Raised by a third of 20 points (9 pixels), lowered by a fifth (5 pixels).
  EXPECT_LT(super.Top, base.Top - 2);
  EXPECT_GT(sub.Bottom, base.Bottom + 2);
}

TEST_F(RtfPaint, HiddenTextDrawsNothing) {
  Draw(R"({\rtf1\fs24{\v invisible}})");
  EXPECT_EQ(Ink().Count, 0);
}

TEST_F(RtfPaint, ParagraphsGoDownTheRectangle) {
  Draw(R"({\rtf1\fs24 one\par two\par three})");
  const TInk all = Ink();
  // Two lines of 12 points take about 32 pixels, so a span above 40 needs the third.
  EXPECT_GT(all.Bottom - all.Top, 40);  // three lines
}

TEST_F(RtfPaint, DrawsPngPicturesAtTheirGoalSize) {
  // A 4 x 4 blue picture made on a raster page of its own.
  TDevicePage devicePage;
  // 4/96 of an inch at 96 pixels per inch gives a page of exactly 4 x 4 pixels.
  devicePage.WidthInches = devicePage.HeightInches = 4.0 / 96;
  devicePage.DpiX = devicePage.DpiY = 96;
  auto tiny = CreateRasterSurface(devicePage);
  tiny->StartPage(devicePage);
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(tiny->Handle(), TRect{0, 0, 4, 4}, blue);
  DeleteObject(blue);
  tiny->EndPage();
  std::string png;
  tiny->WritePng([&](const uint8_t* data, size_t size) { png.append(reinterpret_cast<const char*>(data), size); });
  std::string hex;
  char buf[3];
  for (unsigned char c : png) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  // 720 x 360 twips: 48 x 24 pixels.
  Draw("{\\rtf1 {\\pict\\pngblip\\picw4\\pich4\\picwgoal720\\pichgoal360 " + hex + "}}");
  const TInk ink = Ink([](uint8_t r, uint8_t g, uint8_t b) { return b > 200 && r < 60 && g < 60; });
  // The goal size stretches the picture 12 times across but 6 times down, so a drawing that kept
  // the square shape would fail here.
  EXPECT_NEAR(ink.Right - ink.Left + 1, 48, 1);
  EXPECT_NEAR(ink.Bottom - ink.Top + 1, 24, 1);
  EXPECT_NEAR(ink.Left, 10, 1);
}

// A Windows metafile as rich text holds it (no placement header): a window
// of 100 x 100 filled with a red rectangle.
std::string RedWmfHex() {
  // Each record is its length in 16-bit words (two words, low one first), a function number, then
  // the parameters in reverse order. Rectangle therefore lists bottom, right, top, left, and its
  // length is 2 + 1 + 4 = 7. The header repeats that 7 as the longest record, so a longer record
  // added here must change it too.
  const uint16_t words[] = {
      1, 9, 0x0300, 0,   0,      1,      7, 0, 0,  // header; size patched below
      5, 0, 0x020B, 0,   0,                        // SetWindowOrg(0, 0)
      5, 0, 0x020C, 100, 100,                      // SetWindowExt(100, 100)
      7, 0, 0x02FC, 0,   0x00FF, 0x0000, 0,        // CreateBrushIndirect(solid, red)
      4, 0, 0x012D, 0,                             // SelectObject(0)
      7, 0, 0x041B, 100, 100,    0,      0,        // Rectangle(0, 0, 100, 100)
      3, 0, 0x0000,                                // end
  };
  std::vector<uint16_t> w(std::begin(words), std::end(words));
  // The total length, here 40 words, goes into the low word of the size field; the high word after
  // it stays 0.
  w[3] = static_cast<uint16_t>(w.size());
  std::string hex;
  char buf[5];
  for (uint16_t v : w) {
    // Metafile words are stored low byte first: 0x020B becomes "0b02".
    std::snprintf(buf, sizeof buf, "%02x%02x", v & 0xFF, v >> 8);
    hex += buf;
  }
  return hex;
}

TEST_F(RtfPaint, DrawsWindowsMetafilePicturesAtTheirGoalSize) {
  // The natural size of 2540 hundredths of a millimetre is one inch, or 96 pixels, so a result of
  // 48 x 24 shows that the goal size was used instead.
  Draw("{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal720\\pichgoal360 " + RedWmfHex() + "}}");
  const TInk ink = Ink([](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g < 60 && b < 60; });
  EXPECT_NEAR(ink.Right - ink.Left + 1, 48, 2);
  EXPECT_NEAR(ink.Bottom - ink.Top + 1, 24, 2);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char buf[3];
  for (uint8_t c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  return hex;
}

// A device bitmap (\wbitmap: rows top down, padded to 16 bits, no colour
// table) draws as the device-independent bitmap of the same pixels does.
TEST_F(RtfPaint, DrawsDeviceBitmapsAsTheSameDeviceIndependentBitmap) {
  // Rows are kept top down at the 32-bit padding of the device-independent form: 4 bytes each for
  // 1 bit, 36 for 24 bits. Table holds blue, green, red and a spare byte per colour, so bit 0 is
  // black and bit 1 white.
  struct TCase {
    int Bits;
    std::vector<uint8_t> Rows;  // 12 x 4 pixels, 16-bit padded
    std::vector<uint8_t> Table;
  };
  std::vector<uint8_t> mono, colour;
  for (int y = 0; y < 4; ++y) {
    // Row 0 differs from row 3, so a picture drawn upside down would show. The mask clears the
    // last four bits of the second byte, which lie beyond the 12 pixels.
    const uint8_t pattern = y % 2 ? 0xF0 : 0x0F;
    mono.insert(mono.end(), {pattern, static_cast<uint8_t>(pattern & 0xF0), 0, 0});  // 12 bits of 32
  }
  // Blue grows with x and red with y, so no two pixels are alike and a swapped axis or channel
  // changes the picture.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x)
      colour.insert(colour.end(), {static_cast<uint8_t>(x * 20), 90, static_cast<uint8_t>(y * 60)});
  const TCase cases[] = {
      {1, mono, {0, 0, 0, 0, 255, 255, 255, 0}},
      {24, colour, {}},
  };
  for (const TCase& c : cases) {
    // At 1 bit, 12 pixels take 2 bytes padded to 16 bits and 4 bytes padded to 32; at 24 bits both
    // come to 36. The device bitmap thus copies only the first half of each mono row.
    const int ddbStride = (12 * c.Bits + 15) / 16 * 2;
    const int dibStride = (12 * c.Bits + 31) / 32 * 4;
    std::vector<uint8_t> ddb;
    for (int y = 0; y < 4; ++y) {
      const auto row = c.Rows.begin() + y * (c.Bits == 1 ? 4 : 36);
      ddb.insert(ddb.end(), row, row + ddbStride);
    }
    // The same rows bottom up behind an information header.
    std::vector<uint8_t> dib = {40, 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 1, 0, static_cast<uint8_t>(c.Bits), 0};
    // The zeros complete the 40-byte header and mean, among others, no compression. The height is
    // positive, which in this format means bottom-up rows, hence the loop from 3 down to 0.
    dib.resize(40, 0);
    dib.insert(dib.end(), c.Table.begin(), c.Table.end());
    for (int y = 3; y >= 0; --y) {
      const auto row = c.Rows.begin() + y * (c.Bits == 1 ? 4 : 36);
      dib.insert(dib.end(), row, row + dibStride);
    }
    const std::string size = "\\picw12\\pich4\\picwgoal720\\pichgoal240 ";
    Draw("{\\rtf1 {\\pict\\wbitmap0\\wbmbitspixel" + std::to_string(c.Bits) + "\\wbmplanes1\\wbmwidthbytes" +
         std::to_string(ddbStride) + size + Hex(ddb) + "}}");
    // Copied now, because the next Draw replaces the surface.
    std::vector<uint32_t> device(FSurface->Pixels(),
                                 FSurface->Pixels() + FSurface->StridePixels() * FSurface->Height());
    // Anything not nearly white counts. In the mono case the black ends of the even rows reach
    // both sides and row 3 has a black middle, so the box still covers the whole picture.
    const TInk ink = Ink([](uint8_t r, uint8_t g, uint8_t b) { return r < 250 || g < 250 || b < 250; });
    EXPECT_NEAR(ink.Right - ink.Left + 1, 48, 1) << c.Bits << " bits";
    EXPECT_NEAR(ink.Bottom - ink.Top + 1, 16, 1) << c.Bits << " bits";
    Draw("{\\rtf1 {\\pict\\dibitmap0" + size + Hex(dib) + "}}");
    const std::vector<uint32_t> independent(FSurface->Pixels(),
                                            FSurface->Pixels() + FSurface->StridePixels() * FSurface->Height());
    EXPECT_TRUE(device == independent) << c.Bits << " bits";
  }
  // A depth whose colours belong to the device's palette draws nothing but keeps its place.
  Draw("{\\rtf1 {\\pict\\wbitmap0\\wbmbitspixel8\\wbmwidthbytes12\\picw12\\pich4\\picwgoal720\\pichgoal240 " +
       Hex(std::vector<uint8_t>(48, 0)) + "}x}");
  const TInk ink = Ink();
  // The x comes after a place 48 pixels wide starting at 10. Ink left of 50 would mean that the
  // picture was drawn or its place lost.
  EXPECT_GT(ink.Left, 10 + 40);
}

// Name is both the PNG's file name and the test's suffix, so it must be unique and use only
// letters, digits and underscores.
struct TReference {
  const char* Name;
  const char* Rtf;
};

// Small pictures of every feature at once, kept in tests/data/rtf. Set
// IXA_UPDATE_REFERENCES=1 to write them anew (and look at them before keeping).
const TReference kReferences[] = {
    {"characters",
     R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}})"
     R"({\colortbl;\red200\green0\blue0;\red255\green255\blue0;\red0\green0\blue200;})"
     R"(\f0\fs20 Plain {\b bold} {\i italic} {\b\i both} {\ul under} {\uldb double} {\uld dotted} {\ulwave wave})"
     R"( {\strike strike}\par {\cf1 red} {\cf3 blue} {\highlight2 marked} x{\super 2} H{\sub 2}O {\f1\fs28 Times} {\f2 Courier})"
     R"( {\fs12 small} {\fs32 large} caf\'e9 \u8364? \emdash  \ldblquote q\rdblquote})"},
    {"paragraphs",
     R"({\rtf1\fs18\ql Left aligned\par\qc Centred\par\qr Right aligned\par)"
     R"(\qj\li360\ri360\fi-180 Justified between indents, with a hanging first line, running over two lines.\par)"
     R"(\pard\sb120\tx720\tqr\tx2880\tqdec\tx3600 Tab\tab left\tab right\tab 1.25\par\pard\sl-360 Exact\line spacing})"},
};

// RtfPaint already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RtfReference : public RtfPaint, public ::testing::WithParamInterface<TReference> {};

TEST_P(RtfReference, MatchesTheReferencePicture) {
  Draw(GetParam().Rtf, TRect{4, 4, 379, 187}, 4, 2);
  const std::string file = std::string(IXA_TEST_DATA) + "/rtf/" + GetParam().Name + ".png";
  // Only the presence of the variable counts, so even a value of 0 rewrites the file. The new
  // picture is then read back and compared like an old one.
  if (std::getenv("IXA_UPDATE_REFERENCES")) FSurface->WritePng(file);
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << file;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TArgbImage reference = DecodePng(bytes);
  // The sizes must agree before the loop, which uses the reference's coordinates to read both
  // pictures.
  ASSERT_EQ(reference.Width, FSurface->Width());
  ASSERT_EQ(reference.Height, FSurface->Height());
  int differing = 0;
  for (int y = 0; y < reference.Height; ++y)
    for (int x = 0; x < reference.Width; ++x) {
      const uint32_t a = reference.At(x, y), b = Pixel(x, y);
      // The largest difference in any one channel decides: 64 still passes, 65 counts as
      // differing. On this page of 384 x 192 pixels up to 368 such pixels are accepted.
      const int d =
          std::max({std::abs(int(ArgbRed(a)) - int(ArgbRed(b))), std::abs(int(ArgbGreen(a)) - int(ArgbGreen(b))),
                    std::abs(int(ArgbBlue(a)) - int(ArgbBlue(b)))});
      differing += d > 64 ? 1 : 0;
    }
  // Font rendering may differ in a few edge pixels between machines.
  EXPECT_LE(differing, reference.Width * reference.Height / 200) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, RtfReference, ::testing::ValuesIn(kReferences),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace ixa
