// The dry run of a report on the test printers: what each page's recorded
// setup becomes on the printer, and what falls back because the printer
// lacks it.
#include "frontend/IxaPrinterDryRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/IxaErrors.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"

namespace ixa {
namespace {

using test::NumberedReport;
using test::TPageSetup;
using ::testing::HasSubstr;

// Letter and A4 only, the automatic bin only, one-sided.
TTestPrinterDef PlainTestPrinter(const std::string& name) {
  // Whatever is not overwritten below stays as OfficeTestPrinter sets it, so a new capability
  // there also reaches this printer.
  TTestPrinterDef def = OfficeTestPrinter(name);
  // Sizes are in tenths of a millimetre: A4's 2100 x 2970 divided by 254 gives the 8.27 x 11.69
  // inches the cases expect.
  def.Caps.Papers = {{u"Letter", 1, {2159, 2794}, 420, 420, 420, 420, "na_letter_8.5x11in"},
                     {u"A4", 9, {2100, 2970}, 420, 420, 420, 420, "iso_a4_210x297mm"}};
  // With bin 7 alone, a request for another bin has to fall back to 7.
  def.Caps.Bins = {{u"Auto", 7, "auto", "Auto"}};
  def.Caps.Duplex = false;
  def.Caps.CustomSizes = false;
  // The default comes along from the office printer, so it is set one-sided here to agree with
  // Caps.Duplex.
  def.Default.dmDuplex = DMDUP_SIMPLEX;
  return def;
}

class PrinterDryRunTest : public TestPrinterFixture {
 protected:
  // The cases pick a printer by these names, and the unknown printer test expects both in its
  // message, Office first.
  std::vector<TTestPrinterDef> Printers() override { return {OfficeTestPrinter("Office"), PlainTestPrinter("Plain")}; }
};

// One recorded setup and the sheet it must land on. A null Setup leaves the report's setup as
// NumberedReport makes it.
struct LandingCase {
  const char* Name;
  const char* Printer;
  TPageSetup Setup;
  // The number the printer itself gives the paper, which can differ from the recorded one: A4
  // recorded as 9 lands as 280 on Office.
  int32_t Paper;
  // Inches as the sheet is turned, so A4 with orientation 2 is 11.69 wide and 8.27 high.
  double Width, Height;
  int32_t Orientation, Bin, Duplex;
  std::vector<std::string> Fallbacks;  // a part of each sentence, in order
};

TEST_F(PrinterDryRunTest, EachPageLandsAsThePrinterCanTakeIt) {
  const std::vector<LandingCase> cases = {
      {"letter as recorded", "Office", nullptr, 1, 8.5, 11, 1, 7, 1, {}},
      {"A4 by the printer's own number",
       "Office",
       [](TIxaPrinterSetup& s) {
         s.SetPaperSize(9);
         s.SetOrientation(2);
         s.SetSource(2);
         s.SetDuplex(2);
       },
       280,
       11.69,
       8.27,
       2,
       2,
       2,
       {}},
      {"manual bin by its name", "Office", [](TIxaPrinterSetup& s) { s.SetSource(4); }, 1, 8.5, 11, 1, 257, 1, {}},
      {"custom size",
       "Office",
       [](TIxaPrinterSetup& s) {
         s.SetPaperSize(256);
         s.SetWidth(5);
         s.SetLength(7);
       },
       256,
       5,
       7,
       1,
       7,
       1,
       {}},
      {"paper the printer lacks",
       "Office",
       [](TIxaPrinterSetup& s) { s.SetPaperSize(70); },
       1,
       8.5,
       11,
       1,
       7,
       1,
       {"paper 70 \"A6\" (4.13 x 5.83 in) is not offered; the printer uses paper 1 \"Letter\""}},
      {"bin the printer lacks",
       "Office",
       [](TIxaPrinterSetup& s) { s.SetSource(3); },
       1,
       8.5,
       11,
       1,
       7,
       1,
       {"bin 3 \"Middle\" is not offered; the printer uses bin 7 \"Auto\""}},
      {"two-sided on a one-sided printer",
       "Plain",
       [](TIxaPrinterSetup& s) {
         // Plain lists A4 under 9 itself, so the number stays and only the sides fall back.
         s.SetPaperSize(9);
         s.SetDuplex(3);
       },
       9,
       8.27,
       11.69,
       1,
       7,
       1,
       {"two-sided, short edge is asked for, but the printer prints on one side only"}},
      {"everything missing at once",
       "Plain",
       [](TIxaPrinterSetup& s) {
         // Paper falls back but orientation is kept, so the Letter sheet lands turned, 11 x 8.5.
         // The sentence gives the Legal size turned as well, 14.00 x 8.50.
         s.SetPaperSize(5);
         s.SetOrientation(2);
         s.SetSource(2);
         s.SetDuplex(2);
       },
       1,
       11,
       8.5,
       2,
       7,
       1,
       {"paper 5 \"Legal\" (14.00 x 8.50 in) is not offered; the printer uses paper 1 \"Letter\"",
        "bin 2 \"Lower\" is not offered; the printer uses bin 7 \"Auto\"",
        "two-sided, long edge is asked for, but the printer prints on one side only"}},
  };
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NumberedReport(1, c.Setup);
    const std::vector<TIxaPageLanding> pages = DryRunOnPrinter(*doc, c.Printer);
    // Checked with ASSERT because pages[0] is read next; a failure here ends the whole test, later
    // cases included.
    ASSERT_EQ(pages.size(), 1u);
    const TIxaSheetSetup& landed = pages[0].Landed;
    EXPECT_TRUE(pages[0].HasSetup);
    EXPECT_EQ(landed.Paper, c.Paper);
    // The tolerance covers the two-decimal values in the table: 2100 / 254 is 8.2677, against
    // 8.27.
    EXPECT_NEAR(landed.WidthInches, c.Width, 0.01);
    EXPECT_NEAR(landed.HeightInches, c.Height, 0.01);
    EXPECT_EQ(landed.Orientation, c.Orientation);
    EXPECT_EQ(landed.Bin, c.Bin);
    EXPECT_EQ(landed.Duplex, c.Duplex);
    // Equal counts keep the index loop below within both lists and also catch a fallback no case
    // expects.
    ASSERT_EQ(pages[0].Fallbacks.size(), c.Fallbacks.size()) << ::testing::PrintToString(pages[0].Fallbacks);
    for (size_t i = 0; i < c.Fallbacks.size(); ++i) EXPECT_THAT(pages[0].Fallbacks[i], HasSubstr(c.Fallbacks[i]));
  }
}

TEST_F(PrinterDryRunTest, PagesFollowEachOtherAsInAPrintRun) {
  // The second page asks for a bin the printer lacks: like a print run, the
  // printer keeps the bin the page before set.
  auto doc = NumberedReport({[](TIxaPrinterSetup& s) { s.SetSource(2); },
                             [](TIxaPrinterSetup& s) {
                               s.SetSource(3);
                               s.SetPaperSize(11);
                               s.SetOrientation(2);
                             },
                             nullptr});
  const std::vector<TIxaPageLanding> pages = DryRunOnPrinter(*doc, "Office");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Landed.Bin, 2);
  EXPECT_TRUE(pages[0].Fallbacks.empty());
  EXPECT_EQ(pages[1].Landed.Bin, 2);
  // A missing bin costs the page only its bin; the paper and orientation recorded with it are
  // still taken.
  EXPECT_EQ(pages[1].Landed.Paper, 11);
  EXPECT_EQ(pages[1].Landed.Orientation, 2);
  ASSERT_EQ(pages[1].Fallbacks.size(), 1u);
  EXPECT_THAT(pages[1].Fallbacks[0], HasSubstr("bin 3 \"Middle\" is not offered; the printer uses bin 2 \"Tray 2\""));
  // Page 3 was recorded with the setup of page 2.
  EXPECT_EQ(pages[2].Landed.Paper, 11);
  // Asked keeps the recorded bin 3, even though the printer could not give it to page 2.
  EXPECT_EQ(pages[2].Asked.Bin, 3);
  // Nothing reached the spooler.
  EXPECT_TRUE(Log->Jobs.empty());
}

