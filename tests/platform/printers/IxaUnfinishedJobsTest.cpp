// The record of spooler jobs left for the next run to cancel, in a state
// folder of the test's own.
#include "platform/printers/IxaUnfinishedJobs.h"
#include "tests/support/TempDirFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ixa {
namespace {

namespace fs = std::filesystem;

// The identity that Job() puts in its entries. It has the urn:uuid: form, since a record line with
// the bare word "uuid" in this field is refused (see OnlySaneLinesAreRead).
constexpr const char* kUuid = "urn:uuid:4c1f9a2e-0b1d-3c55-6a7e-2f4d1e0a9b31";

// A job as this program records it: with the identity its scheduler gave.
TIxaUnfinishedJob Job(const char* server, const char* queue, int id) { return {server, queue, id, kUuid, 0}; }

// Points XDG_STATE_HOME at a scratch folder, so that UnfinishedJobsFile() names a file of the
// test's own and the record of the user running the tests stays untouched.
class UnfinishedJobsTest : public ::testing::Test {
 protected:
  // The "state" subfolder is named but not made: WithoutARecordNothingIsOfferedOrCreated relies on
  // its absence.
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-state");
    ASSERT_FALSE(FDir.empty());
    // Copied before setenv, which may invalidate the pointer that getenv gave.
    if (const char* old = std::getenv("XDG_STATE_HOME")) FOld = old;
    ::setenv("XDG_STATE_HOME", (FDir / "state").c_str(), 1);
  }
  // Puts the variable back before the folder goes. A variable that was set but empty ends up
  // unset, as FOld can't tell the two apart.
  void TearDown() override {
    if (FOld.empty())
      ::unsetenv("XDG_STATE_HOME");
    else
      ::setenv("XDG_STATE_HOME", FOld.c_str(), 1);
    fs::remove_all(FDir);
  }
  // The raw text of the record. A missing file gives "" just as an emptied one does, so tests that
  // need to know the difference ask fs::exists.
  std::string Record() const {
    std::ifstream in(UnfinishedJobsFile(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs one settling pass that answers the same for each job, and gives the jobs offered, in
  // order. True takes a job off the record, false keeps it for a later pass.
  static std::vector<TIxaUnfinishedJob> Offered(bool cancelled) {
    std::vector<TIxaUnfinishedJob> seen;
    SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) {
      seen.push_back(job);
      return cancelled;
    });
    return seen;
  }

  fs::path FDir;
  // XDG_STATE_HOME as it was before the test; empty if it was unset.
  std::string FOld;
};

TEST_F(UnfinishedJobsTest, TheRecordLivesInTheStateFolderOwnerOnly) {
  EXPECT_EQ(UnfinishedJobsFile(), (FDir / "state/ixaprint/unfinished-jobs").string());
  ASSERT_TRUE(RecordUnfinishedJob(Job("127.0.0.1:631", "Office", 17)));
  // Tab-separated fields: server, queue, job id, identity, time of creation. A time of 0 means
  // that none is known.
  EXPECT_EQ(Record(), "127.0.0.1:631\tOffice\t17\t" + std::string(kUuid) + "\t0\n");
  // Mode 0600 for the file here, 0700 for its folder below.
  EXPECT_EQ(fs::status(UnfinishedJobsFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(FDir / "state/ixaprint").permissions() & fs::perms::all, fs::perms::owner_all);
  // The same job twice is one entry.
  ASSERT_TRUE(RecordUnfinishedJob(Job("127.0.0.1:631", "Office", 17)));
  // A time of creation is enough to identify a job without a uuid. The empty uuid is written as
  // "-", so the line still has five fields.
  ASSERT_TRUE(RecordUnfinishedJob({"/run/cups/cups.sock", "Lab", 3, "", 1765000000}));
  EXPECT_EQ(Record(),
            "127.0.0.1:631\tOffice\t17\t" + std::string(kUuid) + "\t0\n/run/cups/cups.sock\tLab\t3\t-\t1765000000\n");
}

TEST_F(UnfinishedJobsTest, AJobWithoutAnIdentityIsNotRecorded) {
  // The next run could only cancel whatever has the id by then.
  EXPECT_FALSE(RecordUnfinishedJob({"127.0.0.1:631", "Office", 17, "", 0}));
  // The refusal comes before anything is created on disk.
  EXPECT_FALSE(fs::exists(UnfinishedJobsFile()));
}

TEST_F(UnfinishedJobsTest, CancelledJobsLeaveTheRecordAndUnreachableOnesStay) {
  ASSERT_TRUE(RecordUnfinishedJob(Job("a:631", "Q", 1)));
  ASSERT_TRUE(RecordUnfinishedJob(Job("b:631", "Q", 2)));
  std::vector<TIxaUnfinishedJob> seen;
  SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) {
    // Both jobs are noted whatever the answer: a is offered and leaves, b is offered and stays.
    seen.push_back(job);
    return job.Server == "a:631";  // b is still out of reach
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Record(), "b:631\tQ\t2\t" + std::string(kUuid) + "\t0\n");
  // The second pass finds b alone and cancels it, which empties the record; a third has nothing to
  // offer.
  EXPECT_EQ(Offered(true).size(), 1u);
  EXPECT_EQ(Record(), "");
  EXPECT_TRUE(Offered(true).empty());
}

TEST_F(UnfinishedJobsTest, JobsAnOlderVersionRecordedWithoutIdentityAreDroppedUnoffered) {
  ASSERT_TRUE(RecordUnfinishedJob(Job("a:631", "Q", 1)));
  {
    // Written past RecordUnfinishedJob, which refuses a job without an identity. Three fields are
    // the older form.
    std::ofstream out(UnfinishedJobsFile(), std::ios::app | std::ios::binary);
    out << "b:631\tQ\t2\nc:631\tQ\t3\n";
  }
  std::vector<TIxaUnfinishedJob> seen;
  const size_t dropped = SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) {
    seen.push_back(job);
    return false;
  });
  // Of three lines, the two without identity are counted in the result and never reach the
  // callback. The job of a:631 is offered, and stays because the answer is false.
  EXPECT_EQ(dropped, 2u);
  EXPECT_EQ(seen, std::vector<TIxaUnfinishedJob>{Job("a:631", "Q", 1)});
  EXPECT_EQ(Record(), "a:631\tQ\t1\t" + std::string(kUuid) + "\t0\n");
}

