// PDF, PostScript and SVG output, checked with poppler's tools: words land
// where they were drawn, stay real text with embedded fonts, and pages keep
// their own sizes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfWords.h"

namespace ixa {
namespace {

// Runs of spaces made one.
std::string Squeezed(const std::string& text) {
  std::string out;
  // A space is dropped only when the output already ends in one, so "Page    1 size:" becomes
  // "Page 1 size:". Line breaks pass through untouched, and the search for "Pages: 2\n" below
  // relies on that.
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// Y grows downwards here, so YMin is the top edge of a word and YMax its bottom.
struct TWordBox {
  double XMin, YMin, XMax, YMax;
};

// Words of page 1 (pdftotext -bbox), in points from the paper's top left.
std::multimap<std::string, TWordBox> Words(const std::string& pdf, int page = 1) {
  // A multimap keeps a word that occurs twice as two entries, so the size checked below counts
  // drawn words and not distinct ones.
  std::multimap<std::string, TWordBox> words;
  for (const test::TPdfWord& w : test::PdfWords(pdf, page))
    words.emplace(w.Text, TWordBox{w.XMin, w.YMin, w.XMax, w.YMax});
  return words;
}

// Holds a path and removes whatever lies there at the end; it does not create the file. The path
// is built from the process id and the suffix alone, so two objects with the same suffix alive in
// one process would share one file.
class TempFile {
 public:
  explicit TempFile(const std::string& suffix)
      : FPath(
            (std::filesystem::temp_directory_path() / ("ixa_surface_" + std::to_string(getpid()) + suffix)).string()) {}
  // Removing a file that is already gone returns false and does not throw, so a surface may delete
  // its own output first.
  ~TempFile() { std::filesystem::remove(FPath); }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// A negative height asks for the character height, without internal leading: -100 at 600 dpi is
// 100 * 72 / 600 = 12 points. The copy loop has no bound of its own, so the face name must fit
// lfFaceName. The caller owns the font and selects another one into the context before deleting
// it.
HFONT MakeFont(const char16_t* face, int32_t height) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(lf);
}

// Leaves the paper size at its default, which the tests below expect to be 612 x 792 points. The
// margin of 0.25 inch is 150 device pixels at 600 dpi, the offset added wherever device positions
// are turned into paper positions.
TDevicePage Letter600() {
  TDevicePage page;
  page.DpiX = page.DpiY = 600;
  page.MarginLeft = page.MarginTop = 0.25;
  page.MarginRight = page.MarginBottom = 0.25;
  return page;
}

TEST(PdfSurface, WordsLandWhereTheyWereDrawn) {
  TempFile pdf(".pdf");
  const TDevicePage page = Letter600();
  auto surface = CreatePdfFileSurface(pdf.Path(), page);
  const HDC dc = surface->Handle();
  surface->StartPage(page);
  const HFONT font = MakeFont(u"Arial", -100);  // 12 points at 600 dpi
  SelectObject(dc, font);
  // With baseline alignment the y passed to TextOutW is the baseline itself, which is what the box
  // checks further down compare with.
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  struct {
    const char16_t* Text;
    int X, Y;
  } const cases[] = {{u"Alpha", 600, 600}, {u"Bravo", 3000, 1200}, {u"Charlie", 150, 6000}};
  for (const auto& c : cases) TextOutW(dc, c.X, c.Y, c.Text, static_cast<int32_t>(std::u16string(c.Text).size()));
  // Right-aligned: the word ends at x.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOutW(dc, 4500, 3000, u"Delta", 5);
  surface->EndPage();
  // The PDF is read by other programs below, so it has to be finished first.
  surface->Finish();
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);

  const auto words = Words(pdf.Path());
  // An exact count also catches a word that was split in two or drawn twice, which looking up the
  // names alone would miss.
  ASSERT_EQ(words.size(), 4u) << test::CommandOutput("pdftotext '" + pdf.Path() + "' -");
  // Device 600 gives (600 + 150) * 72 / 600 = 90 points from the paper's edge.
  auto toPoints = [](int device) { return (device + 150) * 72.0 / 600.0; };  // 150: the printable corner
  for (const auto& c : cases) {
    // Narrowing UTF-16 units to char is enough because the names are plain ASCII.
    std::string name(c.Text, c.Text + std::u16string(c.Text).size());
    auto it = words.find(name);
    ASSERT_NE(it, words.end()) << name;
    EXPECT_NEAR(it->second.XMin, toPoints(c.X), 1.0) << name;
    // The baseline lies inside the word's box, near its bottom.
    EXPECT_LT(it->second.YMin, toPoints(c.Y)) << name;
    EXPECT_GT(it->second.YMax, toPoints(c.Y)) << name;
    // The expected box height is 12 * 1.15 = 13.8 points, so anything from 11.3 to 16.3 passes.
    EXPECT_NEAR(it->second.YMax - it->second.YMin, 12 * 1.15, 2.5) << name;
  }
  auto delta = words.find("Delta");
  ASSERT_NE(delta, words.end());
  EXPECT_NEAR(delta->second.XMax, toPoints(4500), 1.0);
  // The font went in embedded.
  const std::string fonts = test::CommandOutput("pdffonts '" + pdf.Path() + "'");
  // Arial is expected to come out as Liberation Sans. A substring search is used because an
  // embedded subset carries a tag before the font name.
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
}

TEST(PdfSurface, MeasuredLineEndsWhereTheDrawnLineEnds) {
  TempFile pdf(".pdf");
  const TDevicePage page = Letter600();
  auto surface = CreatePdfFileSurface(pdf.Path(), page);
  const HDC dc = surface->Handle();
  surface->StartPage(page);
  const HFONT font = MakeFont(u"Times New Roman", -83);
  SelectObject(dc, font);
  const std::u16string text = u"Justified words measured exactly";
  TSize size;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size));
  // Character by character with the update flag, as justified text is drawn.
  SetTextAlign(dc, TA_UPDATECP);
  // Under TA_UPDATECP the coordinates given to TextOutW are ignored: text starts at the current
  // position and moves it on, so this call sets where the line begins.
  MoveToEx(dc, 300, 300, nullptr);
  for (char16_t c : text) TextOutW(dc, 0, 0, &c, 1);
  TPoint end;
  GetCurrentPositionEx(dc, &end);
  // Leaves half a device pixel for each character plus one: the 32 characters of this text may
  // drift by 17 pixels.
  EXPECT_NEAR(end.X - 300, size.cx, text.size() / 2.0 + 1);
  surface->EndPage();
  surface->Finish();
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  const auto words = Words(pdf.Path());
  // The word is found only if the separately drawn letters lie close enough together for pdftotext
  // to join them.
  auto last = words.find("exactly");
  ASSERT_NE(last, words.end());
  EXPECT_NEAR(last->second.XMax, (300 + size.cx + 150) * 72.0 / 600.0, 1.0);
}

