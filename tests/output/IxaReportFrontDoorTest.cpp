// The front door's promises beyond reading and writing: no drawing state
// leaks from one call into another, text boxes break and align lines by the
// widths the canvas measures, long text continues in the next box without
// losing a word, pages carry their own paper and printer settings, bad data
// is an error naming what is wrong, and damaged reports can be checked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/api/IxaReport.h"
#include "output/api/IxaReportWriter.h"
#include "platform/base/IxaErrors.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PdfWords.h"
#include "tests/support/PictureWriters.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

// Colours are 0xRRGGBB. This one is the stray fill the tests look for, and it is far enough from
// white to be told apart: red is 0xDD against 0xFF, a difference of 34 where Near allows 6.
constexpr uint32_t kPaleBlue = 0xDDEEFF;

// Holds what the tests need to look at results from outside: pages drawn to pixels, and words with
// their positions read from a PDF.
class ReportFrontDoorTest : public test::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return FDir + "/" + name; }

  // Page `page` of the report at 72 dpi: one pixel a point.
  TArgbImage Render(const std::string& ixa, int page) {
    // The same file is overwritten on each call, which is harmless because the image is decoded
    // before returning. One page in the list keeps the name free of a page number.
    const std::string png = Path("page.png");
    Report(ixa).Convert(png, ReportFormat::Png, {.Pages = {page}, .Dpi = 72});
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return DecodePng(bytes);
  }
  // Compares blue, green and red one by one and leaves out alpha. White against kPaleBlue with
  // tolerance 6 passes on blue and fails on green, where 0xFF and 0xEE are 17 apart.
  static bool Near(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16}) {
      const int a = (argb >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
      if (std::abs(a - b) > tolerance) return false;
    }
    return true;
  }
  // Pixels of the region (in points) near rgb.
  static int Count(const TArgbImage& image, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& is) {
    // The right and bottom edges are not part of the region, so 100 to 320 covers 220 columns. The
    // region is cut off at the right and bottom of the image, but x0 and y0 must not be negative.
    int n = 0;
    for (int y = y0; y < y1 && y < image.Height; ++y)
      for (int x = x0; x < x1 && x < image.Width; ++x) n += is(image.At(x, y)) ? 1 : 0;
    return n;
  }
  // All three channels have to be low, so strokes softened at their edges still count while pure
  // red or green does not.
  static bool Dark(uint32_t argb) { return ((argb >> 16) & 0xFF) < 90 && ((argb >> 8) & 0xFF) < 90 && (argb & 0xFF) < 90; }

  void ExpectError(const std::function<void()>& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no error; expected: " << message;
    } catch (const EIxaError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }

  // Words of a PDF page in reading order, by lines (words of one baseline).
  static std::vector<std::vector<test::TPdfWord>> Lines(const std::string& pdf, int page) {
    // The map sorts by rounded top edge, so the lines come out from top to bottom. Rounding joins
    // words whose tops differ slightly, such as 99.6 and 100.4; within a line the words keep the
    // order in which PdfWords gave them.
    std::map<long, std::vector<test::TPdfWord>> byTop;
    for (const test::TPdfWord& w : test::PdfWords(pdf, page)) byTop[std::lround(w.YMin)].push_back(w);
    std::vector<std::vector<test::TPdfWord>> lines;
    for (auto& [top, words] : byTop) lines.push_back(words);
    return lines;
  }
  // Splits at any white space, line feeds included, so texts can be compared without regard to
  // where lines broke.
  static std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
  }
};

