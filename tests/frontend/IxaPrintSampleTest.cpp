// The whole print road: IxaPrint prints the shipped sample report on the
// built-in PDF printer, and an interrupted print leaves nothing behind. The
// PDF is checked with the poppler tools and zbarimg.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "printing/IxaPrinterSetup.h"
#include "tests/frontend/IxaPrintChild.h"
#include "tests/frontend/LongReport.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;
using test::TIxaPrintChild;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

class PrintRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("ixa_print_road_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir / "tmp");
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::vector<fs::path> Pdfs() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(FDir))
      if (e.path().extension() == ".pdf") out.push_back(e.path());
    return out;
  }
  fs::path FDir;
};

TEST_F(PrintRoad, TheSamplePrintsAsAFaithfulPdfOnTheBuiltInPrinter) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  TIxaPrintChild child(FDir, sample);
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << child.Err();
  ASSERT_EQ(WEXITSTATUS(status), 0) << child.Err();
  EXPECT_EQ(child.Out(), "File Printed: " + sample + "\n");
  const fs::path pdf = FDir / "IxaPrint demonstration report.pdf";
  EXPECT_EQ(child.Err(), pdf.string() + "\n");  // the built-in printer says where the PDF went
  ASSERT_TRUE(fs::exists(pdf));

  // Pages, paper sizes and orientations as recorded.
  const std::string info = test::CommandOutput("pdfinfo -f 1 -l 10 " + Quote(pdf));
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  const char* sizes[] = {"612 x 792 pts", "841.89 x 595.276 pts", "612 x 1008 pts", "595.276 x 419.528 pts"};
  for (int page = 1; page <= 4; ++page) {
    const std::string label = "Page    " + std::to_string(page) + " size:";
    const size_t at = info.find(label);
    ASSERT_NE(at, std::string::npos) << info;
    const std::string line = info.substr(at, info.find('\n', at) - at);
    EXPECT_NE(line.find(sizes[page - 1]), std::string::npos) << line;
  }

  // The text of every page.
  const std::string text = test::CommandOutput("pdftotext -layout " + Quote(pdf) + " -");
  for (const char* words :
       {"IxaPrint Demonstration Report", "Arial 12 point bold red", "Counted text output", "Justified paragraphs",
        "Shapes, shading and check boxes", "Medium light", "Pictures and rich text",
        "Rich text keeps its own formatting", "Bar codes (A5 landscape)", "Page 4"})
    EXPECT_NE(text.find(words), std::string::npos) << words;

  // Both bar codes read back from the printed page.
  const fs::path png = FDir / "codes";
  test::CommandOutput("pdftoppm -r 300 -f 4 -l 4 -png " + Quote(pdf) + " " + Quote(png));
  const std::string codes = test::CommandOutput("zbarimg -q -Si25.min-length=2 " + Quote(FDir) + "/codes*.png");
  EXPECT_NE(codes.find("CODE-39:IXA-2026"), std::string::npos) << codes;
  EXPECT_NE(codes.find("I2/5:0123456789"), std::string::npos) << codes;
}

