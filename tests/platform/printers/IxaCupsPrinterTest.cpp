// Against the private CUPS scheduler of scripts/test-services.sh. Without it
// every test here is skipped with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "platform/printers/IxaPrinter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;
namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one read the same, so callers ask only empty(). The null check is
// needed because a std::string must not be built from a null pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string WhyNoScheduler() {
  if (!Env("IXA_TEST_CUPS_SKIP").empty()) return "no private CUPS scheduler: " + Env("IXA_TEST_CUPS_SKIP");
  return "no private CUPS scheduler: the tests were not run through scripts/test.sh "
         "(source scripts/test-services.sh and call ixa_start_test_services)";
}

// A file that cannot be opened gives an empty string instead of an exception, so the caller's
// searches in the text fail with an ordinary test message.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files in folder whose name holds token and ends with suffix, waiting up to
// timeout for count of them.
std::vector<fs::path> WaitForFiles(const fs::path& folder, const std::string& token, const std::string& suffix,
                                   size_t count, std::chrono::seconds timeout) {
  // The steady clock keeps the wait at its full length even when the system time is changed
  // meanwhile.
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::vector<fs::path> found;
  do {
    // Each round scans from scratch, or a file seen in two rounds would be counted twice.
    found.clear();
    std::error_code ec;
    // With ec, a folder that cannot be opened has no entries in this round, and the loop tries
    // again until the time is up. An empty suffix matches every name.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.find(token) != std::string::npos && name.ends_with(suffix)) found.push_back(e.path());
    }
    // Leaves as soon as enough files are there. When time runs out, whatever was found is
    // returned, possibly fewer than count, so callers check the size themselves.
    if (found.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < end);
  // Orders by the number the file name starts with: as text "10-x" would come before "9-x", as
  // numbers 9 comes first. A name without a leading number counts as 0.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.filename().c_str()) < std::atoi(b.filename().c_str());
  });
  return found;
}

// Tests against real queues. SetUp lets a test run when at least one of the two queues exists, so
// a test that needs a particular queue still has to ask for it.
class CupsPrinterTest : public PrinterFixture {
 protected:
  void SetUp() override {
    // A skip here returns before a printer is installed, and GoogleTest then leaves out the test
    // body.
    if (Env("CUPS_SERVER").empty() ||
        (Env("IXA_TEST_CUPS_EVE_QUEUE").empty() && Env("IXA_TEST_CUPS_PDF_QUEUE").empty()))
      GTEST_SKIP() << WhyNoScheduler();
    InstallPrinter(CreateCupsPrinterBackend());
  }

  void NeedEve() {
    if (Env("IXA_TEST_CUPS_EVE_QUEUE").empty())
      GTEST_SKIP() << "no IPP Everywhere test printer: " << Env("IXA_TEST_CUPS_EVE_SKIP");
  }
  // Selects by the exact name, turned into its position in Printers(). A name not listed is a
  // failure that returns from this helper before the index is changed.
  void Select(const std::string& name) {
    const auto& names = Printer().Printers();
    const auto it = std::find(names.begin(), names.end(), name);
    ASSERT_NE(it, names.end()) << name;
    Printer().SetPrinterIndex(static_cast<int>(it - names.begin()));
  }
  // The process id sets the titles of this run apart from those of other runs, since the job's
  // files are later found by this token in a folder that may hold others.
  static std::string Token(const char* what) { return std::string(what) + std::to_string(::getpid()); }
};

}  // namespace

TEST_F(CupsPrinterTest, QueuesAreListed) {
  const auto& names = Printer().Printers();
  // Either queue may be absent on its own, so only those that are set are looked for.
  for (const char* queue : {"IXA_TEST_CUPS_EVE_QUEUE", "IXA_TEST_CUPS_PDF_QUEUE"})
    if (!Env(queue).empty()) {
      EXPECT_NE(std::find(names.begin(), names.end(), Env(queue)), names.end()) << Env(queue);
    }
}

