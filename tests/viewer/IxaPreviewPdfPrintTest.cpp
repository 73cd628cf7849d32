// Printing from the preview as the print-destination dialog and the status
// window drive it, onto the built-in "Print to PDF" printer: the files it
// leaves behind are what a user gets, so their page counts are checked with
// pdfinfo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"
#include "printing/IxaPrinterInfo.h"
#include "tests/support/PdfPages.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaPreviewStatus.h"
#include "viewer/IxaPrintDestination.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own, where the PDF printer, the only printer,
// writes its jobs; the sample is on view.
class PreviewPdfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HavePdfInfo()) GTEST_SKIP() << "pdfinfo is not installed";
    Dir = fs::temp_directory_path() / ("ixa-viewer-print-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    Old = fs::current_path();
    fs::current_path(Dir);
    ClearPrinterInfoCache();
    std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
    backends.push_back(CreatePdfPrinterBackend());
    ReplacePrinter(std::make_unique<TPrinter>(std::move(backends)));
    P.LoadFromFile(IXA_SOURCE_DIR "/examples/sample.ixa");
    ASSERT_EQ(P.PageCount(), 4);
    Dialog.Preview = &P;
    Dialog.IxaPrinterSetup = &P.IxaPrinterSetup();
    Dialog.FormShow();
  }
  void TearDown() override {
    ClearPrinterInfoCache();
    ReplacePrinter(nullptr);
    if (!Old.empty()) fs::current_path(Old);
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::vector<int> PdfPages() const {
    std::vector<int> pages;
    for (const auto& entry : fs::directory_iterator(Dir))
      if (entry.path().extension() == ".pdf") pages.push_back(test::PdfPageCount(entry.path().string()));
    return pages;
  }
  void Print() {
    Dialog.PrintClick();
    P.Print(Dialog.Run());
  }

  fs::path Dir, Old;
  TIxaPreview P;
  TIxaPrintDestination Dialog;
};

TEST_F(PreviewPdfPrintTest, TheCurrentPage) {
  P.SetPage(3);
  Dialog.RangeCurrentClick();
  Print();
  EXPECT_EQ(PdfPages(), std::vector<int>{1});
}

TEST_F(PreviewPdfPrintTest, APageRange) {
  Dialog.RangePagesClick();
  Dialog.StartRangeText = "2";
  Dialog.EndRangeText = "4";
  Print();
  EXPECT_EQ(PdfPages(), std::vector<int>{3});
}

TEST_F(PreviewPdfPrintTest, CollatedCopiesOfARange) {
  Dialog.CopiesText = "2";
  Dialog.CollatedCopies = true;
  Dialog.RangePagesClick();
  Dialog.StartRangeText = "1";
  Dialog.EndRangeText = "2";
  Print();
  int total = 0;
  for (int n : PdfPages()) total += n;
  EXPECT_EQ(total, 4);
}

// Copies, collation and the range are no page settings: each page keeps its
// own paper, also with the page on view on other paper. A change of paper in
// the printer setup puts every page on that paper.
TEST_F(PreviewPdfPrintTest, OnlyAPageSettingChangedInTheDialogHoldsForEveryPage) {
  using TSize = std::pair<double, double>;
  const TSize letter{612, 792}, a4Landscape{841.89, 595.276}, legal{612, 1008}, a5Landscape{595.276, 419.528},
      a4{595.276, 841.89};
  struct TCase {
    const char* What;
    int32_t PageOnView;
    const char* Copies;
    bool Collate;
    int32_t NewPaper;  // 0: unchanged
    std::vector<TSize> Pages;
  };
  const std::vector<TSize> collated = {letter, a4Landscape, legal, a5Landscape,
                                       letter, a4Landscape, legal, a5Landscape};
  const std::vector<TSize> uncollated = {letter, letter, a4Landscape, a4Landscape,
                                         legal,  legal,  a5Landscape, a5Landscape};
  const TCase cases[] = {{"two collated copies from page 2", 2, "2", true, 0, collated},
                         {"two uncollated copies from page 4", 4, "2", false, 0, uncollated},
                         {"A4 chosen from page 1", 1, "1", true, 9, {a4, a4, a4, a4}}};
  for (const TCase& c : cases) {
    P.SetPage(c.PageOnView);
    // As the print command opens the dialog: the page's setup on the printer.
    P.IxaPrinterSetup().SetDataReset();
    Dialog.FormShow();
    Dialog.RangeAllClick();
    Dialog.CopiesText = c.Copies;
    Dialog.CollatedCopies = c.Collate;
    if (c.NewPaper != 0) {
      // What the printer setup's OK does.
      P.IxaPrinterSetup().SetPaperSize(c.NewPaper);
      P.IxaPrinterSetup().SetData();
    }
    Dialog.PrintClick();
    P.Print(Dialog.Run());
    std::vector<TSize> sizes;
    for (const auto& entry : fs::directory_iterator(Dir))
      if (entry.path().extension() == ".pdf") {
        for (const TSize& size : test::PdfPageSizes(entry.path().string())) sizes.push_back(size);
        fs::remove(entry.path());
      }
    ASSERT_EQ(sizes.size(), c.Pages.size()) << c.What;
    for (size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_NEAR(sizes[i].first, c.Pages[i].first, 1) << c.What << ", page " << i + 1;
      EXPECT_NEAR(sizes[i].second, c.Pages[i].second, 1) << c.What << ", page " << i + 1;
    }
  }
}

// The status window's Abort is answered while the window processes its
// events between pages, after page 2 has printed.
void AbortAfterPage2(TIxaPreview& preview, TIxaAbortAnswer answer) {
  auto status = std::make_shared<TIxaPreviewStatus>();
  status->Preview = &preview;
  preview.SetOnProcessMessages([status, answer](TIxaPrinter& printer) {
    if (printer.PageNumber() == 2) status->Abort(answer);
  });
}

TEST_F(PreviewPdfPrintTest, AbortThenYesLeavesNoFile) {
  AbortAfterPage2(P, TIxaAbortAnswer::Yes);
  Print();
  EXPECT_TRUE(PdfPages().empty());
}

TEST_F(PreviewPdfPrintTest, AbortThenNoKeepsThePagesPrinted) {
  AbortAfterPage2(P, TIxaAbortAnswer::No);
  Print();
  EXPECT_EQ(PdfPages(), std::vector<int>{2});
}

}  // namespace
}  // namespace ixa