// Each case draws a state-setting call first (away from the probe, at the
// page's top left), then the call under test into the probe area
// (100, 100)-(320, 150). The probe must hold what the call draws and
// nothing of the earlier state.
TEST_F(ReportFrontDoorTest, NoDrawingStateLeaksIntoTheCallsAfterIt) {
  // Draw gets the canvas pointer by reference because some cases open a second page and have to
  // leave the pointer on its canvas.
  struct TCase {
    const char* Name;
    std::function<void(ReportWriter&, ReportCanvas*&)> Draw;
    std::function<bool(uint32_t)> Wanted;
    std::function<bool(uint32_t)> Unwanted;
  };
  auto paleBlue = [](uint32_t p) { return Near(p, kPaleBlue, 6); };
  // Leaves a pale blue fill set after drawing at (10, 10)-(70, 30), well outside the probe, so any
  // pale blue found inside the probe has leaked there.
  auto headerFill = [](ReportCanvas& c) {
    c.SetFill(kPaleBlue);
    c.Rectangle({10, 10, 60, 20});
  };
  const std::vector<TCase> cases = {
      {"text after a header's fill has no background",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->SetFont("DejaVu Sans", 20);
         c->Text(100, 100, "Total 1,200.00");
       },
       Dark, paleBlue},
      {"text in a box after a header's fill has no background",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->SetFont("DejaVu Sans", 20);
         c->TextBox({100, 100, 220, 50}, "Total 1,200.00", {.Alignment = Align::Right});
       },
       Dark, paleBlue},
      {"a bar code after a header's fill is black",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->Barcode39({100, 100, 220, 50}, "INV42");
       },
       Dark, paleBlue},
      {"a bar code with no fill ever set is drawn",
       [&](ReportWriter&, ReportCanvas*& c) { c->Barcode39({100, 100, 220, 50}, "INV42"); }, Dark, paleBlue},
      {"a bar code in the colour it names",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->Barcode({100, 100, 220, 50}, "1234", {.Kind = BarcodeKind::Interleaved2of5, .Color = 0xCC0000});
       },
       [](uint32_t p) { return Near(p, 0xCC0000, 30); }, paleBlue},
      {"a text colour set before any font draws in the default font",
       [&](ReportWriter&, ReportCanvas*& c) {
         c->SetTextColor(0xCC0000);
         c->Text(100, 100, "Red text");
       },
       [](uint32_t p) { return Near(p, 0xCC0000, 60); }, paleBlue},
      {"rich text without a font set draws in the default font",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->RichText({100, 100, 220, 50}, "{\\rtf1\\ansi Plain {\\b bold} text}");
       },
       Dark, paleBlue},
      {"a fill on page 1 does not reach page 2's text",
       [&](ReportWriter& w, ReportCanvas*& c) {
         headerFill(*c);
         c->Text(10, 40, "page one");
         c = &w.NewPage();
         c->SetFont("DejaVu Sans", 20);
         c->Text(100, 100, "Page two");
       },
       Dark, paleBlue},
      {"settings of page 1 do not carry to page 2's canvas",
       [&](ReportWriter& w, ReportCanvas*& c) {
         // Either setting would show if it carried over: the fill as pale blue in the rectangle on
         // page 2, the white text colour as words that cannot be seen.
         c->SetTextColor(0xFFFFFF);
         c->SetFill(kPaleBlue);
         c = &w.NewPage();
         c->Rectangle({100, 100, 220, 50});
         c->Text(110, 110, "Black on white");
       },
       Dark, paleBlue},
      {"text has a background when it asks for one",
       [&](ReportWriter&, ReportCanvas*& c) {
         headerFill(*c);
         c->Text(100, 100, "Marked", {.Background = 0x00CC00});
       },
       [](uint32_t p) { return Near(p, 0x00CC00, 6); }, paleBlue},
      {"a shade leaves later text without background",
       [&](ReportWriter&, ReportCanvas*& c) {
         // The probe is painted green first, so that a white background behind the text would
         // stand out. On bare paper it could not be seen, which is why white is the unwanted
         // colour in this case.
         c->FillRectangle({100, 100, 220, 50}, 0x00CC00);
         c->ShadeRectangle({10, 10, 60, 20}, Shade::Medium);
         c->SetFont("DejaVu Sans", 20);
         c->Text(110, 110, "After shade");
       },
       Dark, [](uint32_t p) { return Near(p, 0xFFFFFF, 40); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string ixa = Path("state.ixa");
    // Taken after drawing, because the probe is on the last page and some cases add one.
    int pages;
    {
      ReportWriter writer("state", Unit::Point);
      ReportCanvas* canvas = &writer.NewPage();
      c.Draw(writer, canvas);
      pages = writer.PageCount();
      writer.Save(ixa);
    }
    const TArgbImage image = Render(ixa, pages);
    ASSERT_FALSE(image.Empty());
    // The wanted pixels are counted as well because an empty probe would pass the second check
    // without proving anything.
    EXPECT_GT(Count(image, 100, 100, 320, 150, c.Wanted), 20);
    EXPECT_EQ(Count(image, 100, 100, 320, 150, c.Unwanted), 0);
  }
}

