// The print driver on the test printer: page order with copies, collation
// and duplex, ranges, progress events, abort and stop, per-page setups and
// spooler failures.
#include "output/IxaPrintDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaPrinterTypes.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"

namespace ixa {
namespace {

using test::JobPages;
using test::NumberedReport;
using VS = std::vector<std::string>;

// Runs each test against one office test printer. NewJobOnDuplexChange lives outside the fixture,
// so it is shared by every test in the process and has to be put back after each one.
class PrintDriverTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override { return {OfficeTestPrinter("Office")}; }
  void TearDown() override {
    // Reset here and not at the end of a test, because TearDown also runs after an ASSERT has left
    // the test early. Left on, the flag would split jobs in the tests that follow.
    NewJobOnDuplexChange = false;
    TestPrinterFixture::TearDown();
  }
};

// Two copies of a three-page report. Collated simplex repeats the whole sequence inside one job,
// collated duplex opens a new job for each set, and uncollated repeats each page before the next
// one in a single job.
TEST_F(PrintDriverTest, CopiesFollowCollationAndDuplex) {
  struct TCase {
    const char* Name;
    bool Collated;
    int Duplex;
    // One string per expected job, with its pages in the order they were printed.
    VS Jobs;
  };
  const TCase cases[] = {
      {"collated simplex", true, DMDUP_SIMPLEX, {"P1 P2 P3 P1 P2 P3"}},
      {"collated duplex", true, DMDUP_VERTICAL, {"P1 P2 P3", "P1 P2 P3"}},
      {"uncollated simplex", false, DMDUP_SIMPLEX, {"P1 P1 P2 P2 P3 P3"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log outlasts a round of the loop; without this the jobs of the previous case would be
    // compared too.
    Log->Jobs.clear();
    auto doc = NumberedReport(3, [&](TIxaPrinterSetup& s) {
      s.SetCopies(2);
      s.SetCollatedCopies(c.Collated);
      s.SetDuplex(c.Duplex);
    });
    TIxaPrinter printer;
    printer.LoadPages(*doc, 1, 3);
    EXPECT_EQ(JobPages(*Log), c.Jobs);
    for (const TTestPrintedJob& job : Log->Jobs) {
      EXPECT_TRUE(job.Finished);
      EXPECT_EQ(job.Mode.dmCopies, 1);  // the printer always makes one copy
    }
  }
}

// The page list replaces the range and SetCopies replaces the recorded three copies, where 0
// leaves the recorded number in force. Pages {1, 3} with 0 asked therefore print as P1 P3 three
// times over, in one job.
TEST_F(PrintDriverTest, APageListAndAskedCopiesOverrideOnlyTheRangeAndTheRecordedCopies) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Pages;
    int32_t Copies;  // 0: as recorded (3)
    bool Collated;
    VS Jobs;
  };
  // The list is not sorted: {5, 1} uncollated with two copies gives P5 P5 P1 P1. Pages that do not
  // exist are dropped, not moved to the nearest page, so {0, 2, 9} of a five-page report leaves P2
  // alone.
  const TCase cases[] = {
      {"recorded copies", {1, 3}, 0, true, {"P1 P3 P1 P3 P1 P3"}},
      {"two asked, collated", {2, 4}, 2, true, {"P2 P4 P2 P4"}},
      {"one asked", {1, 2, 3, 4, 5}, 1, true, {"P1 P2 P3 P4 P5"}},
      {"two asked, uncollated, in the order given", {5, 1}, 2, false, {"P5 P5 P1 P1"}},
      {"pages outside the report left out", {0, 2, 9}, 1, true, {"P2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log->Jobs.clear();
    auto doc = NumberedReport(5, [&](TIxaPrinterSetup& s) {
      s.SetCopies(3);
      s.SetCollatedCopies(c.Collated);
      s.SetOrientation(DMORIENT_LANDSCAPE);
    });
    TIxaPrinter printer;
    printer.SetCopies(c.Copies);
    printer.LoadPageList(*doc, c.Pages);
    EXPECT_EQ(JobPages(*Log), c.Jobs);
    for (const TTestPrintedJob& job : Log->Jobs) {
      EXPECT_TRUE(job.Finished);
      EXPECT_EQ(job.Mode.dmCopies, 1);
      // The rest of the recorded setup stays in force.
      for (const TTestPrintedPage& page : job.Pages) EXPECT_EQ(page.Mode.dmOrientation, DMORIENT_LANDSCAPE);
    }
  }
  // A list that names no page of the report must not open a job at all: 7 and 8 are both dropped
  // from a two-page report.
  Log->Jobs.clear();
  TIxaPrinter printer;
  auto doc = NumberedReport(2);
  printer.LoadPageList(*doc, {7, 8});
  EXPECT_TRUE(Log->Jobs.empty());
}

// A range is clamped where a page list is filtered: 0 to 99 of five pages prints 1 to 5. A range
// whose end lies before its start, such as 4 to 2, stays empty and is not swapped.
TEST_F(PrintDriverTest, RangesAreClampedAndAnEmptyRangeDoesNothing) {
  auto doc = NumberedReport(5);
  TIxaPrinter printer;
  int status = 0;
  printer.SetOnStatus([&](TIxaPrinter&) { ++status; });
  printer.LoadPages(*doc, 0, 99);
  EXPECT_EQ(JobPages(*Log), VS{"P1 P2 P3 P4 P5"});
  Log->Jobs.clear();
  // The full run above has already fired the handler; from zero, the check below speaks for the
  // empty range alone.
  status = 0;
  printer.LoadPages(*doc, 4, 2);
  EXPECT_TRUE(Log->Jobs.empty());
  EXPECT_EQ(status, 0);
  printer.LoadPage(*doc, 9);  // clamped to the last page
  EXPECT_EQ(JobPages(*Log), VS{"P5"});
}

// The handler fires five times for three pages: once on page 1 before the job, once for each of
// the passes 1, 2 and 3, and once more at the end, when the page number still reads 3.
TEST_F(PrintDriverTest, StatusFiresBeforeTheJobOncePerPassAndAtTheEnd) {
  auto doc = NumberedReport(3);
  TIxaPrinter printer;
  std::vector<int> pages;
  printer.SetOnStatus([&](TIxaPrinter& p) { pages.push_back(p.PageNumber()); });
  printer.LoadPages(*doc, 1, 3);
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 3, 3}));
  EXPECT_EQ(printer.PageNumber(), 3);
}