// Through the private CUPS scheduler of scripts/test-services.sh to its
// cups-pdf queue, made the current printer for the child.
TEST_F(PrintRoad, TheSamplePrintsThroughTheSpoolerToItsPdfQueue) {
  const char* server = std::getenv("CUPS_SERVER");
  const char* queue = std::getenv("IXA_TEST_CUPS_PDF_QUEUE");
  const char* out = std::getenv("IXA_TEST_CUPS_PDF_OUT");
  if (const char* skip = std::getenv("IXA_TEST_CUPS_SKIP")) GTEST_SKIP() << skip;
  if (!server || !queue || !out) GTEST_SKIP() << "no private CUPS scheduler (scripts/test-services.sh)";
  const auto before = [&] {
    std::vector<fs::path> pdfs;
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
    return pdfs;
  };
  // The queue's folder outlives the scheduler, whose job ids start again at
  // each start: a file already there with one of our ids is an older run's,
  // until cups-pdf writes our job over it.
  std::vector<std::pair<fs::path, fs::file_time_type>> earlier;
  for (const fs::path& p : before()) {
    std::error_code ec;
    earlier.emplace_back(p, fs::last_write_time(p, ec));
  }
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  TIxaPrintChild child(
      FDir, sample,
      {std::string("CUPS_SERVER=") + server, std::string("PRINTER=") + queue, std::string("LPDEST=") + queue});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Err();
  EXPECT_EQ(child.Out(), "File Printed: " + sample + "\n");
  EXPECT_TRUE(Pdfs().empty());  // nothing in the working folder: the spooler had it
  // The spooler takes the paper per job, so each paper size is a job of its
  // own; cups-pdf writes each when it has run through the scheduler, named
  // with its job id. Other tests print the sample to the same queue at the
  // same time: the files of this run are those of the request ids IxaPrint
  // named. Wait until the four pages are there.
  std::vector<std::string> ours;
  const std::string err = child.Err(), prefix = std::string("request id is ") + queue + "-";
  for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1)) {
    const size_t from = at + prefix.size(), to = err.find_first_not_of("0123456789", from);
    ours.push_back("-job_" + err.substr(from, to - from) + ".pdf");
  }
  ASSERT_FALSE(ours.empty()) << err;
  const auto isOurs = [&](const fs::path& p) {
    const std::string name = p.filename().string();
    const auto old = std::find_if(earlier.begin(), earlier.end(), [&](const auto& e) { return e.first == p; });
    std::error_code ec;
    if (old != earlier.end() && fs::last_write_time(p, ec) == old->second) return false;
    return std::any_of(ours.begin(), ours.end(), [&](const std::string& suffix) {
      return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
  };
  std::vector<fs::path> pdfs;
  int pages = 0;
  // cups-pdf runs Ghostscript once a job: on a machine busy with builds the
  // four jobs take minutes, not seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (pages < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pdfs.clear();
    pages = 0;
    for (const fs::path& p : before()) {
      if (!isOurs(p)) continue;
      pdfs.push_back(p);
      const std::string info = test::CommandOutput("pdfinfo " + Quote(p) + " 2>/dev/null");
      const size_t at = info.find("Pages:");
      if (at != std::string::npos) pages += std::atoi(info.c_str() + at + 6);
    }
  }
  ASSERT_EQ(pages, 4) << "pages from the spooler in " << out;
  std::string sizes, text, codes;
  for (const fs::path& pdf : pdfs) {
    sizes += test::CommandOutput("pdfinfo -f 1 -l 10 " + Quote(pdf));
    text += test::CommandOutput("pdftotext -layout " + Quote(pdf) + " -");
    test::CommandOutput("pdftoppm -r 300 -png " + Quote(pdf) + " " + Quote(FDir / "spooled"));
    codes += test::CommandOutput("zbarimg -q -Si25.min-length=2 " + Quote(FDir) + "/spooled*.png");
    test::CommandOutput("rm -f " + Quote(FDir) + "/spooled*.png");
  }
  // Every paper arrives; cups-pdf lays landscape pages on upright paper.
  std::vector<std::pair<double, double>> got;
  for (size_t at = sizes.find(" size:"); at != std::string::npos; at = sizes.find(" size:", at + 1)) {
    double w = 0, h = 0;
    if (std::sscanf(sizes.c_str() + at, " size: %lf x %lf", &w, &h) == 2)
      got.emplace_back(std::min(w, h), std::max(w, h));
  }
  const std::pair<double, double> papers[] = {{612, 792}, {595.3, 841.9}, {612, 1008}, {419.5, 595.3}};
  for (const auto& paper : papers) {
    const bool found = std::any_of(got.begin(), got.end(), [&](const auto& g) {
      return std::abs(g.first - paper.first) < 3 && std::abs(g.second - paper.second) < 3;
    });
    EXPECT_TRUE(found) << paper.first << " x " << paper.second << "\n" << sizes;
  }
  // cups-pdf's Ghostscript output carries no text layer for pdftotext: the
  // text is checked on the built-in printer's PDF; here the rendered pages
  // must still read as the bar codes.
  (void)text;
  EXPECT_NE(codes.find("CODE-39:IXA-2026"), std::string::npos) << codes;
  EXPECT_NE(codes.find("I2/5:0123456789"), std::string::npos) << codes;
  for (const fs::path& pdf : pdfs) fs::remove(pdf);
}