// An outside reader decodes the drawn codes, so the bars are checked and not just the record of
// them. The first page sets a fill beforehand, which must not spoil the code.
TEST_F(ReportFrontDoorTest, BarCodesReadBackAsTheirData) {
  if (!test::RunCommand("command -v zbarimg").Succeeded) GTEST_SKIP() << "no zbarimg";
  {
    ReportWriter writer("codes", Unit::Millimetre);
    ReportCanvas& page = writer.NewPage();
    page.SetFill(kPaleBlue);
    page.Rectangle({10, 10, 100, 10});
    // Given in small letters and read back in capitals: INV-2026/42.
    page.Barcode39({20, 40, 90, 20}, "inv-2026/42");
    // Interleaved 2 of 5 encodes digits in pairs; these ten make five pairs.
    writer.NewPage().Barcode({20, 40, 90, 20}, "0123456789", {.Kind = BarcodeKind::Interleaved2of5});
    writer.Save(Path("codes.ixa"));
  }
  // Two pages in one PNG conversion give two numbered files, one for each code.
  Report(Path("codes.ixa")).Convert(Path("codes.png"), ReportFormat::Png, {.Dpi = 200});
  EXPECT_EQ(test::CommandOutput("zbarimg --quiet '" + Path("codes-001.png") + "'"), "CODE-39:INV-2026/42\n");
  EXPECT_EQ(test::CommandOutput("zbarimg --quiet '" + Path("codes-002.png") + "'"), "I2/5:0123456789\n");
}

