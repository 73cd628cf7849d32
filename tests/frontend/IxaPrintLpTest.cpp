// IxaPrint as lp: several files, standard input, -t, -o (passed to the
// spooler, checked against what the queue takes, outputfile on the built-in
// printer), -q, -s, and a default printer named by lpoptions or the
// environment that does not exist. Through the built-in PDF printer, and
// through the private CUPS scheduler of scripts/test-services.sh where it
// runs.
#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "document/IxaFile.h"
#include "platform/printers/IxaPrinterTypes.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/frontend/IxaPrintChild.h"
#include "tests/frontend/IxaPrintTestFiles.h"
#include "tests/frontend/LongReport.h"
#include "tests/support/CommandOutput.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;
using test::TIxaPrintChild;

// For paths put into a shell command line: a name such as "Report A.pdf" stays one word. The path
// itself must hold no single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Makes the missing parent folders, so home/.cups/lpoptions can be written right after home was
// removed. An existing file is emptied first, and the stream closes at the end of its statement,
// so a child started next reads the full text.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The Title of a PDF as pdfinfo reads it; "" when it is no PDF.
std::string PdfTitle(const fs::path& pdf) {
  const std::string info = test::CommandOutput("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  const size_t at = info.find("Title:");
  if (at == std::string::npos) return "";
  // Skips the six characters of "Title:" and the spaces pdfinfo pads with, then takes the rest of
  // the line: "Title:   Daily" gives "Daily". With an empty title the search stops at the line
  // break and the result is "".
  const size_t from = info.find_first_not_of(' ', at + 6);
  return info.substr(from, info.find('\n', from) - from);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator has no fixed order, and the tests compare with written lists. The order
  // is by byte: "Report A (2).pdf" comes before "Report A.pdf", because a space sorts before a
  // dot.
  std::sort(names.begin(), names.end());
  return names;
}

// The scheduler's jobs on queue, of every state, whose title is title.
std::vector<cups_job_t> JobsTitled(const std::string& queue, const std::string& title) {
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of every user, not just the caller's. CUPS_HTTP_DEFAULT means the
  // server this test process is set to use, which is the one Queue() stores for the child.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<cups_job_t> found;
  for (int i = 0; i < count; ++i)
    if (jobs[i].title != nullptr && title == jobs[i].title) found.push_back(jobs[i]);
  // This frees the strings of the jobs too, and the copies in found still point at them. Callers
  // may read number fields such as id and priority from the result, but not title, user or other
  // text.
  cupsFreeJobs(count, jobs);
  return found;
}

// Gives a test a folder of its own that serves as the child's working folder. The usual course is
// to record reports with Report(), run TIxaPrintChild in FDir, wait for it, then compare its exit
// status, its two output streams and the files listed by Made().
class PrintLp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart. A folder left
    // by an earlier process with the same id is removed first, since old PDFs would change the
    // names that new ones get.
    FDir = fs::temp_directory_path() / ("ixa_print_lp_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    // The child's TMPDIR. It has to exist before the child starts, and tests check that it is
    // empty again afterwards. The home and cups-etc folders are not made here; tests that need an
    // lpoptions file create them.
    fs::create_directories(FDir / "tmp");
    fs::create_directories(FDir / "reports");
  }
  void TearDown() override { fs::remove_all(FDir); }

  // A one-page report whose description is title.
  std::string Report(const std::string& name, const std::string& title) {
    const fs::path path = FDir / "reports" / name;
    // The title is widened character by character, with no decoding, so it should be plain ASCII.
    test::RecordLongReport(path.string(), 1, std::u16string(title.begin(), title.end()));
    return path.string();
  }
  // What the child made in its working folder.
  std::vector<std::string> Made() const {
    std::vector<std::string> names;
    // Leaves out what the fixture, the child's redirected output and the lpoptions files put
    // there. Anything else counts, also a folder a test makes itself, such as "out".
    for (const std::string& n : Names(FDir))
      if (n != "stdout.txt" && n != "stderr.txt" && n != "tmp" && n != "reports" && n != "home" && n != "cups-etc")
        names.push_back(n);
    return names;
  }
  // The private scheduler, with the IPP Everywhere queue that keeps what it
  // receives where wantEve, else any of its queues; empty (and the test
  // skipped) without one.
  std::string Queue(bool wantEve) {
    if (const char* skip = std::getenv("IXA_TEST_CUPS_SKIP")) {
      FSkip = skip;
      return "";
    }
    const char* server = std::getenv("CUPS_SERVER");
    const char* eve = std::getenv("IXA_TEST_CUPS_EVE_QUEUE");
    const char* pdf = std::getenv("IXA_TEST_CUPS_PDF_QUEUE");
    // Set before the checks below, so that an early return has a reason ready for GTEST_SKIP. A
    // more exact reason from the environment replaces it where there is one.
    FSkip = "no private CUPS scheduler with a test queue (scripts/test-services.sh)";
    if (server == nullptr || !std::getenv("IXA_SERVICES_DIR")) return "";
    // TIxaPrintChild points its child at an address without a spooler unless told otherwise, so
    // tests that use a queue must pass this on as CUPS_SERVER.
    FServer = server;
    // The queue counts only together with its spool folder, because the tests that ask for it read
    // the received documents there. It is also the first choice when wantEve is false; the PDF
    // queue is the fallback.
    if (eve != nullptr && *eve != '\0' && std::getenv("IXA_TEST_CUPS_EVE_SPOOL") != nullptr) return eve;
    if (wantEve) {
      if (const char* why = std::getenv("IXA_TEST_CUPS_EVE_SKIP")) FSkip = why;
      return "";
    }
    return pdf != nullptr ? pdf : "";
  }
  fs::path FDir;
  std::string FServer;
  std::string FSkip;
};

