// The IxaPrint program run as a process: what it writes where, and its exit
// status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/frontend/IxaPrintTestFiles.h"
#include "tests/frontend/RunProgram.h"

namespace ixa {
namespace {

using test::IxaHeaderBytes;
using test::ProgramResult;
using test::RunProgram;

// Runs the IxaPrint binary as a child process and compares its standard output, standard error and
// exit status with exact expected texts. The cases end before a report is printed: usage, help,
// bad command lines, and files that are absent, foreign or damaged. Each test makes its files in
// FDir, starts the program through the fixture's Run and checks the ProgramResult it gets back.
// The expected status is 0 for usage, help and version, 1 when a file or the output fails, and 2
// when the command line itself is wrong. The usage text is matched whole without arguments and as
// the beginning of --help.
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

// Fixture that changes the environment of the test process itself, so a setting left behind would
// reach the tests that run after it in the same process. SetUp therefore records each variable
// before touching it and TearDown puts it back.
class IxaPrintProgram : public test::FilesTest {
 protected:
  // No printer of the machine's settings: no spooler, no default named.
  void SetUp() override {
    // The base goes first because the HOME and CUPS_SERVERROOT paths below are built from FDir.
    test::FilesTest::SetUp();
    // This list must name every variable that is set or unset below; one left out would not be
    // restored.
    for (const char* name : {"CUPS_SERVER", "HOME", "CUPS_SERVERROOT", "PRINTER", "LPDEST"}) {
      // The value is copied into a string before the first setenv, since the pointer from getenv
      // may not stay valid once the environment changes.
      const char* value = std::getenv(name);
      FSaved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    ::setenv("HOME", (FDir + "/home").c_str(), 1);
    ::setenv("CUPS_SERVERROOT", (FDir + "/cups-etc").c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
  }
  void TearDown() override {
    for (const auto& [name, value] : FSaved) {
      // Tests whether a value was recorded, not whether it has text: a variable that was set but
      // empty becomes empty again, and only one that was absent is unset.
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    test::FilesTest::TearDown();
  }
  // The arguments exclude the program name. A timeout is a non-fatal failure, so the result is
  // still returned and the caller's own checks report what the program had written by then.
  ProgramResult Run(const std::vector<std::string>& args, const test::RunOptions& options = {}) {
    ProgramResult r = RunProgram(test::BinDir() + "/IxaPrint", args, options);
    EXPECT_FALSE(r.timedOut);
    return r;
  }
  // Variable names with their former values, where nullopt means not set. googletest builds a new
  // fixture object for each test, so the list starts empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The terminal on standard input makes the difference here: the same empty argument list without
// one is taken as a request to read a report. Bare usage goes to standard output with status 0,
// while options without a file are an error on standard error with status 2.
TEST_F(IxaPrintProgram, NoArgumentOnATerminalWritesTheNineUsageLines) {
  test::RunOptions terminal;
  terminal.stdinTerminal = true;
  const ProgramResult r = Run({}, terminal);
  EXPECT_EQ(r.out, kUsage);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Options but no file, on a terminal: nothing to read the report from.
  const ProgramResult options = Run({"-n", "2"}, terminal);
  EXPECT_EQ(options.out, "");
  EXPECT_EQ(options.err, "IxaPrint: missing file operand\nTry 'IxaPrint --help' for more information.\n");
  EXPECT_EQ(options.status, 2);
}

TEST_F(IxaPrintProgram, NoArgumentWithInputThatIsNoTerminalReadsTheReportFromIt) {
  // Here standard input is /dev/null: an empty report, which is none.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-n", "2"}, {"-"}}) {
    // Default options, so no terminal. The failure goes to standard error, unlike the result line
    // for a named file, which goes to standard output. The argument count printed on failure (0, 2
    // or 1) tells which case it was.
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.out, "") << args.size();
    EXPECT_EQ(r.err, "IxaPrint: standard input: ERROR: not an IXA file\n") << args.size();
    EXPECT_EQ(r.status, 1) << args.size();
  }
}

TEST_F(IxaPrintProgram, ResultLinesForFilesThatAreNotPrinted) {
  const std::string text = MakeFile("notes.txt", "Some plain text, not a report at all.\n");
  const std::string empty = MakeFile("empty.ixa", "");
  // Six bytes, one fewer than the seven of the "Key only" case further down, so the key is
  // incomplete and the file counts as foreign rather than damaged.
  const std::string shortFile = MakeFile("short.ixa", IxaHeaderBytes(101071, 5.0f).substr(0, 6));
  // A whole header whose key is one below the 101071 used for the accepted ones: the value is
  // compared, not just the length.
  const std::string wrongKey = MakeFile("wrongkey.ixa", IxaHeaderBytes(101070, 5.0f));
  // The escapes are UTF-8 for a u with diaeresis here and for the euro sign in the missing name
  // below; both must come back byte for byte in the result line.
  const std::string spaced = MakeFile("my report \xC3\xBC.ixa", "x");
  const std::string dir = FDir + "/folder.ixa";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string missing = FDir + "/missing.ixa";
  const std::string missingSpaced = FDir + "/no such \xE2\x82\xAC.ixa";

  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A folder is reported like a missing file, and an empty name leaves empty brackets. A bad file
  // does not stop the run: text, missing and "third" give three lines in argument order and a
  // single status 1.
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
      // Every file is told, in order.
      {{missing, text}, "File [" + missing + "] does not exist.\n" + text + " is not an IXA file\n"},
      {{text, missing, "third"},
       text + " is not an IXA file\nFile [" + missing + "] does not exist.\nFile [third] does not exist.\n"},
  };
  // The messages and their stream as they always were; the status tells a
  // script that nothing was printed.
  for (const Case& c : cases) {
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_EQ(r.status, 1) << c.args[0];
  }
}

TEST_F(IxaPrintProgram, UnreadableFileIsNotAnIxaFile) {
  // The header carries the right key, so the result can only come from mode 0000 and not from the
  // content.
  const std::string locked = MakeFile("locked.ixa", IxaHeaderBytes(101071, 5.0f), 0000);
  test::RunOptions options;
  options.asNobody = true;  // root reads anything
  const ProgramResult r = Run({locked}, options);
  EXPECT_EQ(r.out, locked + " is not an IXA file\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST_F(IxaPrintProgram, NamedPipeIsNotWaitedFor) {
  const std::string fifo = FDir + "/pipe.ixa";
  // Opening a pipe for reading normally blocks until a writer appears, and none does here; a
  // program that waited would trip the timeout check in Run.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const ProgramResult r = Run({fifo});
  EXPECT_EQ(r.out, fifo + " is not an IXA file\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(IxaPrintProgram, VersionAboveFiveIsRefusedByTheLoader) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Both files have the right key, so they pass the check that prints "is not an IXA file" and
  // fail later, on standard error. The second shows that changed name bytes do not matter to that
  // check and that 5.5 is already too high.
  const Case cases[] = {
      {"version 6.0", IxaHeaderBytes(101071, 6.0f)},
      {"other name bytes, version 5.5", IxaHeaderBytes(101071, 5.5f, "ABC")},
  };
  for (const Case& c : cases) {
    const std::string path = MakeFile("future.ixa", c.bytes);
    const ProgramResult r = Run({path});
    EXPECT_EQ(r.out, "") << c.what;  // above all no "File Printed:"
    EXPECT_EQ(r.err, "IxaPrint: " + path + ": This IXA File Version is not supported\n") << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

TEST_F(IxaPrintProgram, FileWithTheKeyThatCannotBeLoadedFailsWithAMessage) {
  const std::string header = IxaHeaderBytes(101071, 5.0f);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cuts move forward through the file: 7 bytes, 100 bytes, the full header, then the header
  // plus 5 bytes of what follows it.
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
    // The wording of the reason is left open. rfind with position 0 matches only at the start, so
    // the line must begin with program and path; the next check asks for at least one character of
    // reason.
    EXPECT_EQ(r.err.rfind("IxaPrint: " + path + ": ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_GT(r.err.size(), ("IxaPrint: " + path + ": \n").size()) << c.what;
    EXPECT_EQ(r.err.back(), '\n') << c.what;
  }
}

TEST_F(IxaPrintProgram, HelpIsTheUsageFollowedByTheOptions) {
  const ProgramResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Fatal on failure, because substr below throws when the output is shorter than the usage text.
  ASSERT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
  // Searching only what follows the usage keeps a match there from counting as a listed option.
  const std::string options = r.out.substr(std::string(kUsage).size());
  for (const char* option :
       {"-d, --printer=PRINTER", "-n, --copies=COPIES", "-P, --pages=LIST", "-t, --title=TITLE",
        "-o, --option=NAME=VALUE", "-q, --priority=PRIORITY", "-s, --silent", "--help", "--version"})
    EXPECT_NE(options.find(option), std::string::npos) << option;
  EXPECT_EQ(Run({"--version"}).out, "IxaPrint (IxaPrint) 2.0\n");
}

TEST_F(IxaPrintProgram, OptionsAndTheirExitStatuses) {
  const std::string text = MakeFile("notes.txt", "not a report\n");
  const std::string dashed = MakeFile("-n", "not a report either\n");
  const std::string missing = FDir + "/missing.ixa";
  const std::string tryHelp = "Try 'IxaPrint --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // Long names may be shortened while they stay unique: --vers works, --p fits three options.
  // Numbers are tried just outside their limits, 0 and 10000 for copies, 0 and 101 for priority.
  // Options may follow the file, and -o copies= meets the same check as -n. In the status 2 cases
  // standard output stays empty although most name a file, so the whole command line is judged
  // before any file is reported.
  const Case cases[] = {
      {{"--version"}, 0, "IxaPrint (IxaPrint) 2.0\n", ""},
      {{"--vers"}, 0, "IxaPrint (IxaPrint) 2.0\n", ""},
      {{"-x", text}, 2, "", "IxaPrint: invalid option -- 'x'\n" + tryHelp},
      {{"--bogus", text}, 2, "", "IxaPrint: unrecognized option '--bogus'\n" + tryHelp},
      {{"--p=1", text},
       2,
       "",
       "IxaPrint: option '--p' is ambiguous; possibilities: '--printer' '--pages' '--priority'\n" + tryHelp},
      {{"--help=1"}, 2, "", "IxaPrint: option '--help' doesn't allow an argument\n" + tryHelp},
      {{text, "-d"}, 2, "", "IxaPrint: option requires an argument -- 'd'\n" + tryHelp},
      {{text, "--copies"}, 2, "", "IxaPrint: option '--copies' requires an argument\n" + tryHelp},
      {{"-n", "0", text}, 2, "", "IxaPrint: invalid number of copies '0' (1 to 9999)\n" + tryHelp},
      {{"-n10000", text}, 2, "", "IxaPrint: invalid number of copies '10000' (1 to 9999)\n" + tryHelp},
      {{"--copies=two", text}, 2, "", "IxaPrint: invalid number of copies 'two' (1 to 9999)\n" + tryHelp},
      {{"-P", "3-1", text}, 2, "", "IxaPrint: invalid page range '3-1': first page after last\n" + tryHelp},
      {{"-P", "a", text}, 2, "", "IxaPrint: invalid page range 'a'\n" + tryHelp},
      {{"-d", "", text}, 2, "", "IxaPrint: empty printer name\n" + tryHelp},
      {{"-t", "", text}, 2, "", "IxaPrint: empty title\n" + tryHelp},
      {{"-o", "", text}, 2, "", "IxaPrint: invalid job option '' (NAME=VALUE)\n" + tryHelp},
      {{"-o", "copies=0", text}, 2, "", "IxaPrint: invalid number of copies '0' (1 to 9999)\n" + tryHelp},
      {{"-o", "page-ranges=2-1", text}, 2, "", "IxaPrint: invalid page range '2-1': first page after last\n" + tryHelp},
      {{"-q", "0", text}, 2, "", "IxaPrint: invalid priority '0' (1 to 100)\n" + tryHelp},
      {{"-q101", text}, 2, "", "IxaPrint: invalid priority '101' (1 to 100)\n" + tryHelp},
      {{"-", "-"}, 2, "", "IxaPrint: standard input ('-') can be read only once\n" + tryHelp},
      // Valid options: the file is checked as without them, before the
      // printer is looked for.
      {{"-d", "Nope", "-n", "2", "-P", "1", "-t", "T", "-o", "media=A4", "-q", "9", "-s", missing},
       1,
       "File [" + missing + "] does not exist.\n",
       ""},
      {{text, "-n3", "-oNope=1"}, 1, text + " is not an IXA file\n", ""},
      // "--" ends the options.
      {{"--", "-n"}, 1, "File [-n] does not exist.\n", ""},
      {{"-d", "x", "--", dashed, "-P"}, 1, dashed + " is not an IXA file\nFile [-P] does not exist.\n", ""},
  };
  for (const Case& c : cases) {
    // The arguments joined by spaces, to identify the failing case in the messages.
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << line;
    EXPECT_EQ(r.out, c.out) << line;
    EXPECT_EQ(r.err, c.err) << line;
  }
}

// Printing the sample itself: IxaPrintSampleTest.cpp.

TEST_F(IxaPrintProgram, FailingStandardOutputIsAnErrorWithStatusOne) {
  test::RunOptions options;
  // On Linux each write to /dev/full fails with ENOSPC, whose text ends the expected message. The
  // command line is the one that gives status 0 in the first test, so only the failed write
  // accounts for status 1.
  options.stdoutPath = "/dev/full";
  options.stdinTerminal = true;  // the usage text
  const ProgramResult r = Run({}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "IxaPrint: I/O error writing to standard output: No space left on device\n");
}

}  // namespace
}  // namespace ixa