// Sets one text in the same box with four alignments, a page each, then compares the word
// positions in the PDF with the widths the writer itself measures.
TEST_F(ReportFrontDoorTest, TextBoxesBreakAndAlignLinesByTheMeasuredWidths) {
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  const std::string text =
      "The quick brown fox jumps over the lazy dog while seven wizards box jolly quietly near the old mill.";
  const Box box{72, 100, 180, 300};
  const std::vector<Align> alignments = {Align::Left, Align::Centre, Align::Right, Align::Justify};
  std::vector<double> widths;  // of the word runs the writer measures
  {
    ReportWriter writer("boxes", Unit::Point);
    for (Align a : alignments) {
      ReportCanvas& page = writer.NewPage();
      page.SetFont("DejaVu Sans", 12);
      const TextFit fit = page.TextBox(box, text, {.Alignment = a});
      EXPECT_TRUE(fit.Complete);
      EXPECT_EQ(fit.Used, text.size());
      EXPECT_GT(fit.Lines, 2);
      // The reported height has to be whole lines, since callers place what follows the box by it.
      EXPECT_NEAR(fit.Height, fit.Lines * page.Metrics().LineHeight, 0.5);
    }
    writer.Save(Path("boxes.ixa"));
  }
  Report(Path("boxes.ixa")).Convert(Path("boxes.pdf"), ReportFormat::Pdf);
  // Used for measuring only; it needs no page and is never saved.
  ReportWriter measurer("m", Unit::Point);
  const Font font{.Face = "DejaVu Sans", .Size = 12};
  for (size_t p = 0; p < alignments.size(); ++p) {
    SCOPED_TRACE("alignment " + std::to_string(p));
    // The alignments count from 0 and the PDF pages from 1.
    const auto lines = Lines(Path("boxes.pdf"), static_cast<int>(p + 1));
    std::vector<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line;
      for (const auto& w : lines[i]) {
        line += (line.empty() ? "" : " ") + w.Text;
        seen.push_back(w.Text);
      }
      const double xMin = lines[i].front().XMin, xMax = lines[i].back().XMax;
      // The line is put together again with single spaces, so this is its natural width, even
      // where justifying has stretched the gaps.
      const double measured = measurer.TextWidth(line, font);
      // Every line fits, and the next line's first word would not have.
      EXPECT_LE(measured, box.Width + 0.01) << line;
      if (i + 1 < lines.size()) {
        // Shows that lines are filled as far as they go: with the next word added, the line would
        // be wider than the box's 180 points.
        EXPECT_GT(measurer.TextWidth(line + " " + lines[i + 1].front().Text, font), box.Width) << line;
      }
      const bool last = i + 1 == lines.size();
      switch (alignments[p]) {
        case Align::Left: EXPECT_NEAR(xMin, box.X, 1.5) << line; break;
        case Align::Right: EXPECT_NEAR(xMax, box.X + box.Width, 1.5) << line; break;
        case Align::Centre: EXPECT_NEAR((xMin + xMax) / 2, box.X + box.Width / 2, 1.5) << line; break;
        case Align::Justify:
          EXPECT_NEAR(xMin, box.X, 1.5) << line;
          // Justified lines reach the right edge at 72 + 180 = 252 points, except the last one,
          // which keeps its natural width.
          if (!last) {
            EXPECT_NEAR(xMax, box.X + box.Width, 2) << line;
          } else {
            EXPECT_NEAR(xMax - xMin, measured, 2) << line;
          }
          break;
      }
      if (alignments[p] != Align::Justify) {
        EXPECT_NEAR(xMax - xMin, measured, 1.5) << line;
      }
    }
    // All the words in their order: none lost or printed twice where a line breaks.
    EXPECT_EQ(seen, Words(text));
  }
}

// Draws the same text in two boxes that are too low for it, one simply cut off and the other
// ending in an ellipsis.
TEST_F(ReportFrontDoorTest, TextThatDoesNotFitIsClippedOrEndsInAnEllipsis) {
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  TextFit clipped, ellipsis;
  {
    ReportWriter writer("fit", Unit::Point);
    ReportCanvas& page = writer.NewPage();
    page.SetFont("DejaVu Sans", 12);
    // A height of two and a half lines must give two lines; the half line is left out, not drawn
    // in part.
    const double line = page.Metrics().LineHeight;
    clipped = page.TextBox({72, 100, 120, line * 2.5}, text);
    ellipsis = page.TextBox({72, 300, 120, line * 2.5}, text, {.Ellipsis = true});
    writer.Save(Path("fit.ixa"));
  }
  EXPECT_EQ(clipped.Lines, 2);
  EXPECT_FALSE(clipped.Complete);
  EXPECT_EQ(ellipsis.Lines, 2);
  Report(Path("fit.ixa")).Convert(Path("fit.pdf"), ReportFormat::Pdf);
  const auto lines = Lines(Path("fit.pdf"), 1);
  // Two lines from each box. Sorted by height, 0 and 1 belong to the box at 100 and 2 and 3 to the
  // one at 300.
  ASSERT_EQ(lines.size(), 4u);
  std::string first, second;
  for (const auto& w : lines[0]) first += w.Text + " ";
  for (const auto& w : lines[2]) second += w.Text + " ";
  EXPECT_EQ(first, second);  // the same first line in both boxes
  const std::string lastClipped = lines[1].back().Text, lastEllipsis = lines[3].back().Text;
  // The ellipsis is one character but three bytes in UTF-8, hence the cut of three from the end.
  EXPECT_EQ(lastEllipsis.substr(lastEllipsis.size() - 3), "\u2026");
  // What was drawn is what Used says; the rest starts at the next word.
  EXPECT_EQ(text.substr(0, clipped.Used).find(lastClipped), clipped.Used - lastClipped.size() - 1);
  // The ellipsis takes room on the last line, so that box may have to give up a word but can never
  // hold more.
  EXPECT_LE(ellipsis.Used, clipped.Used);
}

