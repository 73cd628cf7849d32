// The IxaPrint program run as a process: what it writes where, and its exit
// status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/frontend/IxaPrintTestFiles.h"
#include "tests/frontend/RunProgram.h"

namespace ixa {
namespace {

using test::IxaHeaderBytes;
using test::ProgramResult;
using test::RunProgram;

const char kUsage[] =
    "                IxaPrint version 2.0\n"
    "      Prints stored reports on Linux\n"
    " \n"
    "USAGE:  IxaPrint Ixafilename\n"
    " \n"
    "     This program will print the passed IXA file to\n"
    "     the current printer.  To use long filenames that\n"
    "     have embedded spaces, enclose the name in double quotes\n"
    " \n";

class IxaPrintProgram : public test::FilesTest {
 protected:
  ProgramResult Run(const std::vector<std::string>& args, const test::RunOptions& options = {}) {
    ProgramResult r = RunProgram(test::BinDir() + "/IxaPrint", args, options);
    EXPECT_FALSE(r.timedOut);
    return r;
  }
};

TEST_F(IxaPrintProgram, NoArgumentWritesTheNineUsageLines) {
  const ProgramResult r = Run({});
  EXPECT_EQ(r.out, kUsage);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(IxaPrintProgram, ResultLinesForFilesThatAreNotPrinted) {
  const std::string text = MakeFile("notes.txt", "Some plain text, not a report at all.\n");
  const std::string empty = MakeFile("empty.ixa", "");
  const std::string shortFile = MakeFile("short.ixa", IxaHeaderBytes(101071, 5.0f).substr(0, 6));
  const std::string wrongKey = MakeFile("wrongkey.ixa", IxaHeaderBytes(101070, 5.0f));
  const std::string spaced = MakeFile("my report \xC3\xBC.ixa", "x");
  const std::string dir = FDir + "/folder.ixa";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string missing = FDir + "/missing.ixa";
  const std::string missingSpaced = FDir + "/no such \xE2\x82\xAC.ixa";

  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{missing}, "File [" + missing + "] does not exist.\n"},
      {{missingSpaced}, "File [" + missingSpaced + "] does not exist.\n"},
      {{dir}, "File [" + dir + "] does not exist.\n"},
      {{""}, "File [] does not exist.\n"},
      {{text}, text + " is not an IXA file\n"},
      {{empty}, empty + " is not an IXA file\n"},
      {{shortFile}, shortFile + " is not an IXA file\n"},
      {{wrongKey}, wrongKey + " is not an IXA file\n"},
      {{spaced}, spaced + " is not an IXA file\n"},
      // Only the first argument counts.
      {{missing, text}, "File [" + missing + "] does not exist.\n"},
      {{text, missing, "third"}, text + " is not an IXA file\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_EQ(r.status, 0) << c.args[0];
  }
}

TEST_F(IxaPrintProgram, UnreadableFileIsNotAnIxaFile) {
  const std::string locked = MakeFile("locked.ixa", IxaHeaderBytes(101071, 5.0f), 0000);
  test::RunOptions options;
  options.asNobody = true;  // root reads anything
  const ProgramResult r = Run({locked}, options);
  EXPECT_EQ(r.out, locked + " is not an IXA file\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(IxaPrintProgram, NamedPipeIsNotWaitedFor) {
  const std::string fifo = FDir + "/pipe.ixa";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const ProgramResult r = Run({fifo});
  EXPECT_EQ(r.out, fifo + " is not an IXA file\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(IxaPrintProgram, VersionAboveFiveIsRefusedByTheLoader) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"version 6.0", IxaHeaderBytes(101071, 6.0f)},
      {"other name bytes, version 5.5", IxaHeaderBytes(101071, 5.5f, "ABC")},
  };
  for (const Case& c : cases) {
    const std::string path = MakeFile("future.ixa", c.bytes);
    const ProgramResult r = Run({path});
    EXPECT_EQ(r.out, "") << c.what;  // above all no "File Printed:"
    EXPECT_EQ(r.err, "IxaPrint: This IXA File Version is not supported\n") << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

TEST_F(IxaPrintProgram, FileWithTheKeyThatCannotBeLoadedFailsWithAMessage) {
  const std::string header = IxaHeaderBytes(101071, 5.0f);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"Key only", header.substr(0, 7)},
      {"header cut short", header.substr(0, 100)},
      {"header only", header},
      {"header and a short file information", header + std::string(5, '\0')},
  };
  for (const Case& c : cases) {
    const std::string path = MakeFile("broken.ixa", c.bytes);
    const ProgramResult r = Run({path});
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err.rfind("IxaPrint: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_GT(r.err.size(), std::string("IxaPrint: \n").size()) << c.what;
    EXPECT_EQ(r.err.back(), '\n') << c.what;
  }
}

// Printing the sample itself: IxaPrintSampleTest.cpp.

TEST_F(IxaPrintProgram, FailingStandardOutputIsAnErrorWithStatusOne) {
  test::RunOptions options;
  options.stdoutPath = "/dev/full";
  const ProgramResult r = Run({}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "IxaPrint: I/O error writing to standard output: No space left on device\n");
}

}  // namespace
}  // namespace ixa
