// What the programs do with an output that already exists, and with a
// standard output that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-outputs");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& name) const { return FDir + "/" + name; }
  static ProgramResult Convert(const std::vector<std::string>& args) {
    return RunProgram(BinDir() + "/ixaconvert", args, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 60});
  }
  // The test folder's own device node; the system's are never written.
  bool MakeDevice(const std::string& name, unsigned minor) {
    return ::mknod(Path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
  }
  // Nothing but the named entries is left in the test folder.
  void ExpectOnly(std::initializer_list<std::string> names) const {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(FDir)) {
      ++count;
      EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()), names.end())
          << "left behind: " << entry.path();
    }
    EXPECT_EQ(count, names.size());
  }

  std::string FDir;
};

// A device cannot be replaced: renaming over it destroyed it. It is written
// in place, and a device that takes nothing makes the conversion fail.
TEST_F(OutputFilesTest, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  if (!MakeDevice("null", 3) || !MakeDevice("full", 7)) GTEST_SKIP() << "mknod: " << std::strerror(errno);
  struct TCase {
    std::vector<std::string> Format;
    const char* Device;
    int Status;
  };
  const TCase cases[] = {
      {{"--format", "pdf"}, "null", 0}, {{"--format", "ixa"}, "null", 0}, {{"--format", "png", "-p", "2"}, "null", 0},
      {{"--format", "pdf"}, "full", 1}, {{"--format", "ixa"}, "full", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format[1] + " to " + c.Device);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.Format.begin(), c.Format.end());
    args.insert(args.end(), {kSample, Path(c.Device)});
    const ProgramResult r = Convert(args);
    EXPECT_EQ(r.status, c.Status) << r.err;
    if (c.Status != 0) {
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(Path(c.Device).c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  ExpectOnly({"null", "full"});
}

TEST_F(OutputFilesTest, AFifoIsWrittenInPlace) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  auto received = std::async(std::launch::async, [&] {
    std::ifstream in(Path("fifo"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  });
  const ProgramResult r = Convert({"-q", "--format", "pdf", kSample, Path("fifo")});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string pdf = received.get();
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::lstat(Path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ExpectOnly({"fifo"});
}

// A symlink stays a symlink; the file it points to is replaced, in its own
// folder, and an existing file keeps its permissions, never widened.
TEST_F(OutputFilesTest, ALinkIsFollowedAndAFileKeepsItsMode) {
  fs::create_directory(Path("real"));
  std::ofstream(Path("real/out.pdf")) << "old";
  ASSERT_EQ(::chmod(Path("real/out.pdf").c_str(), 0600), 0);
  fs::create_symlink("real/out.pdf", Path("link.pdf"));
  fs::create_symlink("real/new.pdf", Path("dangling.pdf"));

  for (const char* name : {"link.pdf", "dangling.pdf"}) {
    const ProgramResult r = Convert({"-q", kSample, Path(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Path(name))) << name;
  }
  EXPECT_GT(fs::file_size(Path("real/out.pdf")), 1000u);
  EXPECT_GT(fs::file_size(Path("real/new.pdf")), 1000u);
  EXPECT_EQ(fs::status(Path("real/out.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ExpectOnly({"real", "link.pdf", "dangling.pdf"});
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("real")), fs::directory_iterator()), 2);
}

// A script must not take a report it never got for success.
TEST_F(OutputFilesTest, EveryToolFailsWhenStandardOutputFails) {
  if (!MakeDevice("full", 7)) GTEST_SKIP() << "mknod: " << std::strerror(errno);
  struct TCase {
    const char* Program;
    std::vector<std::string> Args;
  };
  const TCase cases[] = {
      {"ixainfo", {kSample}},           {"ixainfo", {"--check", kSample}},
      {"ixainfo", {"--json", kSample}}, {"ixainfo", {"--records", kSample}},
      {"ixaconvert", {"--help"}},       {"IxaPrinters", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + (c.Args.empty() ? "" : " " + c.Args.front()));
    const ProgramResult r =
        RunProgram(BinDir() + "/" + c.Program, c.Args, {.stdoutPath = Path("full"), .asNobody = false});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string(c.Program) + ": cannot write to standard output: "), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace ixa::test