// Pours a long text through one box a page, once as plain text and once as RTF, and checks that
// the pages together hold each word once and in order.
TEST_F(ReportFrontDoorTest, AParagraphContinuedOnTheNextPageLosesNoWord) {
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  std::string text;
  // Words 37, 74 and 111 end in a line feed and the others in a space, so paragraph ends fall in
  // the middle of boxes too.
  for (int i = 1; i <= 120; ++i) text += "word" + std::to_string(i) + (i % 37 == 0 ? "\n" : " ");
  // In RTF a paragraph ends with \\par; a line feed is nothing.
  std::string body = text.substr(0, 400);
  // Ends because the replacement holds no line feed itself, so each round leaves one fewer.
  for (size_t at; (at = body.find('\n')) != std::string::npos;) body.replace(at, 1, "\\par ");
  // The 400 characters end inside a word: words 1 to 58 take 397, which leaves "wor" of the next.
  // The expected text below is cut at the same place, so the fragment matches.
  const std::string rtf = "{\\rtf1\\ansi {\\b Terms:} " + body + "}";
  int plainPages = 0, richPages = 0;
  {
    ReportWriter writer("long", Unit::Point);
    for (std::string_view rest = text; !rest.empty();) {
      ReportCanvas& page = writer.NewPage();
      const TextFit fit = page.TextBox({72, 72, 200, 100}, rest, {.Alignment = Align::Justify});
      // A box that takes nothing would make this loop endless, so the test stops there.
      ASSERT_GT(fit.Used, 0u);
      // Plain text continues by handing over only what is left. The view points into text, which
      // therefore must not change while the loop runs.
      rest.remove_prefix(fit.Used);
      ++plainPages;
    }
    // Rich text continues differently: the whole document is passed each time together with the
    // position where the last box stopped. That position has to grow on each page, or the loop
    // would not end.
    for (int from = 0;;) {
      ReportCanvas& page = writer.NewPage();
      const RichTextFit fit = page.RichText({72, 72, 200, 60}, rtf, from);
      ++richPages;
      ASSERT_GT(fit.Next, from);
      from = fit.Next;
      if (fit.Complete) break;
    }
    writer.Save(Path("long.ixa"));
  }
  EXPECT_GT(plainPages, 1);
  EXPECT_GT(richPages, 1);
  Report(Path("long.ixa")).Convert(Path("long.pdf"), ReportFormat::Pdf);
  std::vector<std::string> plain, rich;
  // The plain pages were written first, so the page number alone tells which list a word belongs
  // to.
  for (int p = 1; p <= plainPages + richPages; ++p)
    for (const test::TPdfWord& w : test::PdfWords(Path("long.pdf"), p)) (p <= plainPages ? plain : rich).push_back(w.Text);
  EXPECT_EQ(plain, Words(text));
  auto joined = [](const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& w : words) all += w + " ";
    return all;
  };
  EXPECT_EQ(joined(rich), joined(Words("Terms: " + text.substr(0, 400))));
}