TEST_F(CupsPrinterTest, CapabilitiesCarryWindowsNumbersAndNames) {
  NeedEve();
  if (IsSkipped()) return;  // a skip inside a helper only leaves the helper
  const TPrinterCapabilities caps = Printer().DeviceCapabilities(Env("IXA_TEST_CUPS_EVE_QUEUE"));
  // Returns a pointer into caps.Papers, which stays valid because caps is const and outlives the
  // lambda's use.
  auto paper = [&](int number) -> const TPrinterPaper* {
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Number == number) return &p;
    return nullptr;
  };
  // Sizes are in tenths of a millimetre: Letter is 8.5 inches wide, 8.5 x 254 = 2159.
  const struct {
    int Number;
    const char16_t* Name;
    TPoint Size;
  } papers[] = {
      {1, u"Letter", {2159, 2794}}, {5, u"Legal", {2159, 3556}}, {9, u"A4", {2100, 2970}}, {11, u"A5", {1480, 2100}}};
  for (const auto& p : papers) {
    const TPrinterPaper* found = paper(p.Number);
    ASSERT_NE(found, nullptr) << p.Number;
    EXPECT_EQ(found->Name, p.Name);
    EXPECT_EQ(found->Size, p.Size);
    EXPECT_GT(found->MarginLeft, 0);
  }
  // The index card has no Windows number: one of the printer's own.
  const auto card = std::find_if(caps.Papers.begin(), caps.Papers.end(),
                                 [](const TPrinterPaper& p) { return p.Media == "na_index-4x6_4x6in"; });
  ASSERT_NE(card, caps.Papers.end());
  // Windows keeps the numbers from 256 (DMPAPER_USER) upwards for papers that a driver defines
  // itself.
  EXPECT_GT(card->Number, 256);
  EXPECT_EQ(card->Name, u"Index 4x6");

  // Compared position by position, so the order of the trays counts too. Tray 5 has no standard
  // Windows bin and gets a number above 256, while the others keep the standard ones.
  const struct {
    int Number;
    const char16_t* Name;
    const char* Choice;
  } bins[] = {{7, u"Auto", "Auto"},
              {1, u"Tray 1", "Tray1"},
              {2, u"Tray 2", "Tray2"},
              {4, u"Manual", "Manual"},
              {11, u"Large Capacity", "LargeCapacity"},
              {257, u"Tray 5", "Tray5"}};
  // Must stop the test on a mismatch, because the loop below indexes this table by the printer's
  // count and would run past its end.
  ASSERT_EQ(caps.Bins.size(), std::size(bins));
  for (size_t i = 0; i < caps.Bins.size(); ++i) {
    EXPECT_EQ(caps.Bins[i].Number, bins[i].Number) << i;
    EXPECT_EQ(caps.Bins[i].Name, bins[i].Name) << i;
    EXPECT_EQ(caps.Bins[i].Choice, bins[i].Choice) << i;
  }
  EXPECT_TRUE(caps.Duplex);
  EXPECT_FALSE(caps.Resolutions.empty());
  EXPECT_GE(caps.Copies, 1);

  Select(Env("IXA_TEST_CUPS_EVE_QUEUE"));
  EXPECT_EQ(Mode().dmPaperSize, 9);  // the printer's default medium is A4
  // 7 is DMBIN_AUTO, and the 1 below is DMDUP_SIMPLEX: printing starts one-sided although the
  // printer can do both sides.
  EXPECT_EQ(Mode().dmDefaultSource, 7);
  EXPECT_EQ(Mode().dmDuplex, 1);
}

TEST_F(CupsPrinterTest, TwoPageJobArrivesWithTrayDuplexAndPapers) {
  NeedEve();
  if (IsSkipped()) return;  // a skip inside a helper only leaves the helper
  Select(Env("IXA_TEST_CUPS_EVE_QUEUE"));
  const std::string token = Token("ixatwopages");
  TDeviceMode& dm = Mode();
  // By the Windows convention dmFields tells which members hold a value, so the flags are added
  // along with the members set below.
  dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_DUPLEX;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmFormName = u"A4";
  dm.dmDefaultSource = DMBIN_LOWER;  // tray 2
  dm.dmDuplex = DMDUP_VERTICAL;
  Printer().SetTitle(token);
  Printer().BeginDoc();
  const HDC dc = Printer().Handle();
  TextOutW(dc, 600, 600, u"Page one on A4", 14);
  // The paper can change only between pages, hence the order EndPage, ResetDC, StartPage.
  EndPage(dc);
  // Starts from the first page's mode, so tray and duplex carry over; both documents are checked
  // for them below.
  TDeviceMode letter = dm;
  letter.dmPaperSize = DMPAPER_LETTER;
  letter.dmFormName = u"Letter";
  ResetDC(dc, letter);
  StartPage(dc);
  TextOutW(dc, 600, 600, u"Page two on Letter", 18);
  Printer().EndDoc();

  // The scheduler delivers in its own time after EndDoc, so the test waits up to a minute for the
  // attributes of both documents.
  const std::vector<fs::path> attrs =
      WaitForFiles(Env("IXA_TEST_CUPS_EVE_SPOOL"), token, ".attrs", 2, std::chrono::seconds(60));
  ASSERT_EQ(attrs.size(), 2u) << "the documents did not arrive in " << Env("IXA_TEST_CUPS_EVE_SPOOL");
  // In hundredths of a millimetre: A4 is 210 mm, 21000, and Letter is 215.9 mm, 21590. The index
  // works because WaitForFiles returns the files in numeric order.
  const char* sizes[] = {"x-dimension=21000 y-dimension=29700", "x-dimension=21590 y-dimension=27940"};
  for (size_t i = 0; i < 2; ++i) {
    const std::string a = ReadFile(attrs[i]);
    EXPECT_NE(a.find("IPP_JOB_NAME=" + token), std::string::npos) << a;
    EXPECT_NE(a.find(sizes[i]), std::string::npos) << a;
    EXPECT_NE(a.find("media-source=tray-2"), std::string::npos) << a;
    EXPECT_NE(a.find("IPP_SIDES=two-sided-long-edge"), std::string::npos) << a;
    EXPECT_NE(a.find("IPP_DOCUMENT_FORMAT_SUPPLIED=application/pdf"), std::string::npos) << a;
    // The document itself: one page each, on its own paper.
    fs::path pdf = attrs[i];
    // Takes off only the last extension: "x.pdf.attrs" becomes "x.pdf", the document beside its
    // attributes.
    pdf.replace_extension();
    const std::string info = test::SuccessfulCommandOutput("pdfinfo '" + pdf.string() + "'");
    // The same papers in points, 72 to the inch: 210 / 25.4 x 72 = 595.276 and 8.5 x 72 = 612.
    EXPECT_NE(info.find(i == 0 ? "595.276 x 841.89" : "612 x 792"), std::string::npos) << info;
    const std::string words = test::SuccessfulCommandOutput("pdftotext '" + pdf.string() + "' -");
    EXPECT_NE(words.find(i == 0 ? "Page one on A4" : "Page two on Letter"), std::string::npos) << words;
  }
}

