// A picture drawn again and again (a logo on every page, a mark on every
// line) is embedded in the PDF once, and every place still shows it; a bitmap
// drawn on between two copies is embedded as it was at each copy; the PDF
// stays valid however often a page draws the same picture; and a page's
// first copy of a picture is drawn from the page's own content, without a
// group (a stream of its own) around it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

// A 2 x 2 picture, opaque, drawn 60 x 60 with its top left at x, y: each of
// its pixels is a 30 x 30 square.
struct TPlaced {
  int Page, X, Y;
  uint32_t Pixels[4];
};

TDevicePage Page72() {
  TDevicePage page;
  page.DpiX = page.DpiY = 72;
  page.WidthInches = 4;
  page.HeightInches = 3;
  page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 0;
  return page;
}

// What pdfimages lists: how many images are drawn and how many objects hold
// them.
struct TImageUse {
  int Drawn = 0;
  size_t Objects = 0;
};

TImageUse ImagesOf(const std::string& pdf) {
  const std::string list = test::SuccessfulCommandOutput("pdfimages -list '" + pdf + "'");
  std::istringstream lines(list);
  std::string line;
  TImageUse use;
  std::set<std::string> objects;
  for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // page num type width height color comp bpc enc interp object ID ...
    if (f.size() < 12 || f[2] != "image") continue;
    ++use.Drawn;
    objects.insert(f[10] + " " + f[11]);
  }
  use.Objects = objects.size();
  return use;
}

// How many groups (form XObjects) the PDF holds, as qpdf reads it.
size_t FormsOf(const std::string& pdf) {
  const std::string objects = test::SuccessfulCommandOutput("qpdf --qdf --object-streams=disable '" + pdf + "' -");
  size_t forms = 0;
  for (size_t at = objects.find("/Subtype /Form"); at != std::string::npos; at = objects.find("/Subtype /Form", at + 1))
    ++forms;
  return forms;
}

// The colour of a pixel of a page as poppler draws it at 72 dpi.
class TRendered {
 public:
  TRendered(const std::string& pdf, int page, const fs::path& dir) {
    const fs::path stem = dir / ("page" + std::to_string(page));
    test::SuccessfulCommandOutput("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                  " -singlefile '" + pdf + "' '" + stem.string() + "'");
    std::FILE* f = std::fopen((stem.string() + ".ppm").c_str(), "rb");
    if (!f) return;
    int max = 0;
    if (std::fscanf(f, "P6 %d %d %d", &FWidth, &FHeight, &max) == 3 && max == 255 && FWidth > 0 && FHeight > 0 &&
        FWidth < 10000 && FHeight < 10000) {
      std::fgetc(f);
      FRgb.resize(size_t(FWidth) * FHeight * 3);
      if (std::fread(FRgb.data(), 1, FRgb.size(), f) != FRgb.size()) FRgb.clear();
    }
    std::fclose(f);
  }
  uint32_t At(int x, int y) const {
    if (FRgb.empty() || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
    const uint8_t* p = FRgb.data() + (size_t(y) * FWidth + x) * 3;
    return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }

 private:
  int FWidth = 0, FHeight = 0;
  std::vector<uint8_t> FRgb;
};

class PdfPictureOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-picture-once");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  // Draws the pages with draw and checks the PDF: images drawn, objects
  // holding them, and what shows where each picture went.
  void Check(int pages, const std::function<void(HDC, int)>& draw, const std::vector<TPlaced>& placed, int drawn,
             size_t objects, size_t forms) {
    const std::string pdf = (FDir / "out.pdf").string();
    {
      auto surface = CreatePdfFileSurface(pdf, Page72());
      for (int page = 1; page <= pages; ++page) {
        surface->StartPage(Page72());
        draw(surface->Handle(), page);
        surface->EndPage();
      }
      surface->Finish();
    }
    // Valid as it stands: qpdf has nothing to warn about (a picture drawn twice
    // on a page must not be named twice in the page's resources).
    const test::TCommandResult check = test::RunCommand("qpdf --check '" + pdf + "' 2>&1");
    EXPECT_TRUE(check.Succeeded) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
    const TImageUse use = ImagesOf(pdf);
    EXPECT_EQ(use.Drawn, drawn);
    EXPECT_EQ(use.Objects, objects);
    EXPECT_EQ(FormsOf(pdf), forms);
    for (int page = 1; page <= pages; ++page) {
      const TRendered shown(pdf, page, FDir);
      for (const TPlaced& p : placed) {
        if (p.Page != page) continue;
        for (int i = 0; i < 4; ++i) {
          const int x = p.X + 15 + (i % 2) * 30, y = p.Y + 15 + (i / 2) * 30;
          EXPECT_EQ(shown.At(x, y), p.Pixels[i]) << "page " << page << " at " << x << "," << y;
        }
      }
    }
  }

  fs::path FDir;
};

TEST_F(PdfPictureOnce, APictureDrawnOnEveryPageIsHeldOnce) {
  const uint32_t logo[4] = {kRed, kGreen, kBlue, kYellow};
  const uint32_t other[4] = {kYellow, kBlue, kGreen, kRed};
  std::vector<TPlaced> placed;
  for (int page = 1; page <= 3; ++page)
    for (int i = 0; i < 3; ++i) placed.push_back({page, 10 + i * 80, 10, {kRed, kGreen, kBlue, kYellow}});
  placed.push_back({2, 10, 100, {kYellow, kBlue, kGreen, kRed}});
  Check(
      3,
      [&](HDC dc, int page) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(StretchArgbPixels(dc, 10 + i * 80, 10, 60, 60, logo, 2, 2, 2));
        if (page == 2) {
          EXPECT_TRUE(StretchArgbPixels(dc, 10, 100, 60, 60, other, 2, 2, 2));
        }
      },
      placed, 10, 2, 6);  // the second and third logo of each page in a group
}