// The private scheduler stops while IxaPrint sends a long job: IxaPrint says
// that the connection was lost, names the job it could not cancel and keeps
// it in the user's record; the next run, with the scheduler back, cancels it.
TEST_F(PrintRoad, AJobTheSchedulerLostIsNamedAndCancelledByTheNextRun) {
  if (const char* skip = std::getenv("IXA_TEST_CUPS_SKIP")) GTEST_SKIP() << skip;
  const char* server = std::getenv("CUPS_SERVER");
  const char* queue = std::getenv("IXA_TEST_CUPS_PDF_QUEUE");
  if (!server || !queue || !std::getenv("IXA_SERVICES_DIR"))
    GTEST_SKIP() << "no private CUPS scheduler (scripts/test-services.sh)";
  const std::string services = "bash -c 'source \"" + std::string(IXA_SOURCE_DIR) + "/scripts/test-services.sh\" && ";
  const std::string lpstat = "lpstat -h " + std::string(server) + " -o " + queue + " 2>/dev/null";
  const fs::path state = FDir / "state";
  const std::vector<std::string> env{std::string("CUPS_SERVER=") + server, std::string("PRINTER=") + queue,
                                     std::string("LPDEST=") + queue, "XDG_STATE_HOME=" + state.string()};
  const fs::path report = FDir / "long.ixa";
  test::RecordLongReport(report.string(), 4000, u"Lost job");

  // The scheduler is back for the tests that follow, however this one ends.
  struct TRestartScheduler {
    std::string Command;
    bool Stopped = false;
    ~TRestartScheduler() {
      if (Stopped) test::RunCommand(Command);
    }
  } restart{services + "ixa_restart_test_cupsd'"};
  // Jobs already in the queue are not ours.
  const std::string earlier = test::CommandOutput(lpstat);
  auto hasNewJob = [&earlier](const std::string& now) {
    size_t from = 0;
    for (size_t end; (end = now.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string id = now.substr(from, now.find(' ', from) - from);
      if (earlier.find(id + " ") == std::string::npos) return true;
    }
    return false;
  };

  std::string jobId;
  {
    TIxaPrintChild child(FDir, report.string(), env);
    // The job is open at the scheduler and the document is on its way.
    bool opened = false;
    for (int i = 0; i < 400 && !opened; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      opened = hasNewJob(test::CommandOutput(lpstat));
    }
    ASSERT_TRUE(opened) << "the job never reached the scheduler: " << child.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    restart.Stopped = true;
    ASSERT_TRUE(test::RunCommand(services + "ixa_stop_test_cupsd'").Succeeded);
    const int status = child.Wait();
    const std::string err = child.Err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << " " << err;
    EXPECT_EQ(err.find("successful-ok"), std::string::npos) << err;
    EXPECT_NE(err.find("the connection to the spooler was lost"), std::string::npos) << err;
    // The job is named, with the command that cancels it.
    const size_t at = err.find("cancel -h " + std::string(server) + " " + queue + "-");
    ASSERT_NE(at, std::string::npos) << err;
    const size_t idAt = err.find('-', at + 10 + std::strlen(server) + 1) + 1;
    jobId = err.substr(idAt, err.find_first_not_of("0123456789", idAt) - idAt);
    ASSERT_FALSE(jobId.empty()) << err;
    EXPECT_NE(err.find("IxaPrint: the spooler at " + std::string(server) + " is out of reach"), std::string::npos)
        << err;
  }
  // The record holds that job, and only the user may read it.
  const fs::path record = state / "ixaprint" / "unfinished-jobs";
  // The job is recorded with its identity at the scheduler, so that the next
  // run can tell it from a later job given the same id.
  const std::string recorded = TIxaPrintChild::Slurp(record);
  EXPECT_EQ(recorded.rfind(std::string(server) + "\t" + queue + "\t" + jobId + "\turn:uuid:", 0), 0u) << recorded;
  EXPECT_EQ(fs::status(record).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  restart.Stopped = false;
  ASSERT_TRUE(test::RunCommand(restart.Command).Succeeded);
  // Back with the scheduler, the job waits there, half-sent.
  EXPECT_NE(test::CommandOutput(lpstat).find(std::string(queue) + "-" + jobId + " "), std::string::npos)
      << test::CommandOutput(lpstat);

  const fs::path small = FDir / "small.ixa";
  test::RecordLongReport(small.string(), 1, u"Next job");
  TIxaPrintChild next(FDir, small.string(), env);
  const int status = next.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << next.Err();
  EXPECT_EQ(TIxaPrintChild::Slurp(record), "");
  // The lost job is gone, and the next one runs through: the queue empties.
  std::string left = "?";
  for (int i = 0; i < 600 && !left.empty(); ++i) {
    left = test::CommandOutput(lpstat);
    if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(left, "");
  if (const char* out = std::getenv("IXA_TEST_CUPS_PDF_OUT"))
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().filename().string().find("Next job") != std::string::npos) fs::remove(e.path());
}

TEST_F(PrintRoad, ADescriptionWithoutTerminatorGivesAJobTitleOfOneHundredCharacters) {
  const fs::path report = FDir / "untermed.ixa";
  test::RecordLongReport(report.string(), 1, std::u16string(100, u't'));
  {
    // The 101st unit of the description (offset 15 + 200), where the zero
    // belongs, holds a character.
    std::fstream f(report, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(215);
    f.write("u\0", 2);
  }
  TIxaPrintChild child(FDir, report.string());
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Err();
  const std::vector<fs::path> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0].filename().string(), std::string(100, 't') + ".pdf");  // the built-in printer names it by the title
}

TEST_F(PrintRoad, ATerminatedPrintCancelsTheJobAndLeavesNoFiles) {
  // A report long enough to be still printing when the signal comes, and
  // large enough to spill into a temporary file while loaded.
  const fs::path report = FDir / "long.ixa";
  test::RecordLongReport(report.string(), 4000, u"Long report");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    TIxaPrintChild child(FDir, report.string());
    // Wait until the job's PDF exists: printing has begun.
    const fs::path pdf = FDir / "Long report.pdf";
    for (int i = 0; i < 400 && !fs::exists(pdf); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(pdf)) << child.Err();
    child.Signal(sig);
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(child.Out().find("File Printed:"), std::string::npos);
    EXPECT_TRUE(Pdfs().empty());
    EXPECT_TRUE(fs::is_empty(FDir / "tmp"));
  }
}

