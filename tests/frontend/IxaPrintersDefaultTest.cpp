// IxaPrinters and the default printer the environment or an lpoptions file
// names: one that does not exist is warned of, with what named it, instead
// of the list silently marking another. Through the private CUPS scheduler of
// scripts/test-services.sh where it runs, else with no spooler at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/frontend/RunProgram.h"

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
    std::vector<std::string> line{"-u", "LPDEST", "-u", "PRINTER", "HOME=" + (FDir / "home").string(),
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

}  // namespace
}  // namespace ixa