TEST_F(PdfPictureOnce, APagesFirstCopyOfAPictureNeedsNoGroup) {
  const uint32_t logo[4] = {kRed, kGreen, kBlue, kYellow};
  const uint32_t other[4] = {kYellow, kBlue, kGreen, kRed};
  std::vector<TPlaced> placed;
  for (int page = 1; page <= 3; ++page) {
    placed.push_back({page, 10, 10, {kRed, kGreen, kBlue, kYellow}});
    placed.push_back({page, 100, 10, {kYellow, kBlue, kGreen, kRed}});
  }
  Check(
      3,
      [&](HDC dc, int) {
        EXPECT_TRUE(StretchArgbPixels(dc, 10, 10, 60, 60, logo, 2, 2, 2));
        EXPECT_TRUE(StretchArgbPixels(dc, 100, 10, 60, 60, other, 2, 2, 2));
      },
      placed, 6, 2, 0);
}

TEST_F(PdfPictureOnce, ABitmapDrawnOnBetweenCopiesShowsWhatItHeldAtEach) {
  const std::vector<TPlaced> placed = {{1, 10, 10, {kRed, kRed, kRed, kRed}},
                                       {1, 100, 10, {kBlue, kBlue, kBlue, kBlue}},
                                       {1, 190, 10, {kRed, kRed, kRed, kRed}}};
  Check(
      1,
      [](HDC dc, int) {
        const HDC mem = CreateCompatibleDC(dc);
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 60);
        const HGDIOBJ old = SelectObject(mem, bitmap);
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(mem, TRect{0, 0, 60, 60}, red);
        EXPECT_TRUE(BitBlt(dc, 10, 10, 60, 60, mem, 0, 0, SRCCOPY));
        FillRect(mem, TRect{0, 0, 60, 60}, blue);
        EXPECT_TRUE(BitBlt(dc, 100, 10, 60, 60, mem, 0, 0, SRCCOPY));
        FillRect(mem, TRect{0, 0, 60, 60}, red);
        EXPECT_TRUE(BitBlt(dc, 190, 10, 60, 60, mem, 0, 0, SRCCOPY));
        SelectObject(mem, old);
        DeleteObject(red);
        DeleteObject(blue);
        DeleteObject(bitmap);
        DeleteDC(mem);
      },
      placed, 3, 2, 1);  // the third copy repeats the first's pixels on its page
}

}  // namespace
}  // namespace ixa
