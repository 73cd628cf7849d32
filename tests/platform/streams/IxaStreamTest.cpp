/*
 * Pins down how memory and file streams move their position, grow, shrink and fail. Read and Write
 * report how many bytes they moved, while ReadBuffer, WriteBuffer and CopyFrom throw if they can't
 * move the whole count. The file tests work in a scratch folder and check open modes, permissions
 * and messages; the last test covers the error classes themselves.
 */
#include "platform/streams/IxaStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using Bytes = std::vector<uint8_t>;

class StreamFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-stream");
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override {
    // The error_code form doesn't throw, so a failed removal can't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  std::string FDir;
};

TEST(TMemoryStream, WriteReadAndSeekFollowThePosition) {
  TMemoryStream s;
  EXPECT_EQ(s.Write("abcdef", 6), 6);
  EXPECT_EQ(s.Position(), 6);
  EXPECT_EQ(s.Size(), 6);
  struct Case {
    int64_t offset;
    uint16_t origin;
    int64_t pos;
    int64_t count;
    std::string expected;
  };
  // Seek accepts positions outside the data, such as 99 or -1, and reports them as they are; the
  // Read that follows gives 0 bytes. From the end, -2 in 6 bytes is position 4, where a read of 4
  // yields just "ef".
  const Case cases[] = {
      {0, soFromBeginning, 0, 3, "abc"}, {2, soFromBeginning, 2, 10, "cdef"}, {-2, soFromEnd, 4, 4, "ef"},
      {6, soFromBeginning, 6, 1, ""},    {99, soFromBeginning, 99, 1, ""},    {-1, soFromBeginning, -1, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.pos);
    char buf[16] = {};
    const int64_t n = s.Read(buf, c.count);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.expected) << c.offset;
    EXPECT_EQ(s.Position(), c.pos + n);
  }
  s.SetPosition(1);
  // 1 + 2 = 3; the unknown origin below then leaves that 3 in place.
  EXPECT_EQ(s.Seek(2, soFromCurrent), 3);
  EXPECT_EQ(s.Seek(5, 9), 3);  // unknown origin: unchanged
}

TEST(TMemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream s;
  // Moving past the end doesn't grow the stream; the write does, to 3 + 1 = 4 bytes.
  s.SetPosition(3);
  s.WriteBuffer("x", 1);
  ASSERT_EQ(s.Size(), 4);
  EXPECT_EQ(Bytes(s.Memory(), s.Memory() + 4), (Bytes{0, 0, 0, 'x'}));
  // Before the start, Write takes nothing and reports 0 instead of throwing.
  s.SetPosition(-1);
  EXPECT_EQ(s.Write("y", 1), 0);
  EXPECT_EQ(s.Size(), 4);
  s.SetPosition(INT64_MAX - 1);  // an end that does not fit fails, allocating nothing
  EXPECT_THROW(s.Write("yz", 2), EWriteError);
  EXPECT_EQ(s.Size(), 4);
}

TEST(TMemoryStream, SetSizeAndClear) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetSize(2);
  EXPECT_EQ(s.Size(), 2);
  // The position was 6 after the write; shrinking pulls it back to the new end.
  EXPECT_EQ(s.Position(), 2);
  s.SetSize(4);
  // Growing again gives zeros, not the old "cd" that was cut off.
  EXPECT_EQ(Bytes(s.Memory(), s.Memory() + 4), (Bytes{'a', 'b', 0, 0}));
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

// The whole forms treat a short count as an error: 4 bytes asked of 3 throw, where Read would
// return 3. Negative counts throw too, and a count of 0 is fine.
TEST(TStream, ShortReadsAndBadCountsFailTheWholeForms) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(0);
  char buf[8];
  EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
  // Rewound because a failed read may have moved the position.
  s.SetPosition(0);
  EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
  EXPECT_THROW(s.WriteBuffer(buf, -1), EWriteError);
  s.SetPosition(0);
  EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
  EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
}

