// SIGINT, SIGTERM and SIGHUP reach ixaconvert and ixainfo while they work on
// a 2,000-page report that spills into a temporary file: they leave nothing in
// their temporary folder or their output folder, and end by the signal. Page
// workers (ixaconvert -j 2) end with their parent. A reader that goes early
// leaves nothing behind either.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/frontend/LongReport.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

// A tool run with its own TMPDIR, reading standard input from input (or
// /dev/null). With pipeOutput its standard output is a pipe nobody reads: once
// the pipe is full the tool waits there, still holding its spill file, as long
// as the test likes.
class TToolChild {
 public:
  TToolChild(const std::string& program, const std::vector<std::string>& args, const fs::path& tmp, bool pipeOutput,
             const fs::path& input) {
    int fds[2] = {-1, -1};
    if (pipeOutput && ::pipe(fds) != 0) return;
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    FPid = ::fork();
    if (FPid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(input.empty() ? null : ::open(input.c_str(), O_RDONLY), 0);
      ::dup2(pipeOutput ? fds[1] : null, 1);
      ::dup2(null, 2);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    if (pipeOutput) {
      ::close(fds[1]);
      FPipe = fds[0];
    }
  }
  ~TToolChild() {
    if (FPid > 0 && !FReaped) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
    if (FPipe >= 0) ::close(FPipe);
  }
  TToolChild(const TToolChild&) = delete;
  TToolChild& operator=(const TToolChild&) = delete;

  bool Started() const { return FPid > 0; }
  bool Running() {
    int status = 0;
    if (FReaped || ::waitpid(FPid, &status, WNOHANG) != FPid) return !FReaped;
    FReaped = true;
    FStatus = status;
    return false;
  }
  void Signal(int sig) const { ::kill(FPid, sig); }
  int Wait() {
    for (int i = 0; i < 600 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Running()) {
      ADD_FAILURE() << "the tool did not end within 30 seconds of the signal";
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, &FStatus, 0);
      FReaped = true;
    }
    return FStatus;
  }

 private:
  pid_t FPid = -1;
  int FPipe = -1;
  bool FReaped = false;
  int FStatus = 0;
};

