/*
 * These tests drive the setup object against a test printer. SetData copies its values to the
 * inner printer settings, applies those to the device mode and reads the result back, so
 * afterwards the setup holds what the printer accepted. SetDataReset does the same from the
 * driver's defaults, and without a current printer the values stay as they were.
 */
#include <gtest/gtest.h>

#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;

namespace {

class SetupDeviceTest : public TestPrinterFixture {};

}  // namespace

TEST_F(SetupDeviceTest, SetDataAppliesAndReadsBack) {
  TIxaPrinterSetup ps;
  ps.SetPaperSize(9);
  ps.SetOrientation(2);
  ps.SetDuplex(2);
  ps.SetCopies(3);
  ps.SetData();
  EXPECT_EQ(Mode().dmPaperSize, 280);
  EXPECT_EQ(Mode().dmOrientation, 2);
  EXPECT_EQ(Mode().dmDuplex, 2);
  EXPECT_EQ(Mode().dmCopies, 3);
  EXPECT_EQ(ps.PaperSize(), 280);  // the printer's own number, read back
  // The setup keeps inches, while the paper list has tenths of a millimetre, 254 to the inch. A4
  // in landscape is 2100 long and 2970 wide.
  EXPECT_EQ(ps.Length(), 2100 / 254.0);
  EXPECT_EQ(ps.Width(), 2970 / 254.0);
  EXPECT_EQ(ps.FormName(), u"");                  // no form name was set, so none was written or read
  EXPECT_NEAR(ps.LeftPrintArea(), 0.165, 0.002);  // 4.2 mm
  EXPECT_NEAR(ps.BottomPrintArea(), 0.165, 0.002);
  EXPECT_EQ(ps.PixelsPerInchX(), 600);
  EXPECT_EQ(ps.PrinterCount(), 2);
}

TEST_F(SetupDeviceTest, CollationNeverReachesThePrinter) {
  TIxaPrinterSetup ps;
  // The default is true, so this is a real change, and it still must not be handed on.
  ps.SetCollatedCopies(false);
  ps.SetCopies(4);
  ps.CopyToPrinterSettings();
  EXPECT_FALSE(ps.PrinterSettings().IsSet(psCollate));
  EXPECT_TRUE(ps.PrinterSettings().IsSet(psCopies));
  ps.SetData();
  EXPECT_FALSE(ps.CollatedCopies());  // reading back leaves collation alone
}

TEST_F(SetupDeviceTest, SetDataResetStartsFromTheDriverDefaults) {
  TIxaPrinterInfo warm;
  Mode().dmScale = 40;
  TIxaPrinterSetup ps;
  ps.SetDataReset();
  EXPECT_EQ(Mode().dmScale, 100);
  // The setup never had its scale written, so this shows that the value was read back after the
  // reset.
  EXPECT_EQ(ps.Scale(), 100);
}

namespace {

class SetupNoPrinterTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override { return {}; }
};

class SetupNoDefaultTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override { return {OfficeTestPrinter("Office")}; }
  std::string DefaultPrinter() override { return ""; }
};

}  // namespace

TEST_F(SetupNoPrinterTest, NothingChangesWithoutAPrinter) {
  TIxaPrinterSetup ps;
  ps.SetPaperSize(9);
  ps.SetData();
  EXPECT_EQ(ps.PaperSize(), 9);
  EXPECT_EQ(ps.PrinterSettings().PaperSize(), 9);  // copied to the settings all the same
  // Without a printer there is no paper list, so choosing paper 9 does not change the length from
  // the default 11 inches.
  EXPECT_EQ(ps.Length(), 11.0);
  EXPECT_EQ(ps.PrinterCount(), 0);
  ps.GetData();
  EXPECT_EQ(ps.PaperSize(), 9);
}

// The printer that is installed does not count here: without a default one there is no current
// printer to work with.
TEST_F(SetupNoDefaultTest, NoDefaultPrinterCountsAsNone) {
  TIxaPrinterSetup ps;
  EXPECT_EQ(ps.PrinterCount(), 0);
}
