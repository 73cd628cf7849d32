// ixainfo --fonts names the characters a report's fonts cannot draw: those
// another installed font draws instead, and those no font has, which would
// print as boxes. Fontconfig sees only the Liberation and DejaVu fonts here,
// so that what is missing does not depend on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/api/IxaReportWriter.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using test::BinDir;
using test::ProgramResult;
using test::RunProgram;

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Each test writes its own font configuration into its scratch folder and names it in
// FONTCONFIG_FILE, so the variable must be set before ixainfo starts. The expected texts hold only
// while these two font families are the whole choice.
class InfoFontsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base class goes first: the configuration below is written into FDir.
    test::TempDirTest::SetUp();
    // A skip leaves SetUp here and the test body does not run, but TearDown still does; unsetting
    // a variable that was never set is harmless.
    if (!std::filesystem::exists(kLiberation) || !std::filesystem::exists(kDejaVu))
      GTEST_SKIP() << "the Liberation and DejaVu fonts are not where Debian puts them";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a program reads it. The cache goes into the scratch folder too.
    std::ofstream(FDir + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << kLiberation
                                        << "</dir>\n<dir>" << kDejaVu << "</dir>\n<cachedir>" << FDir
                                        << "/fc-cache</cachedir>\n</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", (FDir + "/fonts.conf").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("FONTCONFIG_FILE");
    test::TempDirTest::TearDown();
  }
  // An invoice in Arial with a Japanese title and a snowman; a footer in DejaVu Sans.
  std::string Record() {
    const std::string path = FDir + "/cjk.ixa";
    ReportWriter writer("請求書");
    ReportCanvas& page = writer.NewPage();
    page.SetFont("Arial", 12);
    page.Text(96, 96, "Invoice 請求書 ☃");
    // Repeats two characters of the line above; the expected output lists each once, in the order
    // first drawn.
    page.Text(96, 130, "Total: 1,200.00 請求");
    page.SetFont("DejaVu Sans", 9);
    // The same snowman as in the Arial line, but DejaVu Sans has it, so this font gets no gap
    // line.
    page.Text(96, 200, "Thank you ☃");
    writer.Save(path);
    return path;
  }
  ProgramResult Info(const std::vector<std::string>& args) { return RunProgram(BinDir() + "/ixainfo", args); }
};

TEST_F(InfoFontsTest, NamesCharactersThatPrintAsBoxesAndThoseAnotherFontDraws) {
  const ProgramResult r = Info({"--fonts", Record()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "\"Arial\"                          -> Liberation Sans (substituted)\n"
            "    lacks \"請求書\" (U+8ACB U+6C42 U+66F8): no installed font has them; they print as boxes\n"
            "    lacks \"☃\" (U+2603): drawn with DejaVu Sans instead\n"
            "\"DejaVu Sans\"                    -> DejaVu Sans\n");
}

TEST_F(InfoFontsTest, TheJsonFormCarriesTheSameGaps) {
  const ProgramResult r = Info({"--fonts", "--json", Record()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Gaps go under the substitute, Liberation Sans, not the Arial the report asks for, and
  // "drawnWith" appears only where another font steps in. The closing bracket proves there is no
  // third gap.
  EXPECT_NE(r.out.find("\"glyphGaps\":[{\"family\":\"Liberation Sans\",\"installedFont\":\"Liberation Sans\","
                       "\"characters\":\"請求書\",\"printsAsBoxes\":true},"
                       "{\"family\":\"Liberation Sans\",\"installedFont\":\"Liberation Sans\","
                       "\"characters\":\"☃\",\"printsAsBoxes\":false,\"drawnWith\":\"DejaVu Sans\"}]"),
            std::string::npos)
      << r.out;
}

TEST_F(InfoFontsTest, AReportItsFontsCoverHasNoGapLines) {
  const std::string path = FDir + "/plain.ixa";
  {
    ReportWriter writer("plain");
    ReportCanvas& page = writer.NewPage();
    page.SetFont("Times New Roman", 11);
    // Accented letters, a dash and the euro sign: beyond ASCII, yet all in Liberation Serif.
    page.Text(96, 96, "Grüße, Ørsted – 1,200.00 €");
    writer.Save(path);
  }
  const ProgramResult r = Info({"--fonts", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so a substitution alone must add no "lacks" line.
  EXPECT_EQ(r.out, "\"Times New Roman\"                -> Liberation Serif (substituted)\n");
}

}  // namespace
}  // namespace ixa
