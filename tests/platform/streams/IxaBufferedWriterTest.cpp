/*
 * Checks that small writes are gathered into few large ones without changing the bytes or their
 * order, and that a device error reaches the caller. A counting memory stream stands under the
 * writer for the first part, /dev/full for the second. Bytes may sit in the buffer until Flush, so
 * results are looked at after it, and an error can surface in either Write or Flush.
 */
#include "platform/streams/IxaBufferedWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// A memory stream that counts the writes that reach it.
class TCountingStream : public TMemoryStream {
 public:
  // Counts calls, not bytes, so an empty write passed down would show as well.
  int64_t Write(const void* buffer, int64_t count) override {
    ++Writes;
    return TMemoryStream::Write(buffer, count);
  }
  int Writes = 0;
};

// Repeatable bytes that differ with the seed, so that swapped or repeated pieces show in the
// comparison.
std::vector<uint8_t> Pattern(size_t size, size_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + seed * 7) & 0xFF);
  return bytes;
}

TEST(TIxaBufferedWriter, KeepsTheBytesInOrderAndWritesInLargeBlocks) {
  struct Case {
    const char* What;
    std::vector<size_t> Sizes;
    size_t Capacity;
    int Writes;  // reaching the stream, the final Flush included
  };
  // The 1000 pieces make 160000 bytes, more than two buffers of 65536, hence three writes. With a
  // capacity of 64, the 10 bytes held go out first to keep the order, then the 500 directly, then
  // the last 10 at the Flush.
  const Case cases[] = {
      {"a thousand small pieces", std::vector<size_t>(1000, 160), 64 * 1024, 3},
      {"pieces that just fill the buffer", {100, 100, 100, 100}, 200, 2},
      {"a piece larger than the buffer goes straight through", {10, 500, 10}, 64, 3},
      {"empty pieces write nothing", {0, 0, 0}, 64, 0},
      {"one byte", {1}, 64, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCountingStream stream;
    std::vector<uint8_t> expected;
    {
      TIxaBufferedWriter writer(stream, c.Capacity);
      for (size_t i = 0; i < c.Sizes.size(); ++i) {
        const std::vector<uint8_t> piece = Pattern(c.Sizes[i], i);
        writer.Write(piece.data(), piece.size());
        expected.insert(expected.end(), piece.begin(), piece.end());
      }
      writer.Flush();
      writer.Flush();  // nothing left: no further write
    }
    EXPECT_EQ(stream.Writes, c.Writes);
    ASSERT_EQ(static_cast<size_t>(stream.DataSize()), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.DataSize()), expected);
  }
}

TEST(TIxaBufferedWriter, AFullDeviceFailsWithTheSystemsMessage) {
  // Linux fails writes to this device with ENOSPC, as a full disk would.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* What;
    size_t Size;  // written before the Flush
    bool FailsInWrite;
  };
  // 100 bytes fit the 4096-byte buffer, so the error waits for the Flush; 100000 don't, so Write
  // itself meets it.
  const Case cases[] = {{"held until the flush", 100, false}, {"passed on while writing", 100000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFileStream full("/dev/full", TFileMode::OpenReadWrite);
    TIxaBufferedWriter writer(full, 4096);
    const std::vector<uint8_t> bytes = Pattern(c.Size, 1);
    std::string message;
    try {
      writer.Write(bytes.data(), bytes.size());
      // Reached when Write didn't throw, which is right for the held case alone.
      EXPECT_FALSE(c.FailsInWrite);
      writer.Flush();
      ADD_FAILURE() << "the flush succeeded";
    } catch (const EWriteError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace ixa