// The record starts with a and b. While a is offered, a nested pass adds c and settles b; then the
// outer pass drops a. What remains must be c alone: writing back the list read at the start would
// lose c and bring b back.
TEST_F(UnfinishedJobsTest, TheRecordIsNotLockedWhileJobsAreOfferedAndChangesMadeMeanwhileStay) {
  ASSERT_TRUE(RecordUnfinishedJob(Job("a:631", "Q", 1)));
  ASSERT_TRUE(RecordUnfinishedJob(Job("b:631", "Q", 2)));
  bool lockFree = false;
  SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) {
    if (job.JobId == 1) {
      // Another run, meanwhile: it finds the record free, records a job of
      // its own and settles b.
      const int fd = ::open(UnfinishedJobsFile().c_str(), O_RDWR | O_CLOEXEC);
      // flock locks belong to the open file, so this second open conflicts with a lock held
      // elsewhere in the same process. LOCK_NB makes a conflict a failure instead of a wait.
      lockFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      // Closing gives up the test's own lock before the nested calls below use the record.
      if (fd >= 0) ::close(fd);
      if (lockFree) {
        EXPECT_TRUE(RecordUnfinishedJob(Job("c:631", "Q", 3)));
        // The nested pass has a callback of its own, so it doesn't start a further pass.
        SettleUnfinishedJobs([](const TIxaUnfinishedJob& other) { return other.JobId == 2; });
      }
    }
    // False for b, should it still be offered: an answer of "not cancelled" must not put back a
    // job that another run has settled.
    return job.JobId == 1;
  });
  EXPECT_TRUE(lockFree) << "the record stayed locked while a job was being cancelled";
  EXPECT_EQ(Record(), "c:631\tQ\t3\t" + std::string(kUuid) + "\t0\n");
}

TEST_F(UnfinishedJobsTest, WithoutARecordNothingIsOfferedOrCreated) {
  EXPECT_TRUE(Offered(true).empty());
  // SetUp made just the parent folder, so a settling pass that created its folders would show
  // here.
  EXPECT_FALSE(fs::exists(FDir / "state"));
}

