/*
 * Draws bitmaps built in memory onto test surfaces and reads back pixels, device sizes and palette
 * handles. Rows, Pack and Rle encode one small picture in several pixel formats, and DepthCases
 * wraps the results in BMP headers so that a single test can expect matching pixels from each.
 * Every test loads its bitmap from a stream before it draws. Raster pages serve where pixels are
 * read back, recording pages where sizes and context state are enough. The last two tests feed
 * broken headers, sizes and run-length data and check that the page, or the part outside the
 * destination, stays white.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/IxaBitmapDrawing.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::Append16;
using test::Append32;
using test::ColorTable;
using test::MakeBmp;
using test::MakeCoreBmp;
using test::StreamOf;
using test::TDibSpec;

// The test picture: 4 x 2 pixels, top row red green blue white, bottom row
// white blue green red (as colour indexes 0 1 2 3 / 3 2 1 0).
constexpr int kW = 4;
constexpr int kH = 2;
const uint32_t kPalette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// The bottom row mirrors the top one, so a picture drawn upside down or mirrored fails: x = 1
// gives index 1 in row 0 but index 2 in row 1.
int IndexAt(int x, int y) { return y == 0 ? x : 3 - x; }

// Rows bottom up, each padded to 4 bytes, built by a per-pixel writer.
std::vector<uint8_t> Rows(int bitsPerPixel, const std::function<void(std::vector<uint8_t>&, int x, int y)>& put,
                          bool topDown = false) {
  std::vector<uint8_t> out;
  for (int r = 0; r < kH; ++r) {
    // A BMP stores its bottom row first, so r = 0 writes picture row 1 unless the caller asks for
    // top-down order.
    const int y = topDown ? r : kH - 1 - r;
    std::vector<uint8_t> row;
    if (bitsPerPixel < 8) {
      // The bit count is rounded up to whole bytes: 4 pixels of 4 bits are 16 bits, (16 + 7) / 8 =
      // 2 bytes, and the padding below makes that 4. This branch never calls put, which is why
      // callers may pass nullptr for such depths.
      row.assign((kW * bitsPerPixel + 7) / 8, 0);
      for (int x = 0; x < kW; ++x) {
        const int bit = x * bitsPerPixel;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 8 - 4 - 0 = 4 and
        // x = 1 by 8 - 4 - 4 = 0, so the two share byte 0.
        row[bit / 8] |= static_cast<uint8_t>(IndexAt(x, y) << (8 - bitsPerPixel - bit % 8));
      }
    } else {
      for (int x = 0; x < kW; ++x) put(row, x, y);
    }
    while (row.size() % 4) row.push_back(0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Keeps the top bits of each channel and packs them with red highest and blue lowest. Pure green
// becomes 0x3F << 5 = 0x07E0 with 5-6-5 and 0x1F << 5 = 0x03E0 with 5-5-5. The palette's channels
// are all 0 or 0xFF, so dropping the low bits still leaves plain extremes that can be compared
// exactly after drawing.
uint16_t Pack(uint32_t rgb, int rBits, int gBits, int bBits) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<uint16_t>(((r >> (8 - rBits)) << (gBits + bBits)) | ((g >> (8 - gBits)) << bBits) |
                               (b >> (8 - bBits)));
}

// Encodes the same rows as Rows does, bottom row first, as run-length data. With 8 bits the bottom
// row 3 2 1 0 becomes 1 3, then 0 3 2 1 0 0, then the line end 0 0.
std::vector<uint8_t> Rle(bool fourBit) {
  std::vector<uint8_t> out;
  for (int r = 0; r < kH; ++r) {
    const int y = kH - 1 - r;
    if (fourBit) {
      // Runs of two pixels: (2, index index).
      for (int x = 0; x < kW; x += 2) {
        out.push_back(2);
        out.push_back(static_cast<uint8_t>((IndexAt(x, y) << 4) | IndexAt(x + 1, y)));
      }
    } else {
      // One encoded run and one absolute run per row.
      out.push_back(1);
      out.push_back(static_cast<uint8_t>(IndexAt(0, y)));
      // A zero followed by a count opens an absolute run. Three is the shortest one possible,
      // because 0, 1 and 2 after a zero mean end of line, end of bitmap and a delta move.
      out.push_back(0);
      out.push_back(3);
      for (int x = 1; x < 4; ++x) out.push_back(static_cast<uint8_t>(IndexAt(x, y)));
      out.push_back(0);  // absolute runs are padded to a word
    }
    out.push_back(0);
    out.push_back(0);  // end of line
  }
  out.push_back(0);
  out.push_back(1);  // end of bitmap
  return out;
}

struct TDepthCase {
  std::string Name;
  // A complete BMP file, ready to be loaded from a stream.
  std::vector<uint8_t> Bytes;
  bool TwoColours = false;  // 1 bit: indexes 0/1 give black/white
};

std::vector<TDepthCase> DepthCases() {
  std::vector<TDepthCase> cases;
  const std::vector<uint32_t> pal(kPalette, kPalette + 4);
  // Each block below copies this spec and changes the copy, so one format's depth, compression or
  // height cannot leak into the next.
  TDibSpec f;
  f.Width = kW;
  f.Height = kH;
  {
    TDibSpec g = f;
    g.BitCount = 1;
    // Index parity picks black or white.
    std::vector<uint8_t> rows;
    for (int r = 0; r < kH; ++r) {
      const int y = kH - 1 - r;
      uint8_t b = 0;
      // The bottom row 3 2 1 0 has parities 1 0 1 0 and gives 0xA0; the top row gives 0x50. Three
      // zero bytes then fill each row to 4 bytes.
      for (int x = 0; x < kW; ++x) b |= static_cast<uint8_t>((IndexAt(x, y) & 1) << (7 - x));
      rows.insert(rows.end(), {b, 0, 0, 0});
    }
    cases.push_back({"1 bit", MakeBmp(g, ColorTable({0x000000, 0xFFFFFF}, true), rows), true});
  }
  {
    TDibSpec g = f;
    g.BitCount = 4;
    // States a table of 4 entries; left at zero, the depth would imply 16 and the loader would
    // take pixel bytes for colours.
    g.ClrUsed = 4;
    cases.push_back({"4 bits", MakeBmp(g, ColorTable(pal, true), Rows(4, nullptr))});
    g.Compression = BI_RLE4;
    cases.push_back({"RLE4", MakeBmp(g, ColorTable(pal, true), Rle(true))});
  }
  {
    TDibSpec g = f;
    g.BitCount = 8;
    // Entries 4 to 255 are grey, a colour the test never expects, so a wrongly decoded index shows
    // up as a mismatch.
    std::vector<uint32_t> full(256, 0x777777);
    std::copy(pal.begin(), pal.end(), full.begin());
    const auto put = [](std::vector<uint8_t>& row, int x, int y) {
      row.push_back(static_cast<uint8_t>(IndexAt(x, y)));
    };
    cases.push_back({"8 bits", MakeBmp(g, ColorTable(full, true), Rows(8, put))});
    g.Compression = BI_RLE8;
    cases.push_back({"RLE8", MakeBmp(g, ColorTable(full, true), Rle(false))});
    // Core bitmaps use colour entries of three bytes instead of four, hence the false passed to
    // ColorTable.
    cases.push_back({"core 8 bits", MakeCoreBmp(kW, kH, 8, ColorTable(full, false), Rows(8, put))});
  }
  const auto bgr = [](std::vector<uint8_t>& row, int x, int y) {
    const uint32_t c = kPalette[IndexAt(x, y)];
    // Pixels are stored blue, green, red, so the lowest byte of the 0xRRGGBB value goes first.
    row.insert(row.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
  };
  {
    TDibSpec g = f;
    g.BitCount = 24;
    cases.push_back({"24 bits", MakeBmp(g, {}, Rows(24, bgr))});
    cases.push_back({"core 24 bits", MakeCoreBmp(kW, kH, 24, {}, Rows(24, bgr))});
    // A negative height marks rows stored top down. Rows is told to write them in that order too,
    // so the picture on the page must come out the same as in the other cases.
    g.Height = -kH;
    cases.push_back({"24 bits top down", MakeBmp(g, {}, Rows(24, bgr, true))});
  }
  {
    TDibSpec g = f;
    g.BitCount = 16;
    const auto put555 = [](std::vector<uint8_t>& row, int x, int y) {
      Append16(row, Pack(kPalette[IndexAt(x, y)], 5, 5, 5));
    };
    cases.push_back({"16 bits 5-5-5", MakeBmp(g, {}, Rows(16, put555))});
    g.Compression = BI_BITFIELDS;
    std::vector<uint8_t> masks;
    // With BI_BITFIELDS the red, green and blue masks follow the header, in the place where a
    // colour table would start.
    Append32(masks, 0xF800);
    Append32(masks, 0x07E0);
    Append32(masks, 0x001F);
    const auto put565 = [](std::vector<uint8_t>& row, int x, int y) {
      Append16(row, Pack(kPalette[IndexAt(x, y)], 5, 6, 5));
    };
    cases.push_back({"16 bits 5-6-5 masks", MakeBmp(g, masks, Rows(16, put565))});
  }
  {
    TDibSpec g = f;
    g.BitCount = 32;
    const auto bgrx = [](std::vector<uint8_t>& row, int x, int y) {
      const uint32_t c = kPalette[IndexAt(x, y)];
      row.insert(row.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    };
    cases.push_back({"32 bits", MakeBmp(g, {}, Rows(32, bgrx))});
    // Masks in an unusual order: red in the low byte.
    g.Compression = BI_BITFIELDS;
    std::vector<uint8_t> masks;
    Append32(masks, 0x000000FF);
    Append32(masks, 0x0000FF00);
    Append32(masks, 0x00FF0000);
    const auto rgbx = [](std::vector<uint8_t>& row, int x, int y) {
      const uint32_t c = kPalette[IndexAt(x, y)];
      // Red is stored first here, the reverse of the usual order. A decoder that ignored the masks
      // would swap red and blue.
      row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
    };
    cases.push_back({"32 bits masks", MakeBmp(g, masks, Rows(32, rgbx))});
  }
  return cases;
}

TEST(TIxaBitmapDraw, EveryDepthDrawsItsPixels) {
  constexpr int kScale = 8;
  for (const TDepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.Name);
    auto surface = test::RasterPage(96);
    TIxaBitmap bitmap;
    TMemoryStream stream = StreamOf(c.Bytes);
    bitmap.LoadFromStream(stream);
    ASSERT_NE(bitmap.BitmapType(), abtNone);
    // The rectangle includes its right and bottom edges, so 32 by 16 device pixels are addressed
    // as 0..31 and 0..15.
    bitmap.StretchDraw(surface->Handle(), TRect{0, 0, kW * kScale - 1, kH * kScale - 1});
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Samples are taken at the centre of each 8 by 8 block, for example x = 1 at 8 + 4 = 12,
        // away from the edges between colours.
        const uint32_t expected = c.TwoColours ? ((IndexAt(x, y) & 1) ? 0xFFFFFF : 0) : kPalette[IndexAt(x, y)];
        EXPECT_EQ(test::RgbAt(*surface, x * kScale + kScale / 2, y * kScale + kScale / 2), expected)
            << "pixel " << x << "," << y;
      }
    // Nothing beyond the inclusive rectangle.
    EXPECT_EQ(test::RgbAt(*surface, kW * kScale + 1, 2), 0xFFFFFFu);
    EXPECT_EQ(test::RgbAt(*surface, 2, kH * kScale + 1), 0xFFFFFFu);
  }
}

TEST(TIxaBitmapDraw, DrawScalesFromTheBitmapResolutionToTheDevice) {
  TDibSpec f;
  f.Width = 96;
  f.Height = 48;
  f.XPelsPerMeter = 3780;  // 96 pixels per inch
  f.YPelsPerMeter = 3780;
  // 288 bytes is already a multiple of 4, so these rows need no padding.
  const size_t stride = 96 * 3;
  TIxaBitmap bitmap;
  TMemoryStream stream = StreamOf(MakeBmp(f, {}, std::vector<uint8_t>(stride * 48, 0)));
  bitmap.LoadFromStream(stream);
  auto surface = test::RecordingPage(600, 300);
  const HDC dc = surface->Handle();
  // 96 pixels at 96 per inch are one inch, or 600 device pixels across; 48 pixels are half an
  // inch, or 150 at 300 per inch down. 3780 per metre is really 96.012 per inch, so reaching
  // exactly 600 depends on rounding.
  EXPECT_EQ(bitmap.DeviceWidth(dc), 600);
  EXPECT_EQ(bitmap.DeviceHeight(dc), 150);
  // No resolution stated: the bitmap's own pixels per inch.
  f.XPelsPerMeter = 0;
  f.YPelsPerMeter = 0;
  TMemoryStream plain = StreamOf(MakeBmp(f, {}, std::vector<uint8_t>(stride * 48, 0)));
  bitmap.LoadFromStream(plain);
  // At 192 pixels per inch the 96 by 48 picture measures 1/2 by 1/4 inch, which gives 300 by 75
  // device pixels.
  bitmap.SetPixelsPerInch(192);
  EXPECT_EQ(bitmap.DeviceWidth(dc), 300);
  EXPECT_EQ(bitmap.DeviceHeight(dc), 75);
}

TEST(TIxaBitmapDraw, DrawCoversOneMoreDevicePixelEachWay) {
  TDibSpec f;
  f.Width = 2;
  f.Height = 2;
  // Two pixels of 3 bytes make 6, padded to 8 per row, so two rows take 16 bytes.
  const auto black = std::vector<uint8_t>(16, 0);
  TIxaBitmap bitmap;
  TMemoryStream stream = StreamOf(MakeBmp(f, {}, black));
  bitmap.LoadFromStream(stream);
  bitmap.SetPixelsPerInch(96);
  auto surface = test::RasterPage(96);
  // Both resolutions are 96, so two pixels would map to two; with the extra one, columns 10 to 12
  // and rows 20 to 22 turn black and column 13 and row 23 stay white.
  bitmap.Draw(surface->Handle(), 10, 20);
  EXPECT_EQ(test::RgbAt(*surface, 10, 20), 0u);
  EXPECT_EQ(test::RgbAt(*surface, 12, 22), 0u);
  EXPECT_EQ(test::RgbAt(*surface, 13, 22), 0xFFFFFFu);
  EXPECT_EQ(test::RgbAt(*surface, 12, 23), 0xFFFFFFu);
  EXPECT_EQ(test::RgbAt(*surface, 9, 20), 0xFFFFFFu);
}

TEST(TIxaBitmapDraw, PalettesByKind) {
  auto surface = test::RecordingPage(96);
  const HDC dc = surface->Handle();
  TDibSpec f;
  f.Width = 8;
  f.Height = 1;

  // A 1-bit information-header bitmap has too few colours for a palette.
  f.BitCount = 1;
  TIxaBitmap mono;
  TMemoryStream monoStream = StreamOf(MakeBmp(f, ColorTable({0, 0xFFFFFF}, true), {0xAA, 0, 0, 0}));
  mono.LoadFromStream(monoStream);
  mono.StretchDraw(dc, TRect{0, 0, 7, 0});
  EXPECT_EQ(mono.Palette(), 0u);

  // A 1-bit core bitmap gets its two colours.
  TIxaBitmap core;
  TMemoryStream coreStream = StreamOf(MakeCoreBmp(8, 1, 1, ColorTable({0, 0xFFFFFF}, false), {0xAA, 0, 0, 0}));
  core.LoadFromStream(coreStream);
  core.StretchDraw(dc, TRect{0, 0, 7, 0});
  ASSERT_NE(core.Palette(), 0u);
  uint16_t entries = 0;
  // For a palette GetObject returns the number of bytes copied, here the 2 of a 16-bit value,
  // while the count of colours lands in entries. The two figures agree here by chance; the
  // five-colour case below tells them apart.
  EXPECT_EQ(GetObjectW(core.Palette(), sizeof entries, &entries), 2);
  EXPECT_EQ(entries, 2);

  // An 8-bit bitmap with five colours: a palette of five, made once.
  f.BitCount = 8;
  f.ClrUsed = 5;
  TIxaBitmap eight;
  // Twenty bytes are five entries of four bytes, and each of the 8 pixels uses index 1, which lies
  // inside that table.
  TMemoryStream eightStream = StreamOf(MakeBmp(f, std::vector<uint8_t>(20, 0x40), std::vector<uint8_t>(8, 1)));
  eight.LoadFromStream(eightStream);
  eight.Draw(dc, 0, 0);
  const HPALETTE first = eight.Palette();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(GetObjectW(first, sizeof entries, &entries), 2);
  EXPECT_EQ(entries, 5);
  eight.Draw(dc, 5, 5);
  // An equal handle after a second draw shows that the palette is kept with the bitmap and not
  // made anew for each call.
  EXPECT_EQ(eight.Palette(), first);
  // Clear deletes it.
  eight.Clear();
  EXPECT_EQ(eight.Palette(), 0u);
  // GetObjectType gives 0 for a handle that no longer names an object, so this proves deletion and
  // not just a forgotten handle.
  EXPECT_EQ(GetObjectType(first), 0);
}

TEST(TIxaBitmapDraw, LeavesTheContextAsFound) {
  auto surface = test::RecordingPage(96);
  const HDC dc = surface->Handle();
  // HALFTONE is not the default mode of a context, so a draw that merely reset the mode to its
  // default would be noticed.
  SetStretchBltMode(dc, HALFTONE);
  const HPALETTE before = SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), false);
  TDibSpec f;
  f.Width = 1;
  f.Height = 1;
  // A depth of 8 bits is used because drawing such a bitmap makes a palette, which must not remain
  // selected in the context afterwards.
  f.BitCount = 8;
  TIxaBitmap bitmap;
  TMemoryStream stream = StreamOf(MakeBmp(f, std::vector<uint8_t>(1024, 0), {0, 0, 0, 0}));
  bitmap.LoadFromStream(stream);
  bitmap.StretchDraw(dc, TRect{0, 0, 9, 9});
  EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  (void)before;
}

// Bad data: nothing drawn, nothing read beyond the data (the sanitizer build
// checks the latter).
TEST(TIxaBitmapDraw, BadPixelDataDrawsNothing) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  TDibSpec f;
  f.Width = 40;
  f.Height = 40;
  // 40 pixels of 3 bytes are 120 per row, so 40 rows would need 4800 bytes where only 100 are
  // stored. The zero bytes would draw black, which the count of non-white pixels would catch.
  cases.push_back({"pixels shorter than the size", MakeBmp(f, {}, std::vector<uint8_t>(100, 0))});
  f.Width = 100000;
  f.Height = 100000;
  // A row takes 300000 bytes and the whole picture 30000000000, more than 32 bits can hold, so a
  // size computed in that width would wrap.
  cases.push_back({"huge size", MakeBmp(f, {}, std::vector<uint8_t>(100, 0))});
  f.Width = -5;
  f.Height = 5;
  cases.push_back({"negative width", MakeBmp(f, {}, std::vector<uint8_t>(100, 0))});
  f.Width = 4;
  f.Height = 2;
  f.BitCount = 7;
  cases.push_back({"unknown depth", MakeBmp(f, {}, std::vector<uint8_t>(100, 0))});
  // The depth goes back to a valid one so that the compression value is the only thing wrong in
  // the next case.
  f.BitCount = 24;
  f.Compression = 9;
  cases.push_back({"unknown compression", MakeBmp(f, {}, std::vector<uint8_t>(100, 0))});
  cases.push_back({"no pixels", MakeBmp(TDibSpec{.Width = 4, .Height = 2}, {}, {})});
  cases.push_back({"core bigger than its data", MakeCoreBmp(60000, 60000, 24, {}, {1, 2, 3})});

  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TIxaBitmap bitmap;
    TMemoryStream stream = StreamOf(bytes);
    bitmap.LoadFromStream(stream);
    auto surface = test::RasterPage(96);
    bitmap.StretchDraw(surface->Handle(), TRect{0, 0, 49, 49});
    // Both ways of drawing are tried on the same page, since Draw works out its own destination
    // while StretchDraw is given one.
    bitmap.Draw(surface->Handle(), 0, 0);
    EXPECT_EQ(test::CountNonWhite(*surface, 0, 0, 60, 60), 0);
  }
}

TEST(TIxaBitmapDraw, RunLengthDataPastTheEndIsCut) {
  // Runs that run past the row and rows past the picture; delta moves past the
  // end; a stream that ends in the middle of an absolute run.
  const std::vector<std::vector<uint8_t>> streams = {
      {200, 1, 0, 0, 200, 2, 0, 0, 200, 3, 0, 1},
      {0, 2, 100, 100, 4, 1, 0, 1},
      {0, 200, 1, 2},
      {4, 1},
  };
  TDibSpec f;
  f.Width = 4;
  f.Height = 2;
  f.BitCount = 8;
  f.Compression = BI_RLE8;
  // Each entry is black, so whichever index the decoder reads, a pixel painted outside the
  // destination stands out against the white page.
  std::vector<uint32_t> colours(256, 0x000000);
  // The fourth stream is a run that fits its row but has no end-of-bitmap code after it, so
  // decoding has to stop where the data does.
  for (const auto& data : streams) {
    TIxaBitmap bitmap;
    TMemoryStream stream = StreamOf(MakeBmp(f, ColorTable(colours, true), data));
    bitmap.LoadFromStream(stream);
    auto surface = test::RasterPage(96);
    // The destination covers columns 0 to 39 and rows 0 to 19, which makes column 40 and row 20
    // the first that must stay white.
    bitmap.StretchDraw(surface->Handle(), TRect{0, 0, 39, 19});
    // Whatever was decoded stays inside the destination.
    EXPECT_EQ(test::CountNonWhite(*surface, 40, 0, 100, 100), 0);
    EXPECT_EQ(test::CountNonWhite(*surface, 0, 20, 100, 100), 0);
  }
}

}  // namespace
}  // namespace ixa