// An abort is asked for from the message handler while page 2 is current. The printer keeps
// counting through page 5, so the status calls are the same as in a full run, but the job is
// cancelled and holds no page after the second.
TEST_F(PrintDriverTest, AbortAfterPageTwoCancelsTheJobButThePassesGoOn) {
  auto doc = NumberedReport(5);
  TIxaPrinter printer;
  std::vector<int> pages;
  printer.SetOnStatus([&](TIxaPrinter& p) { pages.push_back(p.PageNumber()); });
  // Page 2 is already in the job when the handler sees page number 2, which is why the cancelled
  // job reads P1 P2 and not P1.
  printer.SetOnProcessMessages([](TIxaPrinter& p) {
    if (p.PageNumber() == 2) p.SetAbortPrinting(true);
  });
  printer.LoadPages(*doc, 1, 5);
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 3, 4, 5, 5}));
  // This has to be an ASSERT: the lines below index Jobs[0], which would read past the end of an
  // empty log.
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Cancelled);
  EXPECT_FALSE(Log->Jobs[0].Finished);
  EXPECT_EQ(test::PagesOf(Log->Jobs[0]), "P1 P2");  // nothing after the request
}

// Unlike an abort, a stop closes the job normally: the same request on page 2 leaves a finished
// job with two pages.
TEST_F(PrintDriverTest, StopAfterPageTwoCompletesTheJobWithTwoPages) {
  auto doc = NumberedReport(5);
  TIxaPrinter printer;
  printer.SetOnProcessMessages([](TIxaPrinter& p) {
    if (p.PageNumber() == 2) p.SetStopPrinting(true);
  });
  printer.LoadPages(*doc, 1, 5);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Finished);
  EXPECT_EQ(JobPages(*Log), VS{"P1 P2"});
  EXPECT_EQ(Log->Jobs[0].Pages.size(), 2u);
  // A new run clears the requests.
  Log->Jobs.clear();
  // With the handler gone nothing can ask for a stop again. The same printer object must then
  // print both pages, which it could not do if the earlier request were still in force.
  printer.SetOnProcessMessages(nullptr);
  printer.LoadPages(*doc, 4, 5);
  EXPECT_EQ(JobPages(*Log), VS{"P4 P5"});
}

