/*
 * Tests TIxaStream, which keeps what is written in memory and moves it to a temporary file once a
 * write starts with more than MaxMemUsage bytes held. The stream is then a file part followed by a
 * memory part, and reading or writing inside the file part first flushes the memory part to the
 * file. The tests choose a limit and write sizes that force a given split, then compare the
 * contents with the source bytes or with a TMemoryStream. The temporary file lives in the folder
 * TMPDIR names and must be gone after Clear or destruction. Failures are forced through a missing
 * folder, a file size limit and a file cut short.
 */
#include "document/IxaSpillStream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "document/IxaPagedList.h"
#include "platform/base/IxaErrors.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using Bytes = std::vector<uint8_t>;

// The same size and seed always give the same bytes, so a failure can be repeated. Random bytes
// also make data read from a wrong offset show up as a mismatch, which a constant fill would hide.
Bytes Pattern(size_t size, uint32_t seed) {
  Bytes data(size);
  std::mt19937 gen(seed);
  for (auto& b : data) b = static_cast<uint8_t>(gen());
  return data;
}

// Rewinds first and reads until Read gives nothing, so a short read in the middle is accepted as
// long as the bytes are right. The position is left at the end, and on a spilled stream the
// reading flushes the memory part.
Bytes ReadAll(TIxaStream& s, int64_t chunk) {
  s.SetPosition(0);
  Bytes out;
  Bytes buf(static_cast<size_t>(chunk));
  for (;;) {
    const int64_t n = s.Read(buf.data(), chunk);
    if (n <= 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  return out;
}

class TIxaStreamTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // DefaultMaxMemUsage is a global that new streams copy, so a test that changes it must not
    // pass the change on to the next one. TearDown puts the value back even when an assertion
    // ended the test early.
    FOldDefault = DefaultMaxMemUsage;
  }
  void TearDown() override {
    DefaultMaxMemUsage = FOldDefault;
    TempDirTest::TearDown();
  }
  int32_t FOldDefault = 0;
};

TEST_F(TIxaStreamTest, NewStreamIsEmptyAndTakesTheDefaultLimit) {
  TIxaStream s;
  EXPECT_EQ(DefaultMaxMemUsage, 512000);
  EXPECT_EQ(s.MaxMemUsage(), 512000);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  uint8_t b;
  EXPECT_EQ(s.Read(&b, 1), 0);
  EXPECT_TRUE(s.TempFileName().empty());
}

// The limit is checked before each write, and only a memory part strictly
// larger than the limit spills.
TEST_F(TIxaStreamTest, SpillsOnlyWhenAWriteStartsAboveTheLimit) {
  // The size that counts is what memory holds when a write begins. In 400000, 200000, 5 the second
  // write starts at 400000 and passes the limit unhindered; the third starts at 600000 and spills,
  // which leaves 600000 bytes in the file and 5 in memory.
  struct Case {
    std::vector<int64_t> writes;
    bool spilled;
  };
  const Case cases[] = {
      {{512000}, false},         {{256000, 256000}, false},   {{512000, 1}, false},  // starts at exactly the limit
      {{512000, 100000}, false},                                                     // may pass it by one write
      {{512001, 1}, true},                                                           // starts above it
      {{512000, 1, 1}, true},    {{400000, 200000, 5}, true},
  };
  for (const Case& c : cases) {
    TIxaStream s;
    int64_t total = 0;
    for (int64_t n : c.writes) {
      // The running total serves as the seed, so the writes of one case carry different data.
      const Bytes data = Pattern(static_cast<size_t>(n), static_cast<uint32_t>(total));
      EXPECT_EQ(s.Write(data.data(), n), n);
      total += n;
    }
    EXPECT_EQ(!s.TempFileName().empty(), c.spilled) << "writes: " << c.writes.size() << ", total " << total;
    EXPECT_EQ(s.Size(), total);
    // The stream is still alive here, so its file must be in the folder; after the loop all of
    // them are gone.
    EXPECT_EQ(FilesInTempDir().size(), c.spilled ? 1u : 0u);
    if (c.spilled) {
      // The whole memory part went to the file, the last write to memory.
      EXPECT_EQ(std::filesystem::file_size(s.TempFileName()), static_cast<uintmax_t>(total - c.writes.back()));
    }
  }
  EXPECT_TRUE(FilesInTempDir().empty());
}

