// The front door: a report written with ReportWriter reads back through
// Report with its pages, its UTF-8 text and its description; drawing when
// no page is open is an error; failures name what and where and leave no
// file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/api/IxaReport.h"
#include "output/api/IxaReportWriter.h"
#include "platform/base/IxaErrors.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

// Gives each test a temporary directory, a small two-page report to read back, and a check for
// exact error messages.
class ReportApiTest : public test::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
  // Two pages: A4 portrait with text, then landscape with a bar code.
  void WriteTwoPages(const std::string& path) {
    // The second argument is the resolution: at 96, a coordinate of 96 lies one inch from the
    // edge. The title and the text hold characters outside ASCII so that the tests see whether
    // UTF-8 survives.
    ReportWriter writer("Lieferschein 17 – Müller", 96);
    ReportCanvas& page = writer.NewPage({.PaperSize = Paper::A4});
    page.SetFont("DejaVu Sans", 12, true);
    page.Text(96, 96, "Größe: 3 × Paletten");
    page.SetPen(0xFF0000, 2);
    page.SetFill(0x00FF00);
    page.Rectangle({96, 200, 204, 100});
    // Opening the second page ends drawing on the first, so everything for page 1 has to come
    // before this line.
    writer.NewPage({.PageOrientation = Orientation::Landscape}).Barcode39({96, 96, 300, 60}, "DN17");
    EXPECT_EQ(writer.PageCount(), 2);
    writer.Save(path);
  }
  // Compares the whole message, not a part of it. An exception that is not an EIxaError passes
  // through and fails the test in gtest.
  void ExpectError(const std::function<void()>& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no error; expected: " << message;
    } catch (const EIxaError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
};

TEST_F(ReportApiTest, AWrittenReportReadsBackWithItsPagesTextAndDescription) {
  WriteTwoPages(Path("note.ixa"));
  Report report(Path("note.ixa"));
  EXPECT_EQ(report.PageCount(), 2);
  EXPECT_EQ(report.Description(), "Lieferschein 17 – Müller");

  report.Convert(Path("note.pdf"), ReportFormat::Pdf);
  // The skip comes after the checks that need no outside tool, so those and the conversion itself
  // run on every machine.
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdfinfo";
  EXPECT_EQ(test::PdfPageCount(Path("note.pdf")), 2);
  EXPECT_NE(test::CommandOutput("pdftotext '" + Path("note.pdf") + "' -").find("Größe: 3 × Paletten"),
            std::string::npos);
  // 595.276 x 841.89 points is A4 in 72nds of an inch: 210 / 25.4 * 72 = 595.276. The search text
  // copies pdfinfo's own spacing.
  const std::string info = test::CommandOutput("pdfinfo '" + Path("note.pdf") + "'");
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;  // the first page
}

// Checks both the names of the files written and their first bytes, so that a file with the right
// name but the wrong format fails.
TEST_F(ReportApiTest, ConvertsToEveryFormatWithAFilePerPageWhereTheFormatWantsIt) {
  WriteTwoPages(Path("note.ixa"));
  Report report(Path("note.ixa"));
  struct TCase {
    ReportFormat Format;
    std::vector<int> Pages;
    std::string Output;
    std::vector<std::string> Written;
    std::string Magic;
  };
  // An empty page list means the whole report. PNG and SVG hold one page a file, so two pages
  // become a-001 and a-002, while a single page keeps the name as given, as b.png does. PDF and
  // PostScript put all pages into one file.
  const std::vector<TCase> cases = {
      {ReportFormat::Pdf, {2, 1}, "a.pdf", {"a.pdf"}, "%PDF"},
      {ReportFormat::PostScript, {}, "a.ps", {"a.ps"}, "%!PS"},
      {ReportFormat::Png, {}, "a.png", {"a-001.png", "a-002.png"}, "\x89PNG"},
      {ReportFormat::Png, {2}, "b.png", {"b.png"}, "\x89PNG"},
      {ReportFormat::Svg, {1, 2}, "a.svg", {"a-001.svg", "a-002.svg"}, "<?xml"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Output);
    // PNG is drawn at 30 dpi; the other formats are given 0, which they must accept.
    report.Convert(Path(c.Output), c.Format, {.Pages = c.Pages, .Dpi = c.Format == ReportFormat::Png ? 30 : 0});
    for (const std::string& name : c.Written) {
      // Five bytes cover the longest signature, "<?xml". A missing file gives an empty string,
      // which matches none of them.
      const std::string head = test::CommandOutput("head -c 5 '" + Path(name) + "'");
      EXPECT_EQ(head.substr(0, c.Magic.size()), c.Magic) << name;
    }
  }
}