TEST_F(PrintLp, SeveralFilesPrintInTurnAndAFailureDoesNotStopTheOthers) {
  const std::string a = Report("a.ixa", "Report A");
  const std::string b = Report("b.ixa", "Report B");
  const std::string missing = (FDir / "reports" / "missing.ixa").string();
  const std::string text = (FDir / "reports" / "notes.txt").string();
  WriteFile(text, "not a report\n");
  const std::string future = (FDir / "reports" / "future.ixa").string();
  WriteFile(future, test::IxaHeaderBytes(101071, 6.0f));
  // Three kinds of failure stand between files that print, and the first report comes again at the
  // end. Status 1 therefore has to survive the successes that follow the failures.
  TIxaPrintChild child(FDir, {a, missing, text, future, b, a}, {});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << child.Err();
  // A line for each file, in order: the result lines on standard output,
  // the file that could not be loaded on standard error with its reason.
  EXPECT_EQ(child.Out(), "File Printed: " + a + "\nFile [" + missing + "] does not exist.\n" + text +
                             " is not an IXA file\nFile Printed: " + b + "\nFile Printed: " + a + "\n");
  // The path of each PDF written goes to standard error, which leaves standard output to the
  // result lines. The second print of the first report gets " (2)" in its name, since a PDF
  // already there is kept.
  EXPECT_EQ(child.Err(), (FDir / "Report A.pdf").string() + "\nIxaPrint: " + future +
                             ": This IXA File Version is not supported\n" + (FDir / "Report B.pdf").string() + "\n" +
                             (FDir / "Report A (2).pdf").string() + "\n");
  EXPECT_EQ(Made(), (std::vector<std::string>{"Report A (2).pdf", "Report A.pdf", "Report B.pdf"}));
  EXPECT_EQ(PdfTitle(FDir / "Report A.pdf"), "Report A");
  EXPECT_EQ(PdfTitle(FDir / "Report B.pdf"), "Report B");
  EXPECT_TRUE(fs::is_empty(FDir / "tmp"));

  // All printed: status 0. -s tells nothing of it.
  TIxaPrintChild silent(FDir, {"-s", a, b}, {});
  const int silentStatus = silent.Wait();
  ASSERT_TRUE(WIFEXITED(silentStatus));
  EXPECT_EQ(WEXITSTATUS(silentStatus), 0) << silent.Err();
  EXPECT_EQ(silent.Out(), "");
  EXPECT_EQ(silent.Err(), "");
  // The three PDFs of the first run plus two new ones: the silent run did print, it just said
  // nothing.
  EXPECT_EQ(Made().size(), 5u);
}

