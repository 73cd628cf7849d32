// ixaconvert -f txt against pdftotext reading ixaconvert's PDF of the same
// report: the same words, a form feed between pages, UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

// The sample and every report fixture that converts.
std::vector<std::string> Reports() {
  std::vector<std::string> reports{std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa"};
  for (const char* folder : {"/tests/data", "/fuzz/corpus"})
    for (const auto& entry : fs::recursive_directory_iterator(std::string(IXA_SOURCE_DIR) + folder))
      if (entry.path().extension() == ".ixa") reports.push_back(entry.path().string());
  std::sort(reports.begin() + 1, reports.end());
  return reports;
}

class ConvertTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = MakeScratchDir("ixa-text");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }
  ProgramResult Convert(const std::vector<std::string>& args) {
    return RunProgram(BinDir() + "/ixaconvert", args, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  std::string FDir;
};

TEST_F(ConvertTextTest, TheWordsPdftotextFindsInThePdfOfTheSameReport) {
  if (!RunCommand("pdftotext -v 2>/dev/null; command -v pdftotext").Succeeded) GTEST_SKIP() << "no pdftotext";
  int compared = 0;
  for (const std::string& report : Reports()) {
    SCOPED_TRACE(report);
    const std::string pdf = FDir + "/out.pdf", txt = FDir + "/out.txt";
    fs::remove(pdf);
    fs::remove(txt);
    const ProgramResult toPdf = Convert({"-q", report, pdf});
    const ProgramResult toText = Convert({"-q", "-f", "txt", report, txt});
    // A report that cannot be read fails alike, whatever the output.
    ASSERT_EQ(toText.status, toPdf.status) << toText.err;
    if (toPdf.status != 0) continue;
    ++compared;
    const std::string text = ReadAll(txt);
    const std::string pdfText = CommandOutput("pdftotext '" + pdf + "' -");
    const int pages = std::stoi(CommandOutput("pdfinfo '" + pdf + "' | awk '/^Pages:/ {print $2}'"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages - 1);
    const std::set<std::string> ours = Words(text), theirs = Words(pdfText);
    for (const std::string& word : ours) EXPECT_TRUE(theirs.count(word)) << "only in ours: " << word;
    // pdftotext reads text turned on the page in pieces ("deg", "re"): a
    // word it alone has is a piece of one of ours.
    for (const std::string& word : theirs)
      EXPECT_TRUE(ours.count(word) || std::any_of(ours.begin(), ours.end(), [&](const std::string& w) {
                    return w.find(word) != std::string::npos;
                  })) << "only in the PDF: " << word;
  }
  EXPECT_GE(compared, 10);
}

TEST_F(ConvertTextTest, TheSampleLaidOutAsItPrintsInUtf8) {
  const ProgramResult r = Convert({"-q", std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa", FDir + "/s.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ReadAll(FDir + "/s.txt");
  // Words drawn apart in one line keep one line, in their columns.
  EXPECT_NE(text.find("Fonts, sizes and colours"), std::string::npos) << text;
  EXPECT_NE(text.find("Rich text keeps its own formatting: bold, italic"), std::string::npos) << text;
  // The title comes before the first page's last line, and every page's
  // number ends its page.
  EXPECT_LT(text.find("IxaPrint Demonstration Report"), text.find("Page 1"));
  EXPECT_LT(text.find("Page 1"), text.find('\f'));
  // Standard output takes it with --format.
  const ProgramResult piped = Convert({"-q", "-f", "txt", std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, text);
}

}  // namespace
}  // namespace ixa::test
