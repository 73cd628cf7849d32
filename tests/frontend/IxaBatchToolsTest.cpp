// ixaconvert -O and ixainfo on many files at once: each file is done as it
// would be on its own, a file that fails is named with its reason and stops
// nothing, and the status and a last line say how many failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/LongReport.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";
const std::string kDamaged = std::string(IXA_SOURCE_DIR) + "/tests/data/damaged/cut-in-style-table.ixa";

// Reads in binary, byte for byte. A file that cannot be opened gives an empty string, so equal
// results alone do not show that both files exist.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sorted because a directory is iterated in no fixed order. Hidden entries are included, so a
// leftover temporary file would show up in a comparison.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Single quotes keep the shell from splitting or expanding the path; the path itself must hold no
// single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A shell line with the built programs by name; its standard output, and
// "status N" of its last command appended.
std::string Shell(const std::string& line) {
  // The folder of built programs is put first in PATH, so its ixaconvert and ixainfo win over
  // installed ones. After a pipeline $? is the status of its last command only, so a failing
  // ixainfo ahead of a pipe does not show.
  return CommandOutput("PATH='" + BinDir() + "':\"$PATH\"; " + line + "; echo \"status $?\"");
}

// Gives each test a fresh folder with in/a.ixa, a copy of the four-page sample, in/b.ixa, a
// recorded report of three pages, and an empty out. The page counts 4 and 3 recur in the expected
// results below.
class BatchTools : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-batch");
    // Stops before the paths below are built: with an empty FDir they would be relative to the
    // working directory.
    ASSERT_FALSE(FDir.empty());
    fs::create_directories(FDir / "in");
    fs::create_directories(FDir / "out");
    fs::copy_file(kSample, FDir / "in" / "a.ixa");
    RecordLongReport((FDir / "in" / "b.ixa").string(), 3, u"Three pages");
  }
  void TearDown() override { fs::remove_all(FDir); }

  static ProgramResult Convert(const std::vector<std::string>& args) {
    return RunProgram(BinDir() + "/ixaconvert", args, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  static ProgramResult Info(const std::vector<std::string>& args) { return RunProgram(BinDir() + "/ixainfo", args); }
  std::string In(const std::string& name) const { return (FDir / "in" / name).string(); }

  fs::path FDir;
};

TEST_F(BatchTools, AFileThatFailsIsNamedAndTheOthersAreWritten) {
  fs::create_directories(FDir / "other");
  fs::copy_file(kSample, FDir / "other" / "a.ixa");  // the same output name as in/a.ixa
  fs::copy_file(kDamaged, FDir / "in" / "damaged.ixa");
  fs::copy_file(kSample, FDir / "in" / "c.ixa");
  fs::create_directories(FDir / "out" / "c.pdf");  // c's output cannot be written
  // Four of the six inputs fail, each for its own reason: an output name already taken, damage,
  // absence, and an output path that is a directory. b.ixa comes last to show that the failures
  // before it stop nothing.
  const ProgramResult r =
      Convert({"-q", "-j", "2", "-f", "pdf", "-O", (FDir / "out").string(), In("a.ixa"),
               (FDir / "other" / "a.ixa").string(), In("damaged.ixa"), In("missing.ixa"), In("c.ixa"), In("b.ixa")});
  EXPECT_EQ(r.status, 1);
  // With two jobs the messages may come in any order, so each is searched for on its own; only the
  // summary has a fixed place.
  for (const std::string& line :
       {"ixaconvert: " + (FDir / "other" / "a.ixa").string() + ": " + (FDir / "out" / "a.pdf").string() +
            " is already the output of an earlier input; not written over\n",
        "ixaconvert: " + In("damaged.ixa") + ": IXA file is truncated: ",
        "ixaconvert: " + In("missing.ixa") + ": Cannot open file \"" + In("missing.ixa") + "\". No such file",
        "ixaconvert: " + In("c.ixa") + ": Cannot create file \"" + (FDir / "out" / "c.pdf").string() +
            "\". Is a directory\n"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\nin:\n" << r.err;
  // The summary comes last.
  const std::string summary = "ixaconvert: 4 of 6 files failed\n";
  // Without this check the subtraction below would wrap round on a short message, and substr
  // throws when its start lies past the end.
  ASSERT_GE(r.err.size(), summary.size());
  EXPECT_EQ(r.err.substr(r.err.size() - summary.size()), summary) << r.err;
  // Those that could be read and written are there, whole; nothing hidden is left.
  EXPECT_EQ(Names(FDir / "out"), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
  const auto pages = [&](const std::string& name) {
    return CommandOutput("pdfinfo " + Quoted(FDir / "out" / name) + " | awk '/^Pages:/ {print $2}'");
  };
  EXPECT_EQ(pages("a.pdf"), "4\n");
  EXPECT_EQ(pages("b.pdf"), "3\n");
  EXPECT_TRUE(fs::is_empty(FDir / "out" / "c.pdf"));
}

// The input is never written: IXA into the input's own folder, a link to the
// input, or the input named twice.
TEST_F(BatchTools, AnOutputThatIsTheInputItselfIsRefused) {
  fs::create_symlink(In("a.ixa"), FDir / "link.ixa");
  // An unchanged modification time shows that a.ixa was not rewritten even with identical content,
  // which a comparison of bytes would miss.
  const auto before = fs::last_write_time(In("a.ixa"));
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-q", "-f", "ixa", "-O", (FDir / "in").string(), In("a.ixa"), In("b.ixa")},
       "ixaconvert: " + In("a.ixa") + ": " + (FDir / "in" / "a.ixa").string() + " is the input itself"},
      {{"-q", "-f", "ixa", In("a.ixa"), In("a.ixa")}, In("a.ixa") + " is the input itself"},
      {{"-q", "-f", "ixa", In("a.ixa"), (FDir / "link.ixa").string()},
       (FDir / "link.ixa").string() + " is the input itself"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Convert(c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.error << "\nin:\n" << r.err;
  }
  EXPECT_EQ(fs::last_write_time(In("a.ixa")), before);
  // Writing a temporary file and renaming it over the link would leave a plain file here.
  EXPECT_TRUE(fs::is_symlink(FDir / "link.ixa"));
}

// A list without separators (a binary file, or NUL-separated names read
// without -0) is refused at its first overlong name, not read whole.
TEST_F(BatchTools, AListWithANameLongerThanAPathIsRefused) {
  const fs::path list = FDir / "list";
  {
    std::ofstream out(list, std::ios::binary);
    // The overlong name stands between two good ones, so a sound first name does not save the
    // list. 4095 is the Linux path limit of 4096 bytes less the terminating NUL, and 5000 exceeds
    // it.
    out << In("a.ixa") << '\n' << std::string(5000, 'x') << '\n' << In("b.ixa") << '\n';
  }
  const ProgramResult r = Convert({"-q", "-f", "pdf", "-O", (FDir / "out").string(), "--files-from", list.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the list of files " + list.string() + " names a file longer than 4095 bytes"),
            std::string::npos)
      << r.err;
}

TEST_F(BatchTools, EachOutputIsTheSingleConversionByteForByte) {
  // A page's clock time aside (SOURCE_DATE_EPOCH), the files are the same.
  for (const std::string format : {"pdf", "png", "svg", "ps", "ixa"}) {
    SCOPED_TRACE(format);
    const fs::path batch = FDir / ("batch-" + format), single = FDir / ("single-" + format);
    fs::create_directories(batch);
    fs::create_directories(single);
    // The three runs share one exported SOURCE_DATE_EPOCH and are joined by &&, so status 0 means
    // that all succeeded, and a refused batch run ends the chain with its own status. Only the
    // batch run passes -j 2, so the comparison also covers parallel work.
    const std::string r =
        Shell("exec 2>/dev/null; export SOURCE_DATE_EPOCH=1700000000; ixaconvert -q -r 30 -j 2 -f " + format + " -O " +
              Quoted(batch) + " " + Quoted(In("a.ixa")) + " " + Quoted(In("b.ixa")) + " && ixaconvert -q -r 30 " +
              Quoted(In("a.ixa")) + " " + Quoted(single / ("a." + format)) + " && ixaconvert -q -r 30 " +
              Quoted(In("b.ixa")) + " " + Quoted(single / ("b." + format)));
    // With -r, IXA output is refused alike both ways; then nothing is written.
    if (format == "ixa") {
      EXPECT_EQ(r, "status 2\n");
      continue;
    }
    EXPECT_EQ(r, "status 0\n");
    const std::vector<std::string> names = Names(batch);
    EXPECT_EQ(names, Names(single));
    // The pdf and ps formats hold a whole report in one file, giving 2; png and svg make one file
    // per page, giving 4 + 3 = 7.
    EXPECT_EQ(names.size(), format == "pdf" || format == "ps" ? 2u : 7u);
    for (const std::string& name : names) EXPECT_EQ(Slurp(batch / name), Slurp(single / name)) << name;
  }
  // IXA output takes no resolution.
  const fs::path batch = FDir / "batch-ixa";
  // The folder batch-ixa exists already: the loop creates it before its ixa round is refused.
  // Without that, -O would be given a folder that does not exist.
  EXPECT_EQ(Shell("ixaconvert -q -f ixa -O " + Quoted(batch) + " " + Quoted(In("a.ixa")) + " " + Quoted(In("b.ixa"))),
            "status 0\n");
  EXPECT_EQ(Slurp(batch / "a.ixa"), Slurp(In("a.ixa")));
  EXPECT_EQ(Slurp(batch / "b.ixa"), Slurp(In("b.ixa")));
}

TEST_F(BatchTools, OneInputWithAFolderIsNamedAsMany) {
  const ProgramResult r = Convert({"-q", "-f", "png", "-r", "20", "-O", (FDir / "out").string(), In("b.ixa")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(FDir / "out"), (std::vector<std::string>{"b-001.png", "b-002.png", "b-003.png"}));
}

TEST_F(BatchTools, AListGivesNamesWithBlanksNewlinesAndAnyBytes) {
  // Besides the blank and the newline, \xff\xfe is not valid UTF-8, and a leading dash could pass
  // for an option.
  const std::vector<std::string> awkward = {"with space.ixa", "new\nline.ixa", "bad\xff\xfe.ixa", "-dash.ixa"};
  for (const std::string& name : awkward) fs::copy_file(kSample, FDir / "in" / name);
  fs::remove(FDir / "in" / "a.ixa");
  fs::remove(FDir / "in" / "b.ixa");
  // The cd makes find print names such as ./-dash.ixa, which do not begin with a dash, and makes
  // ../out resolve to the output folder.
  const std::string r = Shell("cd " + Quoted(FDir / "in") + " && find . -name '*.ixa' -print0 | ixaconvert -q -0 " +
                              "--files-from=- -O ../out -f pdf");
  EXPECT_EQ(r, "status 0\n");
  std::vector<std::string> expected;
  // Dropping 4 characters removes .ixa; the finished list is then sorted to match the order in
  // which Names returns its entries.
  for (const std::string& name : awkward) expected.push_back(name.substr(0, name.size() - 4) + ".pdf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(FDir / "out"), expected);
  // One a line from a file, with operands before it; empty lines name nothing.
  std::ofstream(FDir / "list") << "\n" << In("with space.ixa") << "\n\n";
  fs::create_directories(FDir / "out2");
  EXPECT_EQ(Shell("ixaconvert -q -f ps -O " + Quoted(FDir / "out2") + " --files-from " + Quoted(FDir / "list") + " " +
                  Quoted(In("-dash.ixa"))),
            "status 0\n");
  EXPECT_EQ(Names(FDir / "out2"), (std::vector<std::string>{"-dash.ps", "with space.ps"}));
}

TEST_F(BatchTools, UsageErrorsSayWhatManyInputsTake) {
  const std::string out = (FDir / "out").string();
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  for (const TCase& c : std::vector<TCase>{
           {{In("a.ixa"), In("b.ixa"), out}, "too many operands (several inputs take -O DIR)"},
           {{"-O", out, In("a.ixa")}, "-O needs --format (pdf, png, svg, ps or ixa)"},
           {{"-f", "pdf", "-O", out}, "missing file operand"},
           {{"-f", "pdf", "-O", out, "-"}, "-O takes named files; standard input has no name to give"},
           {{"-f", "pdf", "--files-from=-", In("a.ixa"), out}, "--files-from applies to -O"},
           {{"-0", "-f", "pdf", "-O", out, In("a.ixa")}, "-0 applies to --files-from"},
       }) {
    // The whole of standard error is compared, so a case passes only if its message is the sole
    // complaint. Status 2 stands for a wrong command line, status 1 for work that failed.
    const ProgramResult r = Convert(c.Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ixaconvert: " + c.Message + "\nTry 'ixaconvert --help' for more information.\n");
  }
  // A missing output folder is not a usage error: it gives status 1, one line for both inputs and
  // no hint at --help.
  const ProgramResult r = Convert({"-f", "pdf", "-O", (FDir / "nowhere").string(), In("a.ixa"), In("b.ixa")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ixaconvert: " + (FDir / "nowhere").string() + ": No such file or directory\n");
  EXPECT_TRUE(fs::is_empty(FDir / "out"));
}

TEST_F(BatchTools, InfoShowsEachFileUnderItsName) {
  fs::copy_file(kDamaged, FDir / "in" / "damaged.ixa");
  const ProgramResult r = Info({In("a.ixa"), In("damaged.ixa"), In("b.ixa")});
  EXPECT_EQ(r.status, 1);
  const std::string first = "==> " + In("a.ixa") + " <==\nFile:          " + In("a.ixa") + "\n";
  // A search with rfind from position 0 can match only at 0, which makes it a test for a prefix.
  EXPECT_EQ(r.out.rfind(first, 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n\n==> " + In("b.ixa") + " <==\nFile:          " + In("b.ixa") + "\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("damaged"), std::string::npos) << "a file that cannot be read has no heading";
  EXPECT_EQ(r.err.rfind("ixainfo: " + In("damaged.ixa") + ": IXA file is truncated: ", 0), 0u) << r.err;
  // One file: as it always was, without a heading.
  const ProgramResult one = Info({In("a.ixa")});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out.rfind("File:          " + In("a.ixa") + "\n", 0), 0u) << one.out;
}

TEST_F(BatchTools, InfoJsonOfSeveralFilesIsJsonLines) {
  fs::copy_file(kDamaged, FDir / "in" / "damaged.ixa");
  const std::string files = Quoted(In("a.ixa")) + " " + Quoted(In("damaged.ixa")) + " " + Quoted(In("b.ixa"));
  // Each line an object of its own, read by an independent parser.
  const std::string r =
      Shell("ixainfo --json " + files +
            " 2>/dev/null | python3 -c 'import sys, json\n"
            "for line in sys.stdin: o = json.loads(line); print(o[\"file\"].rsplit(\"/\", 1)[-1], \"error\" in o, "
            "len(o.get(\"pages\", [])))'");
  // The damaged file's line is an object with an error key and no pages, hence True 0. The status
  // 0 is that of python3, the last command of the pipe; ixainfo's own is checked at the end of
  // this test.
  EXPECT_EQ(r, "a.ixa False 4\ndamaged.ixa True 0\nb.ixa False 3\nstatus 0\n");
  // The names may come from a NUL-separated list too.
  EXPECT_EQ(Shell("printf '%s\\0' " + Quoted(In("a.ixa")) + " " + Quoted(In("b.ixa")) +
                  " | ixainfo -0 --files-from=- --json | wc -l"),
            "2\nstatus 0\n");
  // One file stays one object, as before.
  EXPECT_EQ(Shell("ixainfo --json " + Quoted(In("a.ixa")) + " | wc -l"), "1\nstatus 0\n");
  // Run without a pipe to see ixainfo's own status: one unreadable file among good ones makes it
  // 1.
  const ProgramResult status = Info({"--json", In("a.ixa"), In("damaged.ixa")});
  EXPECT_EQ(status.status, 1);
}

TEST_F(BatchTools, InfoCheckQuietPrintsOnlyTheProblems) {
  const std::string damaged = std::string(IXA_SOURCE_DIR) + "/tests/data/damaged/style-index-500.ixa";
  const ProgramResult bad = Info({"--check", "-q", In("a.ixa"), damaged, In("b.ixa")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, damaged + ": problem: record at offset 390 selects style object 500, but the table has 4\n");
  EXPECT_EQ(bad.err, "");
  const ProgramResult good = Info({"--check", "--quiet", In("a.ixa"), In("b.ixa")});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(good.err, "");
  // Quiet hides good results only: a file that cannot be opened is still named on standard error
  // and gives status 1.
  const ProgramResult missing = Info({"--check", "-q", In("missing.ixa")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find(In("missing.ixa")), std::string::npos);
  // Without --check, -q is a usage error, hence status 2 rather than 1.
  const ProgramResult usage = Info({"-q", In("a.ixa")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("ixainfo: --quiet applies only to --check, without --json, --records or --fonts\n", 0), 0u);
}

}  // namespace
}  // namespace ixa::test
