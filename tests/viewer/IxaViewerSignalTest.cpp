// IxaViewer, showing a 2,000-page report that spills into a temporary file,
// is ended by SIGINT, SIGTERM or SIGHUP: its temporary folder is empty and
// it ends by the signal. It runs on a private Xvfb; skipped without one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/frontend/LongReport.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

std::string BinDir() {
  if (const char* dir = std::getenv("IXA_BIN_DIR"); dir != nullptr && *dir != '\0') return dir;
  return std::string(IXA_BINARY_DIR) + "/bin";
}

// Starts program with the given environment additions, output to /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> store = argv;
  std::vector<char*> args;
  for (std::string& a : store) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

bool Exited(pid_t pid, int& status) { return ::waitpid(pid, &status, WNOHANG) == pid; }

class ViewerSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    FDir = ixa::test::MakeScratchDir("ixa-viewer-signal");
    ASSERT_FALSE(FDir.empty());
    // The server picks a free display number itself and writes it down the
    // pipe: a number chosen here from the lock files could be taken by
    // another X server starting at the same moment on a shared /tmp.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    ::close(fds[1]);
    // Generous bounds: a busy machine starts programs slowly.
    std::string number;
    for (;;) {
      pollfd ready{fds[0], POLLIN, 0};
      if (::poll(&ready, 1, 30000) <= 0) break;
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
    FDisplay = ":" + number;
  }
  void TearDown() override {
    if (FXvfb > 0) {
      ::kill(FXvfb, SIGTERM);
      ::waitpid(FXvfb, nullptr, 0);
    }
    if (!FDir.empty()) fs::remove_all(FDir);
  }

  fs::path FDir;
  std::string FDisplay;
  pid_t FXvfb = -1;
};

TEST_F(ViewerSignal, TheSignalLeavesNoTemporaryFileAndEndsTheViewer) {
  const fs::path report = FDir / "long.ixa";
  RecordLongReport(report.string(), 2000, u"Long report");
  // A report file is read in place and spills nothing; one from a FIFO is
  // copied into a spill file, which the signal must take with it.
  const fs::path fifo = FDir / "long.pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const fs::path tmp = FDir / ("tmp" + std::to_string(sig));
    fs::create_directories(tmp);
    const pid_t feeder = Spawn({"/bin/sh", "-c", "exec cat \"$0\" >\"$1\"", report.string(), fifo.string()}, {});
    struct TReap {
      pid_t Pid;
      ~TReap() {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
      }
    } reapFeeder{feeder};
    const pid_t viewer =
        Spawn({BinDir() + "/IxaViewer", fifo.string()}, {{"DISPLAY", FDisplay},
                                                           {"TMPDIR", tmp.string()},
                                                           {"NO_AT_BRIDGE", "1"},
                                                           {"GSETTINGS_BACKEND", "memory"},
                                                           {"CUPS_SERVER", (FDir / "no-scheduler").string()}});
    // The report is loaded (its records spilled) and the window is up.
    int status = 0;
    bool spilled = false;
    for (int i = 0; i < 2400 && !spilled && !Exited(viewer, status); ++i) {
      spilled = !fs::is_empty(tmp);
      if (!spilled) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(spilled) << "the viewer never spilled the report; status " << status;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(viewer, sig);
    bool ended = false;
    for (int i = 0; i < 2400 && !ended; ++i) {
      ended = Exited(viewer, status);
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!ended) {
      ::kill(viewer, SIGKILL);
      ::waitpid(viewer, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "wait status " << status;
    EXPECT_TRUE(fs::is_empty(tmp));
  }
}

}  // namespace
}  // namespace ixa::test