// Two pages with different recorded setups go into one job. A difference in print quality alone
// does not cause a new setup, so page 2 keeps the quality of page 1, while a difference in
// orientation changes the mode in the middle of the job.
TEST_F(PrintDriverTest, APageIsSetUpAgainOnlyWhereARunningSettingDiffers) {
  // Print quality is not a running setting: page 2 prints as page 1 did.
  auto quality = NumberedReport({[](TIxaPrinterSetup& s) { s.SetPrintQuality(DMRES_DRAFT); },
                                 [](TIxaPrinterSetup& s) { s.SetPrintQuality(DMRES_HIGH); }});
  TIxaPrinter printer;
  printer.LoadPages(*quality, 1, 2);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  ASSERT_EQ(Log->Jobs[0].Pages.size(), 2u);
  EXPECT_EQ(Log->Jobs[0].Pages[1].Mode.dmPrintQuality, Log->Jobs[0].Pages[0].Mode.dmPrintQuality);

  Log->Jobs.clear();
  auto orientation = NumberedReport({[](TIxaPrinterSetup& s) { s.SetOrientation(DMORIENT_PORTRAIT); },
                                     [](TIxaPrinterSetup& s) { s.SetOrientation(DMORIENT_LANDSCAPE); }});
  printer.LoadPages(*orientation, 1, 2);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  ASSERT_EQ(Log->Jobs[0].Pages.size(), 2u);
  EXPECT_EQ(Log->Jobs[0].Pages[0].Mode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(Log->Jobs[0].Pages[1].Mode.dmOrientation, DMORIENT_LANDSCAPE);
  // The page measurements must follow the mode: if only dmOrientation changed, drawing would still
  // be laid out for an upright sheet.
  const TDevicePage& second = Log->Jobs[0].Pages[1].Page;
  EXPECT_GT(second.WidthInches, second.HeightInches);
}

// A printer whose own default paper is Legal, while the reports printed on it record Letter.
class PrintDriverPaper : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override {
    TTestPrinterDef legal = OfficeTestPrinter("Legal first");
    legal.Default.dmPaperSize = DMPAPER_LEGAL;
    // The form name is changed along with the size code so that the two name the same paper.
    legal.Default.dmFormName = u"Legal";
    return {legal};
  }
  // Must be the name given to OfficeTestPrinter above.
  std::string DefaultPrinter() override { return "Legal first"; }
};

// The recorded paper equals the setup's own default, so it could be mistaken for "nothing asked".
// It has to be applied all the same; otherwise the pages would come out 14 inches high on Legal
// instead of 11.
TEST_F(PrintDriverPaper, APageRecordedOnTheDefaultPaperKeepsItOnAPrinterSetToAnother) {
  auto doc = NumberedReport(2);  // Letter portrait: the setup's own defaults
  TIxaPrinter printer;
  printer.LoadPages(*doc, 1, 2);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  ASSERT_EQ(Log->Jobs[0].Pages.size(), 2u);
  for (const TTestPrintedPage& page : Log->Jobs[0].Pages) {
    EXPECT_EQ(page.Mode.dmPaperSize, DMPAPER_LETTER);
    EXPECT_DOUBLE_EQ(page.Page.HeightInches, 11.0);
  }
}

// With the recorded setups ignored, the two copies set on the printer win over the five in the
// report, giving P1 P2 twice, and the landscape setup of page 2 has no effect.
TEST_F(PrintDriverTest, IgnoringPrinterSettingsTakesThePrintersCopiesAndNoRecordedSetup) {
  TIxaPrinterSetup current;
  current.SetCopies(2);
  current.SetData();  // the printer's own setting now
  auto doc = NumberedReport(
      {[](TIxaPrinterSetup& s) { s.SetCopies(5); }, [](TIxaPrinterSetup& s) { s.SetOrientation(DMORIENT_LANDSCAPE); }});
  TIxaPrinter printer;
  printer.SetIgnorePrinterSettings(true);
  printer.LoadPages(*doc, 1, 2);
  EXPECT_EQ(JobPages(*Log), VS{"P1 P2 P1 P2"});
  // at() throws when no job was logged, so the test fails instead of reading past the end.
  for (const TTestPrintedPage& page : Log->Jobs.at(0).Pages) EXPECT_EQ(page.Mode.dmOrientation, DMORIENT_PORTRAIT);
}

// Page 2 sets nothing and stays with page 1 in the simplex job. Page 3 asks for two-sided
// printing, which cannot join that job while the flag is on, so it opens a second one in its own
// mode.
TEST_F(PrintDriverTest, ADuplexChangeOpensANewJobWhenAskedTo) {
  NewJobOnDuplexChange = true;
  auto doc = NumberedReport({[](TIxaPrinterSetup& s) { s.SetDuplex(DMDUP_SIMPLEX); }, [](TIxaPrinterSetup&) {},
                             [](TIxaPrinterSetup& s) { s.SetDuplex(DMDUP_VERTICAL); }});
  TIxaPrinter printer;
  printer.LoadPages(*doc, 1, 3);
  EXPECT_EQ(JobPages(*Log), (VS{"P1 P2", "P3"}));
  EXPECT_EQ(Log->Jobs.at(1).Mode.dmDuplex, DMDUP_VERTICAL);
}