// Before the first page a save fails without spoiling the writer, which can still open a page and
// save. After a successful save the report is closed: drawing, changing settings and even asking
// for the native canvas are refused with the same message.
TEST_F(ReportApiTest, DrawingWhenNoPageIsOpenIsAnError) {
  ReportWriter writer("x");
  ReportCanvas* canvas = nullptr;
  ExpectError([&] { writer.Save(Path("none.ixa")); }, "cannot save " + Path("none.ixa") + ": the report has no page");
  canvas = &writer.NewPage();
  canvas->Text(10, 10, "on the page");
  writer.Save(Path("one.ixa"));
  const std::string saved = "cannot draw: the report was saved";
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Text", [&] { canvas->Text(10, 10, "late"); }},
      {"Line", [&] { canvas->Line(0, 0, 10, 10); }},
      {"Rectangle", [&] { canvas->Rectangle({0, 0, 10, 10}); }},
      {"Ellipse", [&] { canvas->Ellipse({0, 0, 10, 10}); }},
      {"SetFont", [&] { canvas->SetFont("DejaVu Sans", 10); }},
      {"SetPen", [&] { canvas->SetPen(0, 1); }},
      {"Barcode39", [&] { canvas->Barcode39({0, 0, 100, 20}, "A"); }},
      {"Native", [&] { canvas->Native(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    ExpectError(call, saved);
  }
  // Adding a page has its own wording, because here it is not the canvas that refuses.
  ExpectError([&] { writer.NewPage(); }, "cannot add a page: the report was saved");
  // What was drawn in time is there, once.
  EXPECT_EQ(Report(Path("one.ixa")).PageCount(), 1);
}

TEST_F(ReportApiTest, ACanvasBeforeTheFirstPageCannotBeReached) {
  // The only way to a canvas is NewPage; a writer without one saves nothing.
  ReportWriter writer;
  EXPECT_EQ(writer.PageCount(), 0);
  ExpectError([&] { writer.Save(Path("x.ixa")); }, "cannot save " + Path("x.ixa") + ": the report has no page");
  EXPECT_FALSE(std::filesystem::exists(Path("x.ixa")));
}

// The writer goes out of scope without a Save, and its destructor has to remove whatever the
// recording put on disk.
TEST_F(ReportApiTest, AWriterDroppedUnsavedLeavesNothing) {
  {
    ReportWriter writer("dropped");
    ReportCanvas& page = writer.NewPage();
    // Enough records to spill the recording to a temporary file.
    for (int i = 0; i < 20000; ++i) page.Text(10, i % 1000, "a line of text that fills the record stream");
  }
  // Checked outside the inner block, since the temporary file may exist for as long as the writer
  // does.
  EXPECT_TRUE(FilesInTempDir().empty());
}

// Each request is refused before an output file appears. In the first one page 1 is valid and only
// page 3 is not, yet no PDF with page 1 alone may be left behind.
TEST_F(ReportApiTest, FailuresNameWhatAndWhereAndWriteNothing) {
  WriteTwoPages(Path("note.ixa"));
  Report report(Path("note.ixa"));
  ExpectError(
      [&] {
        report.Convert(Path("p.pdf"), ReportFormat::Pdf, {.Pages = {1, 3}});
      },
      "page 3 is outside the report's 2 page(s)");
  ExpectError([&] { report.Convert(Path("p.png"), ReportFormat::Png, {.Dpi = 5}); },
              "resolution 5 dpi is outside 10 to 2400");
  ExpectError([&] { report.Convert(Path("p.png"), ReportFormat::Png, {.Zoom = 0}); }, "zoom 0% is outside 1 to 1000");
  EXPECT_FALSE(std::filesystem::exists(Path("p.pdf")));
  EXPECT_FALSE(std::filesystem::exists(Path("p.png")));

  try {
    Report missing(Path("missing.ixa"));
    ADD_FAILURE() << "no error for a missing file";
  } catch (const EIxaError& e) {
    // rfind with position 0 tests whether the message begins with the path; the words after it are
    // left open.
    EXPECT_EQ(std::string(e.what()).rfind(Path("missing.ixa") + ": ", 0), 0u) << e.what();
  }
  test::RunCommand("printf 'not a report' > '" + Path("text.ixa") + "'");
  try {
    Report text(Path("text.ixa"));
    ADD_FAILURE() << "no error for a text file";
  } catch (const EIxaError& e) {
    EXPECT_EQ(std::string(e.what()), Path("text.ixa") + ": ERROR: not an IXA file");
  }
  // A bad resolution is refused by the constructor, with the same limits and wording as in
  // Convert.
  ExpectError([] { ReportWriter("x", 5); }, "resolution 5 dpi is outside 10 to 2400");
}

}  // namespace
}  // namespace ixa