TEST_F(CupsPrinterTest, AbortedJobNeverArrives) {
  NeedEve();
  if (IsSkipped()) return;  // a skip inside a helper only leaves the helper
  Select(Env("IXA_TEST_CUPS_EVE_QUEUE"));
  const std::string token = Token("ixaaborted");
  Printer().SetTitle(token);
  Printer().BeginDoc();
  TextOutW(Printer().Handle(), 600, 600, u"Never printed", 13);
  Printer().Abort();
  // The empty suffix catches a file of any kind. Nothing should come, so a passing run spends the
  // full five seconds here.
  EXPECT_TRUE(WaitForFiles(Env("IXA_TEST_CUPS_EVE_SPOOL"), token, "", 1, std::chrono::seconds(5)).empty());
  // The folder alone would not show a job still waiting in the queue, so the queue is asked as
  // well.
  const std::string jobs =
      test::SuccessfulCommandOutput("lpstat -W not-completed -o " + Env("IXA_TEST_CUPS_EVE_QUEUE"));
  EXPECT_EQ(jobs.find(token), std::string::npos) << jobs;
}

TEST_F(CupsPrinterTest, PrinterThatDisappearsFailsWithTheSpoolersMessage) {
  // A queue of the test's own, so that deleting it does not disturb the queues the other tests
  // use.
  const std::string queue = "IxaGone" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("lpadmin -p " + queue + " -E -v file:/dev/null >/dev/null 2>&1").c_str()), 0);
  // The queue was added after the printer was installed, so the list is read again before Select
  // looks for it. There is deliberately no second Refresh after the deletion: the selection has to
  // point at a queue that is gone.
  Printer().Refresh();
  Select(queue);
  ASSERT_EQ(std::system(("lpadmin -x " + queue).c_str()), 0);
  // Both calls are inside the try, as the error may come when the job is opened or when it is
  // sent.
  try {
    Printer().BeginDoc();
    Printer().EndDoc();
    FAIL() << "a job reached a queue that is gone";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.what()).find(queue), std::string::npos) << e.what();
  }
  // The failure must also end the job, or the printer would still count as printing.
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(CupsPrinterTest, CupsPdfQueuePrintsAMultiPagePdf) {
  if (Env("IXA_TEST_CUPS_PDF_QUEUE").empty()) GTEST_SKIP() << "no cups-pdf queue (printer-driver-cups-pdf)";
  Select(Env("IXA_TEST_CUPS_PDF_QUEUE"));
  const std::string token = Token("ixacupspdf");
  Printer().SetTitle(token);
  Printer().BeginDoc();
  TextOutW(Printer().Handle(), 600, 600, u"First", 5);
  Printer().NewPage();
  TextOutW(Printer().Handle(), 600, 600, u"Second", 6);
  Printer().EndDoc();
  const std::vector<fs::path> pdfs =
      WaitForFiles(Env("IXA_TEST_CUPS_PDF_OUT"), token, ".pdf", 1, std::chrono::seconds(60));
  ASSERT_EQ(pdfs.size(), 1u) << "nothing arrived in " << Env("IXA_TEST_CUPS_PDF_OUT");
  // cups-pdf writes the file in steps: it is done when pdfinfo can read it.
  std::string info;
  // At most 300 rounds with pauses of 200 ms, about a minute besides the time pdfinfo takes. Empty
  // output counts as not readable yet.
  for (int i = 0; i < 300 && info.empty(); ++i) {
    info = test::SuccessfulCommandOutput("pdfinfo '" + pdfs[0].string() + "' 2>/dev/null");
    if (info.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The queue goes through PostScript and Ghostscript, which keeps the pages
  // but not necessarily the text as text.
  fs::remove(pdfs[0]);
}