// Everything in the child's working folder but what the test itself made.
std::vector<std::string> LeftIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt" && name != "tmp" && name != "report.ixa") names.push_back(name);
  }
  return names;
}

TEST_F(PrintRoad, APrinterThatDoesNotExistIsAnErrorAndNothingIsWritten) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  struct TCase {
    std::vector<std::string> Args;
    std::vector<std::string> Env;
    std::string Err;
  };
  const std::string printers = " does not exist. Printers: Print to PDF\n";
  const TCase cases[] = {
      {{sample}, {"PRINTER=Nope"}, "IxaPrint: The printer \"Nope\" ($PRINTER)" + printers},
      {{sample}, {"LPDEST=Nope"}, "IxaPrint: The printer \"Nope\" ($LPDEST)" + printers},
      // $LPDEST comes first, as for lp.
      {{sample}, {"LPDEST=Nope", "PRINTER=Print to PDF"}, "IxaPrint: The printer \"Nope\" ($LPDEST)" + printers},
      {{"-d", "Nope", sample}, {}, "IxaPrint: The printer \"Nope\" (-d)" + printers},
      {{sample, "-d", "Nope"}, {"PRINTER=Print to PDF"}, "IxaPrint: The printer \"Nope\" (-d)" + printers},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Err);
    TIxaPrintChild child(FDir, c.Args, c.Env);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(child.Out(), "");
    EXPECT_EQ(child.Err(), c.Err);
    EXPECT_EQ(LeftIn(FDir), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(FDir / "tmp"));
  }
}

TEST_F(PrintRoad, PrintersNamedThatExistPrint) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  struct TCase {
    std::vector<std::string> Args;
    std::vector<std::string> Env;
  };
  const TCase cases[] = {
      {{sample}, {"PRINTER=lp"}},  // the spooler's word for no choice
      {{sample}, {"PRINTER=Print to PDF"}},
      {{"-d", "print to pdf", sample}, {"PRINTER=Nope"}},  // any case, as lp takes it; -d first
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.front() + (c.Env.empty() ? "" : " " + c.Env.front()));
    TIxaPrintChild child(FDir, c.Args, c.Env);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(child.Out(), "File Printed: " + sample + "\n");
    const fs::path pdf = FDir / "IxaPrint demonstration report.pdf";
    EXPECT_TRUE(fs::exists(pdf));
    fs::remove(pdf);
  }
}

