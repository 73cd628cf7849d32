// IxaPrinters and the default printer the environment or an lpoptions file
// names: one that does not exist is warned of, with what named it, instead
// of the list silently marking another; and what lpoptions keeps for a
// queue reaches the queue's test page. Through the private CUPS scheduler of
// scripts/test-services.sh where it runs, else with no spooler at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrintersDefault : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("ixa_printers_default_" + std::to_string(getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir / "home" / ".cups");
    fs::create_directories(FDir / "cups-etc");
    // The private scheduler where it runs, else an address where none listens.
    FServer = !Env("IXA_SERVICES_DIR").empty() && Env("IXA_TEST_CUPS_SKIP").empty() ? Env("CUPS_SERVER") : "";
  }
  void TearDown() override { fs::remove_all(FDir); }

  fs::path Home() const { return FDir / "home" / ".cups" / "lpoptions"; }
  fs::path Etc() const { return FDir / "cups-etc" / "lpoptions"; }

  // IxaPrinters with the test's own home and CUPS folder, and env on top.
  ProgramResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env) const {
    std::vector<std::string> line{"-u",
                                  "LPDEST",
                                  "-u",
                                  "PRINTER",
                                  "HOME=" + (FDir / "home").string(),
                                  "CUPS_SERVERROOT=" + (FDir / "cups-etc").string(),
                                  "CUPS_SERVER=" + (FServer.empty() ? std::string("127.0.0.1:1") : FServer)};
    line.insert(line.end(), env.begin(), env.end());
    line.push_back(test::BinDir() + "/IxaPrinters");
    line.insert(line.end(), args.begin(), args.end());
    test::RunOptions options;
    options.timeoutSeconds = 60;
    return test::RunProgram("/usr/bin/env", line, options);
  }

  fs::path FDir;
  std::string FServer;
};

TEST_F(PrintersDefault, ADefaultPrinterThatDoesNotExistIsWarnedOfWithWhatNamedIt) {
  const std::string instead = " does not exist; the default is \"Print to PDF\" instead\n";
  struct TCase {
    std::string Home, Etc;  // the lpoptions files' text
    std::vector<std::string> Env;
    std::string Err;
  };
  const TCase cases[] = {
      {"Default Nope\n", "", {}, "the printer \"Nope\" (the default in " + Home().string() + ")" + instead},
      {"Dest Other sides=one-sided\ndefault Nope/two\n",
       "",
       {},
       "the printer \"Nope/two\" (the default in " + Home().string() + ")" + instead},
      {"", "Default Nope\n", {}, "the printer \"Nope\" (the default in " + Etc().string() + ")" + instead},
      {"Default Print\n", "", {"LPDEST=Nope"}, "the printer \"Nope\" ($LPDEST)" + instead},
      {"", "", {"PRINTER=Nope"}, "the printer \"Nope\" ($PRINTER)" + instead},
      // Nothing named: the spooler's default, else the built-in printer, unremarked.
      {"", "", {}, ""},
      {"Dest Other sides=one-sided\n", "", {"PRINTER=lp"}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Home + c.Etc + (c.Env.empty() ? "" : c.Env.front()));
    fs::remove(Home());
    fs::remove(Etc());
    if (!c.Home.empty()) std::ofstream(Home()) << c.Home;
    if (!c.Etc.empty()) std::ofstream(Etc()) << c.Etc;
    const ProgramResult r = Run({}, c.Env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.Err.empty() ? "" : "IxaPrinters: warning: " + c.Err);
    // The list still marks the default the programs print on.
    if (FServer.empty()) {
      EXPECT_EQ(r.out, "* Print to PDF\n");
    } else if (!c.Err.empty()) {
      EXPECT_NE(r.out.find("* Print to PDF\n"), std::string::npos) << r.out;
    }
  }
}

// A queue named as lp takes it is no missing printer: whatever the case,
// and with an instance lpoptions has no line for.
TEST_F(PrintersDefault, AQueueNamedAsLpTakesItIsTheDefault) {
  const std::string queue = Env("IXA_TEST_CUPS_PDF_QUEUE");
  if (FServer.empty() || queue.empty()) GTEST_SKIP() << "no private CUPS scheduler (scripts/test-services.sh)";
  auto lower = [](std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  };
  for (const std::string& named : {queue, queue + "/unlisted", lower(queue)}) {
    SCOPED_TRACE(named);
    std::ofstream(Home()) << "Default " << named << "\n";
    const ProgramResult r = Run({}, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // libcups lists the default as lpoptions spells it.
    EXPECT_NE(lower(r.out).find("* " + lower(named) + "\n"), std::string::npos) << r.out;
  }
}

// What lpoptions keeps for the queue (sides, media, colour mode) reaches the
// job of a test page, which asks for nothing of its own.
TEST_F(PrintersDefault, TheQueuesSavedOptionsReachItsTestPage) {
  const std::string queue = Env("IXA_TEST_CUPS_EVE_QUEUE");
  const fs::path spool = Env("IXA_TEST_CUPS_EVE_SPOOL");
  if (FServer.empty() || queue.empty() || spool.empty())
    GTEST_SKIP() << "no IPP Everywhere queue on a private CUPS scheduler (scripts/test-services.sh)";
  auto documents = [&spool] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(spool)) {
      const std::string name = e.path().filename().string();
      if (name.find("ixaprinters_test_page") != std::string::npos && name.ends_with(".attrs")) names.insert(name);
    }
    return names;
  };
  std::ofstream(Home()) << "Dest " << queue << " sides=two-sided-long-edge media=A5 print-color-mode=monochrome\n";
  const std::set<std::string> before = documents();
  const ProgramResult r = Run({"-t", queue}, {});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string attrs;
  for (int i = 0; i < 600 && attrs.empty(); ++i) {
    for (const std::string& name : documents())
      if (before.count(name) == 0) attrs = Slurp(spool / name);
    if (attrs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(attrs.empty()) << "no document in " << spool;
  EXPECT_NE(attrs.find("media-size={x-dimension=14800 y-dimension=21000}"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("IPP_SIDES=two-sided-long-edge\n"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("IPP_PRINT_COLOR_MODE=monochrome\n"), std::string::npos) << attrs;
  // The pages are laid out on that medium, not only sent with its name.
  std::string document;
  for (const std::string& name : documents())
    if (before.count(name) == 0) document = (spool / name).replace_extension().string();
  const std::string info = test::CommandOutput("pdfinfo '" + document + "'");
  EXPECT_NE(info.find("419.528 x 595.276 pts"), std::string::npos) << info;
}

}  // namespace
}  // namespace ixa