TEST_F(PrintLp, StandardInputIsReadForADashAndForNoFileName) {
  const std::string a = Report("a.ixa", "From a pipe");
  const std::string b = Report("b.ixa", "Named");
  struct TCase {
    std::vector<std::string> Args;
    std::string Out;
    std::vector<std::string> Made;
  };
  // An option without a file name, as in "-n 2", still reads standard input. Among named files "-"
  // takes its turn in order, and printing the same report before and after it yields "Named.pdf"
  // and "Named (2).pdf".
  const TCase cases[] = {
      {{"-"}, "File Printed: -\n", {"From a pipe.pdf"}},
      {{}, "File Printed: -\n", {"From a pipe.pdf"}},
      {{"-n", "2"}, "File Printed: -\n", {"From a pipe.pdf"}},
      {{b, "-", b},
       "File Printed: " + b + "\nFile Printed: -\nFile Printed: " + b + "\n",
       {"From a pipe.pdf", "Named (2).pdf", "Named.pdf"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.size());
    // The empty fourth argument leaves standard output in the file Out() reads; the last one makes
    // the report what the child finds on standard input.
    TIxaPrintChild child(FDir, c.Args, {}, {}, a);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(child.Out(), c.Out);
    EXPECT_EQ(Made(), c.Made);
    EXPECT_EQ(PdfTitle(FDir / "From a pipe.pdf"), "From a pipe");
    // The cases share one folder. A PDF left here would make the next case write "From a pipe
    // (2).pdf" and fail the comparison of names.
    for (const std::string& name : Made()) fs::remove(FDir / name);
    EXPECT_TRUE(fs::is_empty(FDir / "tmp"));  // the spill file is gone
  }
  // What comes on standard input must be a report too.
  const fs::path notes = FDir / "reports" / "notes.txt";
  WriteFile(notes, "not a report\n");
  TIxaPrintChild text(FDir, std::vector<std::string>{}, {}, {}, notes.string());
  const int status = text.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text.Out(), "");
  // Unlike a named file that is no report, which gets a result line on standard output, bad
  // standard input is told on standard error and standard output stays empty.
  EXPECT_EQ(text.Err(), "IxaPrint: standard input: ERROR: not an IXA file\n");
  EXPECT_EQ(Made(), std::vector<std::string>{});
}

