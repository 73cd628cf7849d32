// The spill stream that holds a document's record stream. It keeps its data in
// memory up to a limit, then moves it to a temporary file and goes on
// collecting new data in memory, appending it to the file whenever the limit is
// passed again. Reads from the file part go through a read window, because
// playback reads many small fields in sequence.
//
// A stream may instead be a read-only window on part of a file that is
// already open (the record stream of a report read in place): it then makes
// no temporary file and refuses every write. Its reads are positioned
// (pread), so processes forked from its owner read apart without reopening
// it, and each read is followed by a look at the file's state: a file that
// was written, truncated or grown since it was opened fails the read with
// EIxaReportChanged rather than hand out bytes of another report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

// Memory limit of streams created from now on, in bytes.
extern int32_t DefaultMaxMemUsage;

class EIxaReportChanged : public EReadError {
 public:
  explicit EIxaReportChanged(const std::string& fileName)
      : EReadError("report changed on disk while open: " + fileName) {}
};

class TIxaStream : public TStream {
 public:
  // The read window over the file part holds at least this many bytes: large
  // enough that a walk over the whole stream spends its time on the records,
  // not on read(2) calls and the file-state check after each (64 kB windows
  // cost ixainfo --check of a 190 MB report some 6 % more CPU).
  static constexpr int32_t MinReadWindow = 256 * 1024;

  TIxaStream();
  ~TIxaStream() override;
  TIxaStream(const TIxaStream&) = delete;
  TIxaStream& operator=(const TIxaStream&) = delete;

  // Positions and sizes are 32-bit: a stream holds less than 2 GiB. A write
  // that would pass that fails with EWriteError; a seek outside it with
  // EStreamError.
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, uint16_t origin) override;

  // Empties the stream and removes the temporary file.
  void Clear();

  // Makes the stream the size bytes of file from offset start, read where
  // they are; what the stream held before is gone. The file must be a
  // regular file; opened is its state when it was opened, before anything
  // of it was read, and every read checks that it still has it.
  void ReadInPlace(std::unique_ptr<TFileStream> file, int64_t start, int32_t size, const TFileState& opened);
  // Fails with EIxaReportChanged when the file read in place is no longer
  // as it was opened; nothing for any other stream.
  void CheckUnchanged() const;
  // True while the stream is such a window.
  bool InPlace() const { return FInPlace; }

  // For reading in forked processes. Before fork(): moves the memory part
  // into the file part, if there is one, so that no reader ever writes.
  // After fork(), in the child: opens the file part again, so that its reads
  // move a file offset of their own rather than the one the processes share
  // (a stream read in place reads positioned and needs nothing).
  void SettleForReaders();
  void ReopenForThisProcess();

  // The stream's size, wherever its bytes are.
  int32_t DataSize() const { return FStreamSize; }
  int32_t MaxMemUsage() const { return FMaxMemUsage; }
  void SetMaxMemUsage(int32_t value) { FMaxMemUsage = value; }

  // Full name of the temporary file; empty while the data is all in memory
  // and for a stream read in place.
  const std::string& TempFileName() const { return FTempFileName; }

 private:
  TFileStream& GetFileStream();
  void CheckMemoryUsage();
  void FlushMemory();
  void RemoveFilePart() noexcept;

  std::unique_ptr<TMemoryStream> FMemoryStream;
  std::unique_ptr<TFileStream> FFileStream;
  std::string FTempFileName;
  TIxaRemoveOnSignal FRemoveOnSignal;  // the temporary file goes with a signal too
  int32_t FStreamPos = 0;
  int32_t FStreamSize = 0;
  int32_t FMaxMemUsage;
  int32_t FFileStreamSize = 0;
  std::unique_ptr<TMemoryStream> FBufferStream;
  int32_t FBufferStart = 0;
  int32_t FBufferEnd = 0;
  bool FInPlace = false;
  int64_t FFileBase = 0;    // where the stream's bytes start in the file part
  TFileState FOpenedState;  // of the file read in place
};

}  // namespace ixa