TEST_F(TIxaStreamTest, TempFileIsPrivateAndNamedIxaInTmpDir) {
  TIxaStream s;
  s.SetMaxMemUsage(10);
  const Bytes data = Pattern(100, 1);
  // 11 bytes are one more than the limit but stay in memory. It is the next write, even of a
  // single byte, that creates the file.
  s.WriteBuffer(data.data(), 11);
  s.WriteBuffer(data.data(), 1);
  ASSERT_FALSE(s.TempFileName().empty());
  const std::filesystem::path name(s.TempFileName());
  EXPECT_EQ(name.parent_path(), std::filesystem::path(FDir));
  EXPECT_EQ(name.filename().string().rfind("Ixa", 0), 0u) << name;
  // Mode 0600 keeps the report's contents from other users of a shared temporary folder.
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// The read sizes include some larger than the limit and one larger than the stream, so single
// reads cross from the file part into the memory part and run past the end.
TEST_F(TIxaStreamTest, ReadsBackAcrossFileAndMemoryPartsInAnyChunkSize) {
  const Bytes data = Pattern(70000, 2);
  for (int64_t writeChunk : {1, 7, 4096, 70000}) {
    TIxaStream s;
    s.SetMaxMemUsage(20000);
    for (size_t off = 0; off < data.size(); off += static_cast<size_t>(writeChunk)) {
      const int64_t n = std::min<int64_t>(writeChunk, static_cast<int64_t>(data.size() - off));
      s.WriteBuffer(data.data() + off, n);
    }
    EXPECT_EQ(s.Size(), 70000);
    // A single write of all 70000 bytes starts with empty memory and does not spill. The smaller
    // chunks do: with 4096 the sixth write starts at 20480, above 20000.
    if (writeChunk < 70000) {
      EXPECT_FALSE(s.TempFileName().empty());
    }
    for (int64_t readChunk : {1, 2, 4, 9999, 10000, 10001, 33333, 100000}) {
      EXPECT_EQ(ReadAll(s, readChunk), data) << "write " << writeChunk << " read " << readChunk;
    }
  }
}

TEST_F(TIxaStreamTest, ReadPastTheEndGivesWhatIsLeftAndAdvancesByThat) {
  const Bytes data = Pattern(30000, 3);
  struct Case {
    int32_t maxMem;
    int64_t pos;
    int64_t count;
    int64_t expected;
  };
  // With a limit of 1000, each write of 1500 after the first spills the one before it. The last
  // 1500 bytes, from 28500 on, are still in memory when the position is set, so the read at 29990
  // also depends on the flush.
  const Case cases[] = {
      {1000, 29990, 100, 10},                                             // inside the file part after the flush
      {1000, 0, 40000, 30000}, {1000, 30000, 4, 0}, {1000, 35000, 4, 0},  // beyond the end
      {100000, 29998, 4, 2},                                              // never spilled
  };
  for (const Case& c : cases) {
    TIxaStream s;
    s.SetMaxMemUsage(c.maxMem);
    for (size_t off = 0; off < data.size(); off += 1500) s.WriteBuffer(data.data() + off, 1500);
    s.SetPosition(c.pos);
    Bytes buf(static_cast<size_t>(c.count));
    EXPECT_EQ(s.Read(buf.data(), c.count), c.expected) << "pos " << c.pos;
    // The position moves by the bytes delivered, not by the count asked for. A read that starts at
    // 35000 delivers none and stays there; it is not pulled back to the end.
    EXPECT_EQ(s.Position(), c.pos + c.expected);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + c.expected, data.begin() + c.pos));
  }
}