TEST_F(PrintLp, TitleNamesTheJobOnTheBuiltInPrinter) {
  const std::string a = Report("a.ixa", "Report A");
  struct TCase {
    std::vector<std::string> Args;
    std::string File;
    std::string Title;
  };
  // Three spellings set the title, and without one the report's own description is used. The file
  // name is derived from the title with the colon turned into an underscore, while the Title
  // inside the PDF keeps it: "Quarterly: figures" is stored in "Quarterly_ figures.pdf".
  const TCase cases[] = {
      {{"-t", "Quarterly: figures", a}, "Quarterly_ figures.pdf", "Quarterly: figures"},
      {{"--title=Monthly", a}, "Monthly.pdf", "Monthly"},
      {{"-o", "job-name=Weekly", a}, "Weekly.pdf", "Weekly"},
      {{a}, "Report A.pdf", "Report A"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TIxaPrintChild child(FDir, c.Args, {});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(Made(), std::vector<std::string>{c.File});
    EXPECT_EQ(PdfTitle(FDir / c.File), c.Title);
    // Made() must show one file per case, so the PDF goes before the next child runs.
    fs::remove(FDir / c.File);
  }
}

TEST_F(PrintLp, OutputFileNamesTheBuiltInPrintersPdfOrItsFolder) {
  const std::string a = Report("a.ixa", "Report A");
  const std::string b = Report("b.ixa", "Report B");
  const fs::path out = FDir / "out";
  fs::create_directories(out);
  const fs::path named = out / "daily.pdf";
  // Not a PDF, so the checks after the loop can only succeed if the old content was replaced.
  WriteFile(named, "yesterday's");
  struct TCase {
    std::vector<std::string> Args;
    std::vector<std::string> InOut;  // what the folder holds afterwards
    std::string Err;
  };
  // The cases build on each other and nothing is removed between them. The third adds two reports
  // beside daily.pdf, and the fourth finds "Report A.pdf" taken and writes "Report A (2).pdf".
  // Their order must stay.
  const TCase cases[] = {
      // A file: replaced whole, and named on standard error.
      {{"-o", "outputfile=" + named.string(), a}, {"daily.pdf"}, named.string() + "\n"},
      {{"-ooutputfile=" + named.string(), "-t", "Daily", b}, {"daily.pdf"}, named.string() + "\n"},
      // A folder: there, under the title, as in the working folder.
      {{"-o", "outputfile=" + out.string(), a, b},
       {"Report A.pdf", "Report B.pdf", "daily.pdf"},
       (out / "Report A.pdf").string() + "\n" + (out / "Report B.pdf").string() + "\n"},
      {{"-o", "outputfile=" + out.string() + "/", a},
       {"Report A (2).pdf", "Report A.pdf", "Report B.pdf", "daily.pdf"},
       (out / "Report A (2).pdf").string() + "\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    TIxaPrintChild child(FDir, c.Args, {});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(child.Err(), c.Err);
    EXPECT_EQ(Names(out), c.InOut);
    EXPECT_EQ(Made(), std::vector<std::string>{"out"});  // nothing in the working folder
  }
  // The title comes from the second case, the last to write this file: -t sets the Title inside,
  // but outputfile decides the name. The two folder cases after it left the file alone.
  EXPECT_EQ(PdfTitle(named), "Daily");
  EXPECT_TRUE(test::RunCommand("qpdf --check " + Quote(named)).Succeeded);
  EXPECT_EQ(PdfTitle(out / "Report B.pdf"), "Report B");
}

TEST_F(PrintLp, WhatTheBuiltInPrinterCannotDoIsAnErrorBeforeAnythingIsWritten) {
  const std::string a = Report("a.ixa", "Report A");
  const std::string b = Report("b.ixa", "Report B");
  const fs::path nowhere = FDir / "nowhere";
  const std::string tryHelp = "Try 'IxaPrint --help' for more information.\n";
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  };
  // Status 1 is for what the printer refuses. Status 2, with the hint to try --help, is for a
  // command line that contradicts itself. A path ending in a slash is taken as a folder that must
  // exist; without the slash, the parent folder must exist.
  const TCase cases[] = {
      {{"-o", "media=A4", a},
       1,
       "IxaPrint: The built-in printer \"Print to PDF\" has no option \"media\": it takes only outputfile=PATH, the "
       "PDF file to write or the folder to write it in\n"},
      {{"-o", "outputfile=" + (nowhere / "x.pdf").string(), a},
       1,
       "IxaPrint: Print to PDF: outputfile=" + (nowhere / "x.pdf").string() + ": there is no folder \"" +
           nowhere.string() + "\"\n"},
      {{"-o", "outputfile=" + nowhere.string() + "/", a},
       1,
       "IxaPrint: Print to PDF: outputfile=" + nowhere.string() + "/: there is no such folder\n"},
      {{"-o", "outputfile=", a}, 1, "IxaPrint: Print to PDF: outputfile= names no file\n"},
      // One file cannot take two reports.
      {{"-o", "outputfile=one.pdf", a, b},
       2,
       "IxaPrint: -o outputfile=one.pdf names one file for 2 reports; name a folder for them\n" + tryHelp},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    TIxaPrintChild child(FDir, c.Args, {});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Status);
    // No result line at all: the run stopped before it dealt with a report, which the checks for
    // an empty working folder and an empty tmp confirm.
    EXPECT_EQ(child.Out(), "");
    EXPECT_EQ(child.Err(), c.Err);
    EXPECT_EQ(Made(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(FDir / "tmp"));
  }
}

TEST_F(PrintLp, ADefaultPrinterNamedThatDoesNotExistIsAnErrorAndNothingIsWritten) {
  const std::string a = Report("a.ixa", "Report A");
  // TIxaPrintChild sets HOME and CUPS_SERVERROOT to these two folders, so the child looks for its
  // lpoptions here and not in those of the machine.
  const fs::path home = FDir / "home" / ".cups" / "lpoptions";
  const fs::path etc = FDir / "cups-etc" / "lpoptions";
  // Without a spooler the built-in printer is the whole list. "Print" is therefore no printer
  // either, and the name in the message shows which source was asked.
  const std::string printers = " does not exist. Printers: Print to PDF\n";
  struct TCase {
    std::string Home, Etc;  // the lpoptions files' text
    std::vector<std::string> Env;
    std::string Err;
  };
  // The second case covers the reading of the file: the comment and the Dest line are passed over,
  // "default" may be indented and in lower case, the first default wins over "Later", and the name
  // ends at the space, so "Nope/two" keeps its instance but not the sides option.
  const TCase cases[] = {
      {"Default Nope\n", "", {}, "IxaPrint: The printer \"Nope\" (the default in " + home.string() + ")" + printers},
      {"# mine\nDest Other\n  default   Nope/two sides=one-sided\nDefault Later\n",
       "",
       {},
       "IxaPrint: The printer \"Nope/two\" (the default in " + home.string() + ")" + printers},
      {"", "Default Nope\n", {}, "IxaPrint: The printer \"Nope\" (the default in " + etc.string() + ")" + printers},
      // The user's file before the system's; the environment before both.
      {"Default Mine\n",
       "Default Nope\n",
       {},
       "IxaPrint: The printer \"Mine\" (the default in " + home.string() + ")" + printers},
      {"", "Default Print\n", {"PRINTER=Nope"}, "IxaPrint: The printer \"Nope\" ($PRINTER)" + printers},
      {"Default Print\n", "", {"LPDEST=Nope"}, "IxaPrint: The printer \"Nope\" ($LPDEST)" + printers},
      // "lp" is no choice: lpoptions is next.
      {"Default Nope\n",
       "",
       {"PRINTER=lp"},
       "IxaPrint: The printer \"Nope\" (the default in " + home.string() + ")" + printers},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Err);
    // Both folders go before each case, so a file written for an earlier one cannot supply the
    // default. An empty text in the table means that the file does not exist, not that it is
    // empty.
    fs::remove_all(FDir / "home");
    fs::remove_all(FDir / "cups-etc");
    if (!c.Home.empty()) WriteFile(home, c.Home);
    if (!c.Etc.empty()) WriteFile(etc, c.Etc);
    TIxaPrintChild child(FDir, {a}, c.Env);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(child.Out(), "");
    EXPECT_EQ(child.Err(), c.Err);
    EXPECT_EQ(Made(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(FDir / "tmp"));
  }
  // What names a printer that exists, or -d, wins over the default named.
  WriteFile(home, "Default Nope\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-d", "Print to PDF", a}}) {
    TIxaPrintChild child(FDir, args, {});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
    EXPECT_EQ(Made(), std::vector<std::string>{"Report A.pdf"});
    // Otherwise the next child would write "Report A (2).pdf".
    fs::remove(FDir / "Report A.pdf");
  }
  // The lpoptions file still names "Nope", so this shows the environment winning over it, and also
  // that a printer's name is matched without regard to case.
  TIxaPrintChild child(FDir, {a}, {"LPDEST=print to pdf"});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << child.Err();
  EXPECT_EQ(Made(), std::vector<std::string>{"Report A.pdf"});
}

