/*
 * These tests run the printer name tables, the name matching rule and the printer capability
 * object against the made-up printers that the fixture supplies. An info object takes the current
 * printer's papers, bins, resolutions and default settings from a cache entry, which is filled
 * from the driver the first time that printer is needed. The look-ups then search the object's own
 * lists. The last two fixtures take away the default printer or every printer, to show how
 * creation fails and that it can recover.
 */
#include <gtest/gtest.h>

#include "platform/base/IxaErrors.h"
#include "printing/IxaPrinterInfo.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;

// A number without a name of its own falls back to Letter, including zero and negative numbers.
// The cases stand on both sides of the gaps in the table: 47 has a name, 48 and 49 fall back, 50
// has a name again.
TEST(IxaPrinterInfoNames, PaperNames) {
  const struct {
    int Number;
    const char16_t* Name;
  } cases[] = {
      {1, u"Letter"},
      {2, u"LETTER SMALL"},
      {5, u"Legal"},
      {9, u"A4"},
      {47, u"ENV_INVITE"},
      {48, u"Letter"},
      {49, u"Letter"},
      {50, u"LETTER_EXTRA"},
      {70, u"A6"},
      {71, u"Letter"},
      {75, u"LETTER_ROTATED"},
      {83, u"A6_ROTATED"},
      {84, u"Letter"},
      {88, u"B6_JIS"},
      {90, u"12X11"},
      {91, u"Letter"},
      {93, u"P16K"},
      {105, u"PENV_10"},
      {106, u"Letter"},
      {109, u"PENV_1_ROTATED"},
      {118, u"PENV_10_ROTATED"},
      {119, u"Letter"},
      {255, u"Letter"},
      {256, u"Custom"},
      {257, u"Letter"},
      {0, u"Letter"},
      {-9, u"Letter"},
  };
  for (const auto& c : cases) EXPECT_EQ(TIxaPrinterInfo::GetPaperName(c.Number), c.Name) << c.Number;
}

// Unlike paper names, a bin number without a name gives an empty string. 12 and 13 form such a gap
// between the named 11 and 14.
TEST(IxaPrinterInfoNames, BinNames) {
  const struct {
    int Number;
    const char16_t* Name;
  } cases[] = {{1, u"Upper"}, {4, u"Manual"}, {6, u"Envelope Manual"}, {7, u"Auto"},         {11, u"Large Capacity"},
               {12, u""},     {13, u""},      {14, u"Cassette"},       {15, u"Form Source"}, {0, u""},
               {257, u""}};
  for (const auto& c : cases) EXPECT_EQ(TIxaPrinterInfo::GetBinName(c.Number), c.Name) << c.Number;
}

// The results fit a query that is cut at each single space, with every word having to occur in the
// name in whatever order. A leading or doubled space makes an empty word, which matches nothing,
// while a trailing space adds no word, so "A4 " still finds A4.
TEST(IxaPrinterInfoNames, NameMatches) {
  const struct {
    const char16_t* Query;
    const char16_t* Name;
    bool Match;
  } cases[] = {
      {u"A4 SMALL", u"a4 small sheet", true},
      {u"small a4", u"A4 Small", true},
      {u"Manual", u"Manual Feed", true},
      {u"manual", u"MANUAL FEED", true},
      {u"A4  SMALL", u"A4 SMALL", false},
      {u" A4", u"A4", false},
      {u"", u"A4", false},
      {u"A4 ", u"A4", true},
      {u"A3", u"A4", false},
      {u"\u00e9", u"\u00c9", false},  // only a to z change case
  };
  for (const auto& c : cases) EXPECT_EQ(NameMatches(c.Query, c.Name), c.Match) << std::string(c.Query, c.Query + 3);
}

namespace {

class PrinterInfoTest : public TestPrinterFixture {};

}  // namespace

TEST_F(PrinterInfoTest, CapabilitiesOfTheCurrentPrinter) {
  TIxaPrinterInfo info;
  EXPECT_EQ(info.PrinterName(), "Office");
  EXPECT_EQ(info.Copies(), 999);
  EXPECT_TRUE(info.Duplex());
  ASSERT_EQ(info.BinList().size(), 4u);
  // This bin carries a number above 256, the printer's own, so code that knows just the standard
  // number 4 for Manual must reach it by name.
  EXPECT_EQ(info.BinList()[3].binName, u"Manual Feed");
  EXPECT_EQ(info.BinList()[3].binNumber, 257);
  ASSERT_EQ(info.PaperList().size(), 6u);
  EXPECT_EQ(info.PaperList()[2].PaperNum, 280);
  // Sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
  EXPECT_EQ(info.PaperList()[2].PaperSize, (TPoint{2100, 2970}));
  ASSERT_EQ(info.Resolutions().size(), 3u);
  EXPECT_EQ(info.TrueType(), 0);
  // The cache entry kept the printer's settings as first read.
  EXPECT_EQ(info.PrinterSettings().PaperSize(), 1);
  EXPECT_EQ(info.PrinterSettings().FormName(), u"Letter");
  // The defaults are read without paper look-ups: no paper length.
  EXPECT_FALSE(info.PrinterSettings().IsSet(psPaperLength));
  EXPECT_TRUE(info.PrinterSettings().IsSet(psDefaultSource));
}

