// Damaged reports through the programs: every message says what is wrong and
// where in the file, the players say what ixainfo --check says about the same
// record, and no damaged record passes ixaconvert or IxaPrint in silence.
// The damaged files are the shipped sample with one fault each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCursor.h"
#include "frontend/IxaRecordDescribe.h"
#include "platform/graphics/IxaGraphics.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/PdfWords.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where things lie in the sample, found by reading it, not written down.
struct TSampleLayout {
  int64_t RecordStart = 0;  // file offset of the record stream
  int64_t FirstSelect = 0;  // record-stream offset of the first select record
  int64_t Page2 = 0;        // record-stream offset of page 2
  int32_t LastPage = 0;     // a cut file loads only when cut inside its last page
  int64_t LastPageStart = 0;
  int64_t LastTextout = 0;  // the first text record of the last page
  int32_t Objects = 0;
};

TSampleLayout Layout() {
  TSampleLayout l;
  TIxaIxaFile doc;
  doc.LoadFromFile(kSample);
  l.RecordStart = doc.RecordStreamFileStart();
  l.Objects = doc.ObjectCount();
  l.Page2 = doc.PagePosition(1).Pos;
  l.LastPage = doc.PageCount();
  l.LastPageStart = doc.PagePosition(l.LastPage - 1).Pos;
  TIxaFieldReader in = doc.RecordReader();
  TIxaRecordCursor records(in, doc.FormatVersion(), 0);
  l.FirstSelect = l.LastTextout = -1;
  while (records.Next()) {
    const TIxaRecordSummary r = DescribeRecord(records);
    if (r.Type == rtSelectObject && l.FirstSelect < 0) l.FirstSelect = r.Offset;
    if (r.Type == rtTextout && r.Offset > l.LastPageStart && l.LastTextout < 0) l.LastTextout = r.Offset;
  }
  return l;
}