// Four pages with four setups in one report. The settings are read back from the recorded
// document, and the paper sizes from the PDF made of it.
TEST_F(ReportFrontDoorTest, EveryPageCarriesItsOwnPaperTrayDuplexAndCopies) {
  {
    ReportWriter writer("papers", Unit::Millimetre);
    writer.NewPage({.PaperSize = Paper::A5, .PageOrientation = Orientation::Landscape, .Sides = Duplex::LongEdge,
                    .Copies = 3})
        .Text(10, 10, "A5");
    writer.NewPage({.PaperSize = Paper::Letter, .Tray = 4, .Sides = Duplex::ShortEdge}).Text(10, 10, "Letter");
    writer.NewPage(PageSetup::Custom(100, 150, Unit::Millimetre)).Text(10, 10, "Custom");
    writer.NewPage().Text(10, 10, "Default");
    writer.Save(Path("papers.ixa"));
  }
  Report report(Path("papers.ixa"));
  struct TCase {
    int Page;
    // In the numbers the printer setup uses: orientation 1 is portrait and 2 landscape, duplex 2
    // turns on the long edge and 3 on the short one.
    int Orientation, Source, Duplex, Copies;
    // False for the page that asked for no duplex mode; its number in the table is only a filler
    // and is not compared.
    bool DuplexSet;
  };
  // The first page's tray is one the current printer has (the output job
  // asks the printer when it begins); later pages keep theirs as given.
  const std::vector<TCase> cases = {{1, 2, 7, 2, 3, true}, {2, 1, 4, 3, 1, true}, {4, 1, 7, 0, 1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Page);
    TIxaPrinterSetup setup;
    ASSERT_TRUE(report.Document().GetPagePrinterInfo(setup, c.Page));
    EXPECT_EQ(setup.Orientation(), c.Orientation);
    EXPECT_EQ(setup.Source(), c.Source);
    EXPECT_EQ(setup.Copies(), c.Copies);
    if (c.DuplexSet) {
      EXPECT_EQ(setup.Duplex(), c.Duplex);
    }
  }
  report.Convert(Path("papers.pdf"), ReportFormat::Pdf);
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdfinfo";
  const std::string info = test::CommandOutput("pdfinfo -f 1 -l 4 '" + Path("papers.pdf") + "'");
  // A5 turned on its side: 210 x 148 mm, and 148 / 25.4 * 72 = 419.528 points. The custom page of
  // 100 x 150 mm becomes 283.465 x 425.197 in the same way.
  EXPECT_NE(info.find("Page    1 size:  595.276 x 419.528 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  283.465 x 425.197 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    4 size:  595.276 x 841.89 pts (A4)"), std::string::npos) << info;
}

