// Small scenes drawn on the raster surface and compared with reference PNGs
// in tests/data (ImageMagick's compare counts the pixels that differ).
// IXA_UPDATE_REFERENCES=1 writes the references anew; look at them before
// committing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "rendering/IxaBarCodes.h"
#include "rendering/IxaDrawingHelpers.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

// Draws the scene and gives the count of pixels that differ from the
// reference by more than a small tolerance; -1 when it cannot be compared.
long DifferingPixels(const std::string& name, double widthInches, double heightInches,
                     const std::function<void(HDC)>& scene) {
  auto surface = test::RasterPage(96, widthInches, heightInches);
  scene(surface->Handle());
  // The page is finished before its pixels are written out.
  surface->EndPage();
  const std::string reference = std::string(IXA_TEST_DATA) + "/" + name;
  // Being set is enough, whatever the value. The 0 returned makes the calling test pass without
  // any comparison.
  if (std::getenv("IXA_UPDATE_REFERENCES")) {
    surface->WritePng(reference);
    return 0;
  }
  // The process id keeps test processes running side by side from overwriting each other's
  // picture.
  const std::string drawn =
      (std::filesystem::temp_directory_path() / ("ixa-ref-" + std::to_string(::getpid()) + "-" + name)).string();
  surface->WritePng(drawn);
  // The tool prints its count on the error stream, so that is joined to the captured output; null:
  // drops the difference image.
  const std::string out =
      test::CommandOutput("compare -metric AE -fuzz 8% '" + reference + "' '" + drawn + "' null: 2>&1");
  std::filesystem::remove(drawn);
  char* end = nullptr;
  // Read as a floating number, since a large count may come in exponent form such as 1.5e+06.
  // Output that does not start with a number, such as an error message, leaves end at the start
  // and gives -1, which fails the callers' check for 0.
  const double count = std::strtod(out.c_str(), &end);
  return end == out.c_str() ? -1 : static_cast<long>(count);
}

bool HaveCompare() { return std::system("command -v compare >/dev/null") == 0; }

TEST(ReferenceImages, ShadesChecksAndShapes) {
  // This comes before the drawing, so without the tool the references are not rewritten either,
  // even when an update is asked for.
  if (!HaveCompare()) GTEST_SKIP() << "ImageMagick not installed";
  const long differing = DifferingPixels("rendering-helpers.png", 2.0, 1.25, [](HDC dc) {
    for (int i = 1; i <= 6; ++i) {
      // Cells are 24 wide at a step of 30: the first starts at 4, the sixth at 154 and ends at
      // 178, inside the 192 pixels of a 2 inch page.
      const int x = 4 + (i - 1) * 30;
      ShadeRectDC(dc, TRect{x, 4, x + 24, 28}, static_cast<TIxaShadePercent>(i));
    }
    DrawCheckBoxDC(dc, TRect{4, 36, 27, 59}, acsCross, RGB(200, 0, 0), 2);
    DrawCheckBoxDC(dc, TRect{34, 36, 57, 59}, acsCheck, RGB(0, 120, 0), 3);
    const HBRUSH brush = CreateSolidBrush(RGB(120, 160, 255));
    const HGDIOBJ old = SelectObject(dc, brush);
    DrawShapeTypeDC(dc, dtArc, 64, 36, 94, 60, 94, 48, 64, 48);
    DrawShapeTypeDC(dc, dtChord, 100, 36, 130, 60, 130, 48, 100, 48);
    DrawShapeTypeDC(dc, dtPie, 136, 36, 166, 60, 166, 36, 136, 36);
    const std::vector<TPoint> star = {{10, 110}, {20, 70}, {30, 110}, {4, 84}, {36, 84}};
    // The star's outline crosses itself, and its middle is wound round twice. WINDING fills that
    // middle; the alternate mode would leave it open and change the picture.
    SetPolyFillMode(dc, WINDING);
    PolyDrawTypeDC(dc, pkPolygon, star);
    const std::vector<TPoint> zigzag = {{50, 110}, {60, 70}, {70, 110}, {80, 70}, {90, 110}};
    PolyDrawTypeDC(dc, pkPolyline, zigzag);
    // The brush must be out of the context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
  });
  EXPECT_EQ(differing, 0);
}

TEST(ReferenceImages, JustifiedParagraph) {
  if (!HaveCompare()) GTEST_SKIP() << "ImageMagick not installed";
  const long differing = DifferingPixels("rendering-justify.png", 2.5, 1.0, [](HDC dc) {
    LOGFONTW lf;
    // A negative height asks for the character height rather than the cell height. The glyph
    // pixels depend on the font installed, so a substitute face would not match the reference.
    lf.lfHeight = -12;
    const std::u16string face = u"Liberation Sans";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    const HFONT font = CreateFontIndirectW(lf);
    const HGDIOBJ old = SelectObject(dc, font);
    const TRect rect{10, 0, 229, 96};
    // Both lines passed with false must reach 229; the third, passed with true, keeps its natural
    // width.
    TextJustifyDC(dc, rect, 10, 10, u"A justified line of words", false, rect);
    TextJustifyDC(dc, rect, 10, 28, u"stretched out to its edge", false, rect);
    TextJustifyDC(dc, rect, 10, 46, u"and a last line.", true, rect);
    SetTextAlign(dc, TA_CENTER);
    TextJustifyDC(dc, rect, 120, 64, u"centred", true, rect);
    // Needed again here, as drawing a centred line turns the context to left alignment, and x =
    // 229 would then be the line's start.
    SetTextAlign(dc, TA_RIGHT);
    TextJustifyDC(dc, rect, 229, 80, u"right aligned", true, rect);
    SelectObject(dc, old);
    DeleteObject(font);
  });
  EXPECT_EQ(differing, 0);
}

TEST(ReferenceImages, BarCodes) {
  if (!HaveCompare()) GTEST_SKIP() << "ImageMagick not installed";
  const long differing = DifferingPixels("rendering-barcodes.png", 2.0, 0.75, [](HDC dc) {
    const HBRUSH black = CreateSolidBrush(0);
    TIxa3of9BarCode code39;
    // With a height of 24 this code covers 6 to 30 and the next one 40 to 64, so they stay apart
    // on a page 72 pixels high.
    code39.SetHeight(24);
    code39.PrintDC(dc, black, 8, 6, u"IXA-1");
    TIxa2of5BarCode i25;
    i25.SetNarrowWidth(2);
    i25.SetWideWidth(5);
    i25.SetHeight(24);
    i25.PrintDC(dc, black, 8, 40, u"12345");
    TIxa3of9BarCode vertical;
    vertical.SetVertical(true);
    vertical.SetWidth(20);
    vertical.PrintDC(dc, black, 160, 2, u"7");
    DeleteObject(black);
  });
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace ixa
