/*
 * Checks the printer object against a test backend that records in Log what a spooler would
 * receive. A test changes the device mode or sets a failure in Log, drives a job through Printer()
 * and the GDI calls, and then reads back the jobs, pages, options and states. With KeepPdf set,
 * the job's document is kept as well and can be examined with the PDF tools. Some tests install
 * backends of their own to check how names and defaults are resolved.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/IxaTestPrinter.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;

namespace {

// The page count pdfinfo finds in a PDF held in memory; -1 when it is no PDF.
int PdfPages(const std::vector<uint8_t>& pdf) {
  // pdfinfo is given a file, so the bytes are written out first and the file is removed again
  // before the result is read.
  const std::string file = ::testing::TempDir() + "ixa-printer-test.pdf";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  const std::string info = test::SuccessfulCommandOutput("pdfinfo '" + file + "' 2>/dev/null");
  std::remove(file.c_str());
  const size_t at = info.find("Pages:");
  // Skips the six characters of "Pages:"; atoi then passes over the blanks before the number.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class PrinterTest : public TestPrinterFixture {};

}  // namespace

TEST_F(PrinterTest, ListsPrintersAndSelectsTheDefault) {
  EXPECT_EQ(Printer().Printers(), (std::vector<std::string>{"Office", "Second"}));
  EXPECT_EQ(Printer().DefaultPrinterName(), "Office");
  EXPECT_EQ(Printer().PrinterIndex(), 0);
  Printer().SetPrinterIndex(1);
  EXPECT_EQ(Printer().PrinterIndex(), 1);
  // -1 stands for the default printer, here "Office" at index 0, while an index past the end
  // throws.
  Printer().SetPrinterIndex(-1);
  EXPECT_EQ(Printer().PrinterIndex(), 0);
  EXPECT_THROW(Printer().SetPrinterIndex(2), EPrinter);
  EXPECT_THROW(Printer().SetPrinter("Nowhere", "", "", 0), EPrinter);
}

TEST_F(PrinterTest, NoDefaultPrinterFailsToSelectOne) {
  InstallTestPrinters({OfficeTestPrinter("Office")}, "");
  EXPECT_EQ(Printer().DefaultPrinterName(), "");
  // With nothing selected and no default to fall back on, even asking for the index throws.
  // Selecting a printer explicitly is enough to recover.
  EXPECT_THROW(Printer().PrinterIndex(), EPrinter);
  Printer().SetPrinterIndex(0);
  EXPECT_EQ(Printer().PrinterIndex(), 0);
}

TEST_F(PrinterTest, DeviceModeHandleZeroTakesTheDriverDefaults) {
  std::string device, driver, port;
  TDeviceModeHandle handle = 0;
  Printer().GetPrinter(device, driver, port, handle);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(device, "Office");
  TDeviceMode* dm = Printer().LockDeviceMode(handle);
  ASSERT_NE(dm, nullptr);
  // Changes the mode in place through the locked pointer; 11 is A5, which differs from the
  // default, so the next steps can tell the two apart.
  dm->dmPaperSize = 11;
  Printer().SetPrinter(device, driver, port, handle);  // its own handle: kept
  EXPECT_EQ(Printer().LockDeviceMode(handle)->dmPaperSize, 11);
  // Handle 0 discards the changed mode and takes the driver's defaults under a new handle, so the
  // paper is 1, Letter, again.
  Printer().SetPrinter(device, driver, port, 0);
  TDeviceModeHandle fresh = 0;
  Printer().GetPrinter(device, driver, port, fresh);
  EXPECT_EQ(Printer().LockDeviceMode(handle), nullptr);  // the old handle is gone
  EXPECT_EQ(Printer().LockDeviceMode(fresh)->dmPaperSize, 1);
}

TEST_F(PrinterTest, HandleFollowsTheDeviceMode) {
  EXPECT_EQ(GetDeviceCaps(Printer().Handle(), LOGPIXELSX), 600);
  // Tenths of a millimetre to dots: 2159 x 600 / 254 = 5100. In landscape the length takes its
  // place, 2794 x 600 / 254 = 6600.
  EXPECT_EQ(GetDeviceCaps(Printer().Handle(), PHYSICALWIDTH), 2159 * 600 / 254);
  // Only the mode is changed; the next call to Handle() has to notice it, so the handle is asked
  // for again each time.
  Mode().dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(GetDeviceCaps(Printer().Handle(), PHYSICALWIDTH), 2794 * 600 / 254);
  // 42 x 600 / 254 = 99.2, cut to 99.
  EXPECT_EQ(GetDeviceCaps(Printer().Handle(), PHYSICALOFFSETX), 99);  // 4.2 mm at 600 dpi
}

TEST_F(PrinterTest, PagesChangePaperAndOrientationInOneJob) {
  Printer().SetTitle("Two pages");
  Printer().BeginDoc();
  const HDC dc = Printer().Handle();
  TDeviceMode next = Mode();
  next.dmPaperSize = 280;  // the printer's A4
  next.dmFormName = u"A4 210 x 297 mm";
  next.dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(EndPage(dc), 1);
  EXPECT_TRUE(ResetDC(dc, next));
  EXPECT_EQ(StartPage(dc), 1);
  // Code that holds the handle across a change of paper may go on using it.
  EXPECT_EQ(Printer().Handle(), dc);
  Printer().EndDoc();
  EXPECT_FALSE(Printer().Printing());
  // Paper and orientation belong to the page, so unlike tray or duplex they do not start another
  // job.
  ASSERT_EQ(Log->Jobs.size(), 1u);
  const TTestPrintedJob& job = Log->Jobs[0];
  EXPECT_EQ(job.Title, "Two pages");
  EXPECT_TRUE(job.Finished);
  ASSERT_EQ(job.Pages.size(), 2u);
  EXPECT_DOUBLE_EQ(job.Pages[0].Page.WidthInches, 8.5);
  // A4 in landscape: the 297 mm side is now the width.
  EXPECT_DOUBLE_EQ(job.Pages[1].Page.WidthInches, 297 / 25.4);
  EXPECT_DOUBLE_EQ(job.Pages[1].Page.HeightInches, 210 / 25.4);
}

TEST_F(PrinterTest, BinDuplexColourOrQualityChangeSplitsTheJob) {
  Log->KeepPdf = true;  // a recording surface cannot be split into documents
  Printer().SetTitle("Split");
  Mode().dmDefaultSource = 1;
  Printer().BeginDoc();
  const HDC dc = Printer().Handle();
  TDeviceMode next = Mode();
  // Tray and duplex are options of a whole job, so the page after this change has to go into a new
  // one. Both change at the same page end and cause a single split.
  next.dmDefaultSource = 2;
  next.dmDuplex = DMDUP_VERTICAL;
  EndPage(dc);
  ResetDC(dc, next);
  StartPage(dc);
  EndPage(dc);
  StartPage(dc);  // same options: same job
  Printer().EndDoc();
  ASSERT_EQ(Log->Jobs.size(), 2u);
  EXPECT_EQ(Log->Jobs[0].Title, "Split");
  EXPECT_EQ(Log->Jobs[1].Title, "Split");
  // The page before the change makes up the first job; the two pages after it share the second.
  EXPECT_EQ(Log->Jobs[0].Pages.size(), 1u);
  EXPECT_EQ(Log->Jobs[1].Pages.size(), 2u);
  EXPECT_TRUE(Log->Jobs[0].Finished && Log->Jobs[1].Finished);
  // Each part must be a complete PDF of its own, not a piece of one document.
  EXPECT_EQ(PdfPages(Log->Jobs[0].Document), 1);
  EXPECT_EQ(PdfPages(Log->Jobs[1].Document), 2);
  using O = std::pair<std::string, std::string>;
  const auto& first = Log->Jobs[0].Options;
  const auto& second = Log->Jobs[1].Options;
  EXPECT_NE(std::find(first.begin(), first.end(), O{"InputSlot", "Tray1"}), first.end());
  EXPECT_NE(std::find(second.begin(), second.end(), O{"InputSlot", "Tray2"}), second.end());
  EXPECT_NE(std::find(second.begin(), second.end(), O{"sides", "two-sided-long-edge"}), second.end());
}

TEST_F(PrinterTest, AbortCancelsTheSpoolerJob) {
  Printer().BeginDoc();
  Printer().Abort();
  EXPECT_FALSE(Printer().Printing());
  EXPECT_TRUE(Printer().Aborted());
  // BeginDoc has already opened the job at the spooler, so Abort has something to cancel there,
  // and the cancelled job stays in the log.
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Cancelled);
  EXPECT_FALSE(Log->Jobs[0].Finished);
  EXPECT_EQ(AbortDoc(Printer().Handle()), -1);  // no job any more: refused
}

TEST_F(PrinterTest, JobStateErrors) {
  EXPECT_THROW(Printer().EndDoc(), EPrinter);
  EXPECT_THROW(Printer().Abort(), EPrinter);
  // StartPage reports a refusal by returning 0, where the methods of the printer throw.
  EXPECT_EQ(StartPage(Printer().Handle()), 0);
  Printer().BeginDoc();
  try {
    Printer().BeginDoc();
    FAIL() << "a second job opened";
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printing in progress.");
  }
  // The printer cannot be changed while a job is open on it.
  EXPECT_THROW(Printer().SetPrinterIndex(1), EPrinter);
  // BeginDoc opens the first page itself, so an explicit StartPage is refused until that page has
  // ended.
  EXPECT_EQ(StartPage(Printer().Handle()), 0);  // a page is open already
  Printer().EndDoc();
}

TEST_F(PrinterTest, SpoolerFailuresCarryItsMessageAndCancel) {
  // Makes the test spooler refuse to open the job. Its text must arrive unchanged as the
  // exception's message.
  Log->FailOpen = "client-error-not-possible";
  try {
    Printer().BeginDoc();
    FAIL();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "client-error-not-possible");
  }
  EXPECT_FALSE(Printer().Printing());
  // Cleared so that the second job opens and fails only at its end.
  Log->FailOpen.clear();
  Log->FailFinish = "server-error-internal-error";
  Printer().BeginDoc();
  EXPECT_THROW(Printer().EndDoc(), EPrinter);
  EXPECT_FALSE(Printer().Printing());
  // Only the job that was opened is recorded; the refused one left no entry.
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Cancelled);
}

TEST_F(PrinterTest, JobFailingHalfWayIsCancelled) {
  Log->KeepPdf = true;
  Log->FailWrite = "server-error-device-error";
  // Lets part of the output through first, so the failure comes in the middle of a job that the
  // spooler already has.
  Log->FailWriteAfter = 2000;
  Printer().BeginDoc();
  std::string message;
  try {
    // 20 pages of 50 lines with 200 characters each are ample output to reach the failure. The
    // error may surface in any call from here to EndDoc, so all of them are inside the try.
    for (int page = 0; page < 20; ++page) {
      const std::u16string line(200, u'x');
      for (int y = 0; y < 50; ++y) TextOutW(Printer().Handle(), 100, 100 + 50 * y, line.data(), 200);
      Printer().NewPage();
    }
    Printer().EndDoc();
  } catch (const EPrinter& e) {
    message = e.what();
  }
  // Stays empty if nothing was thrown, so this checks both that the job failed and with which
  // message.
  EXPECT_EQ(message, "server-error-device-error");
  EXPECT_FALSE(Printer().Printing());
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Cancelled);
  EXPECT_FALSE(Log->Jobs[0].Finished);
}

TEST_F(PrinterTest, PdfPrinterIsListedLastAndIsTheFallbackDefault) {
  std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
  // The empty second argument means that this backend names no default, which leaves the choice to
  // the PDF printer.
  auto test = std::make_unique<TIxaTestPrinterBackend>(std::vector<TTestPrinterDef>{OfficeTestPrinter("Office")}, "");
  backends.push_back(std::move(test));
  // The order of the backends is the order of the list, so the PDF printer is added last.
  backends.push_back(CreatePdfPrinterBackend());
  InstallPrinter(std::move(backends));
  EXPECT_EQ(Printer().Printers(), (std::vector<std::string>{"Office", "Print to PDF"}));
  EXPECT_EQ(Printer().DefaultPrinterName(), "Print to PDF");
  EXPECT_EQ(Printer().PrinterIndex(), 1);
  const TPrinterCapabilities caps = Printer().DeviceCapabilities("Print to PDF");
  ASSERT_EQ(caps.Bins.size(), 1u);
  EXPECT_EQ(caps.Bins[0].Name, u"Auto");
  EXPECT_EQ(caps.Bins[0].Number, DMBIN_AUTO);
  EXPECT_FALSE(caps.Duplex);
  EXPECT_EQ(caps.Copies, 9999);
  EXPECT_EQ(caps.Resolutions, (std::vector<TPrinterResolution>{{300, 300}, {600, 600}, {1200, 1200}}));
  EXPECT_EQ(GetDeviceCaps(Printer().Handle(), LOGPIXELSX), 600);
}

// As lp takes a printer's name: whatever the case, and an instance not
// listed stands for its queue.
TEST_F(PrinterTest, APrinterIsFoundAsLpTakesItsName) {
  InstallTestPrinters({OfficeTestPrinter("Office"), OfficeTestPrinter("Office/draft"), OfficeTestPrinter("Second")},
                      "office");
  const struct {
    const char* Name;
    const char* Found;
  } cases[] = {
      {"Office", "Office"},
      {"oFFICE", "Office"},
      {"Office/draft", "Office/draft"},
      {"Office/x", "Office"},
      {"OFFICE/DRAFT", "Office/draft"},
      {"second/x", "Second"},
      {"Nope", ""},
      {"Nope/x", ""},
      {"", ""},
  };
  // The full name is tried before the instance is dropped: "OFFICE/DRAFT" finds "Office/draft",
  // but "Office/x" has no entry and falls back to "Office". The result has the spelling of the
  // list and is empty when nothing matches.
  for (const auto& c : cases) EXPECT_EQ(Printer().FindPrinter(c.Name), c.Found) << c.Name;
  // So is the spooler's default, which it may spell otherwise than its list.
  EXPECT_EQ(Printer().DefaultPrinterName(), "Office");
}

// A default the user's settings name that is no printer is told of, with
// what named it and the default used instead.
TEST_F(PrinterTest, ANamedDefaultThatIsNoPrinterIsMissing) {
  const struct {
    TIxaNamedPrinter Named;
    std::string Warning;
  } cases[] = {
      {{"Nope", "$LPDEST"}, "the printer \"Nope\" ($LPDEST) does not exist; the default is \"Print to PDF\" instead"},
      {{"Nope/two", "/home/me/.cups/lpoptions"},
       "the printer \"Nope/two\" (the default in /home/me/.cups/lpoptions) does not exist; the default is \"Print to "
       "PDF\" instead"},
      {{"office/two", "$PRINTER"}, ""},
      {{"", ""}, ""},
  };
  // "office/two" gives no warning because it resolves to the listed "Office". A variable such as
  // $LPDEST is quoted as it stands, while a settings file is introduced with "the default in".
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
    auto test = std::make_unique<TIxaTestPrinterBackend>(std::vector<TTestPrinterDef>{OfficeTestPrinter("Office")}, "");
    // Set before the backend is moved into the list, after which test is null.
    test->Named = c.Named;
    backends.push_back(std::move(test));
    backends.push_back(CreatePdfPrinterBackend());
    InstallPrinter(std::move(backends));
    EXPECT_EQ(Printer().MissingDefault().Name, c.Warning.empty() ? "" : c.Named.Name) << c.Named.Name;
    EXPECT_EQ(Printer().MissingDefaultWarning(), c.Warning);
  }
}

// 2 is VER_PLATFORM_WIN32_NT.
TEST_F(PrinterTest, PlatformIsTheNtFamily) { EXPECT_EQ(GetPlatformId(), 2); }

// A noncharacter in the job's title and in its text prints: the PDF's title
// and text hold U+FFFD where it stood.
TEST_F(PrinterTest, ANoncharacterInTitleOrTextPrints) {
  Log->KeepPdf = true;
  // The bytes EF BF BF are U+FFFF. The literal is split because the E of "End" is a hex digit and
  // would otherwise be read as part of the escape.
  Printer().SetTitle(
      "Title\xEF\xBF\xBF"
      "End");
  Printer().BeginDoc();
  LOGFONTW lf;
  lf.lfHeight = 100;
  const std::u16string face = u"DejaVu Sans";
  face.copy(lf.lfFaceName, face.size());
  const HFONT font = CreateFontIndirectW(lf);
  const HGDIOBJ old = SelectObject(Printer().Handle(), font);
  // U+FDD0 is a noncharacter from a different range than the one in the title.
  const std::u16string text = u"left\uFDD0right";
  TextOutW(Printer().Handle(), 100, 100, text.data(), static_cast<int>(text.size()));
  // The font must be deselected before it is deleted; GDI does not allow deleting an object that
  // is still selected.
  SelectObject(Printer().Handle(), old);
  DeleteObject(font);
  Printer().EndDoc();
  ASSERT_EQ(Log->Jobs.size(), 1u);
  ASSERT_TRUE(Log->Jobs[0].Finished);
  const std::vector<uint8_t>& pdf = Log->Jobs[0].Document;
  const std::string file = ::testing::TempDir() + "ixa-printer-noncharacter.pdf";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  EXPECT_NE(test::CommandOutput("pdfinfo '" + file + "'")
                .find("Title\xEF\xBF\xBD"
                      "End"),
            std::string::npos);
  EXPECT_NE(test::CommandOutput("pdftotext '" + file + "' -").find("left\xEF\xBF\xBDright"), std::string::npos);
  std::remove(file.c_str());
}