// Uses a picture with two flat colours, so that counting pixels shows its place, its size and
// which side is left.
TEST_F(ReportFrontDoorTest, PicturesAreDrawnAtTheirSizeOrFittedKeepingTheirShape) {
  // 20 x 10 pixels: red left half, blue right half.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool red = x < 10;
      rgba.insert(rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
    }
  const test::TBytes png = test::WriteRgbaPng(20, 10, rgba);
  {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before Picture reads it.
    std::ofstream(Path("logo.png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    ReportWriter writer("pictures", Unit::Point);
    ReportCanvas& page = writer.NewPage();
    page.Picture(Box{100, 100, 200, 200}, Path("logo.png"));  // 200 x 100, centred
    page.PictureBytes(400, 100, png.data(), png.size());       // 20 x 10 px at 96 dpi: 15 x 7.5 pt
    writer.Save(Path("pictures.ixa"));
  }
  const TArgbImage image = Render(Path("pictures.ixa"), 1);
  auto red = [](uint32_t p) { return Near(p, 0xFF0000, 40); };
  auto blue = [](uint32_t p) { return Near(p, 0x0000FF, 40); };
  auto any = [&](uint32_t p) { return red(p) || blue(p); };
  EXPECT_EQ(Count(image, 100, 100, 300, 148, any), 0);  // the band above the fitted picture
  // The fitted picture covers 150 to 250 from top to bottom: 100 high in a box of 200, with 50
  // left above and below. Counting from 152 to 248 keeps clear of softened edges and must find all
  // 96 rows of 100 pixels red.
  EXPECT_EQ(Count(image, 100, 152, 200, 248, red), 96 * 100);
  EXPECT_EQ(Count(image, 200, 152, 300, 248, blue), 96 * 100);
  EXPECT_EQ(Count(image, 100, 252, 300, 300, any), 0);
  // The unscaled picture covers 400 to 415 across and 100 to 107.5 down. The region one pixel
  // inside it has to be full, and past 417 there must be nothing.
  EXPECT_EQ(Count(image, 401, 101, 414, 107, any), 13 * 6);
  EXPECT_EQ(Count(image, 417, 100, 440, 120, any), 0);
}

// Each bad call must name the value at fault and what would be accepted. All cases share one
// writer and one page, so a refused call must also leave both fit for the next.
TEST_F(ReportFrontDoorTest, BadDataIsAnErrorThatSaysWhatIsWrong) {
  ReportWriter writer("bad", Unit::Millimetre);
  ReportCanvas& page = writer.NewPage();
  const test::TBytes png = test::WriteRgbaPng(2, 2, std::vector<uint8_t>(16, 255));
  // Half a PNG begins with the right signature but cannot be decoded, and is reported just as
  // bytes that are no picture at all.
  const std::string cut(reinterpret_cast<const char*>(png.data()), png.size() / 2);
  // Positions count characters from 1, not bytes, so 'Ä' is character 1 although it takes two
  // bytes. The two refused NewPage calls must not open a page: the cases after them still draw on
  // page 1 and expect their own messages, not the one for a canvas whose page is over.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { page.Barcode39({10, 10, 80, 20}, "A*B"); },
       "Code 39 bar code \"A*B\": character 2, '*', cannot be encoded (0-9, A-Z, space and - . $ / + % can)"},
      {[&] { page.Barcode39({10, 10, 80, 20}, "ÄBC"); },
       "Code 39 bar code \"ÄBC\": character 1, 'Ä', cannot be encoded (0-9, A-Z, space and - . $ / + % can)"},
      {[&] { page.Barcode({10, 10, 80, 20}, "12a4", {.Kind = BarcodeKind::Interleaved2of5}); },
       "Interleaved 2 of 5 bar code \"12a4\": character 3, 'a', cannot be encoded (digits only)"},
      {[&] { page.Barcode39({10, 10, 80, 20}, ""); }, "Code 39 bar code: no data"},
      {[&] { writer.NewPage({.PaperSize = static_cast<Paper>(999)}); }, "paper 999 is not a paper this library knows"},
      {[&] { writer.NewPage(PageSetup::Custom(0, 100, Unit::Millimetre)); },
       "custom paper 0 x 100 is outside 0.5 to 50 inches a side"},
      {[&] { page.PictureBytes(10, 10, "not a picture", 13); },
       "picture (13 bytes): not a picture this library reads (BMP, PNG, JPEG, GIF, ICO, EMF or WMF)"},
      {[&] { page.PictureBytes(10, 10, cut.data(), cut.size()); },
       "picture (" + std::to_string(cut.size()) +
           " bytes): not a picture this library reads (BMP, PNG, JPEG, GIF, ICO, EMF or WMF)"},
      {[&] { page.PictureBytes(10, 10, nullptr, 0); }, "picture (0 bytes): no data"},
      {[&] { page.RichText({10, 10, 80, 20}, "plain words"); },
       "rich text does not begin with {\\rtf: it is not an RTF document"},
      {[&] { page.RichText({10, 10, 80, 20}, "{\\rtf1 {\\b cut short"); },
       "rich text ends with 2 group(s) open: the document is cut short"},
      {[&] { page.Text(10, 2000, "off the page"); }, "coordinate 2000 is outside the page's reach at 600 dpi"},
      {[&] { page.SetFont("DejaVu Sans", 0); }, "font size 0 pt is outside 1 to 1638"},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(message);
    ExpectError(call, message);
  }
  try {
    page.Picture(10, 10, Path("missing.png"));
    ADD_FAILURE() << "no error for a missing picture";
  } catch (const EIxaError& e) {
    // Checks only the beginning, the file's name; the reason after it is left open.
    EXPECT_EQ(std::string(e.what()).rfind("picture " + Path("missing.png") + ": ", 0), 0u) << e.what();
  }
}