// The test is the subreaper of what it starts, so a worker orphaned by the
// signal comes to it. True when every such process has ended within a few
// seconds of its parent (and is reaped here).
bool NoOrphanLeft() {
  for (int i = 0; i < 200; ++i) {
    pid_t pid = 0;
    while ((pid = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (pid < 0 && errno == ECHILD) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

size_t CountStartingWith(const fs::path& dir, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& name : Names(dir))
    if (name.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::string Listing(const fs::path& dir) {
  std::string s;
  for (const std::string& name : Names(dir)) s += " " + name;
  return s;
}

struct TSignalCase {
  const char* What;
  const char* Program;
  std::vector<std::string> Args;  // "IN", "IN2" and "OUT/..." are filled in
  bool PipeOutput;
  // The run is under way once its output folder holds this many files whose
  // names begin with this prefix (and, for a report read from standard input,
  // its spill file is in TMPDIR: a named report is read in place).
  const char* BusyPrefix;
  size_t BusyCount;
};

class SignalCleanup : public ::testing::TestWithParam<TSignalCase> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    FShared = ixa::test::MakeScratchDir("ixa-signals");
    ASSERT_FALSE(FShared.empty());
    RecordLongReport((FShared / "long.ixa").string(), 2000, u"Long report");
    fs::create_hard_link(FShared / "long.ixa", FShared / "long2.ixa");  // a batch's second input
  }
  static void TearDownTestSuite() { fs::remove_all(FShared); }
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-signal-run");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  static fs::path FShared;
  fs::path FDir;
};

fs::path SignalCleanup::FShared;

TEST_P(SignalCleanup, TheSignalLeavesNoFileAndEndsTheProcess) {
  const TSignalCase& c = GetParam();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(std::string(c.What) + ", signal " + std::to_string(sig));
    const fs::path tmp = FDir / ("tmp" + std::to_string(sig));
    const fs::path out = FDir / ("out" + std::to_string(sig));
    fs::create_directories(tmp);
    fs::create_directories(out);
    std::vector<std::string> args;
    for (const std::string& a : c.Args)
      args.push_back(a == "IN"                 ? (FShared / "long.ixa").string()
                     : a == "IN2"              ? (FShared / "long2.ixa").string()
                     : a.rfind("OUT/", 0) == 0 ? (out / a.substr(4)).string()
                                               : a);
    const bool fromStdin = std::find(c.Args.begin(), c.Args.end(), "-") != c.Args.end();
    TToolChild child(BinDir() + "/" + c.Program, args, tmp, c.PipeOutput, fromStdin ? FShared / "long.ixa" : "");
    ASSERT_TRUE(child.Started());
    bool busy = false;
    for (int i = 0; i < 1200 && !busy && child.Running(); ++i) {
      busy =
          CountStartingWith(tmp, "Ixa") == (fromStdin ? 1u : 0u) && CountStartingWith(out, c.BusyPrefix) >= c.BusyCount;
      if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(busy) << "the run never got under way; tmp:" << Listing(tmp) << " out:" << Listing(out);
    child.Signal(sig);
    const int status = child.Wait();
    // A shell reports this as status 128 + sig.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "wait status " << status;
    EXPECT_TRUE(fs::is_empty(tmp)) << Listing(tmp);
    EXPECT_TRUE(fs::is_empty(out)) << Listing(out);
    EXPECT_TRUE(NoOrphanLeft()) << "a worker process outlived the tool";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, SignalCleanup,
                         ::testing::Values(
                             TSignalCase{
                                 "ixaconvert to PDF", "ixaconvert", {"-q", "IN", "OUT/out.pdf"}, false, ".out.pdf.", 1},
                             // Pages already done stay under their temporary names: none may be
                             // left, under either name.
                             TSignalCase{"ixaconvert to PNG pages, one job",
                                         "ixaconvert",
                                         {"-q", "-j", "1", "-r", "20", "IN", "OUT/page.png"},
                                         false,
                                         ".page-",
                                         3},
                             TSignalCase{"ixaconvert to PNG pages, two jobs",
                                         "ixaconvert",
                                         {"-q", "-j", "2", "-r", "20", "IN", "OUT/page.png"},
                                         false,
                                         ".page-",
                                         3},
                             TSignalCase{"ixaconvert to SVG pages, two jobs",
                                         "ixaconvert",
                                         {"-q", "-j", "2", "IN", "OUT/page.svg"},
                                         false,
                                         ".page-",
                                         3},
                             // The signal reaches the parent alone; its worker goes first, with
                             // its files.
                             TSignalCase{"ixaconvert -O of two reports",
                                         "ixaconvert",
                                         {"-q", "-j", "1", "-f", "pdf", "-O", "OUT/.", "IN", "IN2"},
                                         false,
                                         ".long.pdf.",
                                         1},
                             // A report from standard input spills: the spill file goes too.
                             TSignalCase{"ixainfo --records", "ixainfo", {"--records", "-"}, true, "", 0},
                             TSignalCase{"ixainfo --check", "ixainfo", {"--check", "-"}, false, "", 0}),
                         [](const ::testing::TestParamInfo<TSignalCase>& param) {
                           std::string name;
                           for (const char* p = param.param.What; *p != '\0'; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A reader that stops early (| head, | true) ends a tool as it ends cat: by
// SIGPIPE, quietly, or, when the tool was started with SIGPIPE ignored, with
// a write error and status 1. Either way the staged output and the spill
// file go with it.
struct TPipeCase {
  const char* What;
  const char* Program;
  std::vector<std::string> Args;  // "IN" is filled in
  bool PipeInput;                 // the report comes through a pipe (cat IN | ...)
  size_t ReadBytes;               // what the reader takes before it closes
};

class BrokenPipe : public ::testing::TestWithParam<TPipeCase> {
 protected:
  static void SetUpTestSuite() {
    FShared = ixa::test::MakeScratchDir("ixa-broken-pipe");
    ASSERT_FALSE(FShared.empty());
    // 200 pages: a record stream of about 2 MB, which spills into a file.
    RecordLongReport((FShared / "long.ixa").string(), 200, u"Long report");
  }
  static void TearDownTestSuite() { fs::remove_all(FShared); }
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-broken-pipe-run");
    ASSERT_FALSE(FDir.empty());
    FOldPipeAction = ::signal(SIGPIPE, SIG_IGN);  // the test's own writes to a tool that ended
  }
  void TearDown() override {
    ::signal(SIGPIPE, FOldPipeAction);
    fs::remove_all(FDir);
  }

  static fs::path FShared;
  fs::path FDir;
  sighandler_t FOldPipeAction = SIG_DFL;
};

fs::path BrokenPipe::FShared;

TEST_P(BrokenPipe, TheReaderGoingLeavesNoFile) {
  const TPipeCase& c = GetParam();
  const std::string report = (FShared / "long.ixa").string();
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(std::string(c.What) + (ignored ? ", SIGPIPE ignored" : ", SIGPIPE default"));
    const fs::path tmp = FDir / (ignored ? "tmp-ignored" : "tmp-default");
    fs::create_directories(tmp);
    const std::string errFile = (FDir / "err").string();
    std::vector<std::string> store{BinDir() + "/" + c.Program};
    for (const std::string& a : c.Args) store.push_back(a == "IN" ? report : a);
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2] = {-1, -1}, in[2] = {-1, -1};
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    if (c.PipeInput) {
      ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      const int source = c.PipeInput ? in[0] : ::open("/dev/null", O_RDONLY);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(source, 0);
      ::dup2(out[1], 1);
      ::dup2(err, 2);
      ::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(out[1]);
    std::thread feeder;
    if (c.PipeInput) {
      ::close(in[0]);
      feeder = std::thread([&] {
        const int fd = ::open(report.c_str(), O_RDONLY);
        char buffer[65536];
        ssize_t n = 0;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
          if (::write(in[1], buffer, static_cast<size_t>(n)) != n) break;
        if (fd >= 0) ::close(fd);
        ::close(in[1]);
      });
    }
    size_t got = 0;
    char buffer[4096];
    while (got < c.ReadBytes) {
      const ssize_t n = ::read(out[0], buffer, std::min(sizeof buffer, c.ReadBytes - got));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    EXPECT_EQ(got, c.ReadBytes) << "the tool wrote less than the reader takes";
    ::close(out[0]);
    int status = 0;
    for (int i = 0; i < 1200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ADD_FAILURE() << "the tool did not end within a minute of its reader";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    if (feeder.joinable()) feeder.join();
    std::ifstream errStream(errFile);
    const std::string err((std::istreambuf_iterator<char>(errStream)), std::istreambuf_iterator<char>());
    if (ignored) {
      // As GNU tools: "cat: write error: Broken pipe", status 1.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
      EXPECT_NE(err.find("Broken pipe"), std::string::npos) << err;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "wait status " << status;
      EXPECT_EQ(err, "");
    }
    EXPECT_TRUE(fs::is_empty(tmp)) << Listing(tmp);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BrokenPipe,
    ::testing::Values(
        TPipeCase{"ixaconvert -f pdf IN - | head -c 100", "ixaconvert", {"-q", "-f", "pdf", "IN", "-"}, false, 100},
        TPipeCase{"ixaconvert -f ixa IN - | true", "ixaconvert", {"-q", "-f", "ixa", "IN", "-"}, false, 0},
        TPipeCase{
            "cat IN | ixaconvert -f pdf - - | head -c 100", "ixaconvert", {"-q", "-f", "pdf", "-", "-"}, true, 100},
        TPipeCase{"ixaconvert -f pdf IN /dev/stdout | head -c 100",
                  "ixaconvert",
                  {"-q", "-f", "pdf", "IN", "/dev/stdout"},
                  false,
                  100},
        TPipeCase{"ixainfo --records IN | head -1", "ixainfo", {"--records", "IN"}, false, 100}),
    [](const ::testing::TestParamInfo<TPipeCase>& param) {
      std::string name;
      for (const char* p = param.param.What; *p != '\0' && *p != '|'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name + "_" + std::to_string(param.index);
    });

}  // namespace
}  // namespace ixa::test