// Copies a report records, whatever the file holds, are what lp would take.
TEST_F(PrintDriverTest, RecordedCopiesAreHeldToWhatLpTakesWithOneWarning) {
  struct TCase {
    const char* Name;
    int32_t First, Second;  // the copies recorded with pages 1 and 2
    bool Collated;
    // Counted over all jobs, so the result does not depend on how the copies are divided among
    // them.
    size_t Pages;         // printed in all
    const char* Warning;  // a part of the one warning, or none
  };
  // Collated printing takes the count of page 1 for the whole set: 3 copies of 2 pages make 6.
  // Uncollated printing takes each page's own count: 2 of page 1 and 20000 held to 9999 of page 2
  // make 10001. Zero and negative counts become one copy, hence 2 pages.
  const TCase cases[] = {
      {"as recorded", 3, 3, true, 6, nullptr},
      {"the most a report can record", 32767, 32767, true, 2 * 9999, "page 1 records 32767 copies; 9999 copies are"},
      {"none", 0, 0, true, 2, "page 1 records 0 copies; 1 copy is printed (lp takes 1 to 9999)"},
      {"below none", -5, -5, true, 2, "page 1 records -5 copies"},
      {"uncollated, page by page", 2, 20000, false, 2 + 9999, "page 2 records 20000 copies"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log->Jobs.clear();
    auto doc = NumberedReport({[&](TIxaPrinterSetup& s) {
                                 s.SetCopies(c.First);
                                 s.SetCollatedCopies(c.Collated);
                               },
                               [&](TIxaPrinterSetup& s) { s.SetCopies(c.Second); }});
    std::vector<std::string> warnings;
    TIxaPrinter printer;
    printer.SetOnWarning([&](TIxaPrinter&, const std::string& w) { warnings.push_back(w); });
    printer.LoadPages(*doc, 1, 2);
    size_t pages = 0;
    for (const TTestPrintedJob& job : Log->Jobs) pages += job.Pages.size();
    EXPECT_EQ(pages, c.Pages);
    if (c.Warning == nullptr) {
      EXPECT_TRUE(warnings.empty());
    } else {
      // Both pages may record a bad count, as with 32767 and 32767, and still only one warning is
      // given, for the first of them.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.Warning), std::string::npos) << warnings[0];
    }
  }
}

// A printer without a duplex unit, as the built-in PDF printer is.
class PrintDriverOneSided : public TestPrinterFixture {
 protected:
  // Only the duplex capability is taken away; the rest is the ordinary office printer.
  std::vector<TTestPrinterDef> Printers() override {
    TTestPrinterDef def = OfficeTestPrinter("One-sided");
    def.Caps.Duplex = false;
    return {def};
  }
  std::string DefaultPrinter() override { return "One-sided"; }
  void TearDown() override {
    // The last case of the test below turns the flag on, so it is put back here as in
    // PrintDriverTest.
    NewJobOnDuplexChange = false;
    TestPrinterFixture::TearDown();
  }
};

// Settings the printer cannot hold are replaced by what it can do, simplex and bin 7, with one
// warning for each setting. Page 3 repeats the request of page 1 and adds no warning.
TEST_F(PrintDriverOneSided, WhatThePrinterCannotHoldIsToldOnceAndStartsNoJob) {
  struct TCase {
    const char* Name;
    int32_t Duplex, Bin;
    bool SplitOnDuplexChange;
    std::vector<const char*> Warnings;  // a part of each, in order
  };
  // The first case breaks both settings and expects the bin warning before the duplex one. The
  // second asks for a real duplex mode that this printer lacks, and is worded differently. The
  // third shows that a mode which is never applied does not split the job either, even with
  // splitting on.
  const TCase cases[] = {
      {"a damaged setup",
       28271,
       26214,
       false,
       {"page 1 asks for paper bin 26214, which the printer does not have",
        "page 1 asks for duplex mode 28271, which is no duplex mode"}},
      {"two-sided", DMDUP_VERTICAL, 7, false, {"page 1 asks for two-sided printing (duplex mode 2)"}},
      {"a damaged setup, jobs split where the duplex mode changes",
       28271,
       7,
       true,
       {"page 1 asks for duplex mode 28271"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log->Jobs.clear();
    // Set in each round, because the cases differ in it and the flag would otherwise keep the
    // value of the previous one.
    NewJobOnDuplexChange = c.SplitOnDuplexChange;
    // Page 2 asks for what the printer does by default, page 3 for the same
    // as page 1.
    auto doc = NumberedReport({[&](TIxaPrinterSetup& s) {
                                 s.SetCopies(3);
                                 s.SetCollatedCopies(true);
                                 s.SetDuplex(c.Duplex);
                                 s.SetSource(c.Bin);
                               },
                               [](TIxaPrinterSetup& s) {
                                 s.SetDuplex(DMDUP_SIMPLEX);
                                 s.SetSource(7);
                               },
                               [&](TIxaPrinterSetup& s) {
                                 s.SetDuplex(c.Duplex);
                                 s.SetSource(c.Bin);
                               }});
    std::vector<std::string> warnings;
    TIxaPrinter printer;
    printer.SetOnWarning([&](TIxaPrinter&, const std::string& w) { warnings.push_back(w); });
    printer.LoadPages(*doc, 1, 3);
    // One job for the three sets: nothing the printer could print differs.
    EXPECT_EQ(JobPages(*Log), VS{"P1 P2 P3 P1 P2 P3 P1 P2 P3"});
    // Stops on a wrong count, since the loop below uses one index for both lists.
    ASSERT_EQ(warnings.size(), c.Warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i)
      EXPECT_NE(warnings[i].find(c.Warnings[i]), std::string::npos) << warnings[i];
    for (const TTestPrintedJob& job : Log->Jobs)
      for (const TTestPrintedPage& page : job.Pages) {
        EXPECT_EQ(page.Mode.dmDuplex, DMDUP_SIMPLEX);
        // Bin 7 is the one page 2 names itself; pages 1 and 3 must end up there too, whatever they
        // asked for.
        EXPECT_EQ(page.Mode.dmDefaultSource, 7);
      }
  }
}

TEST_F(PrintDriverTest, TheJobIsTitledWithTheReportsDescription) {
  auto doc = NumberedReport(1);
  doc->SetDescription(u"Quarterly figures");
  TIxaPrinter printer;
  printer.LoadPages(*doc, 1, 1);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_EQ(Log->Jobs[0].Title, "Quarterly figures");
  // After printing, the document must read full scale and no origin set.
  EXPECT_EQ(doc->HorzScale(), 100);
  EXPECT_FALSE(doc->SetOrigin());
}

// Two failures at different stages. When finishing fails, the job is already in the log and stays
// unfinished; when opening fails, no job is logged. In both cases the caller gets an EPrinter,
// here with the spooler's text unchanged.
TEST_F(PrintDriverTest, ASpoolerFailureCancelsTheJobAndReachesTheCaller) {
  auto doc = NumberedReport(2);
  TIxaPrinter printer;
  Log->FailFinish = "The spooler refused the job";
  try {
    printer.LoadPages(*doc, 1, 2);
    // Reached only if LoadPages returned normally, which would mean the failure was swallowed.
    FAIL() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "The spooler refused the job");
  }
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_FALSE(Log->Jobs[0].Finished);
  // The document's state has to be put back on the failure path as well.
  EXPECT_FALSE(doc->SetOrigin());

  Log->Jobs.clear();
  // The first failure is switched off before the second is armed, so that opening alone can fail.
  Log->FailFinish.clear();
  Log->FailOpen = "Printer is out of paper";
  EXPECT_THROW(printer.LoadPages(*doc, 1, 2), EPrinter);
  EXPECT_TRUE(Log->Jobs.empty());
  // The printer is usable again afterwards.
  Log->FailOpen.clear();
  printer.LoadPages(*doc, 1, 2);
  EXPECT_EQ(JobPages(*Log), VS{"P1 P2"});
}

// A plain device context ignores LoadPages, so the range 1 to 3 leaves the surface untouched. A
// single page sent to it is played, with its number clamped: 7 becomes 3.
TEST_F(PrintDriverTest, DeviceContextPlaysSinglePagesAndNoRanges) {
  auto doc = NumberedReport(3);
  TDevicePage devicePage;
  devicePage.DpiX = devicePage.DpiY = 96;
  auto surface = CreateRecordingSurface(devicePage);
  TIxaDeviceContext target;
  // The target draws through the handle of this surface. The surface is declared first and so is
  // destroyed after the target.
  target.SetDC(surface->Handle());
  target.LoadPages(*doc, 1, 3);
  EXPECT_TRUE(surface->Log().empty());
  doc->SendPage(target, 7);  // clamped to page 3
  // The surface's calls are put into a job built by hand so that PagesOf can read them as it reads
  // a printed job.
  TTestPrintedJob seen;
  seen.Calls = surface->Log();
  EXPECT_EQ(test::PagesOf(seen), "P3");
}

}  // namespace
}  // namespace ixa