class DamagedReport : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-damaged");
    ASSERT_FALSE(FDir.empty());
    ASSERT_TRUE(fs::create_directory(FDir + "/tmp"));
    FSample = ReadAll(kSample);
    FLayout = Layout();
    ASSERT_GT(FLayout.FirstSelect, 0);
    ASSERT_LT(FLayout.FirstSelect, FLayout.Page2);
    ASSERT_GT(FLayout.LastPage, 1);
    ASSERT_GT(FLayout.LastTextout, FLayout.LastPageStart);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = FDir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The sample with a 16-bit field at file offset at replaced.
  std::string WithU16(int64_t at, uint16_t value) {
    std::string bytes = FSample;
    bytes[static_cast<size_t>(at)] = static_cast<char>(value & 0xFF);
    bytes[static_cast<size_t>(at) + 1] = static_cast<char>(value >> 8);
    return bytes;
  }
  std::string Cut(int64_t size) { return FSample.substr(0, static_cast<size_t>(size)); }

  ProgramResult Convert(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-q"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(BinDir() + "/ixaconvert", all, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  ProgramResult Info(const std::vector<std::string>& args) { return RunProgram(BinDir() + "/ixainfo", args); }
  // IxaPrint on the built-in PDF printer: no spooler, its own working and
  // temporary folders.
  ProgramResult Print(const std::vector<std::string>& args) {
    std::string command =
        "cd '" + FDir + "' && CUPS_SERVER=127.0.0.1:1 TMPDIR='" + FDir + "/tmp' exec '" + BinDir() + "/IxaPrint'";
    for (const std::string& a : args) command += " '" + a + "'";
    return RunProgram("/bin/sh", {"-c", command}, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  std::string FileOffset(int64_t streamOffset) const {
    return "offset " + std::to_string(FLayout.RecordStart + streamOffset);
  }

  std::string FDir;
  std::string FSample;
  TSampleLayout FLayout;
};

// The number that follows "at offset " in message; -1 without one.
int64_t OffsetIn(const std::string& message) {
  const size_t at = message.find("at offset ");
  return at == std::string::npos ? -1 : std::atoll(message.c_str() + at + 10);
}

// A file cut short: the load, or the first look at the last page's setup,
// fails with a message that names the section and an offset in the file -
// never a bare "Stream read error", never an offset in the record stream.
TEST_F(DamagedReport, ACutFileNamesTheSectionAndTheFileOffset) {
  const int64_t rs = FLayout.RecordStart;
  const int64_t last = rs + FLayout.LastPageStart;
  struct TCase {
    const char* Name;
    int64_t Size;
    std::string Says;  // the section
    int64_t From;      // where the offset named must lie
    int64_t To;
  };
  const TCase cases[] = {
      {"inside the file header", 100, "file header of 217 bytes", 0, 0},
      {"inside the style table", rs - 3, " description of ", rs - 100, rs},
      {"inside the last page's printer-setup record: its length", last + 3,
       "in the record stream, printer setup length of 4 bytes", last + 2, last + 2},
      {"inside the last page's printer-setup record: its items", last + 20, "in the record stream, printer setup of ",
       last + 6, last + 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write("cut.ixa", Cut(c.Size));
    for (const ProgramResult& r : {Convert({path, FDir + "/out.pdf"}), Info({path})}) {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find(c.Says), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("Stream read error"), std::string::npos) << r.err;
      const int64_t named = OffsetIn(r.err);
      EXPECT_GE(named, c.From) << r.err;
      EXPECT_LE(named, c.To) << r.err;
      EXPECT_NE(r.err.find("runs past the end of the file (" + std::to_string(c.Size) + " bytes)"), std::string::npos)
          << r.err;
    }
    EXPECT_FALSE(fs::exists(FDir + "/out.pdf"));
  }
}

// A file cut inside a drawing record of its last page loads; the checker and
// the players name the same offset in the file, the players give the page,
// and --strict fails on it.
TEST_F(DamagedReport, ARecordCutShortIsAWarningOrWithStrictAFailure) {
  const int64_t textout = FLayout.RecordStart + FLayout.LastTextout;
  const int64_t size = textout + 16;
  const std::string path = Write("cut.ixa", Cut(size));
  const ProgramResult check = Info({"--check", path});
  EXPECT_EQ(check.status, 1);
  const size_t problem = check.out.find("problem: IXA file is truncated: in the record stream, ");
  ASSERT_NE(problem, std::string::npos) << check.out;
  const std::string truncated = check.out.substr(problem + 9, check.out.find('\n', problem) - problem - 9);
  EXPECT_GT(OffsetIn(truncated), textout);
  EXPECT_LT(OffsetIn(truncated), size);
  EXPECT_NE(truncated.find("runs past the end of the file (" + std::to_string(size) + " bytes)"), std::string::npos)
      << truncated;

  const std::string page = std::to_string(FLayout.LastPage);
  const ProgramResult warned = Convert({path, FDir + "/out.pdf"});
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("ixaconvert: warning: " + path + ": page " + page + ": " + truncated), std::string::npos)
      << warned.err;
  EXPECT_TRUE(fs::exists(FDir + "/out.pdf"));

  const ProgramResult strict = Convert({"--strict", path, FDir + "/strict.pdf"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find(truncated + " (page " + page + ")"), std::string::npos) << strict.err;
  EXPECT_FALSE(fs::exists(FDir + "/strict.pdf"));
}

// The players say what the checker says, word for word, and give the page.
TEST_F(DamagedReport, ThePlayersSayWhatTheCheckerSaysAboutTheSameRecord) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Problem;  // as ixainfo --check words it
    std::string Finding;  // what ixainfo --check calls it
  };
  const int64_t select = FLayout.RecordStart + FLayout.FirstSelect;
  const TCase cases[] = {
      {"a style index past the table", WithU16(select + 2, 500),
       "record at " + FileOffset(FLayout.FirstSelect) + " selects style object 500, but the table has " +
           std::to_string(FLayout.Objects),
       "problem: "},
      {"a negative style index", WithU16(select + 2, 0xFFFF),
       "record at " + FileOffset(FLayout.FirstSelect) + " selects style object -1, but the table has " +
           std::to_string(FLayout.Objects),
       "problem: "},
      // Only a warning to the checker: read as a type word alone, as a record
      // without payload, the records after it read as usual.
      {"a type the format lacks", WithU16(select, 999),
       "record at " + FileOffset(FLayout.FirstSelect) +
           " has type 999, which the format does not define and no handler is registered for; its type word is "
           "skipped",
       "warning: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write("damaged.ixa", c.Bytes);
    const ProgramResult check = Info({"--check", path});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(c.Finding + c.Problem), std::string::npos) << check.out;

    const ProgramResult warned = Convert({path, FDir + "/out.pdf"});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_NE(warned.err.find("ixaconvert: warning: " + path + ": page 1: IXA file is damaged: in the record stream, " +
                              c.Problem),
              std::string::npos)
        << warned.err;
    EXPECT_EQ(warned.err.find("List index out of bounds"), std::string::npos) << warned.err;

    const ProgramResult strict = Convert({"--strict", path, FDir + "/strict.pdf"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find(c.Problem), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists(FDir + "/strict.pdf"));

    const ProgramResult printed = Print({path});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.err.find("IxaPrint: warning: " + path + ": page 1: "), std::string::npos) << printed.err;
    EXPECT_NE(printed.err.find(c.Problem), std::string::npos) << printed.err;
    EXPECT_NE(printed.out.find("File Printed: " + path), std::string::npos) << printed.out;

    const ProgramResult refused = Print({"--strict", path});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(c.Problem), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("File Printed"), std::string::npos) << refused.out;
  }
}

