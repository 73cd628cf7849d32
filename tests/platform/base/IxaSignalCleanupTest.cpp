// The signal cleanup, each case in a child process of its own: the child
// enters files, installs the handler and is signalled; the parent looks at
// what is left and how the child ended.
#include "platform/base/IxaSignalCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/streams/IxaAtomicFile.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

class SignalCleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-cleanup");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  // Runs body in a child and gives its wait status. The child exits 0 when
  // body returns (the signal it expected did not end it).
  static int InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      body();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
  std::string MakeFile(const std::string& name) const {
    const std::string path = (FDir / name).string();
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    return path;
  }
  static bool EndedBy(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

  fs::path FDir;
};

TEST_F(SignalCleanupTest, EachSignalRemovesTheEnteredFilesAndEndsTheProcessWithIt) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string entered = MakeFile("entered");
    const std::string released = MakeFile("released");
    const std::string other = MakeFile("other");
    const int status = InChild([&] {
      InstallSignalCleanup();
      // More entries than one block of the registry holds.
      std::vector<TIxaRemoveOnSignal> many;
      for (int i = 0; i < 150; ++i) many.emplace_back(MakeFile("many" + std::to_string(i)));
      const TIxaRemoveOnSignal keep(entered);
      TIxaRemoveOnSignal gone(released);
      gone.Reset();
      ::raise(sig);
    });
    EXPECT_TRUE(EndedBy(status, sig)) << status;
    EXPECT_FALSE(fs::exists(entered));
    EXPECT_TRUE(fs::exists(released)) << "an entry that was reset leaves its file alone";
    EXPECT_TRUE(fs::exists(other));
    for (int i = 0; i < 150; ++i) EXPECT_FALSE(fs::exists(FDir / ("many" + std::to_string(i)))) << i;
    fs::remove(released);
    fs::remove(other);
  }
}

TEST_F(SignalCleanupTest, TheTemporaryFileOfAnAtomicOutputGoesWithTheSignal) {
  const std::string output = (FDir / "out.pdf").string();
  const int status = InChild([&] {
    InstallSignalCleanup();
    TIxaAtomicFile out(output);
    if (!fs::exists(out.TempName())) ::_exit(3);
    ::raise(SIGTERM);
  });
  EXPECT_TRUE(EndedBy(status, SIGTERM)) << status;
  EXPECT_TRUE(fs::is_empty(FDir));
}

TEST_F(SignalCleanupTest, ASignalStartedIgnoredStaysIgnored) {
  const std::string entered = MakeFile("entered");
  const int status = InChild([&] {
    ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    InstallSignalCleanup();
    const TIxaRemoveOnSignal keep(entered);
    ::raise(SIGHUP);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::exists(entered));
}

TEST_F(SignalCleanupTest, ADeferredSignalWaitsForTheProgramAndASecondOneEndsItAtOnce) {
  const std::string entered = MakeFile("entered");
  // The first signal is only noted; the program ends through EndWithSignal.
  int status = InChild([&] {
    InstallSignalCleanup();
    const TIxaRemoveOnSignal keep(entered);
    {
      const TIxaDeferSignals defer;
      ::raise(SIGINT);
      if (PendingSignal() != SIGINT || !fs::exists(entered)) ::_exit(3);
    }
    EndWithSignal(PendingSignal());
  });
  EXPECT_TRUE(EndedBy(status, SIGINT)) << status;
  EXPECT_FALSE(fs::exists(entered));

  const std::string second = MakeFile("second");
  status = InChild([&] {
    InstallSignalCleanup();
    const TIxaRemoveOnSignal keep(second);
    const TIxaDeferSignals defer;
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::_exit(4);  // not reached
  });
  EXPECT_TRUE(EndedBy(status, SIGHUP)) << status;
  EXPECT_FALSE(fs::exists(second));
}

TEST_F(SignalCleanupTest, AHeldSignalArrivesWhenTheHolderGoes) {
  const std::string entered = MakeFile("entered");
  const int status = InChild([&] {
    InstallSignalCleanup();
    const TIxaRemoveOnSignal keep(entered);
    {
      const TIxaHoldSignals hold;
      ::raise(SIGTERM);
      if (!fs::exists(entered)) ::_exit(3);
    }
    ::_exit(4);  // not reached
  });
  EXPECT_TRUE(EndedBy(status, SIGTERM)) << status;
  EXPECT_FALSE(fs::exists(entered));
}

}  // namespace
}  // namespace ixa
