// Glyphs on a screen-resolution raster land where the PDF puts them: at 96
// dpi a glyph snapped to whole pixels is up to half a pixel off, and the gaps
// between letters visibly vary ("para graph").
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfWords.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

constexpr int kDpi = 96;
constexpr int kBaseline = 40;
constexpr int kGlyphs = 16;

TDevicePage StripPage() { return test::Page(kDpi, kDpi, 6, 1, DT_RASDISPLAY); }

// One line of identical, separate glyphs: the ink of each is the same shape,
// so its centre moves exactly with the glyph's origin. The font size makes
// the advance a different fraction of a pixel from glyph to glyph.
void DrawLine(HDC dc, int32_t emPixels) {
  LOGFONTW lf;
  lf.lfHeight = -emPixels;
  lf.lfWeight = FW_NORMAL;
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  const HFONT font = CreateFontIndirectW(lf);
  const HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE);
  std::u16string line;
  for (int i = 0; i < kGlyphs; ++i) line += i ? u" I" : u"I";
  TextOutW(dc, 7, kBaseline, line.data(), static_cast<int32_t>(line.size()));
  SelectObject(dc, old);
  DeleteObject(font);
}

// The ink centre of each run of inked columns, in device pixels (a column's
// pixels count by how dark they are).
std::vector<double> InkCentres(const TIxaRasterSurface& surface) {
  std::vector<double> ink(surface.Width(), 0.0);
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) ink[x] += 255 - (test::RgbAt(surface, x, y) & 0xFF);
  std::vector<double> centres;
  double mass = 0, moment = 0;
  for (int x = 0; x <= surface.Width(); ++x) {
    const double m = x < surface.Width() ? ink[x] : 0;
    if (m > 0) {
      mass += m;
      moment += m * (x + 0.5);
    } else if (mass > 0) {
      centres.push_back(moment / mass);
      mass = moment = 0;
    }
  }
  return centres;
}

// The origins of the words on the PDF's page (pdftotext -bbox), in pixels.
std::vector<double> PdfOrigins(const std::string& pdf) {
  std::vector<double> origins;
  for (const test::TPdfWord& w : test::PdfWords(pdf)) origins.push_back(w.XMin * kDpi / 72.0);
  return origins;
}

class GlyphPlacement : public ::testing::TestWithParam<int32_t> {};

TEST_P(GlyphPlacement, RasterGlyphOriginsMatchThePdfs) {
  if (test::CommandOutput("pdftotext -v 2>&1").empty()) GTEST_SKIP() << "pdftotext is not installed";
  const TDevicePage page = StripPage();
  auto raster = CreateRasterSurface(page);
  raster->StartPage(page);
  DrawLine(raster->Handle(), GetParam());
  raster->EndPage();

  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("ixa_glyphs_" + std::to_string(getpid()) + ".pdf")).string();
  {
    auto surface = CreatePdfFileSurface(pdf, page);
    surface->StartPage(page);
    DrawLine(surface->Handle(), GetParam());
    surface->EndPage();
    surface->Finish();
  }
  const std::vector<double> origins = PdfOrigins(pdf);
  std::filesystem::remove(pdf);
  const std::vector<double> centres = InkCentres(*raster);
  ASSERT_EQ(origins.size(), size_t(kGlyphs));
  ASSERT_EQ(centres.size(), origins.size());

  // The stem's centre lies a fixed distance right of the origin; take it
  // from the whole line, then every glyph must sit where the PDF has it.
  double offset = 0;
  for (size_t i = 0; i < centres.size(); ++i) offset += centres[i] - origins[i];
  offset /= static_cast<double>(centres.size());
  double worst = 0;
  for (size_t i = 0; i < centres.size(); ++i) worst = std::max(worst, std::abs(centres[i] - offset - origins[i]));
  EXPECT_LT(worst, 0.5) << "glyph origins differ from the PDF's by up to " << worst << " pixels";
  // The step from glyph to glyph is what the eye sees. Snapped to whole
  // pixels it is a pixel shorter or longer here and there; placed exactly it
  // differs from the PDF's only by the PDF's own rounding of glyph widths to
  // thousandths of an em, and the rasteriser's (it samples coverage at
  // quarter pixels, which moves an ink centre by up to a tenth or so).
  double worstStep = 0;
  for (size_t i = 1; i < centres.size(); ++i)
    worstStep = std::max(worstStep, std::abs((centres[i] - centres[i - 1]) - (origins[i] - origins[i - 1])));
  EXPECT_LT(worstStep, 0.3) << "gaps between glyphs differ from the PDF's by up to " << worstStep << " pixels";
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, GlyphPlacement, ::testing::Values(11, 13, 16));

}  // namespace
}  // namespace ixa
