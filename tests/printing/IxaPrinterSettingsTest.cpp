/*
 * These tests cover the settings object that carries values to and from the current printer's
 * device mode. Each value has a flag that says whether it was set. SetValues writes the accepted
 * ones, looking papers and bins up in the printer's own lists, and GetValues goes the other way.
 * Most tests change the fixture's mode directly, make one call and then compare the mode's fields
 * and its mask bits.
 */
#include <gtest/gtest.h>

#include "platform/dc/IxaGdi.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSettings.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;

// Here a setter does not compare: writing 0 over 0 still marks the value as set. An index that is
// no setting is dropped on writing and reads as 0.
TEST(IxaPrinterSettingsValues, WritingSetsTheFlagEvenForTheSameValue) {
  TIxaPrinterSettings s;
  EXPECT_EQ(s.Copies(), 0);
  EXPECT_FALSE(s.IsSet(psCopies));
  s.SetCopies(0);
  EXPECT_TRUE(s.IsSet(psCopies));
  s.SetFormName(u"");
  EXPECT_TRUE(s.IsSet(psFormName));
  s.SetValue(13, 5);  // no such setting
  EXPECT_EQ(s.Value(13), 0);
  TIxaPrinterSettings t;
  s.SetCustomPaperSize(true);
  t.Assign(&s);
  EXPECT_TRUE(t.IsSet(psCopies));
  EXPECT_TRUE(t.CustomPaperSize());
}

namespace {

class PrinterSettingsTest : public TestPrinterFixture {};

}  // namespace

TEST_F(PrinterSettingsTest, NoFlagSetWritesThePrinterDefaultsButNotThePaper) {
  TIxaPrinterInfo warm;  // the cache entry holds the defaults from here on
  TDeviceMode& dm = Mode();
  // These four differ from the printer's defaults, so the checks can tell a value that was written
  // from one that was left alone.
  dm.dmDefaultSource = 2;
  dm.dmDuplex = 3;
  dm.dmPrintQuality = 300;
  dm.dmPaperSize = 5;
  TIxaPrinterSettings s;
  s.SetValues(false);
  EXPECT_EQ(dm.dmDefaultSource, 7);
  EXPECT_EQ(dm.dmDuplex, 1);
  EXPECT_EQ(dm.dmPrintQuality, 300);  // the default 600 is dots per inch: never written
  EXPECT_EQ(dm.dmPaperSize, 5);
  EXPECT_TRUE(dm.Has(DM_PAPERSIZE));
}

TEST_F(PrinterSettingsTest, AcceptedValuesOnly) {
  TDeviceMode& dm = Mode();
  // The mask is compared at the end as well, since a refused value must not leave its bit set.
  const uint32_t fields = dm.dmFields;
  TIxaPrinterSettings s;
  // A positive quality means dots per inch and is refused, while a negative one such as the -1
  // further down names a quality level and is accepted.
  s.SetPrintQuality(300);
  s.SetColor(3);
  s.SetOrientation(0);
  s.SetTTOption(3);  // the printer's TrueType count is 0
  s.SetYResolution(1200);
  s.SetValues(false);
  EXPECT_EQ(dm.dmPrintQuality, 600);
  EXPECT_EQ(dm.dmColor, 2);
  EXPECT_EQ(dm.dmOrientation, 1);
  EXPECT_EQ(dm.dmYResolution, 600);
  EXPECT_FALSE(dm.Has(DM_TTOPTION));
  EXPECT_EQ(dm.dmFields, fields);
  // The same object goes round again, so the TrueType option and y resolution refused before are
  // still flagged and refused once more, while the three new values get through.
  s.SetPrintQuality(-1);
  s.SetColor(1);
  s.SetOrientation(2);
  s.SetValues(false);
  EXPECT_EQ(dm.dmPrintQuality, -1);
  EXPECT_EQ(dm.dmColor, 1);
  EXPECT_EQ(dm.dmOrientation, 2);
}

// The number is looked up first. If the printer does not list it, its standard name is used: 9
// gives "A4", which matches the longer name of paper 280, and 280 is what gets written.
TEST_F(PrinterSettingsTest, PaperFoundByNumberOrByStandardName) {
  TDeviceMode& dm = Mode();
  TIxaPrinterSettings s;
  s.SetPaperSize(5);
  s.SetValues(false);
  EXPECT_EQ(dm.dmPaperSize, 5);
  EXPECT_FALSE(dm.Has(DM_FORMNAME));  // no form name was set
  // A4 is listed under a number of its own and a longer name.
  s.SetPaperSize(9);
  s.SetValues(false);
  EXPECT_EQ(dm.dmPaperSize, 280);
  EXPECT_TRUE(dm.Has(DM_PAPERSIZE));
}

TEST_F(PrinterSettingsTest, FormNameReachesTheDeviceMode) {
  TDeviceMode& dm = Mode();
  TIxaPrinterSettings s;
  s.SetFormName(u"a5");
  s.SetValues(false);
  EXPECT_TRUE(dm.Has(DM_FORMNAME));
  // The paper found supplies both the name in the printer's own spelling and the number, so "a5"
  // arrives as "A5" with 11.
  EXPECT_EQ(dm.dmFormName, u"A5");
  EXPECT_EQ(dm.dmPaperSize, 11);
}

