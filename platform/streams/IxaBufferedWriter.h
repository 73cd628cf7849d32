// Gathers small writes into large ones. cairo's PDF writer hands over a few
// hundred bytes at a time; a write(2) for each cost a noticeable share of a
// PDF page. A failure still surfaces with the stream's own message, either
// while writing (when the buffer is passed on) or from Flush, which every
// writer must call before it trusts the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/streams/IxaStream.h"

namespace ixa {

class TIxaBufferedWriter {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;

  explicit TIxaBufferedWriter(TStream& stream, size_t capacity = kDefaultCapacity);
  TIxaBufferedWriter(const TIxaBufferedWriter&) = delete;
  TIxaBufferedWriter& operator=(const TIxaBufferedWriter&) = delete;
  // What was not flushed is dropped: the file is incomplete anyway when a
  // writer goes without flushing, and a destructor cannot report a failure.
  ~TIxaBufferedWriter() = default;

  // Fails with EWriteError (the stream's message) when passing data on fails.
  void Write(const void* data, size_t size);
  // Passes on all that is held; fails as Write does.
  void Flush();

 private:
  TStream& FStream;
  std::vector<uint8_t> FBuffer;
  size_t FUsed = 0;
};

}  // namespace ixa
