// What ixaconvert writes as PDF, PostScript and SVG, checked with readers
// other than our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/IxaRecordTypes.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "rendering/IxaDrawingHelpers.h"
#include "tests/document/IxaTestWriter.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One Letter page drawn by records, Arial at entry 0 of the styles. Letter,
// whose height is a whole number of pixels at 96 dpi, so that renderers that
// place the page from its foot put its pixels where the others do.
FileSpec OnePage(const std::function<void(RecordWriter&)>& draw) {
  FileSpec f;
  f.Fonts = {{u"Arial", 12, 400}};
  RecordWriter records(f.Version);
  f.Pages.push_back(0);
  records.U16(100);  // printer information
  records.U16(1);    // portrait
  records.U16(1);    // Letter
  records.F64(11);
  records.F64(8.5);
  records.U16(100);  // scale
  records.U16(1);    // copies
  records.U16(7);    // source
  records.I16(-4);   // quality
  records.U16(2);    // colour
  records.U16(1);    // duplex
  records.U16(0);    // y resolution
  records.U16(2);    // TrueType option
  records.U8(0);     // collated
  records.U16(rtBeginPage);
  draw(records);
  records.U16(rtEndPage);
  f.Records = records.Data();
  return f;
}

class DocumentFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = MakeScratchDir("ixa-formats");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  static ProgramResult Convert(const std::vector<std::string>& args) {
    return RunProgram(BinDir() + "/ixaconvert", args, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  std::string Path(const std::string& name) const { return FDir + "/" + name; }
  std::string Write(const std::string& name, const FileSpec& f) const {
    const Bytes bytes = BuildFile(f);
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  // Page 1 of a PNG written by gs or pdftoppm, or by ixaconvert.
  static TArgbImage ReadPng(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    try {
      return DecodePng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
      return {};
    }
  }

  std::string FDir;
};

// Every report fixture: examples, test data and the fuzzers' seeds.
std::vector<fs::path> ReportFixtures() {
  std::vector<fs::path> found;
  for (const char* root : {IXA_SOURCE_DIR "/examples", IXA_TEST_DATA, IXA_SOURCE_DIR "/fuzz/corpus"})
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() == ".ixa") found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(DocumentFormats, EveryFixturesPdfPassesQpdfWithoutAWarning) {
  int checked = 0;
  for (const fs::path& report : ReportFixtures()) {
    SCOPED_TRACE(report.string());
    const std::string pdf = Path("out.pdf");
    fs::remove(pdf);
    const ProgramResult r = Convert({"-q", "-f", "pdf", report.string(), pdf});
    if (r.status != 0) continue;  // a damaged fixture that stops the conversion writes nothing
    ++checked;
    const TCommandResult check = RunCommand("qpdf --check " + Quoted(pdf) + " 2>&1");
    EXPECT_TRUE(check.Succeeded) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
  }
  EXPECT_GE(checked, 10) << "fixtures that convert";
}

// Noncharacters and lone surrogates, each in the description and in a text
// record: every format converts, the character is drawn as the replacement
// character, and the PDF's title and text hold U+FFFD where it stood.
TEST_F(DocumentFormats, CharactersCairoRefusesAsTextCostNothing) {
  const std::u16string odd[] = {{0xFFFF},         {0xFFFE},         {0xFDD0}, {0xFDEF},
                                {0xD83F, 0xDFFE}, {0xDBFF, 0xDFFF}, {0xD800}, {0xDC00}};
  for (const std::u16string& c : odd) {
    SCOPED_TRACE(std::to_string(c[0]) + (c.size() > 1 ? "," + std::to_string(c[1]) : std::string()));
    FileSpec f = OnePage([&](RecordWriter& r) {
      r.U16(rtSelectObject);
      r.I16(0);
      r.U16(rtTextout);
      r.I16(96);
      r.I16(96);
      r.String(u"left" + c + u"right");
    });
    f.Description = u"Title" + c + u"End";
    const std::string report = Write("odd.ixa", f);
    for (const char* format : {"pdf", "ps", "svg", "png"}) {
      const std::string out = Path(std::string("odd.") + format);
      const ProgramResult r = Convert({"-q", "--dpi", "48", "-f", format, report, out});
      EXPECT_EQ(r.status, 0) << format << ": " << r.err;
      EXPECT_GT(fs::exists(out) ? fs::file_size(out) : 0, 0u) << format;
    }
    EXPECT_NE(CommandOutput("pdfinfo " + Quoted(Path("odd.pdf")))
                  .find("Title\xEF\xBF\xBD"
                        "End"),
              std::string::npos);
    EXPECT_NE(CommandOutput("pdftotext " + Quoted(Path("odd.pdf")) + " -").find("left\xEF\xBF\xBDright"),
              std::string::npos);
    EXPECT_TRUE(
        RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + Quoted(Path("odd.ps")) + " >/dev/null 2>&1")
            .Succeeded);
  }
}

}  // namespace
}  // namespace ixa::test