TEST_F(PrinterSettingsTest, UnknownPaperClearsThePaperBits) {
  TDeviceMode& dm = Mode();
  TIxaPrinterSettings s;
  s.SetPaperSize(8);  // A3: not on this printer by number nor name
  s.SetFormName(u"Tabloid");
  s.SetValues(false);
  EXPECT_FALSE(dm.Has(DM_PAPERSIZE));
  EXPECT_FALSE(dm.Has(DM_FORMNAME));
  // The old number stays in the field, but with its bit cleared it no longer counts.
  EXPECT_EQ(dm.dmPaperSize, 1);
}

TEST_F(PrinterSettingsTest, CustomSizeWritesLengthAndWidth) {
  TDeviceMode& dm = Mode();
  TIxaPrinterSettings s;
  s.SetPaperSize(256);
  // Tenths of a millimetre: 150 mm long and 100 mm wide. Writing them must also set their bits,
  // which the mode needs before it takes the fields into account.
  s.SetPaperLength(1500);
  s.SetPaperWidth(1000);
  s.SetValues(false);
  EXPECT_EQ(dm.dmPaperSize, 256);
  EXPECT_EQ(dm.dmPaperLength, 1500);
  EXPECT_EQ(dm.dmPaperWidth, 1000);
  EXPECT_TRUE(dm.Has(DM_PAPERLENGTH) && dm.Has(DM_PAPERWIDTH));
}

TEST_F(PrinterSettingsTest, BinsByNumberOrName) {
  TDeviceMode& dm = Mode();
  TIxaPrinterSettings s;
  s.SetDefaultSource(4);  // Manual: the printer's Manual Feed, 257
  s.SetValues(false);
  EXPECT_EQ(dm.dmDefaultSource, 257);
  s.SetDefaultSource(12);  // neither a bin nor a bin name
  s.SetValues(false);
  // Still 257 from the call before: a source that cannot be found leaves the field untouched.
  EXPECT_EQ(dm.dmDefaultSource, 257);
}

TEST_F(PrinterSettingsTest, ResetGoesBackToTheDriverDefaultsFirst) {
  // Created before the scale is changed, so that the defaults kept in the cache still say 100.
  TIxaPrinterInfo warm;
  TDeviceMode& before = Mode();
  before.dmScale = 50;
  TIxaPrinterSettings s;
  s.SetValues(true);
  EXPECT_EQ(Mode().dmScale, 100);
}

TEST_F(PrinterSettingsTest, GetValuesReadsTheDeviceMode) {
  TDeviceMode& dm = Mode();
  dm.dmOrientation = 2;
  TIxaPrinterSettings s;
  s.GetValues();
  EXPECT_EQ(s.Orientation(), 2);
  EXPECT_EQ(s.PaperSize(), 1);
  // The size comes from the paper list and is swapped for landscape: Letter is 2794 long and 2159
  // wide upright.
  EXPECT_EQ(s.PaperLength(), 2159);  // landscape Letter
  EXPECT_EQ(s.PaperWidth(), 2794);
  EXPECT_EQ(s.FormName(), u"Letter");
  // The name is filled in but not flagged, so a later SetValues does not take it for a form name
  // that was asked for.
  EXPECT_FALSE(s.IsSet(psFormName));
  EXPECT_TRUE(s.IsSet(psDefaultSource));
  EXPECT_FALSE(s.IsSet(psTTOption));  // not in the mask
  EXPECT_FALSE(s.CustomPaperSize());
}

// With a form name that matches no paper there is no size to take over, so length and width keep
// what they held, while the paper number still comes from the mode.
TEST_F(PrinterSettingsTest, GetValuesWithAFormNoPaperHas) {
  TDeviceMode& dm = Mode();
  dm.dmFormName = u"Nothing like it";
  TIxaPrinterSettings s;
  s.SetPaperLength(1);
  s.SetPaperWidth(2);
  s.GetValues();
  EXPECT_EQ(s.PaperSize(), 1);
  EXPECT_EQ(s.PaperLength(), 1);
  EXPECT_EQ(s.PaperWidth(), 2);
}

TEST_F(PrinterSettingsTest, GetValuesOfACustomSize) {
  TDeviceMode& dm = Mode();
  // Without the form name bit the paper number decides, and the two added bits make the mode's own
  // length and width count.
  dm.dmFields = (dm.dmFields & ~DM_FORMNAME) | DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmPaperSize = 256;
  dm.dmPaperLength = 1500;
  dm.dmPaperWidth = 1000;
  TIxaPrinterSettings s;
  s.GetValues();
  EXPECT_TRUE(s.CustomPaperSize());
  EXPECT_EQ(s.PaperLength(), 1500);
  EXPECT_EQ(s.PaperWidth(), 1000);
}

TEST_F(PrinterSettingsTest, WhilePrintingTheNextPageTakesTheNewMode) {
  Printer().BeginDoc();
  const HDC dc = Printer().Handle();
  // The page is closed before the mode changes, because GDI takes a new mode only between pages.
  // The first page must keep the old one.
  EndPage(dc);
  TIxaPrinterSettings s;
  s.SetPaperSize(11);
  s.SetOrientation(2);
  s.SetValues(false);
  StartPage(dc);
  Printer().EndDoc();
  ASSERT_EQ(Log->Jobs.size(), 1u);
  ASSERT_EQ(Log->Jobs[0].Pages.size(), 2u);
  EXPECT_EQ(Log->Jobs[0].Pages[0].Mode.dmPaperSize, 1);
  EXPECT_EQ(Log->Jobs[0].Pages[1].Mode.dmPaperSize, 11);
  // A5 is 148 by 210 mm, so in landscape the page is 210 mm wide, about 8.27 inches.
  EXPECT_DOUBLE_EQ(Log->Jobs[0].Pages[1].Page.WidthInches, 210 / 25.4);
}