// Reads from the file go through a window kept in memory. A write into the same range must update
// or drop that window, or the next read returns the old bytes.
TEST_F(TIxaStreamTest, WriteInsideTheFilePartReplacesWhatAReadCached) {
  TIxaStream s;
  s.SetMaxMemUsage(1000);
  const Bytes data = Pattern(5000, 4);
  for (size_t off = 0; off < data.size(); off += 500) s.WriteBuffer(data.data() + off, 500);
  ASSERT_FALSE(s.TempFileName().empty());

  Bytes buf(100);
  s.SetPosition(200);
  s.ReadBuffer(buf.data(), 100);  // fills the read window over 200..
  const Bytes fresh = Pattern(100, 99);
  // The write covers 250 to 349 and the bytes read before were 200 to 299, so the second read must
  // give 50 old bytes followed by 50 fresh ones.
  s.SetPosition(250);
  EXPECT_EQ(s.Write(fresh.data(), 100), 100);
  EXPECT_EQ(s.Position(), 350);
  EXPECT_EQ(s.Size(), 5000);

  Bytes expected = data;
  std::copy(fresh.begin(), fresh.end(), expected.begin() + 250);
  s.SetPosition(200);
  s.ReadBuffer(buf.data(), 100);
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), expected.begin() + 200));
  EXPECT_EQ(ReadAll(s, 3), expected);
}

// Before the write the file part holds bytes 0 to 149 and memory 150 to 299. The 400 bytes from
// position 100 replace the rest of the file part and all of the former memory part, then go on to
// 500. If memory were not flushed first, its old bytes would end up behind the new data.
TEST_F(TIxaStreamTest, WriteFromTheFilePartPastTheEndGrowsTheStream) {
  TIxaStream s;
  s.SetMaxMemUsage(100);
  const Bytes data = Pattern(300, 5);
  s.WriteBuffer(data.data(), 150);
  s.WriteBuffer(data.data() + 150, 150);  // spills the first 150
  const Bytes tail = Pattern(400, 6);
  s.SetPosition(100);  // inside the file part; flushes the memory part first
  s.WriteBuffer(tail.data(), 400);
  EXPECT_EQ(s.Size(), 500);
  EXPECT_EQ(s.Position(), 500);
  Bytes expected(data.begin(), data.begin() + 100);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(ReadAll(s, 64), expected);
  // Appending continues in memory after the grown file part.
  s.Seek(0, soFromEnd);
  s.WriteBuffer(data.data(), 10);
  expected.insert(expected.end(), data.begin(), data.begin() + 10);
  EXPECT_EQ(ReadAll(s, 4), expected);
}

TEST_F(TIxaStreamTest, SeekOriginsMoveThePositionWithoutClamping) {
  TIxaStream s;
  const Bytes data = Pattern(100, 7);
  s.WriteBuffer(data.data(), 100);
  struct Case {
    int64_t start;
    int64_t offset;
    uint16_t origin;
    int64_t expected;
  };
  // The offset counts from 0, from the position or from the size, so -1 from the end of 100 bytes
  // is 99. Results below 0 or past the end are kept as they are, and an unknown origin such as 3
  // leaves the position alone.
  const Case cases[] = {
      {50, 10, soFromBeginning, 10}, {50, 10, soFromCurrent, 60},       {50, -60, soFromCurrent, -10},
      {50, -1, soFromEnd, 99},       {50, 20, soFromEnd, 120},          {50, 7, 3, 50},
      {50, 0, soFromEnd, 100},       {50, -200, soFromBeginning, -200},
  };
  for (const Case& c : cases) {
    s.SetPosition(c.start);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected);
    EXPECT_EQ(s.Position(), c.expected);
    EXPECT_EQ(s.Size(), 100);  // seeking moves no data
  }
}

// Both layouts are tried: a limit of 1000000 keeps everything in memory, a limit of 10 spills at
// the second write. A transfer of 8 bytes from -4 would reach bytes 0 to 3, yet nothing at all is
// moved, not even that part.
TEST_F(TIxaStreamTest, NegativePositionReadsAndWritesNothing) {
  for (int32_t maxMem : {1000000, 10}) {
    TIxaStream s;
    s.SetMaxMemUsage(maxMem);
    const Bytes data = Pattern(100, 8);
    s.WriteBuffer(data.data(), 50);
    s.WriteBuffer(data.data() + 50, 50);
    s.SetPosition(-4);
    uint8_t buf[8];
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Write(buf, 8), 0);
    EXPECT_EQ(s.Position(), -4);
    EXPECT_EQ(ReadAll(s, 16), data);
  }
}

