// The printer-setup dialog's lists come from the chosen printer's
// capabilities, and its choice reaches the report's printer setup.
#include "viewer/IxaPrinterSetupDialog.h"

#include <gtest/gtest.h>

#include "printing/IxaPrinterSetup.h"
#include "tests/support/TestPrinterFixture.h"

namespace ixa {
namespace {

std::vector<std::string> Captions(const std::vector<TIxaSetupChoice>& list) {
  std::vector<std::string> out;
  for (const TIxaSetupChoice& c : list) out.push_back(c.Caption);
  return out;
}

// "Second" has two papers, one bin and no two-sided printing.
class PrinterSetupDialogTest : public TestPrinterFixture {
 protected:
  // Cutting the lists keeps their first entries: Letter and Legal, and the bin Auto. The order
  // returned gives the indexes used below, Office 0 and Second 1.
  std::vector<TTestPrinterDef> Printers() override {
    TTestPrinterDef second = OfficeTestPrinter("Second");
    second.Caps.Papers.resize(2);
    second.Caps.Bins.resize(1);
    second.Caps.Duplex = false;
    return {OfficeTestPrinter("Office"), second};
  }
};

TEST_F(PrinterSetupDialogTest, TheCurrentPrintersOwnLists) {
  TIxaPrinterSetup setup;
  setup.SetDataReset();
  TIxaPrinterSetupDialog dialog(&setup);
  EXPECT_EQ(dialog.Printers(), (std::vector<std::string>{"Office", "Second"}));
  EXPECT_EQ(dialog.PrinterIndex(), 0);
  EXPECT_EQ(Captions(dialog.Papers()),
            (std::vector<std::string>{"Letter", "Legal", "A4 210 x 297 mm", "A5", "Index Card 5x8"}));
  EXPECT_EQ(Captions(dialog.Orientations()), (std::vector<std::string>{"Portrait", "Landscape"}));
  EXPECT_EQ(Captions(dialog.Bins()), (std::vector<std::string>{"Auto", "Tray 1", "Tray 2", "Manual Feed"}));
  EXPECT_EQ(Captions(dialog.Duplexes()),
            (std::vector<std::string>{"One-sided", "Two-sided, long edge", "Two-sided, short edge"}));
  // The dialog's choices are positions in its lists, not the codes the setup stores.
  EXPECT_EQ(dialog.Paper, 0);  // the printer's Letter
  EXPECT_EQ(dialog.Bin, 0);    // and its Auto
}

// Each position is turned into the code of its entry: paper 3 is A5 with code 11, orientation 1 is
// Landscape with code 2, bin 2 is Tray 2 with code 2, and two-sided 1 is the long edge with code
// 2.
TEST_F(PrinterSetupDialogTest, OkWritesTheChoiceThroughTheSetup) {
  TIxaPrinterSetup setup;
  setup.SetDataReset();
  TIxaPrinterSetupDialog dialog(&setup);
  dialog.Paper = 3;
  dialog.Orientation = 1;
  dialog.Bin = 2;
  dialog.Duplex = 1;
  dialog.Ok();
  EXPECT_EQ(setup.PaperSize(), 11);
  EXPECT_EQ(setup.Orientation(), 2);
  EXPECT_EQ(setup.Source(), 2);
  EXPECT_EQ(setup.Duplex(), 2);
  // The codes must arrive in the printer's mode as well, not just in the setup object.
  EXPECT_EQ(Mode().dmPaperSize, 11);
  EXPECT_EQ(Mode().dmDefaultSource, 2);
  EXPECT_EQ(Mode().dmDuplex, 2);
}

// A choice the new printer lacks falls back to the first entry of its list. Legal is kept, while
// Tray 2 becomes Auto and two-sided becomes one-sided.
TEST_F(PrinterSetupDialogTest, AnotherPrinterKeepsWhatItAlsoOffers) {
  TIxaPrinterSetup setup;
  setup.SetDataReset();
  TIxaPrinterSetupDialog dialog(&setup);
  dialog.Paper = 1;   // Legal, which Second has
  dialog.Bin = 2;     // Tray 2, which it has not
  dialog.Duplex = 2;  // nor two-sided printing
  dialog.SelectPrinter(1);
  // The printer changes as soon as it is selected, without waiting for Ok(), which is why Cancel()
  // has something to undo.
  EXPECT_EQ(Printer().PrinterIndex(), 1);
  EXPECT_EQ(Captions(dialog.Papers()), (std::vector<std::string>{"Letter", "Legal"}));
  EXPECT_EQ(Captions(dialog.Bins()), (std::vector<std::string>{"Auto"}));
  EXPECT_EQ(Captions(dialog.Duplexes()), (std::vector<std::string>{"One-sided"}));
  EXPECT_EQ(dialog.Paper, 1);
  EXPECT_EQ(dialog.Bin, 0);
  EXPECT_EQ(dialog.Duplex, 0);
}

// Selecting and cancelling work without a setup to write to. Cancel() returns to printer 0, the
// one current when the dialog was made.
TEST_F(PrinterSetupDialogTest, CancelPutsThePrinterBack) {
  TIxaPrinterSetupDialog dialog(nullptr);
  dialog.SelectPrinter(1);
  dialog.SelectPrinter(7);  // no such printer: nothing changes
  EXPECT_EQ(dialog.PrinterIndex(), 1);
  dialog.Cancel();
  EXPECT_EQ(Printer().PrinterIndex(), 0);
}

}  // namespace
}  // namespace ixa
