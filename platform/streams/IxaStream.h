// Seekable byte streams: the abstract stream and its memory and file forms.
// Positions and sizes are 64-bit here; the report format's own streams limit
// themselves to 32 bits where the file format does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ixa {

enum : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to count bytes; gives how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes; gives how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position and gives the new one. No clamping.
  virtual int64_t Seek(int64_t offset, uint16_t origin) = 0;
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soFromBeginning); }
  int64_t Size();
  int64_t Remaining() { return Size() - Position(); }

  // Whole reads and writes: fail with EReadError / EWriteError when short.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source at its position (count 0: all of source,
  // from its start). Gives the count copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// All in memory. Memory() stays valid until the next write or size change.
class TMemoryStream : public TStream {
 public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, uint16_t origin) override;
  void SetSize(int64_t newSize) override;

  void Clear();
  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  int64_t DataSize() const { return static_cast<int64_t>(FData.size()); }

  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& fileName);
  void SaveToStream(TStream& dest) const;
  void SaveToFile(const std::string& fileName) const;

 private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A file opened through the operating system.
enum class TFileMode {
  OpenRead,         // existing file, read only
  OpenReadWrite,    // existing file, read and write
  Create,           // created or truncated, read and write
  CreateExclusive,  // must not exist yet; owner-only permissions
};

// What a file's content is known by: the file itself and its size and time
// of last change. Two equal states of one open file mean nobody wrote to it
// in between (short of setting its time back by hand).
struct TFileState {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedSec = 0;
  int64_t ModifiedNsec = 0;
  bool operator==(const TFileState&) const = default;
};

class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, uint16_t origin) override;
  void SetSize(int64_t newSize) override;

  const std::string& FileName() const { return FFileName; }
  // True for a regular file: one whose bytes stay where they are between
  // reads, unlike a pipe's or a terminal's.
  bool IsRegularFile() const;
  // The same file opened again: a handle of its own whose position moves
  // apart from this one's (after fork() the two processes share this one's).
  std::unique_ptr<TFileStream> ReopenForReading() const;
  // Reads up to count bytes at offset without moving the position (pread),
  // so that processes sharing the handle after fork() read apart. Gives how
  // many were read: fewer only at the end of the file. Fails with
  // EReadError.
  int64_t ReadAt(void* buffer, int64_t count, int64_t offset) const;
  // The open file's state now (fstat); fails with EReadError.
  TFileState State() const;
  // Forces written data to the disk (fsync); fails with EWriteError.
  void Flush();

 private:
  std::string FFileName;
  int FHandle = -1;
};

// Removes a file that a failure left written in part. Only a regular file is
// removed: a device or a FIFO written in place is not ours to delete.
void RemovePartialFile(const std::string& fileName) noexcept;

}  // namespace ixa