TEST_F(UnfinishedJobsTest, OnlySaneLinesAreRead) {
  struct TCase {
    std::string Line;
    bool Good;
    bool Identified;
  };
  const std::string uuid = kUuid;
  // Good says whether the line parses, Identified whether the job it names can be told from a
  // later one with the same id. A "-" for the uuid is fine with a time, but with time 0 nothing
  // identifies the job and the line is refused.
  const TCase cases[] = {
      {"127.0.0.1:631\tOffice\t17\t" + uuid + "\t0", true, true},
      {"127.0.0.1:631\tOffice\t17\t" + uuid + "\t1765000000", true, true},
      {"[::1]:631\tOffice\t4\t-\t1765000000", true, true},
      // As older versions wrote them: read, but naming no job for sure.
      {"127.0.0.1:631\tOffice\t17", true, false},
      {"127.0.0.1:631\tOffice\t17\t-\t0", false, false},
      {"127.0.0.1:631\tOffice\t17\tuuid\t0", false, false},
      {"127.0.0.1:631\tOffice\t17\t" + uuid + "\t-5", false, false},
      {"127.0.0.1:631\tOffice\t17\t" + uuid + "\t1234567890123", false, false},
      {"127.0.0.1:631\tOffice\t17\t" + uuid, false, false},
      {"127.0.0.1:631\tOffice\t0", false, false},
      {"127.0.0.1:631\tOffice\t-3", false, false},
      {"127.0.0.1:631\tOffice\t12x", false, false},
      {"127.0.0.1:631\tOffice\t1234567890", false, false},
      {"127.0.0.1:631\tOff ice\t5", false, false},
      {"127.0.0.1:631\t\t5", false, false},
      {"\tOffice\t5", false, false},
      {"127.0.0.1:631 Office 5", false, false},
      {"127.0.0.1:631\tOffice", false, false},
      {"127.0.0.1:631\tOffice\t5\textra", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const auto job = ParseUnfinishedJobLine(c.Line);
    EXPECT_EQ(job.has_value(), c.Good);
    if (job) {
      // A line that parses must be written back byte for byte, the older three-field form
      // included, so that rewriting the record doesn't alter the jobs that stay.
      EXPECT_EQ(UnfinishedJobLine(*job), c.Line);
      EXPECT_EQ(job->Identified(), c.Identified);
    }
  }
  // Overlong servers are refused on reading, and a queue name with a space is refused on recording
  // as well.
  EXPECT_FALSE(ParseUnfinishedJobLine(std::string(300, 'h') + "\tQ\t1"));
  EXPECT_FALSE(RecordUnfinishedJob(Job("host:631", "two words", 1)));

  // A damaged record: its bad lines and a last line cut short are dropped.
  ASSERT_TRUE(RecordUnfinishedJob(Job("a:631", "Q", 1)));
  {
    std::ofstream out(UnfinishedJobsFile(), std::ios::app | std::ios::binary);
    // Two bad lines, a good one for b, and one for c without its newline. The text for c looks
    // complete, but a cut can't be seen from the text alone: 1765000000 cut to 1765 would still be
    // a number.
    out << "garbage\n" << std::string(1000, '\t') << "\nb:631\tQ\t2\t" << kUuid << "\t0\nc:631\tQ\t3\t" << kUuid;
  }
  std::vector<TIxaUnfinishedJob> seen;
  SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) {
    seen.push_back(job);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<TIxaUnfinishedJob>{Job("a:631", "Q", 1), Job("b:631", "Q", 2)}));
  // The callback kept both jobs, yet the pass rewrote the record without the damaged lines.
  EXPECT_EQ(Record(), "a:631\tQ\t1\t" + uuid + "\t0\nb:631\tQ\t2\t" + uuid + "\t0\n");
}

// Neither recording nor settling may go through a symbolic link: recording fails, settling offers
// nothing, and the link's target keeps its text.
TEST_F(UnfinishedJobsTest, ALinkInPlaceOfTheRecordIsNotFollowed) {
  // Made by hand, since no job has been recorded yet that would have created the folder.
  fs::create_directories(FDir / "state/ixaprint");
  const fs::path victim = FDir / "victim";
  std::ofstream(victim) << "keep\n";
  fs::create_symlink(victim, UnfinishedJobsFile());
  EXPECT_FALSE(RecordUnfinishedJob(Job("a:631", "Q", 1)));
  EXPECT_TRUE(Offered(true).empty());
  std::ifstream in(victim);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "keep");
}

}  // namespace
}  // namespace ixa
