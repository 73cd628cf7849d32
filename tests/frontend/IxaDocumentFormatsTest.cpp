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

// Sets an environment variable for the programs a test runs, and puts back
// what was there.
class TEnvironment {
 public:
  TEnvironment(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    ::setenv(name, value, 1);
  }
  ~TEnvironment() {
    if (FOld)
      ::setenv(FName.c_str(), FOld->c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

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

// Six boxes, one for each shade from very dark to light, each an inch square
// with a quarter inch between them.
FileSpec ShadedBoxes() {
  return OnePage([](RecordWriter& r) {
    r.U16(rtSetBkColor);
    r.I32(0x00FFFFFF);
    for (int16_t shade = spVeryDark; shade <= spLight; ++shade) {
      const auto x = static_cast<int16_t>(48 + (shade - 1) * 120);
      r.U16(rtShadeRect);
      r.Rect(x, 96, static_cast<int16_t>(x + 96), 192);
      r.I16(shade);
    }
  });
}

// Kept out of a box when it is measured: its edges.
constexpr int kMargin = 8;

// The share of a box's pixels that are dark, inside the margin.
double InkShare(const TArgbImage& page, int left, int top, int size) {
  int dark = 0, all = 0;
  for (int y = top + kMargin; y < top + size - kMargin && y < page.Height; ++y)
    for (int x = left + kMargin; x < left + size - kMargin && x < page.Width; ++x) {
      const uint32_t p = page.At(x, y);
      dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
      ++all;
    }
  return all ? double(dark) / all : -1;
}

// The share of a box's pixels that differ (by more than a quarter of the
// range in a channel) between two renderings of it, inside the margin.
double Differing(const TArgbImage& a, const TArgbImage& b, int left, int top, int size) {
  int differ = 0, all = 0;
  for (int y = top + kMargin; y < top + size - kMargin && y < a.Height && y < b.Height; ++y)
    for (int x = left + kMargin; x < left + size - kMargin && x < a.Width && x < b.Width; ++x) {
      const uint32_t p = a.At(x, y), q = b.At(x, y);
      bool far = false;
      for (int shift : {0, 8, 16}) far |= std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > 64;
      differ += far;
      ++all;
    }
  return all ? double(differ) / all : 1;
}

// The share of a shade's pattern that is ink.
double PatternShare(TIxaShadePercent shade) {
  int ink = 0;
  for (uint8_t row : ShadePatternRows(shade))
    for (int bit = 0; bit < 8; ++bit) ink += ((row >> bit) & 1) == 0;
  return ink / 64.0;
}

// At 96 dpi, where one pixel of a shade's pattern is one pixel of the page,
// Ghostscript draws the PostScript as it draws the PDF, and both as
// ixaconvert draws the PNG: each box inked in its pattern's share, and the
// same pixels inked. Tolerances: 2 % of a box's share of ink, 1 % of its
// pixels differing (the boxes' edges are kept out).
TEST_F(DocumentFormats, AShadingLooksTheSameOnEveryTarget) {
  const std::string report = Write("shades.ixa", ShadedBoxes());
  ASSERT_EQ(Convert({"-q", report, Path("s.pdf")}).status, 0);
  ASSERT_EQ(Convert({"-q", "-f", "ps", report, Path("s.ps")}).status, 0);
  ASSERT_EQ(Convert({"-q", "--dpi", "96", report, Path("own.png")}).status, 0);
  for (const auto& [input, output] : {std::pair{"s.ps", "ps.png"}, {"s.pdf", "pdf.png"}})
    ASSERT_TRUE(RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r96 -sOutputFile=" + Quoted(Path(output)) +
                           " " + Quoted(Path(input)) + " >/dev/null 2>&1")
                    .Succeeded);
  const TArgbImage own = ReadPng(Path("own.png"));
  const TArgbImage ps = ReadPng(Path("ps.png"));
  const TArgbImage pdf = ReadPng(Path("pdf.png"));
  ASSERT_FALSE(own.Empty() || ps.Empty() || pdf.Empty());
  for (int shade = spVeryDark; shade <= spLight; ++shade) {
    SCOPED_TRACE("shade " + std::to_string(shade));
    const int left = 48 + (shade - 1) * 120, top = 96, size = 96;
    const double share = PatternShare(static_cast<TIxaShadePercent>(shade));
    EXPECT_NEAR(InkShare(own, left, top, size), share, 0.02) << "PNG";
    EXPECT_NEAR(InkShare(ps, left, top, size), share, 0.02) << "PostScript";
    EXPECT_NEAR(InkShare(pdf, left, top, size), share, 0.02) << "PDF";
    EXPECT_LE(Differing(ps, pdf, left, top, size), 0.01) << "PostScript against the PDF";
    EXPECT_LE(Differing(own, pdf, left, top, size), 0.01) << "PNG against the PDF";
  }
}

// Two runs, in two time zones, give the same bytes in every document format,
// and the PDF and PostScript say they were made at SOURCE_DATE_EPOCH.
TEST_F(DocumentFormats, SourceDateEpochMakesDocumentsRepeatable) {
  const std::string sample = IXA_SOURCE_DIR "/examples/sample.ixa";
  const TEnvironment epoch("SOURCE_DATE_EPOCH", "1700000000");  // 2023-11-14 22:13:20 UTC
  for (const char* format : {"pdf", "ps", "svg"}) {
    SCOPED_TRACE(format);
    std::string outputs[2];
    for (int run = 0; run < 2; ++run) {
      const TEnvironment zone("TZ", run == 0 ? "UTC0" : "JST-9");
      outputs[run] = Path("run" + std::to_string(run) + "." + format);
      const ProgramResult r = Convert({"-q", "-f", format, "-p", "1", sample, outputs[run]});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string first = ReadBytes(outputs[0]);
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadBytes(outputs[1])) << "the two runs differ";
  }
  const TEnvironment zone("TZ", "UTC0");
  EXPECT_NE(CommandOutput("pdfinfo -isodates " + Quoted(Path("run0.pdf"))).find("2023-11-14T22:13:20"),
            std::string::npos);
  EXPECT_NE(ReadBytes(Path("run0.ps")).find("\n%%CreationDate: Tue Nov 14 22:13:20 2023\n"), std::string::npos);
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