TEST(TStream, CopyFromCopiesACountOrTheWholeSource) {
  TMemoryStream source;
  std::string text(200000, '\0');
  // The values repeat every 256 bytes, so a block copied from a wrong offset is likely to show.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));

  TMemoryStream all;
  source.SetPosition(123);  // count 0 copies from the start regardless
  EXPECT_EQ(all.CopyFrom(source, 0), 200000);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(all.Memory()), 200000), text);

  TMemoryStream part;
  source.SetPosition(100000);
  // With a count, the copy starts at the source's current position, unlike the count of 0 above.
  EXPECT_EQ(part.CopyFrom(source, 70000), 70000);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(part.Memory()), 70000), text.substr(100000, 70000));

  TMemoryStream tooMuch;
  source.SetPosition(199990);
  // 199990 + 11 is one byte past the end of 200000.
  EXPECT_THROW(tooMuch.CopyFrom(source, 11), EReadError);
  EXPECT_THROW(tooMuch.CopyFrom(source, -5), EReadError);
}

// The blocks build on one another: each reopens the file left by the one before, and the exclusive
// create at the end needs it to exist.
TEST_F(StreamFiles, FileModesOpenCreateAndRefuse) {
  const std::string name = FDir + "/a.bin";
  {
    TFileStream f(name, TFileMode::Create);
    f.WriteBuffer("hello", 5);
    EXPECT_EQ(f.Size(), 5);
  }
  {
    TFileStream f(name, TFileMode::OpenRead);
    char buf[8] = {};
    // 8 bytes asked, 5 there. The zeroed buffer ends the string for the next check.
    EXPECT_EQ(f.Read(buf, 8), 5);
    EXPECT_EQ(std::string(buf), "hello");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream f(name, TFileMode::OpenReadWrite);
    f.Seek(0, soFromEnd);
    f.WriteBuffer("!", 1);
    // "hello!" is 6 bytes by now and is cut to 3.
    f.SetSize(3);
    EXPECT_EQ(f.Size(), 3);
  }
  {
    TFileStream f(name, TFileMode::Create);  // truncates
    EXPECT_EQ(f.Size(), 0);
  }
  EXPECT_THROW(TFileStream(name, TFileMode::CreateExclusive), EFCreateError);
  EXPECT_THROW(TFileStream(FDir + "/missing", TFileMode::OpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(FDir + "/missing", TFileMode::OpenReadWrite), EFOpenError);
  // POSIX lets a folder be opened for reading, so the stream has to refuse it itself.
  EXPECT_THROW(TFileStream(FDir, TFileMode::OpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(FDir + "/no/such/dir", TFileMode::Create), EFCreateError);
}

TEST_F(StreamFiles, ExclusiveFilesAreOwnerOnly) {
  const std::string name = FDir + "/private.bin";
  TFileStream f(name, TFileMode::CreateExclusive);
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  // No access for group or others, from the moment a caller can see the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StreamFiles, ErrorsNameTheFile) {
  try {
    TFileStream f(FDir + "/missing.ixa", TFileMode::OpenRead);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    // The full path, then the system's own text for the error.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + FDir + "/missing.ixa\". No such file or directory");
  }
}

TEST_F(StreamFiles, MemoryStreamLoadsAndSavesFiles) {
  const std::string name = FDir + "/m.bin";
  TMemoryStream a;
  // The length is given because the data starts with a zero byte; 0xFF checks that high bytes
  // survive the file too.
  a.WriteBuffer("\x00\x01\x02\xFF", 4);
  a.SaveToFile(name);
  EXPECT_EQ(std::filesystem::file_size(name), 4u);
  TMemoryStream b;
  b.LoadFromFile(name);
  // Loading leaves the position at the start, ready to read.
  EXPECT_EQ(b.Position(), 0);
  ASSERT_EQ(b.Size(), 4);
  EXPECT_EQ(Bytes(b.Memory(), b.Memory() + 4), (Bytes{0, 1, 2, 0xFF}));
}

TEST(PlatformErrors, CarryTheirMessages) {
  EXPECT_STREQ(EListError(1000).what(), "List index out of bounds (1000)");
  EXPECT_STREQ(EReadError().what(), "Stream read error");
  EXPECT_STREQ(EWriteError().what(), "Stream write error");
  EXPECT_STREQ(EAbstractError().what(), "Abstract Error");
  // One catch for every platform failure.
  EXPECT_THROW(throw EReadError(), EIxaError);
  // File errors can also be caught as stream errors, a narrower group than EIxaError.
  EXPECT_THROW(throw EFCreateError("x", "y"), EStreamError);
}

}  // namespace
}  // namespace ixa
