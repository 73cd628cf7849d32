/*
 * These tests draw Code 39 and Interleaved 2 of 5 bar codes and check them in two ways. The first
 * group compares pixels on a raster surface, or the calls logged by a recording surface, with rows
 * built from the element patterns. The second group saves pictures or a PDF page and has the
 * zbarimg program read the text back. The expected rows use the painters' own pattern tables, so
 * they check the drawing, while the reader checks the patterns themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "rendering/IxaBarCodes.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

// The row of pixels a horizontal code should give at one unit per element
// width: '#' for bar, '.' for space. elements: '1'/'0' Code 39 style per
// position (odd positions bars) or the 2 of 5 codes 0-3.
std::string ExpectedRow3of9(std::u16string_view text, int narrow, int wide) {
  std::string row;
  // The asterisks are the start and stop characters of Code 39, which the painter adds by itself.
  for (char16_t c : std::u16string(u"*") + std::u16string(text) + u"*") {
    std::string e = TIxa3of9BarCode::EncodeChar(c);
    if (e.empty()) continue;
    // The narrow gap that separates characters. It follows the last one too, so each character
    // takes 3 wide and 7 narrow elements, 16 units at widths 1 and 3.
    e += '0';
    for (size_t i = 0; i < e.size(); ++i) row += std::string(e[i] == '1' ? wide : narrow, i % 2 == 0 ? '#' : '.');
  }
  return row;
}

std::string ExpectedRow2of5(const std::string& digits, int narrow, int wide) {
  // The start pattern is four narrow elements. In these codes 0 is a narrow bar, 1 a narrow space,
  // 2 a wide bar and 3 a wide space.
  std::string codes = "0101";
  // Digits are coded in pairs, the first in the bars and the second in the spaces between them, so
  // an odd count needs a zero in front: "123" becomes "0123".
  std::string d = digits.size() % 2 ? "0" + digits : digits;
  for (size_t i = 0; i < d.size(); i += 2) codes += TIxa2of5BarCode::EncodePair(d[i], d[i + 1]);
  codes += "210";
  std::string row;
  for (char c : codes) row += std::string(c == '2' || c == '3' ? wide : narrow, c == '0' || c == '2' ? '#' : '.');
  return row;
}

// The pixels of a row from x, as '#' (not white) and '.', length n.
std::string RowAt(const TIxaRasterSurface& s, int x, int y, size_t n) {
  std::string row;
  for (size_t i = 0; i < n; ++i) row += test::RgbAt(s, x + static_cast<int>(i), y) == 0xFFFFFF ? '.' : '#';
  return row;
}
std::string ColumnAt(const TIxaRasterSurface& s, int x, int y, size_t n) {
  std::string col;
  for (size_t i = 0; i < n; ++i) col += test::RgbAt(s, x, y + static_cast<int>(i)) == 0xFFFFFF ? '.' : '#';
  return col;
}

class BarCodeDraw : public testing::Test {
 protected:
  void SetUp() override { FBlack = CreateSolidBrush(0); }
  // A GDI brush is not freed by itself, so each test gives back the one it was set up with.
  void TearDown() override { DeleteObject(FBlack); }
  HBRUSH FBlack = 0;
};

TEST_F(BarCodeDraw, Code39A1IsSixtyFourUnits) {
  TIxa3of9BarCode painter;
  painter.SetHeight(10);
  auto surface = test::RasterPage(96);
  painter.PrintDC(surface->Handle(), FBlack, 5, 20, u"A1");
  const std::string expected = ExpectedRow3of9(u"A1", 1, 3);
  ASSERT_EQ(expected.size(), 64u);
  // Two pixels more than the code is long, to show that nothing is drawn past its end.
  EXPECT_EQ(RowAt(*surface, 5, 25, 66), expected + "..");
  EXPECT_EQ(painter.BarCodeLength(surface->Handle(), u"A1"), 64);
  // Bars are Height tall, bottom edge excluded.
  EXPECT_EQ(ColumnAt(*surface, 5, 18, 14), "..##########..");
}

TEST_F(BarCodeDraw, Code39CountsFillRectsPerBar) {
  TIxa3of9BarCode painter;
  painter.SetHeight(10);
  auto surface = test::RecordingPage(96);
  painter.PrintDC(surface->Handle(), FBlack, 0, 0, u"A1");
  // Spaces are left undrawn, so only bars cause a call.
  EXPECT_EQ(test::CallsNamed(*surface, "FillRect").size(), 20u);  // 4 characters, 5 bars each
}

TEST_F(BarCodeDraw, Code39LowerCaseAndUnknownCharacters) {
  TIxa3of9BarCode painter;
  painter.SetHeight(10);
  // Returns the complete call log, so that two texts can be compared as drawings without listing
  // coordinates.
  const auto logOf = [&](std::u16string_view text) {
    auto surface = test::RecordingPage(96);
    painter.PrintDC(surface->Handle(), FBlack, 3, 4, text);
    return surface->Log();
  };
  EXPECT_EQ(logOf(u"abc-xyz"), logOf(u"ABC-XYZ"));
  // Outside the table: no bars, no gap, no advance; the length still counts it.
  EXPECT_EQ(logOf(u"A#1\u00E9"), logOf(u"A1"));
  EXPECT_TRUE(logOf(u"").empty());
  auto surface = test::RecordingPage(96);
  // Five characters of 16 units: start, A, #, 1 and stop. The drawing itself takes up just 64,
  // because # is skipped there.
  EXPECT_EQ(painter.BarCodeLength(surface->Handle(), u"A#1"), 80);
  // The last table entry works like any other.
  auto raster = test::RasterPage(96, 2, 1);
  painter.PrintDC(raster->Handle(), FBlack, 0, 0, u"%");
  EXPECT_EQ(RowAt(*raster, 0, 5, 48), ExpectedRow3of9(u"%", 1, 3));
}

TEST_F(BarCodeDraw, Interleaved2of5OddCountGetsALeadingZero) {
  TIxa2of5BarCode painter;
  painter.SetHeight(6);
  auto surface = test::RasterPage(96);
  painter.PrintDC(surface->Handle(), FBlack, 2, 2, u"123");
  const std::string expected = ExpectedRow2of5("123", 1, 3);
  // Four digits of 2 wide and 3 narrow elements make 36, the wide bar of the stop pattern adds 3,
  // and the four narrow start and two narrow stop elements add 6: 45 in all.
  EXPECT_EQ(expected.size(), 4u * (2 * 3 + 3 * 1) + 3 + 6 * 1);
  EXPECT_EQ(RowAt(*surface, 2, 4, expected.size() + 2), expected + "..");
  EXPECT_EQ(painter.BarCodeLength(surface->Handle(), u"123"), static_cast<int>(expected.size()));
  EXPECT_EQ(painter.BarCodeLength(surface->Handle(), u"1234"), static_cast<int>(expected.size()));
}

// One character that is not an ASCII digit drops the whole code, where Code 39 would leave out
// just that character. The last text holds full-width digits, which do not count as digits either.
TEST_F(BarCodeDraw, Interleaved2of5WithANonDigitDrawsNothing) {
  TIxa2of5BarCode painter;
  painter.SetHeight(6);
  for (std::u16string_view text : {u"12a4", u"", u"12 4", u"\uFF11\uFF12"}) {
    auto surface = test::RecordingPage(96);
    painter.PrintDC(surface->Handle(), FBlack, 0, 0, text);
    EXPECT_TRUE(surface->Log().empty());
  }
}

TEST_F(BarCodeDraw, WidthsInThousandthsOfAnInchFollowTheReadingDirection) {
  // The two resolutions differ so that a mix-up of directions shows. At 300 dpi across, 10 and 30
  // thousandths are 3 and 9 pixels; at 600 dpi down they are 6 and 18.
  auto surface = test::RecordingPage(300, 600);
  const HDC dc = surface->Handle();
  TIxa3of9BarCode code39;
  code39.SetWidthInInches_1000(true);
  code39.SetNarrowWidth(10);
  code39.SetWideWidth(30);
  EXPECT_EQ(code39.BarCodeLength(dc, u"A1"), (3 * 9 + 7 * 3) * 4);
  code39.SetVertical(true);
  EXPECT_EQ(code39.BarCodeLength(dc, u"A1"), (3 * 18 + 7 * 6) * 4);
  TIxa2of5BarCode i25;
  i25.SetWidthInInches_1000(true);
  i25.SetNarrowWidth(10);
  i25.SetWideWidth(30);
  // Two digits at 27 pixels each, then 9 for the wide stop bar and 18 for the six narrow elements:
  // 81.
  EXPECT_EQ(i25.BarCodeLength(dc, u"12"), 2 * (2 * 9 + 3 * 3) + 9 + 6 * 3);
  // Device units are taken as they are.
  code39.SetWidthInInches_1000(false);
  // Now 10 and 30 are pixels, ten times the widths 1 and 3 that give 64.
  EXPECT_EQ(code39.BarCodeLength(dc, u"A1"), 64 * 10);
}

TEST_F(BarCodeDraw, VerticalCodeReadsTopToBottomWithBarsWidthLong) {
  TIxa3of9BarCode painter;
  painter.SetVertical(true);
  painter.SetWidth(7);
  painter.SetHeight(50);  // plays no part
  auto surface = test::RasterPage(96);
  painter.PrintDC(surface->Handle(), FBlack, 10, 3, u"A1");
  EXPECT_EQ(ColumnAt(*surface, 12, 3, 64), ExpectedRow3of9(u"A1", 1, 3));
  // The bar starts at x = 10 and is 7 pixels long, with two white pixels on either side.
  EXPECT_EQ(RowAt(*surface, 8, 3, 11), "..#######..");

  // Only Height is given here. A vertical code takes the length of its bars from Width, so nothing
  // must appear.
  TIxa3of9BarCode flat;
  flat.SetVertical(true);
  flat.SetHeight(50);
  auto empty = test::RasterPage(96);
  flat.PrintDC(empty->Handle(), FBlack, 10, 3, u"A1");
  EXPECT_EQ(test::CountNonWhite(*empty, 0, 0, 96, 96), 0);
}

TEST_F(BarCodeDraw, PrintUsesTheCanvasHandleAndBrush) {
  auto surface = test::RasterPage(96);
  // Print asks no more of a canvas than a Handle and a SelectBrush, so a plain local struct will
  // do. The counter shows that the brush is selected once for the whole code, not for each bar.
  struct TFakeCanvas {
    HDC Dc;
    HBRUSH Brush;
    int Selected = 0;
    HDC Handle() const { return Dc; }
    HBRUSH SelectBrush() {
      ++Selected;
      return Brush;
    }
  };
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  TFakeCanvas canvas{surface->Handle(), red};
  TIxa2of5BarCode painter;
  painter.SetHeight(5);
  painter.Print(canvas, 0, 0, u"42");
  EXPECT_EQ(canvas.Selected, 1);
  // RgbAt puts red in the high byte, unlike the GDI colour value from RGB(255, 0, 0), which has it
  // in the low one. The pixel lies in the first bar of the start pattern.
  EXPECT_EQ(test::RgbAt(*surface, 0, 1), 0xFF0000u);
  DeleteObject(red);
}

// --- Read back by a real bar-code reader.

std::string RunZbar(const std::string& args) { return test::CommandOutput("zbarimg -q " + args + " 2>/dev/null"); }

class BarCodeScan : public BarCodeDraw {
 protected:
  // Draws at 300 dpi with elements in thousandths of an inch and reads the
  // picture back.
  std::string Scan(TIxaBarCode& painter, std::u16string_view text, const std::string& zbarArgs, bool vertical = false) {
    auto surface = test::RasterPage(300, vertical ? 1.0 : 4.0, vertical ? 4.0 : 1.0);
    painter.SetWidthInInches_1000(true);
    painter.SetNarrowWidth(10);
    painter.SetWideWidth(25);
    // Both are set because the direction decides which one gives the length of the bars.
    painter.SetHeight(150);
    painter.SetWidth(150);
    painter.SetVertical(vertical);
    // Starting 75 pixels in leaves a quarter of an inch of white before the code. Readers need
    // such a quiet zone to find where it starts.
    painter.PrintDC(surface->Handle(), FBlack, 75, 75, text);
    surface->EndPage();
    const std::string file =
        (std::filesystem::temp_directory_path() / ("ixa-barcode-" + std::to_string(::getpid()) + ".png")).string();
    surface->WritePng(file);
    const std::string result = RunZbar(zbarArgs + " " + file);
    std::filesystem::remove(file);
    return result;
  }
};

TEST_F(BarCodeScan, ZbarReadsCode39) {
  if (std::system("command -v zbarimg >/dev/null") != 0) GTEST_SKIP() << "zbarimg not installed";
  TIxa3of9BarCode painter;
  EXPECT_EQ(Scan(painter, u"IXA-39 TEST", ""), "CODE-39:IXA-39 TEST\n");
  // Lower-case letters have no patterns of their own in Code 39, so the text comes back in
  // capitals.
  EXPECT_EQ(Scan(painter, u"abc$/+%.", ""), "CODE-39:ABC$/+%.\n");
  EXPECT_EQ(Scan(painter, u"0123456789", "", true), "CODE-39:0123456789\n");
  EXPECT_EQ(Scan(painter, u"KLMNOPQRSTUVWXYZ", ""), "CODE-39:KLMNOPQRSTUVWXYZ\n");
}

TEST_F(BarCodeScan, ZbarReadsInterleaved2of5) {
  if (std::system("command -v zbarimg >/dev/null") != 0) GTEST_SKIP() << "zbarimg not installed";
  TIxa2of5BarCode painter;
  EXPECT_EQ(Scan(painter, u"1234567890", ""), "I2/5:1234567890\n");
  // The option lowers the shortest length zbarimg reports for this code, which four digits would
  // otherwise not reach. The leading zero is part of what is drawn and so of what is read.
  EXPECT_EQ(Scan(painter, u"123", "-Si25.min-length=2"), "I2/5:0123\n");
  EXPECT_EQ(Scan(painter, u"98765432", "", true), "I2/5:98765432\n");
}

// The same codes through the PDF surface, rasterised at 300 dpi as a printer
// would see them.
TEST_F(BarCodeScan, ZbarReadsBothCodesFromAPdfPage) {
  if (std::system("command -v zbarimg >/dev/null && command -v pdftoppm >/dev/null") != 0)
    GTEST_SKIP() << "zbarimg or pdftoppm not installed";
  const auto dir = std::filesystem::temp_directory_path();
  const std::string base = (dir / ("ixa-barcode-pdf-" + std::to_string(::getpid()))).string();
  const TDevicePage page = test::Page(600, 600, 4, 2, DT_RASPRINTER);
  {
    // The surface has a block of its own, so the file is finished and the surface gone before
    // pdftoppm opens it.
    auto surface = CreatePdfFileSurface(base + ".pdf", page);
    surface->StartPage(page);
    const HBRUSH black = CreateSolidBrush(0);
    TIxa3of9BarCode code39;
    code39.SetWidthInInches_1000(true);
    code39.SetNarrowWidth(10);
    code39.SetWideWidth(25);
    code39.SetHeight(240);
    code39.PrintDC(surface->Handle(), black, 120, 60, u"PDF 39");
    TIxa2of5BarCode i25;
    i25.SetWidthInInches_1000(true);
    i25.SetNarrowWidth(10);
    i25.SetWideWidth(25);
    i25.SetHeight(240);
    // One inch from the top at 600 dpi, well below the first code, which ends at 300, so the two
    // do not run into each other.
    i25.PrintDC(surface->Handle(), black, 120, 600, u"24680135");
    DeleteObject(black);
    surface->EndPage();
    surface->Finish();
  }
  // With -singlefile the tool adds just .png to the base name, without a page number, which is the
  // name read and removed below.
  ASSERT_EQ(std::system(("pdftoppm -r 300 -png -singlefile '" + base + ".pdf' '" + base + "'").c_str()), 0);
  const std::string result = RunZbar("'" + base + ".png'");
  std::filesystem::remove(base + ".pdf");
  std::filesystem::remove(base + ".png");
  // Searches for each line instead of comparing the whole output, so the order in which the reader
  // reports the two codes does not matter.
  EXPECT_NE(result.find("CODE-39:PDF 39\n"), std::string::npos) << result;
  EXPECT_NE(result.find("I2/5:24680135\n"), std::string::npos) << result;
}

}  // namespace
}  // namespace ixa