TEST_F(PrintRoad, PagesAndCopiesAskedForOnTheBuiltInPrinter) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  struct TCase {
    std::vector<std::string> Args;
    int Pages;
    std::vector<const char*> Sizes;  // of the pages in the PDF, in order
  };
  const TCase cases[] = {
      {{"-P", "4,2", sample}, 2, {"841.89 x 595.276", "595.276 x 419.528"}},  // the report's order
      {{"-n2", "-P4", sample}, 2, {"595.276 x 419.528", "595.276 x 419.528"}},
      {{"--pag=3", "--cop", "1", "--", sample}, 1, {"612 x 1008"}},
      // The sample records collated copies: that stays.
      {{"-P", "3-", "-n", "3", sample}, 6, {"612 x 1008", "595.276 x 419.528", "612 x 1008"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.front() + " " + c.Args[1]);
    TIxaPrintChild child(FDir, c.Args, {});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(child.Out(), "File Printed: " + sample + "\n");
    const fs::path pdf = FDir / "IxaPrint demonstration report.pdf";
    const std::string info = test::CommandOutput("pdfinfo -f 1 -l 10 " + Quote(pdf));
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.Pages) + "\n"), std::string::npos) << info;
    for (size_t i = 0; i < c.Sizes.size(); ++i) {
      const std::string label = "Page    " + std::to_string(i + 1) + " size:";
      const size_t at = info.find(label);
      ASSERT_NE(at, std::string::npos) << info;
      EXPECT_NE(info.substr(at, info.find('\n', at) - at).find(c.Sizes[i]), std::string::npos) << info;
    }
    // The title is the report's description.
    EXPECT_NE(info.find("Title:           IxaPrint demonstration report"), std::string::npos) << info;
    fs::remove(pdf);
  }
}

TEST_F(PrintRoad, ASetupThePdfPrinterCannotHoldGivesOneFileAndOneWarningEach) {
  // Page 1 of a damaged report: collated copies, a duplex mode and a bin
  // that are none, as a mutated file holds them.
  const fs::path report = FDir / "damaged setup.ixa";
  {
    TIxaIxaFile doc;
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.SetFileName(report.string());
    doc.SetCreateFile(true);
    doc.SetDescription(u"Damaged setup");
    doc.IxaPrinterSetup().SetCopies(30);
    doc.IxaPrinterSetup().SetCollatedCopies(true);
    doc.IxaPrinterSetup().SetDuplex(28271);
    doc.IxaPrinterSetup().SetSource(26214);
    doc.BeginDoc();
    doc.Textout(72, 72, u"One page");
    doc.EndDoc();
  }
  TIxaPrintChild child(FDir, report.string());
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Err();
  const std::vector<fs::path> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u) << "a new file for each copy";
  const std::string info = test::CommandOutput("pdfinfo " + Quote(pdfs[0]));
  EXPECT_NE(info.find("Pages:           30\n"), std::string::npos) << info;
  const std::string err = child.Err();
  const std::string warning = "IxaPrint: warning: " + report.string() + ": page 1 asks for ";
  for (const std::string& told : {warning + "duplex mode 28271", warning + "paper bin 26214"}) {
    const size_t at = err.find(told);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(told, at + 1), std::string::npos) << "told more than once: " << err;
  }
}

TEST_F(PrintRoad, PagesTheReportLacksPrintNothing) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  TIxaPrintChild child(FDir, {"-P", "2,9", sample}, {});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(child.Out(), "");
  EXPECT_EQ(child.Err(), "IxaPrint: " + sample + ": page 9 is outside the report's 4 page(s)\n");
  EXPECT_EQ(LeftIn(FDir), std::vector<std::string>{});
}

TEST_F(PrintRoad, AResultLineThatCannotBeWrittenDoesNotFailThePrint) {
  const std::string sample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
  TIxaPrintChild child(FDir, {sample}, {}, "/dev/full");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  // The job is out: a script that retried on failure would print it twice.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const fs::path pdf = FDir / "IxaPrint demonstration report.pdf";
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(child.Err(), pdf.string() +
                             "\nIxaPrint: I/O error writing to standard output: No space left on device (the "
                             "report was printed)\n");
}