TEST(PdfSurface, PagesKeepTheirOwnSizeAndOrientation) {
  std::string bytes;
  TDevicePage portrait = Letter600();
  TDevicePage landscape = portrait;
  // At 600 dpi 11.69 inches is 7014 pixels, and at 72 points to the inch 841.68 points; both
  // numbers are checked below.
  landscape.WidthInches = 11.69;
  landscape.HeightInches = 8.27;
  // The sink appends to bytes by reference, so bytes is declared before the surface and outlives
  // it.
  auto surface = CreatePdfSurface(
      [&bytes](const uint8_t* d, size_t n) { bytes.append(reinterpret_cast<const char*>(d), n); }, portrait);
  surface->StartPage(portrait);
  Rectangle(surface->Handle(), 0, 0, 100, 100);
  surface->EndPage();
  surface->StartPage(landscape);
  EXPECT_EQ(GetDeviceCaps(surface->Handle(), PHYSICALWIDTH), 7014);
  Rectangle(surface->Handle(), 0, 0, 100, 100);
  surface->EndPage();
  surface->Finish();
  TempFile pdf(".pdf");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // pdfinfo opens it.
  std::ofstream(pdf.Path(), std::ios::binary) << bytes;
  const std::string info = test::CommandOutput("pdfinfo -f 1 -l 2 '" + pdf.Path() + "'");
  const std::string sizes = Squeezed(info);
  EXPECT_NE(sizes.find("Page 1 size: 612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(sizes.find("Page 2 size: 841.68 x 595.44 pts"), std::string::npos) << info;
  // The line break after the number keeps a count such as 20 from matching.
  EXPECT_NE(Squeezed(test::CommandOutput("pdfinfo '" + pdf.Path() + "'")).find("Pages: 2\n"), std::string::npos);
}

TEST(PdfSurface, AbandonedFileIsRemovedAndSinkFailureIsRaised) {
  TempFile pdf(".pdf");
  {
    auto surface = CreatePdfFileSurface(pdf.Path(), Letter600());
    Rectangle(surface->Handle(), 0, 0, 10, 10);
    surface->Abort();
  }
  EXPECT_FALSE(std::filesystem::exists(pdf.Path()));
  {
    auto surface = CreatePdfFileSurface(pdf.Path(), Letter600());
    Rectangle(surface->Handle(), 0, 0, 10, 10);
  }  // destroyed unfinished
  EXPECT_FALSE(std::filesystem::exists(pdf.Path()));
  // EndPage and Finish both stand inside the expectation below, so the sink's exception may
  // surface from either one, but it must keep its type.
  auto failing = CreatePdfSurface([](const uint8_t*, size_t) { throw EWriteError("disk full"); }, Letter600());
  Rectangle(failing->Handle(), 0, 0, 10, 10);
  EXPECT_THROW(
      {
        failing->EndPage();
        failing->Finish();
      },
      EWriteError);
}

TEST(PdfSurface, PostScriptAndSvgCarryTheText) {
  for (int kind = 0; kind < 2; ++kind) {
    std::string bytes;
    auto sink = [&bytes](const uint8_t* d, size_t n) { bytes.append(reinterpret_cast<const char*>(d), n); };
    TDevicePage page = Letter600();
    auto surface = kind == 0 ? CreatePostScriptSurface(sink, page) : CreateSvgSurface(sink, page);
    surface->StartPage(page);
    const HFONT font = MakeFont(u"Courier New", -100);
    SelectObject(surface->Handle(), font);
    TextOutW(surface->Handle(), 100, 100, u"Hello", 5);
    surface->EndPage();
    surface->Finish();
    SelectObject(surface->Handle(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    if (kind == 0) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      EXPECT_EQ(bytes.rfind("%!PS-Adobe", 0), 0u);
      EXPECT_NE(bytes.find("LiberationMono"), std::string::npos);
      EXPECT_NE(bytes.find("%%Pages: 1"), std::string::npos);
    } else {
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
      // The default page is 8.5 inches wide, and 8.5 * 72 = 612.
      EXPECT_NE(bytes.find("width=\"612pt\""), std::string::npos) << bytes.substr(0, 300);
    }
  }
}

}  // namespace
}  // namespace ixa
