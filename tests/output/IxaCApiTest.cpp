// The C API: a report written and converted through it reads back; every
// failure is a status with the reason in ixa_last_error, and nothing
// unwinds into the caller.
#include "output/api/ixa.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "output/api/IxaReport.h"
#include "document/IxaFile.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PdfWords.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

class CApiTest : public test::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
};

// Runs the writer from new to save, then opens the saved file as a report and converts it to PDF.
// Steps that later ones build on use ASSERT, which ends the test, and the drawing calls use
// EXPECT, so one failed call does not hide the next.
TEST_F(CApiTest, AReportWrittenThroughItReadsBackAndConverts) {
  ixa_writer* writer = nullptr;
  ixa_canvas* page = nullptr;
  ASSERT_EQ(ixa_writer_new("C report", IXA_UNIT_MILLIMETRE, &writer), IXA_OK) << ixa_last_error();
  ASSERT_EQ(ixa_writer_new_page(writer, IXA_PAPER_A5, 1, &page), IXA_OK) << ixa_last_error();
  EXPECT_EQ(ixa_canvas_set_font(page, "DejaVu Sans", 12, 0, 0), IXA_OK);
  EXPECT_EQ(ixa_canvas_text(page, 10, 10, "Grüße aus C"), IXA_OK);
  size_t used = 0;
  EXPECT_EQ(ixa_canvas_text_box(page, 10, 30, 100, 5, "one two three four five six seven eight nine ten eleven",
                                IXA_ALIGN_JUSTIFY, &used),
            IXA_OK);
  EXPECT_GT(used, 0u);
  // The text has 55 characters, so a count below 55 means that the box, 100 by 5 millimetres, took
  // only its beginning.
  EXPECT_LT(used, 55u);
  EXPECT_EQ(ixa_canvas_set_fill(page, 0xDDEEFF), IXA_OK);
  EXPECT_EQ(ixa_canvas_rectangle(page, 10, 50, 50, 10), IXA_OK);
  EXPECT_EQ(ixa_canvas_barcode(page, 10, 70, 60, 15, "C42", IXA_BARCODE_CODE39, 0), IXA_OK);
  int next = 0;
  EXPECT_EQ(ixa_canvas_rich_text(page, 100, 10, 80, 40, "{\\rtf1 {\\b Rich} text}", 0, &next), IXA_OK);
  // The position after the last character placed: "Rich text" has 9, and the RTF control words do
  // not count.
  EXPECT_EQ(next, 9);
  double width = 0;
  EXPECT_EQ(ixa_writer_text_width(writer, "DejaVu Sans", 12, 0, "Width", &width), IXA_OK);
  EXPECT_GT(width, 5);
  ASSERT_EQ(ixa_writer_save(writer, Path("c.ixa").c_str()), IXA_OK) << ixa_last_error();
  ixa_writer_free(writer);

  ixa_report* report = nullptr;
  // With 1 a damaged file fails to open; with 0 it opens all the same, as
  // ADamagedReportListsItsDamage shows.
  ASSERT_EQ(ixa_report_open(Path("c.ixa").c_str(), 1, &report), IXA_OK) << ixa_last_error();
  int pages = 0;
  EXPECT_EQ(ixa_report_page_count(report, &pages), IXA_OK);
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(ixa_report_convert(report, Path("c.pdf").c_str(), IXA_FORMAT_PDF, 0), IXA_OK) << ixa_last_error();
  ixa_report_close(report);
  // The skip ends the test, so it stands after everything that needs no PDF tools: without them
  // the writing and the conversion are still checked.
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  EXPECT_NE(test::CommandOutput("pdftotext '" + Path("c.pdf") + "' -").find("Grüße aus C"), std::string::npos);
}