// -t, -o and -q at the IPP Everywhere queue of the private scheduler, which
// keeps each document with the job's attributes as the printer got them.
TEST_F(PrintLp, TitleAndJobOptionsReachTheQueue) {
  const std::string queue = Queue(true);
  if (queue.empty()) GTEST_SKIP() << FSkip;
  // The process id makes the title unique on a queue that keeps jobs of other tests and runs. The
  // same token finds the scheduler's job and the files in the spool folder.
  const std::string token = "ixalpoptions" + std::to_string(getpid());
  const std::string a = Report("a.ixa", "Report A");  // Letter pages
  // Options come in three forms: one to a -o, two separated by a space in a single -o, and joined
  // to the letter as in -oInputSlot.
  TIxaPrintChild child(FDir,
                       {"-d", queue, "-t", token, "-o", "media=A4", "-o",
                        "sides=two-sided-long-edge print-quality=high", "-oInputSlot=Tray2", "-q", "70", a},
                       {"CUPS_SERVER=" + FServer});
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << child.Err();
  EXPECT_EQ(child.Out(), "File Printed: " + a + "\n");
  EXPECT_EQ(child.Err().rfind("IxaPrint: request id is " + queue + "-", 0), 0u) << child.Err();

  // The scheduler's job carries the title and the priority.
  const std::vector<cups_job_t> jobs = JobsTitled(queue, token);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].priority, 70);
  // The request id told to the user must be the scheduler's own. The space after it stops job 7
  // from matching a message about job 70.
  EXPECT_NE(child.Err().find(queue + "-" + std::to_string(jobs[0].id) + " "), std::string::npos) << child.Err();

  // The printer gets the options; the report's Letter gives way to A4.
  const fs::path spool = std::getenv("IXA_TEST_CUPS_EVE_SPOOL");
  std::string attrs;
  // The child exits once the job is handed over, and the printer receives it later. The loop looks
  // up to 600 times with 100 ms between, about a minute, and ends as soon as a file with content
  // is found.
  for (int i = 0; i < 600 && attrs.empty(); ++i) {
    for (const auto& e : fs::directory_iterator(spool)) {
      const std::string name = e.path().filename().string();
      if (name.find(token) != std::string::npos && name.ends_with(".attrs")) attrs = TIxaPrintChild::Slurp(e.path());
    }
    if (attrs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(attrs.empty()) << "no document in " << spool;
  EXPECT_NE(attrs.find("IPP_JOB_NAME=" + token + "\n"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("IPP_SIDES=two-sided-long-edge\n"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("IPP_PRINT_QUALITY=high\n"), std::string::npos) << attrs;
  // Sizes are in hundredths of a millimetre: A4 is 210 by 297 mm, so 21000 by 29700.
  EXPECT_NE(attrs.find("media-size={x-dimension=21000 y-dimension=29700}"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("media-source=tray-2"), std::string::npos) << attrs;
}

// What lpoptions keeps for the queue goes with every job there, below what
// the report's pages ask for and what the command line says, as lp takes
// it: the report's Letter and its two-sided mode stay, and -o wins over all.
// A setting a report leaves at its default is no request of its own: there
// the saved one holds.
TEST_F(PrintLp, SavedQueueOptionsGiveWayToTheReportAndTheCommandLine) {
  const std::string queue = Queue(true);
  if (queue.empty()) GTEST_SKIP() << FSkip;
  const std::string a = Report("a.ixa", "Report A");  // Letter pages, nothing said of two-sided printing
  const std::string b = (FDir / "reports" / "b.ixa").string();
  {
    TIxaIxaFile doc;
    doc.SetFileName(b);
    doc.SetCreateFile(true);
    // Makes the two-sided mode a request of the report itself. It reaches the printer as
    // two-sided-short-edge, which differs from the saved long edge, so the second case can tell
    // which of them won.
    doc.IxaPrinterSetup().SetDuplex(DMDUP_HORIZONTAL);
    doc.BeginDoc();
    doc.Textout(72, 72, u"Two-sided, short edge");
    doc.EndDoc();
  }
  const fs::path spool = std::getenv("IXA_TEST_CUPS_EVE_SPOOL");
  struct TCase {
    std::string Saved;  // ~/.cups/lpoptions
    std::vector<std::string> Args;
    std::vector<std::string> Arrives;
  };
  const std::string saved = "Dest " + queue + " sides=two-sided-long-edge media=A5 print-color-mode=monochrome\n";
  // Letter in hundredths of a millimetre: 8.5 inches times 2540 is 21590, and 11 times 2540 is
  // 27940.
  const std::string letter = "media-size={x-dimension=21590 y-dimension=27940}";
  // In the first case the saved A5 loses to the report's Letter, while the saved sides and colour
  // mode hold. The second report also overrides the sides, and the third case overrides everything
  // with -o. The last two share a file: the instance's monochrome applies when it is the default,
  // but -d with the plain queue prints in colour.
  const TCase cases[] = {
      {saved, {"-d", queue, a}, {letter, "IPP_SIDES=two-sided-long-edge\n", "IPP_PRINT_COLOR_MODE=monochrome\n"}},
      {saved, {"-d", queue, b}, {letter, "IPP_SIDES=two-sided-short-edge\n", "IPP_PRINT_COLOR_MODE=monochrome\n"}},
      {saved,
       {"-d", queue, "-o", "print-color-mode=color sides=one-sided media=A4", a},
       {"media-size={x-dimension=21000 y-dimension=29700}", "IPP_SIDES=one-sided\n", "IPP_PRINT_COLOR_MODE=color\n"}},
      // An instance has options of its own, also as the default lpoptions names.
      {"Default " + queue + "/mono print-color-mode=monochrome\n", {a}, {letter, "IPP_PRINT_COLOR_MODE=monochrome\n"}},
      {"Default " + queue + "/mono print-color-mode=monochrome\n", {"-d", queue, a}, {"IPP_PRINT_COLOR_MODE=color\n"}},
  };
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Saved);
    // The run number gives each case a title of its own. With the process id alone, a later case
    // would find the attributes of an earlier job and compare those.
    const std::string token = "ixasaved" + std::to_string(getpid()) + "x" + std::to_string(++run);
    WriteFile(FDir / "home" / ".cups" / "lpoptions", c.Saved);
    std::vector<std::string> args{"-t", token};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    TIxaPrintChild child(FDir, args, {"CUPS_SERVER=" + FServer});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << child.Err();
    std::string attrs;
    for (int i = 0; i < 600 && attrs.empty(); ++i) {
      for (const auto& e : fs::directory_iterator(spool)) {
        const std::string name = e.path().filename().string();
        if (name.find(token) != std::string::npos && name.ends_with(".attrs")) attrs = TIxaPrintChild::Slurp(e.path());
      }
      if (attrs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(attrs.empty()) << "no document in " << spool;
    for (const std::string& arrives : c.Arrives) EXPECT_NE(attrs.find(arrives), std::string::npos) << arrives << attrs;
  }
}

TEST_F(PrintLp, AnOptionTheQueueDoesNotTakeIsAnErrorAndNoJobIsMade) {
  const std::string queue = Queue(false);
  if (queue.empty()) GTEST_SKIP() << FSkip;
  const std::string a = Report("a.ixa", "Report A");
  const std::string refused = "IxaPrint: The printer \"" + queue + "\" does not take -o ";
  struct TCase {
    std::vector<std::string> Options;
    std::string Err;  // its beginning
  };
  // One bad option is enough to refuse the job, even beside a good one, as with media=A4 and
  // sides=sideways. The last case gives a valid -q 100 together with a job-priority one above the
  // limit, and the message is about the latter.
  const TCase cases[] = {
      {{"-o", "bogus=1"},
       "IxaPrint: The printer \"" + queue + "\" has no option \"bogus\" (-o bogus=1); lpoptions -p "},
      {{"-o", "media=A4 sides=sideways"}, refused + "sides=sideways: sides is one of one-sided"},
      {{"-o", "print-quality=superb"}, refused + "print-quality=superb: print-quality is one of "},
      {{"-o", "media=Z9"}, refused + "media=Z9: media is one of "},
      {{"-o", "number-up=3"}, refused + "number-up=3: number-up is one of 1, 2, 4, 6, 9, 16\n"},
      {{"-o", "page-set=odds"}, refused + "page-set=odds: page-set is one of all, even, odd\n"},
      {{"-o", "outputfile=x.pdf"}, refused + "outputfile=x.pdf: outputfile is for the built-in printer"},
      {{"-q", "100", "-o", "job-priority=101"}, refused + "job-priority=101: job-priority is 1 to 100\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Options.back());
    // The cases can share this title, because none of them may leave a job under it.
    const std::string token = "ixalprefused" + std::to_string(getpid());
    std::vector<std::string> args{"-d", queue, "-t", token};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(a);
    TIxaPrintChild child(FDir, args, {"CUPS_SERVER=" + FServer});
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(child.Out(), "");
    // Compared from the start only, since some messages go on with a list of values that depends
    // on the queue.
    EXPECT_EQ(child.Err().rfind(c.Err, 0), 0u) << child.Err();
    // The first line break is also the last character, so the message is one finished line.
    EXPECT_EQ(child.Err().find('\n'), child.Err().size() - 1) << child.Err();  // one line
    EXPECT_TRUE(JobsTitled(queue, token).empty());
    EXPECT_EQ(Made(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace ixa
