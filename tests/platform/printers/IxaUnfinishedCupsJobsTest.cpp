// Settling the record of unfinished jobs against real schedulers: one that
// takes the connection and never answers, and the private CUPS scheduler of
// scripts/test-services.sh, which gives a job id that the record names to a
// job of the user's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/printers/IxaCupsPrinter.h"
#include "platform/printers/IxaUnfinishedJobs.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUuid = "urn:uuid:4c1f9a2e-0b1d-3c55-6a7e-2f4d1e0a9b31";

// A scheduler that takes every connection and never answers. While a client
// is connected it notes whether the record of unfinished jobs can be locked.
class TWedgedScheduler {
 public:
  TWedgedScheduler() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    FPort = ntohs(addr.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TWedgedScheduler() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FListen >= 0) ::close(FListen);
  }
  int Port() const { return FPort; }
  int Connections() const { return FConnections; }
  // Whether the record was free each time it was looked at during a wait.
  bool RecordFreeDuringWait() const { return FLockLooks > 0 && FLockBusy == 0; }

 private:
  void Serve() {
    std::vector<int> clients;
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          clients.push_back(fd);
          ++FConnections;
        }
      }
      // The record is looked at while a client waits; a look taken as the
      // client went away does not count, since it then locks the record.
      const bool waiting = !clients.empty();
      const bool busy = waiting && RecordBusy();
      bool gone = false;
      for (auto it = clients.begin(); it != clients.end();) {
        char buffer[4096];
        const ssize_t n = ::recv(*it, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) {
          ::close(*it);
          it = clients.erase(it);
          gone = true;
        } else {
          ++it;
        }
      }
      if (waiting && !gone) {
        ++FLockLooks;
        if (busy) ++FLockBusy;
      }
    }
    for (int fd : clients) ::close(fd);
  }
  static bool RecordBusy() {
    const int fd = ::open(UnfinishedJobsFile().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
  }

  int FListen = -1;
  int FPort = 0;
  std::thread FThread;
  std::atomic<bool> FStop = false;
  std::atomic<int> FConnections = 0;
  std::atomic<int> FLockLooks = 0;
  std::atomic<int> FLockBusy = 0;
};

class UnfinishedCupsJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = test::MakeScratchDir("ixa-state");
    ASSERT_FALSE(FDir.empty());
    if (const char* old = std::getenv("XDG_STATE_HOME")) FOld = old;
    ::setenv("XDG_STATE_HOME", (FDir / "state").c_str(), 1);
  }
  void TearDown() override {
    if (FOld.empty())
      ::unsetenv("XDG_STATE_HOME");
    else
      ::setenv("XDG_STATE_HOME", FOld.c_str(), 1);
    fs::remove_all(FDir);
  }
  static std::string Record() {
    std::ifstream in(UnfinishedJobsFile(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Settles the record; gives what was said on standard error.
  static std::string Settle() {
    ::testing::internal::CaptureStderr();
    SettleUnfinishedCupsJobs();
    return ::testing::internal::GetCapturedStderr();
  }

  fs::path FDir;
  std::string FOld;
};

TEST_F(UnfinishedCupsJobsTest, ASchedulerThatNeverAnswersIsWaitedForBrieflyOnceAndNamed) {
  TWedgedScheduler wedged;
  ASSERT_GT(wedged.Port(), 0);
  const std::string server = "127.0.0.1:" + std::to_string(wedged.Port());
  ASSERT_TRUE(RecordUnfinishedJob({server, "Office", 41, kUuid, 0}));
  ASSERT_TRUE(RecordUnfinishedJob({server, "Office", 42, kUuid, 0}));
  const std::string before = Record();

  const auto start = std::chrono::steady_clock::now();
  const std::string err = Settle();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // A bound of correctness, generous for a busy machine: the waits are a few
  // seconds, where the library's own are a minute per job.
  EXPECT_LT(took.count(), 30.0) << err;
  EXPECT_EQ(wedged.Connections(), 1) << "one try per scheduler and run";
  EXPECT_NE(err.find(": waiting for the spooler at " + server + " to cancel job Office-41"), std::string::npos) << err;
  EXPECT_NE(err.find("did not answer"), std::string::npos) << err;
  EXPECT_TRUE(wedged.RecordFreeDuringWait()) << "the record stayed locked while the scheduler was waited for";
  // Both jobs stay for a run that finds the scheduler answering.
  EXPECT_EQ(Record(), before);
}

// Against the private scheduler: jobs of the user's own that hold an id the
// record names.
class UnfinishedJobsOnSchedulerTest : public UnfinishedCupsJobsTest {
 protected:
  void SetUp() override {
    UnfinishedCupsJobsTest::SetUp();
    const char* server = std::getenv("CUPS_SERVER");
    const char* queue = std::getenv("IXA_TEST_CUPS_PDF_QUEUE");
    if (server == nullptr || queue == nullptr || std::getenv("IXA_SERVICES_DIR") == nullptr)
      GTEST_SKIP() << "no private CUPS scheduler (scripts/test-services.sh)";
    FServer = server;
    FQueue = queue;
  }
  // A job held at the scheduler, as `lp -H hold` makes one; its id.
  int HeldJob() {
    const fs::path file = FDir / "held.txt";
    std::ofstream(file) << "held\n";
    const std::string out =
        test::CommandOutput("lp -h " + FServer + " -d " + FQueue + " -H hold -t held " + file.string() + " 2>&1");
    const size_t at = out.find(FQueue + "-");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + FQueue.size() + 1);
  }
  bool StillQueued(int id) {
    const std::string jobs = test::CommandOutput("lpstat -h " + FServer + " -o " + FQueue + " 2>/dev/null");
    return jobs.find(FQueue + "-" + std::to_string(id) + " ") != std::string::npos;
  }
  void TearDown() override {
    for (int id : FHeld) test::RunCommand("cancel -h " + FServer + " " + FQueue + "-" + std::to_string(id));
    UnfinishedCupsJobsTest::TearDown();
  }

  std::string FServer;
  std::string FQueue;
  std::vector<int> FHeld;
};

TEST_F(UnfinishedJobsOnSchedulerTest, AnotherJobWithTheRecordedIdIsNeverCancelled) {
  struct TCase {
    const char* Name;
    std::string Line;  // the record's line for the held job's id
    const char* Said;
  };
  const TCase cases[] = {
      {"another identity", std::string("\t") + kUuid + "\t0", "is another and is left alone"},
      {"another time of creation", "\t-\t1000000000", "is another and is left alone"},
      {"recorded by an older version", "", "were left by an older version"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int id = HeldJob();
    ASSERT_GT(id, 0);
    FHeld.push_back(id);
    fs::create_directories(fs::path(UnfinishedJobsFile()).parent_path());
    std::ofstream(UnfinishedJobsFile()) << FServer << "\t" << FQueue << "\t" << id << c.Line << "\n";
    const std::string err = Settle();
    EXPECT_TRUE(StillQueued(id)) << err;
    EXPECT_NE(err.find(c.Said), std::string::npos) << err;
    EXPECT_EQ(Record(), "");
  }
}

}  // namespace
}  // namespace ixa
