// ixa-thumbnailer as a file manager runs it: the exit status tells success,
// a bad report or bad usage apart, the message says which, and a failure
// writes no thumbnail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";

class ThumbnailerProgramTest : public TempDirTest {};

// Each row is one run of the program on the same output path. Status 2 stands for bad usage and 1
// for a file that cannot be read or written; just the rows with status 0 leave a thumbnail.
TEST_F(ThumbnailerProgramTest, ExitStatusAndMessageForEachOutcome) {
  // The unnamed stream closes at the end of this statement, so the text is on disk before a run
  // reads it.
  std::ofstream(FDir + "/notes.txt") << "not a report";
  const std::string out = FDir + "/thumb.png";
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Err;  // the start of standard error
    bool Written;
  };
  // "--si=64" is an unambiguous start of --size, and "--" ends the options. Sizes are bare digits:
  // a leading space, a plus sign or a trailing letter is refused like 0 is.
  const std::vector<TCase> cases = {
      {{"-s", "64", kSample, out}, 0, "", true},
      {{"--size=64", kSample, out}, 0, "", true},
      {{kSample, out}, 0, "", true},  // 256 by default
      // Options and operands in any order, as every other program takes them.
      {{kSample, out, "-s", "64"}, 0, "", true},
      {{kSample, "--si=64", out}, 0, "", true},
      {{"-s64", "--", kSample, out}, 0, "", true},
      {{"-s", "0", kSample, out}, 2, "ixa-thumbnailer: invalid size '0' (1 to 4096)\n", false},
      {{"-s", "64x", kSample, out}, 2, "ixa-thumbnailer: invalid size '64x' (1 to 4096)\n", false},
      {{"-s", " 64", kSample, out}, 2, "ixa-thumbnailer: invalid size ' 64' (1 to 4096)\n", false},
      {{"-s", "+64", kSample, out}, 2, "ixa-thumbnailer: invalid size '+64' (1 to 4096)\n", false},
      {{kSample, out, "-s"}, 2, "ixa-thumbnailer: option requires an argument -- 's'\n", false},
      {{kSample, out, "--size"}, 2, "ixa-thumbnailer: option '--size' requires an argument\n", false},
      {{"--bogus", kSample, out}, 2, "ixa-thumbnailer: unrecognized option '--bogus'\n", false},
      {{kSample}, 2, "ixa-thumbnailer: missing operand\n", false},
      {{kSample, out, "extra"}, 2, "ixa-thumbnailer: too many operands\n", false},
      {{FDir + "/missing.ixa", out}, 1, "ixa-thumbnailer: " + FDir + "/missing.ixa: ", false},
      {{FDir + "/notes.txt", out}, 1, "ixa-thumbnailer: " + FDir + "/notes.txt: ERROR: not an IXA file\n", false},
      {{kSample, FDir + "/no/such/folder/t.png"}, 1, "ixa-thumbnailer: ", false},
  };
  for (const TCase& c : cases) {
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    // Without this, the thumbnail of an earlier row would make a failing row look as if it had
    // written one.
    std::filesystem::remove(out);
    const ProgramResult r = RunProgram(BinDir() + "/ixa-thumbnailer", c.Args);
    EXPECT_EQ(r.status, c.Status) << r.err;
    // Compares just the start, since some messages end in text that this table leaves open, such
    // as the reason after "missing.ixa: ".
    EXPECT_EQ(r.err.substr(0, c.Err.size()), c.Err);
    // An empty start matches any text, so a silent run needs a check of its own.
    if (c.Err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(std::filesystem::exists(out), c.Written);
  }
  // Only the thumbnail and the text file: no temporary file stays behind.
  std::vector<std::string> left;
  // The last row fails and the output was removed before it, so notes.txt alone is expected here.
  for (const auto& e : std::filesystem::directory_iterator(FDir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt"}));
}

TEST_F(ThumbnailerProgramTest, HelpAndVersion) {
  ProgramResult r = RunProgram(BinDir() + "/ixa-thumbnailer", {"--help"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match at the very start only, so 0 means the help begins with this
  // line.
  EXPECT_EQ(r.out.rfind("Usage: ixa-thumbnailer [-s SIZE] INPUT.ixa OUTPUT.png\n", 0), 0u) << r.out;
  r = RunProgram(BinDir() + "/ixa-thumbnailer", {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ixa-thumbnailer (IxaPrint) 2.0\n");
}

}  // namespace
}  // namespace ixa::test
