#include "document/IxaSpillStream.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "document/IxaPagedList.h"
#include "platform/base/IxaErrors.h"

namespace ixa {

int32_t DefaultMaxMemUsage = 512000;

namespace {

constexpr int64_t kMaxStreamSize = std::numeric_limits<int32_t>::max();

}  // namespace

TIxaStream::TIxaStream()
    : FMemoryStream(std::make_unique<TMemoryStream>()),
      FMaxMemUsage(DefaultMaxMemUsage),
      FBufferStream(std::make_unique<TMemoryStream>()) {}

TIxaStream::~TIxaStream() { Clear(); }

TFileStream& TIxaStream::GetFileStream() {
  if (!FFileStream) {
    TIxaRemoveOnSignal removeOnSignal;
    std::string name = MakeTempFileName("Ixa", &removeOnSignal);
    try {
      // The name is ours alone (created exclusively, owner-only), so opening it
      // again with truncation cannot reach anybody else's file.
      FFileStream = std::make_unique<TFileStream>(name, TFileMode::Create);
    } catch (...) {
      ::unlink(name.c_str());
      throw;
    }
    FTempFileName = std::move(name);
    FRemoveOnSignal = std::move(removeOnSignal);
  }
  return *FFileStream;
}

void TIxaStream::SettleForReaders() {
  if (FFileStream) FlushMemory();
}

void TIxaStream::ReopenForThisProcess() {
  if (!FFileStream || FInPlace) return;
  FFileStream = FFileStream->ReopenForReading();
  FBufferStream->Clear();
  FBufferStart = 0;
  FBufferEnd = 0;
}

void TIxaStream::CheckMemoryUsage() {
  if (FMemoryStream->DataSize() > FMaxMemUsage) FlushMemory();
}

void TIxaStream::FlushMemory() {
  if (FMemoryStream->DataSize() == 0) return;
  TFileStream& file = GetFileStream();
  // Append at the end of the data the file is known to hold, not at the
  // file's physical end: after a failed (partial) flush those differ, and
  // appending after the stray bytes would shift everything that follows.
  file.Seek(FFileStreamSize, soFromBeginning);
  file.WriteBuffer(FMemoryStream->Memory(), FMemoryStream->DataSize());
  FMemoryStream->Clear();
  FFileStreamSize = FStreamSize;
}

int64_t TIxaStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || FStreamPos < 0) return 0;
  // The file read in place is the user's; nothing of ours goes into it.
  if (FInPlace) throw EWriteError("Stream write error: a record stream read in place cannot be written");
  if (count > kMaxStreamSize - FStreamPos) throw EWriteError("Stream write error: a stream holds less than 2 GiB");
  CheckMemoryUsage();
  if (!FFileStream) {
    FMemoryStream->Seek(FStreamPos, soFromBeginning);
    const int64_t written = FMemoryStream->Write(buffer, count);
    FStreamPos = static_cast<int32_t>(FMemoryStream->Position());
    FStreamSize = static_cast<int32_t>(FMemoryStream->DataSize());
    return written;
  }
  if (FStreamPos < FFileStreamSize) {
    FlushMemory();
    FBufferStream->Clear();
    FBufferStart = 0;
    FBufferEnd = 0;
    TFileStream& file = *FFileStream;
    file.Seek(FStreamPos, soFromBeginning);
    const int64_t written = file.Write(buffer, count);
    const int64_t fileSize = std::max<int64_t>(FFileStreamSize, FStreamPos + written);
    FStreamPos = static_cast<int32_t>(FStreamPos + written);
    FFileStreamSize = static_cast<int32_t>(fileSize);
    FStreamSize = FFileStreamSize;
    return written;
  }
  FMemoryStream->Seek(FStreamPos - FFileStreamSize, soFromBeginning);
  const int64_t written = FMemoryStream->Write(buffer, count);
  FStreamSize = static_cast<int32_t>(FMemoryStream->DataSize() + FFileStreamSize);
  FStreamPos = static_cast<int32_t>(FMemoryStream->Position() + FFileStreamSize);
  return written;
}