TEST_F(PrinterDryRunTest, CopiesAreThoseAPrintMakes) {
  struct TCase {
    int32_t Recorded, Printed;
    const char* Fallback;  // or none
  };
  // One count within the range and one beyond each end: 32767 is cut to 9999, and 0 is raised to
  // 1.
  const TCase cases[] = {
      {3, 3, nullptr},
      {32767, 9999, "32767 copies are not what lp takes (1 to 9999); the printer prints 9999"},
      {0, 1, "0 copies are not what lp takes (1 to 9999); the printer prints 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Recorded);
    auto doc = NumberedReport(1, [&](TIxaPrinterSetup& s) { s.SetCopies(c.Recorded); });
    const std::vector<TIxaPageLanding> pages = DryRunOnPrinter(*doc, "Office");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Copies, c.Printed);
    // ElementsAre with one matcher also requires that the copies sentence is the only fallback.
    if (c.Fallback == nullptr)
      EXPECT_TRUE(pages[0].Fallbacks.empty()) << ::testing::PrintToString(pages[0].Fallbacks);
    else
      EXPECT_THAT(pages[0].Fallbacks, ::testing::ElementsAre(HasSubstr(c.Fallback)));
  }
}

TEST_F(PrinterDryRunTest, AnUnknownPrinterIsNamedWithThePrintersThereAre) {
  auto doc = NumberedReport(1);
  try {
    // Names are matched by case, so "office" does not find "Office".
    DryRunOnPrinter(*doc, "office");
    // Reached only when nothing was thrown; an exception of a type other than EPrinter passes the
    // catch and fails the test through gtest.
    FAIL() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "there is no printer called \"office\"; the printers are \"Office\", \"Plain\"");
  }
}

}  // namespace
}  // namespace ixa