TEST_F(TIxaStreamTest, PositionsStayWithin32Bits) {
  TIxaStream s;
  EXPECT_THROW(s.Seek(int64_t{1} << 31, soFromBeginning), EStreamError);
  EXPECT_THROW(s.Seek(INT64_MAX, soFromEnd), EStreamError);
  EXPECT_EQ(s.Position(), 0);
  // This position is still allowed, but 4 bytes written there would end at 2147483650, past the
  // largest 32-bit value 2147483647. The write has to check its end before it makes room for the
  // gap, which would be almost 2 GB.
  s.Seek(INT32_MAX - 1, soFromBeginning);
  uint8_t buf[4] = {};
  EXPECT_THROW(s.Write(buf, 4), EWriteError);  // fails before allocating anything
  EXPECT_EQ(s.Size(), 0);
}

TEST_F(TIxaStreamTest, ClearRemovesTheTempFileAndStartsAfresh) {
  TIxaStream s;
  s.SetMaxMemUsage(10);
  const Bytes data = Pattern(40, 9);
  s.WriteBuffer(data.data(), 20);
  s.WriteBuffer(data.data() + 20, 20);
  const std::string name = s.TempFileName();
  ASSERT_TRUE(std::filesystem::exists(name));
  s.Clear();
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_TRUE(s.TempFileName().empty());
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  // Clear drops data, file and position but keeps the limit set for this stream. The spill further
  // down depends on that.
  EXPECT_EQ(s.MaxMemUsage(), 10);
  s.Clear();  // twice is harmless
  // Memory only again until the next spill, which makes a new file.
  s.WriteBuffer(data.data(), 5);
  EXPECT_TRUE(s.TempFileName().empty());
  // Starts with 5 bytes in memory and so stays there; the next write starts with 20, above 10, and
  // spills to a new file.
  s.WriteBuffer(data.data() + 5, 15);
  s.WriteBuffer(data.data() + 20, 20);
  EXPECT_FALSE(s.TempFileName().empty());
  EXPECT_EQ(ReadAll(s, 7), data);
}

TEST_F(TIxaStreamTest, DestructionRemovesTheTempFile) {
  std::string name;
  {
    TIxaStream s;
    // Even a limit of 0 does not spill the first write, since memory is empty and 0 is not above
    // 0. The second starts with 2 bytes and creates the file.
    s.SetMaxMemUsage(0);
    s.WriteBuffer("ab", 2);
    s.WriteBuffer("cd", 2);
    name = s.TempFileName();
    ASSERT_TRUE(std::filesystem::exists(name));
  }
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_TRUE(FilesInTempDir().empty());
}

// The stream belongs to an object that is destroyed while the exception passes through, as when
// loading fails half way. The destructor alone has to remove the file, because nobody gets to call
// Clear.
TEST_F(TIxaStreamTest, AnExceptionUnwindingTheOwnerRemovesTheTempFile) {
  struct Owner {
    std::unique_ptr<TIxaStream> stream = std::make_unique<TIxaStream>();
  };
  std::string name;
  EXPECT_THROW(
      {
        Owner owner;
        owner.stream->SetMaxMemUsage(1);
        owner.stream->WriteBuffer("abc", 3);
        owner.stream->WriteBuffer("def", 3);
        name = owner.stream->TempFileName();
        throw std::runtime_error("load failed");
      },
      std::runtime_error);
  // Makes sure a spill really took place. An empty name would pass the check below without proving
  // anything.
  ASSERT_FALSE(name.empty());
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_TRUE(FilesInTempDir().empty());
}