int64_t TIxaStream::Read(void* buffer, int64_t count) {
  // Nothing lies before the start; without this a negative position would
  // count as "inside the file part".
  if (count <= 0 || FStreamPos < 0) return 0;
  if (!FFileStream) {
    FMemoryStream->Seek(FStreamPos, soFromBeginning);
    const int64_t n = FMemoryStream->Read(buffer, count);
    FStreamPos = static_cast<int32_t>(FMemoryStream->Position());
    return n;
  }
  if (FStreamPos >= FFileStreamSize) {
    FMemoryStream->Seek(FStreamPos - FFileStreamSize, soFromBeginning);
    const int64_t n = FMemoryStream->Read(buffer, count);
    FStreamPos = static_cast<int32_t>(FFileStreamSize + FMemoryStream->Position());
    return n;
  }
  if (FMemoryStream->DataSize() != 0) FlushMemory();
  if (FBufferStream->DataSize() == 0 || FBufferStart > FStreamPos || FStreamPos + count > FBufferEnd) {
    // Resizing keeps the window's memory, so a refill costs one read and no
    // allocation.
    FBufferStart = FStreamPos;
    const int64_t length = std::min<int64_t>(std::max<int64_t>(MinReadWindow, count), FFileStreamSize - FStreamPos);
    FBufferEnd = static_cast<int32_t>(FBufferStart + length);
    FBufferStream->SetSize(length);
    try {
      if (FInPlace) {
        // Checked after the read: a write that overlapped it has changed
        // the file's time by the time the read returns.
        const int64_t got = FFileStream->ReadAt(FBufferStream->Memory(), length, FFileBase + FBufferStart);
        if (got != length) throw EIxaReportChanged(FFileStream->FileName());
        CheckUnchanged();
      } else {
        FFileStream->Seek(FFileBase + FBufferStart, soFromBeginning);
        FFileStream->ReadBuffer(FBufferStream->Memory(), length);
      }
    } catch (...) {
      FBufferStream->Clear();
      FBufferStart = 0;
      FBufferEnd = 0;
      throw;
    }
  }
  // The window is read in place: this is the hot path of playback.
  const int64_t offset = FStreamPos - FBufferStart;
  const int64_t n = std::min<int64_t>(count, FBufferStream->DataSize() - offset);
  std::memcpy(buffer, FBufferStream->Memory() + offset, static_cast<size_t>(n));
  FStreamPos = static_cast<int32_t>(FStreamPos + n);
  return n;
}

int64_t TIxaStream::Seek(int64_t offset, uint16_t origin) {
  int64_t pos = FStreamPos;
  switch (origin) {
    case soFromBeginning: pos = offset; break;
    case soFromCurrent:
      if (__builtin_add_overflow(pos, offset, &pos)) pos = std::numeric_limits<int64_t>::max();
      break;
    case soFromEnd:
      if (__builtin_add_overflow(static_cast<int64_t>(FStreamSize), offset, &pos))
        pos = std::numeric_limits<int64_t>::max();
      break;
    default: break;
  }
  if (pos > kMaxStreamSize || pos < std::numeric_limits<int32_t>::min()) {
    throw EStreamError("Stream seek error: position " + std::to_string(pos) + " is outside 32 bits");
  }
  FStreamPos = static_cast<int32_t>(pos);
  return FStreamPos;
}

void TIxaStream::RemoveFilePart() noexcept {
  if (!FFileStream) return;
  FFileStream.reset();
  FFileStreamSize = 0;
  if (FInPlace) {
    // The user's file stays; only our handle on it goes.
    FInPlace = false;
    FFileBase = 0;
    return;
  }
  // A file that cannot be removed is left behind; there is nothing better to do.
  ::unlink(FTempFileName.c_str());
  FRemoveOnSignal.Reset();
  FTempFileName.clear();
}

void TIxaStream::ReadInPlace(std::unique_ptr<TFileStream> file, int64_t start, int32_t size,
                             const TFileState& opened) {
  Clear();
  if (!file || start < 0 || size < 0) throw EStreamError("Stream error: no file part to read in place");
  FFileStream = std::move(file);
  FInPlace = true;
  FFileBase = start;
  FFileStreamSize = size;
  FStreamSize = size;
  FOpenedState = opened;
  CheckUnchanged();
}

void TIxaStream::CheckUnchanged() const {
  if (FInPlace && FFileStream->State() != FOpenedState) throw EIxaReportChanged(FFileStream->FileName());
}

void TIxaStream::Clear() {
  FStreamPos = 0;
  FStreamSize = 0;
  FMemoryStream->Clear();
  FBufferStart = 0;
  FBufferEnd = 0;
  FBufferStream->Clear();
  RemoveFilePart();
}

}  // namespace ixa