// The cache is keyed by printer name. Creating objects for Office adds no entry for Second; that
// one appears once Second is the current printer and an object is made for it.
TEST_F(PrinterInfoTest, DriverIsAskedOncePerPrinter) {
  { TIxaPrinterInfo a; }
  // Taken after the first object is gone, so equal counts below prove that the cache entry
  // outlives the object that filled it.
  const int queries = Log->CapabilityQueries;
  TIxaPrinterInfo b;
  TIxaPrinterInfo c;
  EXPECT_EQ(Log->CapabilityQueries, queries);
  EXPECT_NE(FindCachedPrinterInfo("Office"), nullptr);
  EXPECT_EQ(FindCachedPrinterInfo("Second"), nullptr);
  Printer().SetPrinterIndex(1);
  TIxaPrinterInfo d;
  EXPECT_EQ(d.PrinterName(), "Second");
  EXPECT_NE(FindCachedPrinterInfo("Second"), nullptr);
}

TEST_F(PrinterInfoTest, Lookups) {
  TIxaPrinterInfo info;
  EXPECT_EQ(info.GetPaperByNum(280)->PaperName, u"A4 210 x 297 mm");
  // The number look-up for papers is exact. 9 is the standard A4, but this printer lists A4 as
  // 280, and no search by name follows here as it does for bins.
  EXPECT_EQ(info.GetPaperByNum(9), nullptr);
  EXPECT_EQ(info.GetPaperByName(u"LEGAL")->PaperNum, 5);
  EXPECT_EQ(info.GetPaperByName(u"A4"), nullptr);  // whole names only
  EXPECT_EQ(info.FindPaperByName(u"a4")->PaperNum, 280);
  // Bin 4 has a number of its own here and is found by its name.
  EXPECT_EQ(info.FindBinByNum(4)->binNumber, 257);
  EXPECT_EQ(info.FindBinByNum(7)->binName, u"Auto");
  // 12 is no bin of this printer and its standard name is empty, so the search by name finds
  // nothing either.
  EXPECT_EQ(info.FindBinByNum(12), nullptr);
  EXPECT_EQ(info.FindBinByName(u"tray 2")->binNumber, 2);
}

// The look-up does not insist on an exact match: with a list that has entries it answers with one
// of them, and null is left for an empty list. Callers must check for null before they use the
// result.
TEST_F(PrinterInfoTest, ResolutionLookup) {
  TIxaPrinterInfo info;
  const TIxaResolution* r = info.GetResolution(600, 600);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->HorzRes, 1200);
  // Resolutions() hands out the object's own list for writing, so each case can put its own
  // entries in place.
  info.Resolutions() = {{300, 300}};
  EXPECT_EQ(info.GetResolution(600, 600)->HorzRes, 300);
  info.Resolutions() = {{300, 300}, {600, 300}, {200, 200}};
  EXPECT_EQ(info.GetResolution(600, 600)->HorzRes, 300);
  EXPECT_EQ(info.GetResolution(100, 100)->HorzRes, 200);
  info.Resolutions().clear();
  EXPECT_EQ(info.GetResolution(600, 600), nullptr);
}

TEST_F(PrinterInfoTest, AssignCopiesListsNotTheDeviceMode) {
  TIxaPrinterInfo a;
  // The printer reports 0, so a 1 in the copy can only have come through Assign.
  a.SetTrueType(1);
  a.LockDeviceMode(false);
  ASSERT_NE(a.DeviceMode(), nullptr);
  TIxaPrinterInfo b;
  // Emptied first, because b was filled from the same printer and would hold four bins even if
  // Assign copied nothing.
  b.BinList().clear();
  b.Assign(&a);
  EXPECT_EQ(b.BinList().size(), 4u);
  EXPECT_EQ(b.TrueType(), 1);
  // The device mode pointer belongs to the lock taken by a. The copy stays unlocked and must take
  // a lock of its own.
  EXPECT_EQ(b.DeviceMode(), nullptr);
  a.UnlockDeviceMode();
  EXPECT_EQ(a.DeviceMode(), nullptr);
  EXPECT_EQ(a.Handle(), 0u);
}

TEST_F(PrinterInfoTest, ResetPrinterDeviceModeGoesBackToTheDriverDefaults) {
  Mode().dmPaperSize = 5;
  ResetPrinterDeviceMode();
  // The mode is fetched again instead of being held across the reset, so the check does not depend
  // on the reset keeping the same memory.
  EXPECT_EQ(Mode().dmPaperSize, 1);
}

namespace {

// A printer is installed but none is the default, so there is no current printer until one is
// selected by index.
class NoDefaultPrinterTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override { return {OfficeTestPrinter("Office")}; }
  std::string DefaultPrinter() override { return ""; }
};

class NoPrinterTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override { return {}; }
};

}  // namespace

TEST_F(NoDefaultPrinterTest, CreatingFailsWithThePrintersError) {
  // The object declared inside the macro lives in a scope of its own, so the same name can be used
  // again below.
  EXPECT_THROW(TIxaPrinterInfo info, EPrinter);
  // The failure leaves no half-made cache entry and no stuck fill.
  Printer().SetPrinterIndex(0);
  TIxaPrinterInfo info;
  EXPECT_EQ(info.PrinterName(), "Office");
  EXPECT_EQ(info.PaperList().size(), 6u);
}

// Counting printers must work on a machine without any and give 0, whereas creating an info object
// needs a current printer and throws.
TEST_F(NoPrinterTest, NothingInstalled) {
  EXPECT_EQ(InstalledPrinterCount(), 0);
  EXPECT_THROW(TIxaPrinterInfo info, EPrinter);
}
