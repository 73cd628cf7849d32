/*
 * Moves bytes between memory, files and other streams through three primitives, Read, Write and
 * Seek; position, size, whole-block transfers and copying are built on them in the base class. The
 * memory form keeps a vector and its own position, while the file form leaves the position to the
 * kernel's open file. Read and Write may come up short; ReadBuffer and WriteBuffer turn that into
 * exceptions, which copying, loading and saving rely on.
 */
#include "platform/streams/IxaStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/IxaErrors.h"

namespace ixa {

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

// Measured by seeking to the end and back, so the position moves for a moment: nothing else may
// use a shared handle meanwhile.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

// A count of 0 succeeds without calling Read, so the buffer may then be null. After a short read
// the position has still moved past the bytes obtained.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A negative count would size the copy buffer from a wrapped value.
  if (count < 0) throw EReadError();
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // Copying 150000 bytes takes chunks of 65536, 65536 and 18928; chunks written before a failure
  // stay in the destination.
  constexpr int64_t kChunk = 1 << 16;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kChunk)));
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min(left, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

// --- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = DataSize();
  // Seek does not clamp, so the position may lie before the start or past the end; both read as
  // end of data.
  if (count <= 0 || FPosition < 0 || FPosition >= size) return 0;
  const int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || FPosition < 0) return 0;
  // Tested by subtraction, because FPosition + count itself could overflow, which is undefined for
  // signed integers.
  if (count > INT64_MAX - FPosition) throw EWriteError("Out of memory while expanding memory stream");
  const int64_t end = FPosition + count;
  if (end > DataSize()) {
    if (static_cast<uint64_t>(end) > FData.max_size()) throw EWriteError("Out of memory while expanding memory stream");
    // With capacity 1000, an end of 1001 reserves 1500, while an end of 4000 reserves exactly
    // 4000.
    if (static_cast<size_t>(end) > FData.capacity()) {
      // Grow geometrically so that many small writes stay linear overall.
      FData.reserve(std::max<size_t>(static_cast<size_t>(end), FData.capacity() + FData.capacity() / 2));
    }
    // Resizing also zero-fills a gap left by seeking past the end: with 10 bytes held and the
    // position at 15, writing 5 gives 20 bytes, of which 10 to 14 are zero.
    FData.resize(static_cast<size_t>(end));
  }
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, uint16_t origin) {
  switch (origin) {
    case soFromBeginning: FPosition = offset; break;
    case soFromCurrent: FPosition += offset; break;
    // Offsets from the end are normally negative: -10 with 100 bytes held gives position 90.
    case soFromEnd: FPosition = DataSize() + offset; break;
    default: break;
  }
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  FData.resize(static_cast<size_t>(newSize));
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // clear() alone keeps the capacity; this asks for the memory back.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const int64_t size = source.Size();
  // The old content is given up before the read, so a short source throws with this stream already
  // resized.
  SetSize(size);
  source.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, TFileMode::OpenRead);
  LoadFromStream(file);
}

// Writes everything from the first byte, whatever FPosition is, and leaves FPosition alone.
void TMemoryStream::SaveToStream(TStream& dest) const { dest.WriteBuffer(FData.data(), DataSize()); }

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, TFileMode::Create);
  SaveToStream(file);
}

// --- TFileStream

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
  // Keeps the handle from leaking into programs started by exec.
  int flags = O_CLOEXEC;
  mode_t perms = 0666;
  switch (mode) {
    case TFileMode::OpenRead: flags |= O_RDONLY; break;
    case TFileMode::OpenReadWrite: flags |= O_RDWR; break;
    case TFileMode::Create: {
      // A pipe (a FIFO, or /dev/stdout naming one) is opened for writing
      // only: a writer that also read it would be a reader of its own, and
      // would wait for ever once the real reader went, instead of seeing
      // SIGPIPE or EPIPE.
      struct stat existing {};
      const bool pipe = ::stat(fileName.c_str(), &existing) == 0 && S_ISFIFO(existing.st_mode);
      flags |= (pipe ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
      break;
    }
    case TFileMode::CreateExclusive:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      perms = 0600;
      break;
  }
  // Opening a FIFO can block until its other end opens, and a signal may interrupt that wait.
  do {
    FHandle = ::open(fileName.c_str(), flags, perms);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    const std::string reason = std::strerror(errno);
    if (mode == TFileMode::Create || mode == TFileMode::CreateExclusive) throw EFCreateError(fileName, reason);
    throw EFOpenError(fileName, reason);
  }
  struct stat st {};
  // The system lets a directory be opened for reading, so it is refused here. The handle is closed
  // by hand because a constructor that throws never reaches its destructor.
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError(fileName, "Is a directory");
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // A pipe or terminal may deliver less than asked, hence the loop. An error ends it as end of
  // file does, and the short count makes ReadBuffer throw.
  while (done < count) {
    const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError("Stream write error: " + FFileName + ": " + std::strerror(errno));
    if (n == 0) break;
    // The system may accept only part of a block; the next round continues after it.
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, uint16_t origin) {
  int whence = SEEK_SET;
  if (origin == soFromCurrent)
    whence = SEEK_CUR;
  else if (origin == soFromEnd)
    whence = SEEK_END;
  else if (origin != soFromBeginning)
    return ::lseek(FHandle, 0, SEEK_CUR);
  const off_t r = ::lseek(FHandle, offset, whence);
  // A refused seek leaves the position alone, so the current one is reported instead.
  return r < 0 ? ::lseek(FHandle, 0, SEEK_CUR) : r;
}

void TFileStream::SetSize(int64_t newSize) {
  // Unlike the memory stream, shrinking leaves the position where it was, even past the new end.
  if (::ftruncate(FHandle, newSize) != 0)
    throw EWriteError("Stream write error: " + FFileName + ": " + std::strerror(errno));
}

bool TFileStream::IsRegularFile() const {
  struct stat st {};
  return ::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<TFileStream> TFileStream::ReopenForReading() const {
  // Through the handle, not the name: the name may have been given to
  // another file since.
  std::unique_ptr<TFileStream> again;
  try {
    again = std::make_unique<TFileStream>("/proc/self/fd/" + std::to_string(FHandle), TFileMode::OpenRead);
  } catch (const EFOpenError&) {
    return std::make_unique<TFileStream>(FFileName, TFileMode::OpenRead);  // no /proc
  }
  // Restores the real name, so that error messages do not show the /proc path.
  again->FFileName = FFileName;
  return again;
}

int64_t TFileStream::ReadAt(void* buffer, int64_t count, int64_t offset) const {
  int64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    // The kernel's position is not advanced, so each round adds done to the offset itself.
    const ssize_t n = ::pread(FHandle, out + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Stream read error: " + FFileName + ": " + std::strerror(errno));
    if (n == 0) break;
    done += n;
  }
  return done;
}

TFileState TFileStream::State() const {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) throw EReadError("Stream read error: " + FFileName + ": " + std::strerror(errno));
  // The nanoseconds tell apart two changes of equal size within one second, where the file system
  // records them.
  return TFileState{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size,
                    st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void TFileStream::Flush() {
  // A device or a FIFO has nothing to synchronise and says so with EINVAL.
  if (::fsync(FHandle) != 0 && errno != EINVAL)
    throw EWriteError("Stream write error: " + FFileName + ": " + std::strerror(errno));
}

void RemovePartialFile(const std::string& fileName) noexcept {
  struct stat st {};
  // lstat looks at the name itself, so a symlink is left alone even when it leads to a regular
  // file.
  if (::lstat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(fileName.c_str());
}

}  // namespace ixa
