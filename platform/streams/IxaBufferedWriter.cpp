#include "platform/streams/IxaBufferedWriter.h"

#include <algorithm>
#include <cstring>

namespace ixa {

TIxaBufferedWriter::TIxaBufferedWriter(TStream& stream, size_t capacity)
    : FStream(stream), FBuffer(std::max<size_t>(capacity, 1)) {}

void TIxaBufferedWriter::Write(const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  if (size <= FBuffer.size() - FUsed) {
    if (size > 0) std::memcpy(FBuffer.data() + FUsed, in, size);
    FUsed += size;
    return;
  }
  Flush();
  // A block as large as the buffer gains nothing from a copy.
  if (size >= FBuffer.size()) {
    FStream.WriteBuffer(in, static_cast<int64_t>(size));
    return;
  }
  std::memcpy(FBuffer.data(), in, size);
  FUsed = size;
}

void TIxaBufferedWriter::Flush() {
  if (FUsed == 0) return;
  // Dropped before writing: after a failure the same bytes are not offered
  // again, so a later Flush cannot write them twice.
  const size_t used = FUsed;
  FUsed = 0;
  FStream.WriteBuffer(FBuffer.data(), static_cast<int64_t>(used));
}

}  // namespace ixa
