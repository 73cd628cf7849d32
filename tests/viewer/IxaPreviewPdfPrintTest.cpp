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
    P.SendPagesToPrinter(Dialog.StartPage, Dialog.EndPage);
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