// Through the private CUPS scheduler: to its IPP Everywhere queue, which
// keeps every document with the job's attributes, or else to its cups-pdf
// queue.
TEST_F(PrintRoad, PrinterCopiesAndPagesReachTheSpooler) {
  const char* server = std::getenv("CUPS_SERVER");
  const char* eve = std::getenv("IXA_TEST_CUPS_EVE_QUEUE");
  const char* spool = std::getenv("IXA_TEST_CUPS_EVE_SPOOL");
  const char* pdfQueue = std::getenv("IXA_TEST_CUPS_PDF_QUEUE");
  const char* pdfOut = std::getenv("IXA_TEST_CUPS_PDF_OUT");
  if (const char* skip = std::getenv("IXA_TEST_CUPS_SKIP")) GTEST_SKIP() << skip;
  const bool onEve = eve != nullptr && *eve != '\0' && spool != nullptr;
  if (!server || (!onEve && (!pdfQueue || !*pdfQueue || !pdfOut)))
    GTEST_SKIP() << "no private CUPS scheduler with a test queue (scripts/test-services.sh)";
  const std::string queue = onEve ? eve : pdfQueue;
  const fs::path folder = onEve ? spool : pdfOut;
  // The queue's folder is shared and outlives this run: the title is this
  // run's alone (a process id comes again), and its files go at the end.
  const std::string token = "ixaoptions" + std::to_string(getpid()) + "x" +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
  const fs::path report = FDir / "report.ixa";
  test::RecordLongReport(report.string(), 4, std::u16string(token.begin(), token.end()));
  // PRINTER names a queue that does not exist: -d wins.
  TIxaPrintChild child(FDir, {"-d", queue, "-n", "2", "-P", "2-3", report.string()},
                       {std::string("CUPS_SERVER=") + server, "PRINTER=Nope"});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << child.Err();
  EXPECT_EQ(child.Out(), "File Printed: " + report.string() + "\n");
  // lp's words, with the spooler's own name for each job: a two-sided
  // printer gets each collated set as a job of its own.
  const std::string err = child.Err();
  const std::string head = "IxaPrint: request id is " + queue + "-";
  std::vector<std::string> ids;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    const std::string line = err.substr(at, end - at);
    ASSERT_EQ(line.rfind(head, 0), 0u) << err;
    ASSERT_TRUE(line.ends_with(" (1 file(s))")) << err;
    const size_t idAt = head.size() - queue.size() - 1;  // the id begins with the queue's name
    ids.push_back(line.substr(idAt, line.find(' ', idAt) - idAt));
    at = end == std::string::npos ? err.size() : end + 1;
  }
  ASSERT_FALSE(ids.empty()) << err;
  EXPECT_EQ(LeftIn(FDir), std::vector<std::string>{});

  // The documents, once the queue has written them whole.
  int pages = 0;
  std::vector<fs::path> pdfs;
  for (int i = 0; i < 600 && pages < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pages = 0;
    pdfs.clear();
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.find(token) == std::string::npos || !name.ends_with(onEve ? ".attrs" : ".pdf")) continue;
      fs::path pdf = e.path();
      if (onEve) pdf.replace_extension();
      const std::string info = test::CommandOutput("pdfinfo " + Quote(pdf) + " 2>/dev/null");
      const size_t at = info.find("Pages:");
      if (at == std::string::npos) continue;
      pages += std::atoi(info.c_str() + at + 6);
      pdfs.push_back(pdf);
      // Letter, as recorded: the rest of the setup stays in force.
      EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
    }
  }
  EXPECT_EQ(pages, 4) << "pages 2 and 3, twice, in " << folder;
  EXPECT_EQ(pdfs.size(), ids.size());
  if (onEve) {
    for (const fs::path& pdf : pdfs) {
      const std::string a = TIxaPrintChild::Slurp(pdf.string() + ".attrs");
      EXPECT_NE(a.find("IPP_JOB_NAME=" + token), std::string::npos) << a;
      EXPECT_NE(a.find("x-dimension=21590 y-dimension=27940"), std::string::npos) << a;
      // The copies are made here: the spooler is asked for one.
      EXPECT_EQ(a.find("IPP_COPIES=2"), std::string::npos) << a;
    }
  }
  // The ids are the spooler's own (a job may still be finishing there).
  const std::string jobs = test::CommandOutput("lpstat -W all -o " + queue);
  for (const std::string& id : ids) EXPECT_NE(jobs.find(id + " "), std::string::npos) << id << "\n" << jobs;
  if (!onEve)
    for (const fs::path& pdf : pdfs) fs::remove(pdf);
}

}  // namespace
}  // namespace ixa