// A stream copies the default when it is constructed. The stream made before the change therefore
// keeps 512000, and only the one made after it gets 50.
TEST_F(TIxaStreamTest, MaxMemUsageIsPerStreamAndTheDefaultAffectsLaterStreams) {
  TIxaStream before;
  before.SetMaxMemUsage(100);
  TIxaStream other;
  EXPECT_EQ(other.MaxMemUsage(), 512000);  // changing one stream leaves the rest

  DefaultMaxMemUsage = 50;
  TIxaStream after;
  EXPECT_EQ(before.MaxMemUsage(), 100);
  EXPECT_EQ(other.MaxMemUsage(), 512000);
  EXPECT_EQ(after.MaxMemUsage(), 50);

  const Bytes data = Pattern(160, 10);
  for (TIxaStream* s : {&before, &other, &after}) {
    s->WriteBuffer(data.data(), 80);
    s->WriteBuffer(data.data() + 80, 80);
  }
  EXPECT_TRUE(before.TempFileName().empty());  // 80 is not above 100
  EXPECT_TRUE(other.TempFileName().empty());
  EXPECT_FALSE(after.TempFileName().empty());  // 80 is above 50
}

TEST_F(TIxaStreamTest, AnUnusableTempDirFailsTheSpillAndKeepsTheData) {
  ::setenv("TMPDIR", (FDir + "/missing").c_str(), 1);
  TIxaStream s;
  s.SetMaxMemUsage(4);
  s.WriteBuffer("abcdef", 6);
  // Memory holds 6 bytes, above 4, so this write tries to spill first and fails before it takes
  // its own 2 bytes. The size stays 6, and the old data can be read although the folder is still
  // missing.
  EXPECT_THROW(s.WriteBuffer("gh", 2), EFCreateError);
  EXPECT_TRUE(s.TempFileName().empty());
  EXPECT_EQ(s.Size(), 6);
  Bytes expected{'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(ReadAll(s, 3), expected);
}

// A spill that fails half way (here: a file size limit, as with a full disk)
// leaves stray bytes at the end of the file. The stream keeps the data it
// holds, and the next spill goes where the file's valid data ends, so the
// stray bytes never show.
TEST_F(TIxaStreamTest, AFailedSpillLosesNothingAndLeavesNoStrayBytes) {
  // The first spill leaves 5000 bytes in the file and 5000 in memory. With the file limited to
  // 7000 bytes, the second spill gets only 2000 of its 5000 bytes out before it fails.
  TIxaStream s;
  s.SetMaxMemUsage(4000);
  const Bytes data = Pattern(30000, 11);
  s.WriteBuffer(data.data(), 5000);
  s.WriteBuffer(data.data() + 5000, 5000);  // spills the first 5000 bytes
  ASSERT_EQ(std::filesystem::file_size(s.TempFileName()), 5000u);

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the system's write fails with an error instead, and the stream can turn that into
  // EWriteError.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 7000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  EXPECT_THROW(s.WriteBuffer(data.data() + 10000, 5000), EWriteError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit and the signal handler belong to the whole process, so both are put back before
  // anything else is checked or written.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(std::filesystem::file_size(s.TempFileName()), 7000u);  // 2000 stray bytes
  EXPECT_EQ(s.Size(), 10000);
  EXPECT_EQ(s.Position(), 10000);
  // The retry spills the 5000 bytes in memory again, starting at offset 5000 and so over the stray
  // bytes. Had it appended at the file's real end of 7000, the stray 2000 would appear in the
  // middle of the data.
  s.WriteBuffer(data.data() + 10000, 20000);
  const Bytes all(data.begin(), data.end());
  EXPECT_EQ(ReadAll(s, 4), all);
  EXPECT_EQ(ReadAll(s, 20000), all);
}

TEST_F(TIxaStreamTest, AFileCutShortBehindItsBackIsAReadErrorNotGarbage) {
  TIxaStream s;
  s.SetMaxMemUsage(100);
  const int32_t window = TIxaStream::MinReadWindow;
  // Three windows of data keep the two places apart: the read at 0 fills a window at the start,
  // and position 2 * window lies beyond it. Reading there has to go to the file, which by then has
  // only 50 bytes.
  const Bytes data = Pattern(3 * window, 12);
  s.WriteBuffer(data.data(), window + window / 2);
  s.WriteBuffer(data.data() + window + window / 2, window + window / 2);
  Bytes buf(4);
  s.SetPosition(0);
  s.ReadBuffer(buf.data(), 4);  // everything is in the file now
  std::filesystem::resize_file(s.TempFileName(), 50);
  s.SetPosition(2 * window);  // outside the read window
  EXPECT_THROW(s.Read(buf.data(), 4), EReadError);
  // The failed read must not move the position. The second attempt must fail as well: a window
  // kept from the first one would hand out bytes that never came from the file.
  EXPECT_EQ(s.Position(), 2 * window);
  s.SetPosition(2 * window);
  EXPECT_THROW(s.Read(buf.data(), 4), EReadError);  // no half-filled window was kept
}

// Random seeks, writes and reads, checked against a plain memory stream.
TEST_F(TIxaStreamTest, BehavesLikeAMemoryStreamUnderRandomUse) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 gen(seed);
    TIxaStream s;
    // Limits from 0 to 2999 make some streams spill at nearly every write and others rarely.
    s.SetMaxMemUsage(static_cast<int32_t>(gen() % 3000));
    TMemoryStream model;
    for (int step = 0; step < 400; ++step) {
      const int64_t size = model.Size();
      // Positions run from 0 to the size inclusive, so a write can overwrite, cross the end or
      // append. Places beyond the end are left out here.
      const int64_t pos = size == 0 ? 0 : static_cast<int64_t>(gen() % (size + 1));
      // Mostly up to 40 bytes, sometimes up to 12000, so that small steps within one part mix with
      // transfers larger than any limit used here.
      const int64_t count = 1 + static_cast<int64_t>(gen() % (gen() % 4 == 0 ? 12000 : 40));
      s.SetPosition(pos);
      model.SetPosition(pos);
      // About two steps in three write, so the stream keeps growing and the reads find data on
      // both sides of the split.
      if (gen() % 3 != 0) {
        const Bytes data = Pattern(static_cast<size_t>(count), gen());
        ASSERT_EQ(s.Write(data.data(), count), model.Write(data.data(), count));
      } else {
        Bytes a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
        const int64_t na = s.Read(a.data(), count);
        ASSERT_EQ(na, model.Read(b.data(), count)) << "seed " << seed << " step " << step;
        ASSERT_TRUE(std::equal(a.begin(), a.begin() + na, b.begin()));
      }
      ASSERT_EQ(s.Position(), model.Position());
      ASSERT_EQ(s.Size(), model.Size());
    }
    Bytes all(static_cast<size_t>(model.Size()));
    std::copy(model.Memory(), model.Memory() + model.Size(), all.begin());
    ASSERT_EQ(ReadAll(s, 5), all) << "seed " << seed;
  }
}