// A canvas remains a valid object after the next page opens, but it refuses both drawing and
// settings and says which page it belongs to.
TEST_F(ReportFrontDoorTest, TheCanvasOfAnEarlierPageRefusesToDraw) {
  ReportWriter writer("pages");
  ReportCanvas& first = writer.NewPage();
  first.Text(10, 10, "one");
  ReportCanvas& second = writer.NewPage();
  // If both pages shared one canvas, a call through the old reference would draw on page 2
  // unnoticed.
  EXPECT_NE(&first, &second);
  ExpectError([&] { first.Text(10, 10, "late"); }, "cannot draw: this canvas belongs to page 1, and page 2 is open");
  ExpectError([&] { first.SetFill(0); }, "cannot draw: this canvas belongs to page 1, and page 2 is open");
  second.Text(10, 10, "two");
  writer.Save(Path("pages.ixa"));
  // Page 2 was still the open page here, so it is the save that closes it, and the message says
  // so.
  ExpectError([&] { second.Text(10, 10, "late"); }, "cannot draw: the report was saved");
}

// Measuring needs no page: both writers answer without one being opened.
TEST_F(ReportFrontDoorTest, MeasuredWidthsAddUpAndScaleWithTheUnits) {
  const Font font{.Face = "DejaVu Sans", .Size = 12};
  ReportWriter points("pt", Unit::Point), inches("in", Unit::Inch);
  const double ab = points.TextWidth("ab", font);
  EXPECT_GT(ab, 0);
  // The width of a string is the sum of its letters, which is what lets line breaks be worked out
  // from measured widths.
  EXPECT_NEAR(ab, points.TextWidth("a", font) + points.TextWidth("b", font), 0.01);
  // The same text in inches, times 72 points to the inch, has to give the width in points.
  EXPECT_NEAR(inches.TextWidth("ab", font) * 72, ab, 0.01);
  const FontMetrics m = points.Metrics(font);
  EXPECT_GT(m.Ascent, m.Descent);
  // The line height is exactly ascent plus descent with no extra gap, and for a 12 point font it
  // lies between 12 and 18 points.
  EXPECT_NEAR(m.LineHeight, m.Ascent + m.Descent, 1e-9);
  EXPECT_GT(m.LineHeight, 12);
  EXPECT_LT(m.LineHeight, 18);
}

// By default damage is collected as warnings and the report can still be converted; with Strict
// the first damage stops it from opening.
TEST_F(ReportFrontDoorTest, ADamagedReportGivesItsWarningsOrFailsWhenStrict) {
  const std::string damaged = std::string(IXA_TEST_DATA) + "/damaged/style-index-500.ixa";
  Report report(damaged);
  const std::vector<Damage> found = report.Check();
  // Has to hold before found[0] is used here and again in the strict check at the end.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Page, 1);
  EXPECT_GT(found[0].Offset, 0);
  EXPECT_NE(found[0].Message.find("selects style object 500"), std::string::npos) << found[0].Message;
  report.Convert(Path("d.pdf"), ReportFormat::Pdf);
  EXPECT_EQ(report.Warnings().size(), 1u);  // met again converting, kept once
  try {
    Report strict(damaged, {.Strict = true});
    ADD_FAILURE() << "no error when strict";
  } catch (const EIxaError& e) {
    // The strict error puts the path and the page in front of the same words that Check gave, so
    // both ways describe the damage alike.
    EXPECT_EQ(std::string(e.what()), damaged + ": page 1: " + found[0].Message);
  }
}

}  // namespace
}  // namespace ixa