// A record type nothing knows, without payload, between two texts (as an
// application that registers its own types writes it): the players draw
// both texts with one warning and fail with --strict; the checker warns and
// finds nothing else.
TEST_F(DamagedReport, AnUnregisteredTypeIsSkippedWithOneWarningAndThePageGoesOn) {
  int64_t at = -1;
  {
    TIxaIxaFile doc;
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    TFont font;
    font.SetName(u"Arial");
    font.SetSize(14);
    doc.SetFont(font);
    doc.Textout(96, 96, u"before");
    at = doc.Stream().Position();
    doc.WriteType(77);
    doc.Textout(96, 192, u"after");
    doc.EndDoc();
    doc.SaveToFile(FDir + "/custom.ixa");
    TIxaIxaFile loaded;
    loaded.LoadFromFile(FDir + "/custom.ixa");
    at += loaded.RecordStreamFileStart();
  }
  const std::string path = FDir + "/custom.ixa";
  const std::string problem = "record at offset " + std::to_string(at) +
                              " has type 77, which the format does not define and no handler is registered for; "
                              "its type word is skipped";

  const ProgramResult check = Info({"--check", path});
  EXPECT_EQ(check.status, 1) << "what --strict refuses fails the check";
  EXPECT_EQ(check.out.substr(check.out.find("warning: ")), "warning: " + problem + "\n") << check.out;

  const ProgramResult warned = Convert({path, FDir + "/out.pdf"});
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_EQ(warned.err,
            "ixaconvert: warning: " + path + ": page 1: IXA file is damaged: in the record stream, " + problem + "\n");
  const std::vector<TPdfWord> words = PdfWords(FDir + "/out.pdf");
  std::vector<std::string> texts;
  for (const TPdfWord& w : words) texts.push_back(w.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"before", "after"}));

  const ProgramResult strict = Convert({"--strict", path, FDir + "/strict.pdf"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find(problem + " (page 1)"), std::string::npos) << strict.err;
  EXPECT_FALSE(fs::exists(FDir + "/strict.pdf"));

  const ProgramResult refused = Print({"--strict", path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(problem), std::string::npos) << refused.err;
}

// One warning per damaged record, and none for a sound report.
TEST_F(DamagedReport, OneWarningPerDamagedRecordAndNoneForASoundReport) {
  const ProgramResult sound = Convert({kSample, FDir + "/sound.pdf"});
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.err, "");
  const ProgramResult soundStrict = Convert({"--strict", kSample, FDir + "/sound.pdf"});
  EXPECT_EQ(soundStrict.status, 0) << soundStrict.err;

  // Two select records of page 1 point past the table.
  std::string bytes = WithU16(FLayout.RecordStart + FLayout.FirstSelect + 2, 600);
  TIxaIxaFile doc;
  doc.LoadFromFile(kSample);
  TIxaFieldReader in = doc.RecordReader();
  TIxaRecordCursor records(in, doc.FormatVersion(), FLayout.FirstSelect);
  int64_t second = -1;
  ASSERT_TRUE(records.Next());  // the first select record itself
  DescribeRecord(records);
  while (second < 0 && records.Next()) {
    const TIxaRecordSummary r = DescribeRecord(records);
    if (r.Type == rtSelectObject) second = r.Offset;
  }
  ASSERT_GT(second, 0);
  ASSERT_LT(second, FLayout.Page2);  // both on page 1
  const size_t at = static_cast<size_t>(FLayout.RecordStart + second + 2);
  bytes[at] = static_cast<char>(0x58);
  bytes[at + 1] = static_cast<char>(0x02);  // 600
  const std::string path = Write("two.ixa", bytes);
  const ProgramResult r = Convert({"--pages", "1", path, FDir + "/out.pdf"});
  EXPECT_EQ(r.status, 0);
  size_t warnings = 0;
  for (size_t p = r.err.find("warning:"); p != std::string::npos; p = r.err.find("warning:", p + 1)) ++warnings;
  EXPECT_EQ(warnings, 2u) << r.err;
  EXPECT_NE(r.err.find("record at " + FileOffset(FLayout.FirstSelect) + " selects style object 600"),
            std::string::npos);
  EXPECT_NE(r.err.find("record at " + FileOffset(second) + " selects style object 600"), std::string::npos);
}

}  // namespace
}  // namespace ixa::test