// The call creates the file and does not just pick a name, which is why size and mode can be
// checked straight away. Two calls with the same prefix must give different files.
TEST_F(TIxaStreamTest, MakeTempFileNameGivesNewEmptyPrivateFiles) {
  const std::string a = MakeTempFileName("Ixa");
  const std::string b = MakeTempFileName("Ixa");
  EXPECT_NE(a, b);
  for (const std::string& name : {a, b}) {
    EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(FDir));
    EXPECT_EQ(std::filesystem::path(name).filename().string().rfind("Ixa", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(std::filesystem::path(MakeTempFileName("Export")).filename().string().rfind("Export", 0), 0u);
  // A prefix containing a path would place the file outside the temporary folder, so it is
  // refused.
  EXPECT_THROW(MakeTempFileName("../Ixa"), EFCreateError);
}

TEST_F(TIxaStreamTest, TempDirectoryFallsBackToTmp) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // A null value stands for an unset variable, and an empty one is treated the same way. A slash
  // at the end is dropped, so a name can be joined on with one slash. The folder need not exist:
  // /x/y comes back unchanged, and a missing one shows only when a file is created.
  for (Case c : {Case{nullptr, "/tmp"}, Case{"", "/tmp"}, Case{"/var/tmp/", "/var/tmp"}, Case{"/x/y", "/x/y"}}) {
    if (c.value)
      ::setenv("TMPDIR", c.value, 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_EQ(TempDirectory(), c.expected);
  }
}

}  // namespace
}  // namespace ixa
