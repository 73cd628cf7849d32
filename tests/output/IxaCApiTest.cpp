// The C API: a report written and converted through it reads back; every
// failure is a status with the reason in ixa_last_error, and nothing
// unwinds into the caller.
#include "output/api/ixa.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/CommandOutput.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

class CApiTest : public test::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
};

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
  EXPECT_LT(used, 55u);
  EXPECT_EQ(ixa_canvas_set_fill(page, 0xDDEEFF), IXA_OK);
  EXPECT_EQ(ixa_canvas_rectangle(page, 10, 50, 50, 10), IXA_OK);
  EXPECT_EQ(ixa_canvas_barcode(page, 10, 70, 60, 15, "C42", IXA_BARCODE_CODE39, 0), IXA_OK);
  int next = 0;
  EXPECT_EQ(ixa_canvas_rich_text(page, 100, 10, 80, 40, "{\\rtf1 {\\b Rich} text}", 0, &next), IXA_OK);
  EXPECT_EQ(next, 9);
  double width = 0;
  EXPECT_EQ(ixa_writer_text_width(writer, "DejaVu Sans", 12, 0, "Width", &width), IXA_OK);
  EXPECT_GT(width, 5);
  ASSERT_EQ(ixa_writer_save(writer, Path("c.ixa").c_str()), IXA_OK) << ixa_last_error();
  ixa_writer_free(writer);

  ixa_report* report = nullptr;
  ASSERT_EQ(ixa_report_open(Path("c.ixa").c_str(), 1, &report), IXA_OK) << ixa_last_error();
  int pages = 0;
  EXPECT_EQ(ixa_report_page_count(report, &pages), IXA_OK);
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(ixa_report_convert(report, Path("c.pdf").c_str(), IXA_FORMAT_PDF, 0), IXA_OK) << ixa_last_error();
  ixa_report_close(report);
  if (!test::HavePdfInfo()) GTEST_SKIP() << "no pdftotext";
  EXPECT_NE(test::CommandOutput("pdftotext '" + Path("c.pdf") + "' -").find("Grüße aus C"), std::string::npos);
}

TEST_F(CApiTest, FailuresAreAStatusAndAMessage) {
  ixa_writer* writer = nullptr;
  ixa_canvas* page = nullptr;
  ASSERT_EQ(ixa_writer_new("errors", IXA_UNIT_POINT, &writer), IXA_OK);
  ASSERT_EQ(ixa_writer_new_page(writer, IXA_PAPER_A4, 0, &page), IXA_OK);
  ixa_canvas* first = page;
  ixa_canvas* refused = first;
  ixa_report* report = nullptr;
  struct TCase {
    std::function<ixa_status()> Call;
    ixa_status Status;
    std::string Message;
  };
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
    if (c.Status != IXA_OK && !c.Message.empty()) {
      EXPECT_EQ(std::string(ixa_last_error()), c.Message);
    }
  }
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(refused, nullptr);  // a failed call leaves no stale handle behind
  EXPECT_EQ(ixa_report_open(Path("missing.ixa").c_str(), 0, &report), IXA_E_FAILED);
  EXPECT_EQ(std::string(ixa_last_error()).rfind(Path("missing.ixa") + ": ", 0), 0u) << ixa_last_error();
  ixa_writer_free(writer);
}

}  // namespace
}  // namespace ixa
