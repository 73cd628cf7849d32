// The print-destination dialog's range, copies and collation, and the
// status window's abort answers.
#include "viewer/IxaPrintDestination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/printers/IxaPdfPrinter.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"
#include "viewer/IxaIntegerText.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaPreviewStatus.h"

namespace ixa {
namespace {

class PrintDestinationTest : public TestPrinterFixture {
 protected:
  void SetUp() override {
    TestPrinterFixture::SetUp();
    Preview.LoadFromIxaFile(test::NumberedReport(5));
    Preview.SetPage(3);
    Dialog.Preview = &Preview;
    Dialog.IxaPrinterSetup = &Setup;
    // Set before FormShow(), which copies them into the dialog. They also differ from what the
    // tests enter later, so a value that was not passed on shows up.
    Setup.SetCopies(3);
    Setup.SetCollatedCopies(false);
    Dialog.FormShow();
  }
  // The dialog holds plain pointers to the preview and the setup. Declared after them, it is
  // destroyed first.
  TIxaPreview Preview;
  TIxaPrinterSetup Setup;
  TIxaPrintDestination Dialog;
};

// Only what decides how a page comes out of the printer counts as a page
// setting; a change of any other leaves each page its own.
TEST(PrintDestinationPageSettingsTest, PaperOrientationTrayAndTwoSidedAreThePageSettings) {
  struct TCase {
    const char* Change;
    void (*Apply)(TIxaPrinterSetup&);
    bool Same;
  };
  // Collation is flipped rather than set, so that case is a real change whatever the default is.
  const TCase cases[] = {
      {"copies", [](TIxaPrinterSetup& s) { s.SetCopies(4); }, true},
      {"collation", [](TIxaPrinterSetup& s) { s.SetCollatedCopies(!s.CollatedCopies()); }, true},
      {"print quality", [](TIxaPrinterSetup& s) { s.SetPrintQuality(-1); }, true},
      {"paper", [](TIxaPrinterSetup& s) { s.SetPaperSize(9); }, false},
      {"orientation", [](TIxaPrinterSetup& s) { s.SetOrientation(2); }, false},
      {"tray", [](TIxaPrinterSetup& s) { s.SetSource(4); }, false},
      {"two-sided mode", [](TIxaPrinterSetup& s) { s.SetDuplex(2); }, false},
  };
  for (const TCase& c : cases) {
    TIxaPrinterSetup before, after;
    // Both setups start out equal, which leaves the applied change as the only difference that can
    // decide the result.
    after.Assign(&before);
    c.Apply(after);
    EXPECT_EQ(SamePageSettings(before, after), c.Same) << c.Change;
  }
}

// The 3 and the unticked collation come from the fixture's setup, not from defaults of the dialog.
TEST_F(PrintDestinationTest, ShowingFillsCopiesAndCollationAndEmptiesTheRange) {
  EXPECT_EQ(Dialog.CopiesText, "3");
  EXPECT_FALSE(Dialog.CollatedCopies);
  EXPECT_EQ(Dialog.Range, TIxaPrintRange::All);
  EXPECT_FALSE(Dialog.RangeEditsEnabled);
}

// The edits are filled with the whole document, 1 to the page count of 5, as a starting point for
// the user.
TEST_F(PrintDestinationTest, ChoosingPagesFillsTheEditsAndAllEmptiesThem) {
  Dialog.RangePagesClick();
  EXPECT_TRUE(Dialog.RangeEditsEnabled);
  EXPECT_EQ(Dialog.StartRangeText, "1");
  EXPECT_EQ(Dialog.EndRangeText, "5");
  Dialog.RangeAllClick();
  EXPECT_FALSE(Dialog.RangeEditsEnabled);
  EXPECT_EQ(Dialog.StartRangeText, "");
  EXPECT_EQ(Dialog.EndRangeText, "");
}

// A pair of zeros stands for the whole document, and an empty or blank edit reads as 0. Trailing
// spaces are dropped, so "2  " is 2. A reversed range such as 3 to 1 is passed on as it is; the
// preview then prints nothing for it.
TEST_F(PrintDestinationTest, Ranges) {
  struct TCase {
    TIxaPrintRange Range;
    const char* From;
    const char* To;
    int32_t Start, End;
  };
  const TCase cases[] = {
      {TIxaPrintRange::All, "", "", 0, 0},     {TIxaPrintRange::Current, "", "", 3, 3},
      {TIxaPrintRange::Pages, "0", "0", 0, 0}, {TIxaPrintRange::Pages, "", "", 0, 0},
      {TIxaPrintRange::Pages, "3", "1", 3, 1}, {TIxaPrintRange::Pages, "2  ", " ", 2, 0},
  };
  for (const TCase& c : cases) {
    // Range is set directly, not through the click methods, because those rewrite the two edits
    // that the case is about to fill.
    Dialog.Range = c.Range;
    Dialog.StartRangeText = c.From;
    Dialog.EndRangeText = c.To;
    Dialog.PrintClick();
    EXPECT_EQ(Dialog.StartPage, c.Start) << c.From << "-" << c.To;
    EXPECT_EQ(Dialog.EndPage, c.End) << c.From << "-" << c.To;
  }
}

// With no preview there is no page on view to ask for, so the choice falls back to 0 and 0 instead
// of failing.
TEST_F(PrintDestinationTest, CurrentPageWithoutAPreviewIsTheWholeDocument) {
  Dialog.Preview = nullptr;
  Dialog.Range = TIxaPrintRange::Current;
  Dialog.PrintClick();
  EXPECT_EQ(Dialog.StartPage, 0);
  EXPECT_EQ(Dialog.EndPage, 0);
}

// PrintClick() is what writes to the setup: 2 and true replace the 3 and false it was shown with.
TEST_F(PrintDestinationTest, CopiesWithTrailingSpacesAndCollationReachTheSetup) {
  Dialog.CopiesText = "2   ";
  Dialog.CollatedCopies = true;
  Dialog.PrintClick();
  EXPECT_EQ(Setup.Copies(), 2);
  EXPECT_TRUE(Setup.CollatedCopies());
}

// An empty copies edit is an error, unlike an empty range edit, which counts as 0.
TEST_F(PrintDestinationTest, TextThatIsNoNumberIsRefused) {
  Dialog.CopiesText = "";
  EXPECT_THROW(Dialog.PrintClick(), EConvertError);
  // Copies are valid again, so the second exception can only come from the "x" in the range.
  Dialog.CopiesText = "1";
  Dialog.Range = TIxaPrintRange::Pages;
  Dialog.StartRangeText = "x";
  EXPECT_THROW(Dialog.PrintClick(), EConvertError);
}

// The dialog names the printer; while that is "Print to PDF" standing in
// for a default the user named that does not exist, it says so.
class PrintDestinationPrinterTest : public PrinterFixture {
 protected:
  // The test backend comes first, which gives Office index 0. The name passed in is the default
  // the user asked for, together with the place it was read from; both appear in the warning.
  void Install(const TIxaNamedPrinter& named) {
    std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
    auto test = std::make_unique<TIxaTestPrinterBackend>(std::vector<TTestPrinterDef>{OfficeTestPrinter("Office")}, "");
    test->Named = named;
    backends.push_back(std::move(test));
    backends.push_back(CreatePdfPrinterBackend());
    InstallPrinter(std::move(backends));
  }
};

TEST_F(PrintDestinationPrinterTest, AMissingDefaultIsToldWhileItsStandInIsTheChoice) {
  // The text names the working directory, so the expected string is built at run time.
  const std::string pdf =
      "Printer: Print to PDF\n(a PDF file named after the report, in " + std::filesystem::current_path().string() + ")";
  Install({"Nope", "$LPDEST"});
  EXPECT_EQ(PrintDestinationPrinterText(),
            pdf + "\nWarning: the printer \"Nope\" ($LPDEST) does not exist; the default is \"Print to PDF\" instead.");
  Printer().SetPrinterIndex(0);
  EXPECT_EQ(PrintDestinationPrinterText(), "Printer: Office");
  // Named as lp takes the name, the printer exists.
  Install({"office", "/home/me/.cups/lpoptions"});
  EXPECT_EQ(PrintDestinationPrinterText(), pdf);
  // Without a named default there is nothing to be missing, and Print to PDF appears without a
  // warning.
  Install({});
  EXPECT_EQ(PrintDestinationPrinterText(), pdf);
}

// Neither Abort() nor UpdateStatus() may count on a running job: the answer Yes has nothing to
// cancel, and the page number shown is 1.
TEST(PreviewStatusTest, AbortAnswersWithoutAJobChangeNothing) {
  TIxaPreview preview;
  TIxaPreviewStatus status;
  status.Preview = &preview;
  status.Abort(TIxaAbortAnswer::Yes);
  status.UpdateStatus();
  EXPECT_EQ(status.PageNumberText, "1");
  // The message breaks its lines with two carriage returns and holds no line feed, so whatever
  // displays it has to treat '\r' as a line break.
  EXPECT_EQ(std::string(AbortReportText).find('\n'), std::string::npos);
  EXPECT_EQ(std::count(AbortReportText, AbortReportText + std::strlen(AbortReportText), '\r'), 2);
}

}  // namespace
}  // namespace ixa