// Runs a table of calls in order on one writer and checks the status and the message each leaves.
// The order counts at the end: the last but one opens page 2 and moves page to it, so the last can
// draw on the canvas of page 1 and be refused.
TEST_F(CApiTest, FailuresAreAStatusAndAMessage) {
  ixa_writer* writer = nullptr;
  ixa_canvas* page = nullptr;
  ASSERT_EQ(ixa_writer_new("errors", IXA_UNIT_POINT, &writer), IXA_OK);
  ASSERT_EQ(ixa_writer_new_page(writer, IXA_PAPER_A4, 0, &page), IXA_OK);
  ixa_canvas* first = page;
  // Starts as a valid handle, so the check for null after the loop shows that a failing call
  // cleared it and not that it was never set.
  ixa_canvas* refused = first;
  ixa_report* report = nullptr;
  ixa_writer* other = nullptr;
  ixa_page_setup unknownPaper, badDuplex, tinyPaper, noCopies;
  // Each setup gets the defaults first and then one thing wrong, so the message can be laid to
  // that setting.
  for (ixa_page_setup* s : {&unknownPaper, &badDuplex, &tinyPaper, &noCopies}) ixa_page_setup_init(s);
  unknownPaper.paper = static_cast<ixa_paper>(999);
  badDuplex.duplex = static_cast<ixa_duplex>(9);
  tinyPaper.paper = IXA_PAPER_CUSTOM;
  tinyPaper.width = 5;
  tinyPaper.length = 100;
  noCopies.copies = 0;
  ixa_text_box_options badAlign;
  ixa_text_box_options_init(&badAlign);
  badAlign.align = static_cast<ixa_align>(-1);
  struct TCase {
    // Held as a function, so that the call runs in the loop, just before ixa_last_error is read;
    // made while the table is built, the calls would overwrite each other's message.
    std::function<ixa_status()> Call;
    ixa_status Status;
    std::string Message;
  };
  // Unknown bar code kinds, duplex settings, shades and alignments, and a null canvas or text,
  // give IXA_E_ARGUMENT; an unknown paper gives IXA_E_FAILED, as do values out of range and data
  // that cannot be read. Bar code messages count characters from 1, and not bytes: in the case
  // that starts with \xC3\x84 these two bytes are character 1, while the '*' of "A*B" is character
  // 2.
  const std::vector<TCase> cases = {
      {[&] { return ixa_canvas_barcode(page, 10, 10, 200, 40, "A*B", IXA_BARCODE_CODE39, 0); }, IXA_E_FAILED,
       "Code 39 bar code \"A*B\": character 2, '*', cannot be encoded (0-9, A-Z, space and - . $ / + % can)"},
      {[&] { return ixa_canvas_barcode(page, 10, 10, 200, 40, "12", static_cast<ixa_barcode>(7), 0); },
       IXA_E_ARGUMENT, "bar code kind 7 is not one"},
      {[&] { return ixa_writer_new_page(writer, static_cast<ixa_paper>(999), 0, &refused); }, IXA_E_FAILED,
       "paper 999 is not a paper this library knows"},
      {[&] { return ixa_canvas_picture_bytes(page, 10, 10, 50, 50, "nope", 4); }, IXA_E_FAILED,
       "picture (4 bytes): not a picture this library reads (BMP, PNG, JPEG, GIF, ICO, EMF or WMF)"},
      {[&] { return ixa_canvas_rich_text(page, 10, 10, 50, 50, "plain", 0, nullptr); }, IXA_E_FAILED,
       "rich text does not begin with {\\rtf: it is not an RTF document"},
      {[&] { return ixa_canvas_barcode(page, 10, 10, 200, 40, "12A4", IXA_BARCODE_I2OF5, 0); }, IXA_E_FAILED,
       "Interleaved 2 of 5 bar code \"12A4\": character 3, 'A', cannot be encoded (digits only)"},
      {[&] { return ixa_canvas_barcode(page, 10, 10, 200, 40, "\xC3\x84" "BC", IXA_BARCODE_CODE39, 0); },
       IXA_E_FAILED,
       "Code 39 bar code \"\xC3\x84" "BC\": character 1, '\xC3\x84', cannot be encoded (0-9, A-Z, space and - . $ / + % "
       "can)"},
      {[&] { return ixa_writer_begin_page(writer, &unknownPaper, &refused); }, IXA_E_FAILED,
       "paper 999 is not a paper this library knows"},
      {[&] { return ixa_writer_begin_page(writer, &badDuplex, &refused); }, IXA_E_ARGUMENT,
       "duplex 9 is not a duplex setting"},
      {[&] { return ixa_writer_begin_page(writer, &tinyPaper, &refused); }, IXA_E_FAILED,
       "custom paper 5 x 100 is outside 0.5 to 50 inches a side"},
      {[&] { return ixa_writer_begin_page(writer, &noCopies, &refused); }, IXA_E_FAILED,
       "copies 0 is outside 1 to 9999"},
      {[&] { return ixa_canvas_picture(page, 10, 10, 50, 50, Path("missing.png").c_str()); }, IXA_E_FAILED, ""},
      {[&] { return ixa_canvas_picture_bytes_at(page, 10, 10, nullptr, 0); }, IXA_E_FAILED, "picture (0 bytes): no data"},
      {[&] { return ixa_canvas_rich_text(page, 10, 10, 50, 50, "{\\rtf1 cut short", 0, nullptr); }, IXA_E_FAILED,
       "rich text ends with 1 group(s) open: the document is cut short"},
      {[&] { return ixa_canvas_rich_text(page, 10, 10, 50, 50, "{\\rtf1 two}", 99, nullptr); }, IXA_E_FAILED,
       "rich text position 99 is outside its 3 characters"},
      {[&] { return ixa_canvas_shade_rectangle(page, 10, 10, 50, 50, static_cast<ixa_shade>(6)); }, IXA_E_ARGUMENT,
       "shade 6 is not a shade"},
      {[&] { return ixa_canvas_text_box_ex(page, 10, 10, 50, 50, "x", &badAlign, nullptr); }, IXA_E_ARGUMENT,
       "alignment -1 is not one"},
      {[&] { return ixa_canvas_set_font(page, "DejaVu Sans", 0, 0, 0); }, IXA_E_FAILED,
       "font size 0 pt is outside 1 to 1638"},
      {[&] { return ixa_writer_new_at("x", IXA_UNIT_POINT, 5, &other); }, IXA_E_FAILED,
       "resolution 5 dpi is outside 10 to 2400"},
      {[&] { return ixa_canvas_text(nullptr, 0, 0, "x"); }, IXA_E_ARGUMENT, "canvas is null"},
      {[&] { return ixa_canvas_text(page, 0, 0, nullptr); }, IXA_E_ARGUMENT, "text is null"},
      {[&] { return ixa_report_open(Path("missing.ixa").c_str(), 0, &report); }, IXA_E_FAILED, ""},
      {[&] { return ixa_writer_new_page(writer, IXA_PAPER_A4, 0, &page); }, IXA_OK, ""},
      {[&] { return ixa_canvas_text(first, 0, 0, "late"); }, IXA_E_FAILED,
       "cannot draw: this canvas belongs to page 1, and page 2 is open"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(c.Call(), c.Status);
    // An empty Message leaves the text unchecked, as for the missing files, whose path lies in the
    // test directory; after IXA_OK no message is compared.
    if (c.Status != IXA_OK && !c.Message.empty()) {
      EXPECT_EQ(std::string(ixa_last_error()), c.Message);
    }
  }
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(refused, nullptr);  // a failed call leaves no stale handle behind
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(ixa_report_open(Path("missing.ixa").c_str(), 0, &report), IXA_E_FAILED);
  // rfind with position 0 matches only at the start, so the message must open with the path and a
  // colon, while the reason after it is left free.
  EXPECT_EQ(std::string(ixa_last_error()).rfind(Path("missing.ixa") + ": ", 0), 0u) << ixa_last_error();
  ixa_writer_free(writer);
}

// Writes four pages with a different paper each, then reads them back two ways: the printer
// settings of the first two through the C++ Report, and the size of all four from the converted
// PDF.
TEST_F(CApiTest, PagesCarryPaperTrayDuplexAndCopies) {
  ixa_writer* writer = nullptr;
  ixa_canvas* page = nullptr;
  ASSERT_EQ(ixa_writer_new("papers", IXA_UNIT_POINT, &writer), IXA_OK);
  ixa_page_setup setup;
  ixa_page_setup_init(&setup);
  EXPECT_EQ(setup.paper, IXA_PAPER_A4);
  EXPECT_EQ(setup.copies, 1);
  setup.paper = IXA_PAPER_A5;
  setup.landscape = 1;
  setup.duplex = IXA_DUPLEX_LONG_EDGE;
  setup.copies = 3;
  ASSERT_EQ(ixa_writer_begin_page(writer, &setup, &page), IXA_OK) << ixa_last_error();
  EXPECT_EQ(ixa_canvas_text(page, 10, 10, "A5"), IXA_OK);
  // Back to the defaults before each page, or landscape, duplex and the 3 copies of the page
  // before would carry over; the table below expects page 2 upright with 1 copy.
  ixa_page_setup_init(&setup);
  setup.paper = IXA_PAPER_LETTER;
  setup.tray = 4;
  setup.duplex = IXA_DUPLEX_SHORT_EDGE;
  ASSERT_EQ(ixa_writer_begin_page(writer, &setup, &page), IXA_OK) << ixa_last_error();
  EXPECT_EQ(ixa_canvas_text(page, 10, 10, "Letter"), IXA_OK);
  ixa_page_setup_init(&setup);
  setup.paper = IXA_PAPER_CUSTOM;
  setup.width = 100;
  setup.length = 150;
  // The paper has a unit of its own: the writer counts in points, and this sheet is 100 by 150
  // millimetres.
  setup.size_unit = IXA_UNIT_MILLIMETRE;
  ASSERT_EQ(ixa_writer_begin_page(writer, &setup, &page), IXA_OK) << ixa_last_error();
  EXPECT_EQ(ixa_canvas_text(page, 10, 10, "Custom"), IXA_OK);
  ixa_page_setup_init(&setup);
  setup.paper = IXA_PAPER_CUSTOM;
  setup.width = 4;
  setup.length = 6;
  setup.size_unit = IXA_UNIT_INCH;
  ASSERT_EQ(ixa_writer_set_default_page(writer, &setup), IXA_OK) << ixa_last_error();
  // A null setup takes the default page set just above, 4 by 6 inches.
  ASSERT_EQ(ixa_writer_begin_page(writer, nullptr, &page), IXA_OK) << ixa_last_error();
  EXPECT_EQ(ixa_canvas_text(page, 10, 10, "Default"), IXA_OK);
  ASSERT_EQ(ixa_writer_save(writer, Path("papers.ixa").c_str()), IXA_OK) << ixa_last_error();
  ixa_writer_free(writer);

  Report report(Path("papers.ixa"));
  struct TCase {
    // As TIxaPrinterSetup numbers them: orientation 1 is upright and 2 landscape; duplex 2 turns
    // on the long edge and 3 on the short. Source 4 is the tray given to page 2.
    int Page, Orientation, Source, Duplex, Copies;
  };
  // The first page's tray is the printer's at hand (as in the front door's
  // own test); later pages keep theirs.
  for (const TCase& c : std::vector<TCase>{{1, 2, 7, 2, 3}, {2, 1, 4, 3, 1}}) {
    SCOPED_TRACE(c.Page);
    TIxaPrinterSetup s;
    ASSERT_TRUE(report.Document().GetPagePrinterInfo(s, c.Page));
    EXPECT_EQ(s.Orientation(), c.Orientation);
    EXPECT_EQ(s.Source(), c.Source);
    EXPECT_EQ(s.Duplex(), c.Duplex);
    EXPECT_EQ(s.Copies(), c.Copies);
  }
  report.Convert(Path("papers.pdf"), ReportFormat::Pdf);
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdfinfo";
  // -f and -l make pdfinfo print a size for each page of the range and not just the first. Sizes
  // are in points, 72 to the inch: A5 on its side is 210 mm / 25.4 * 72 = 595.276 wide, 100 mm is
  // 283.465, and 4 inches are 288.
  const std::string info = test::CommandOutput("pdfinfo -f 1 -l 4 '" + Path("papers.pdf") + "'");
  EXPECT_NE(info.find("Page    1 size:  595.276 x 419.528 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  283.465 x 425.197 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    4 size:  288 x 432 pts"), std::string::npos) << info;
}

TEST_F(CApiTest, ShapesShadesCheckBoxesPicturesAndBoxedTextDrawWhatTheySay) {
  ixa_writer* writer = nullptr;
  ixa_canvas* page = nullptr;
  ASSERT_EQ(ixa_writer_new_at("shapes", IXA_UNIT_POINT, 300, &writer), IXA_OK);
  ASSERT_EQ(ixa_writer_new_page(writer, IXA_PAPER_A5, 0, &page), IXA_OK);
  ASSERT_EQ(ixa_canvas_set_font(page, "DejaVu Sans", 10, 0, 0), IXA_OK);
  ASSERT_EQ(ixa_canvas_set_underline(page, 1), IXA_OK);
  ixa_font_metrics metrics;
  ASSERT_EQ(ixa_canvas_font_metrics(page, &metrics), IXA_OK);
  EXPECT_GT(metrics.ascent, metrics.descent);
  EXPECT_NEAR(metrics.line_height, metrics.ascent + metrics.descent, 1e-9);
  double a = 0, b = 0, ab = 0;
  ASSERT_EQ(ixa_canvas_text_width(page, "a", &a), IXA_OK);
  ASSERT_EQ(ixa_canvas_text_width(page, "b", &b), IXA_OK);
  ASSERT_EQ(ixa_canvas_text_width(page, "ab", &ab), IXA_OK);
  EXPECT_GT(a, 0);
  // At 300 dpi a pixel is 72 / 300 = 0.24 points, so 0.05 allows far less than one pixel between
  // the pair and its letters.
  EXPECT_NEAR(ab, a + b, 0.05);

  // Three words a line: the box is as wide as "alpha beta gamma" and a bit.
  const std::string text = "alpha beta gamma alpha beta gamma alpha beta gamma";
  double three = 0;
  ASSERT_EQ(ixa_canvas_text_width(page, "alpha beta gamma", &three), IXA_OK);
  ixa_text_box_options options;
  ixa_text_box_options_init(&options);
  EXPECT_EQ(options.wrap, 1);
  EXPECT_EQ(options.line_spacing, 1.0);
  options.align = IXA_ALIGN_RIGHT;
  options.has_background = 1;
  options.background = 0xFFFF00;
  ixa_text_fit fit;
  // The box is two and a half lines high, and only whole lines are set: two of the three fit, so
  // complete is 0 and the height is that of two lines.
  ASSERT_EQ(ixa_canvas_text_box_ex(page, 20, 20, three + 2, metrics.line_height * 2.5, text.c_str(), &options, &fit),
            IXA_OK)
      << ixa_last_error();
  EXPECT_EQ(fit.lines, 2);
  EXPECT_EQ(fit.complete, 0);
  // used is the offset where the rest begins. Each line takes 16 letters and spaces and the space
  // at the break, so it is 2 * 17 = 34 and the rest starts right at a word.
  EXPECT_EQ(text.substr(fit.used), "alpha beta gamma");
  EXPECT_NEAR(fit.height, 2 * metrics.line_height, 0.01);
  // Clears the right alignment and the background of the first box.
  ixa_text_box_options_init(&options);
  options.ellipsis = 1;
  options.wrap = 0;
  // Without wrapping the text is one line, too wide for the box, so it is cut and ends in an
  // ellipsis; the PDF's text below must have the ellipsis and lack "kappa".
  ASSERT_EQ(ixa_canvas_text_box_ex(page, 20, 60, three, 20, "delta epsilon zeta eta theta kappa", &options, &fit),
            IXA_OK);
  EXPECT_EQ(fit.complete, 0);
  ASSERT_EQ(ixa_canvas_text_on(page, 20, 90, "marked", 0x00FF00), IXA_OK);

  ASSERT_EQ(ixa_canvas_round_rectangle(page, 20, 120, 80, 30, 5), IXA_OK);
  ASSERT_EQ(ixa_canvas_fill_rectangle(page, 120, 120, 60, 30, 0xFF0000), IXA_OK);
  ASSERT_EQ(ixa_canvas_shade_rectangle(page, 200, 120, 60, 30, IXA_SHADE_MEDIUM), IXA_OK);
  ASSERT_EQ(ixa_canvas_check_box(page, 20, 170, 20, 20, 1, 0x0000FF), IXA_OK);
  ASSERT_EQ(ixa_canvas_picture_at(page, 60, 170, IXA_TEST_DATA "/pictures/png/seed-rgba16.png"), IXA_OK) << ixa_last_error();
  ixa_barcode_options bars;
  ixa_barcode_options_init(&bars);
  EXPECT_EQ(bars.ratio, 2.5);
  bars.kind = IXA_BARCODE_I2OF5;
  bars.color = 0x000080;
  ASSERT_EQ(ixa_canvas_barcode_ex(page, 20, 220, 200, 40, "123456", &bars), IXA_OK) << ixa_last_error();
  ASSERT_EQ(ixa_writer_save(writer, Path("shapes.ixa").c_str()), IXA_OK) << ixa_last_error();
  ixa_writer_free(writer);

  ixa_report* report = nullptr;
  ASSERT_EQ(ixa_report_open(Path("shapes.ixa").c_str(), 1, &report), IXA_OK) << ixa_last_error();
  const char* description = nullptr;
  ASSERT_EQ(ixa_report_description(report, &description), IXA_OK);
  EXPECT_STREQ(description, "shapes");
  // Starts at 9 so that the 0 expected below must have been written by the call.
  size_t damaged = 9;
  ASSERT_EQ(ixa_report_check(report, &damaged), IXA_OK);
  EXPECT_EQ(damaged, 0u);
  const int pages[] = {1};
  ASSERT_EQ(ixa_report_convert_pages(report, Path("shapes.pdf").c_str(), IXA_FORMAT_PDF, 0, 0, pages, 1), IXA_OK)
      << ixa_last_error();
  ixa_report_close(report);
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  const std::string words = test::CommandOutput("pdftotext -layout '" + Path("shapes.pdf") + "' -");
  EXPECT_NE(words.find("alpha beta gamma"), std::string::npos) << words;
  EXPECT_NE(words.find("delta epsilon"), std::string::npos) << words;
  EXPECT_NE(words.find("\u2026"), std::string::npos) << words;
  EXPECT_EQ(words.find("kappa"), std::string::npos) << words;
  EXPECT_NE(words.find("marked"), std::string::npos) << words;
}

TEST_F(CApiTest, ADamagedReportListsItsDamage) {
  const std::string damaged = std::string(IXA_TEST_DATA) + "/damaged/style-index-500.ixa";
  ixa_report* report = nullptr;
  EXPECT_EQ(ixa_report_open(damaged.c_str(), 1, &report), IXA_E_FAILED);
  EXPECT_EQ(report, nullptr);
  EXPECT_NE(std::string(ixa_last_error()).find("selects style object 500"), std::string::npos) << ixa_last_error();
  ASSERT_EQ(ixa_report_open(damaged.c_str(), 0, &report), IXA_OK) << ixa_last_error();
  size_t count = 0;
  // Opened with 0, the file has no damage on its list yet: the count stays 0 until
  // ixa_report_check goes through it and finds the 1.
  ASSERT_EQ(ixa_report_damage_count(report, &count), IXA_OK);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(ixa_report_check(report, &count), IXA_OK);
  ASSERT_EQ(count, 1u);
  ixa_damage damage;
  ASSERT_EQ(ixa_report_damage(report, 0, &damage), IXA_OK);
  EXPECT_EQ(damage.page, 1);
  EXPECT_GT(damage.offset, 0);
  EXPECT_NE(std::string(damage.message).find("selects style object 500"), std::string::npos) << damage.message;
  // Damages are numbered from 0, so with one found, 1 is already past the end.
  EXPECT_EQ(ixa_report_damage(report, 1, &damage), IXA_E_ARGUMENT);
  EXPECT_STREQ(ixa_last_error(), "damage 1 is outside the 1 met");
  ixa_report_close(report);
}

}  // namespace
}  // namespace ixa
