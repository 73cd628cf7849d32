#include "frontend/IxaStandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaPagedList.h"
#include "document/IxaSpillStream.h"
#include "format/IxaFileRecords.h"
#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

constexpr size_t kChunk = 64 * 1024;

// Reads up to size bytes; 0 at the end. Fails with EReadError.
size_t ReadSome(int fd, uint8_t* data, size_t size, const char* what) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw EReadError(std::string("cannot read ") + what + ": " + std::strerror(errno));
  }
}

void WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError(std::string("cannot write to standard output: ") + std::strerror(errno));
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

bool IsStandardStream(const std::string& name) { return name == "-"; }

void LoadReport(TIxaIxaFile& doc, const std::string& fileName) {
  if (!IsStandardStream(fileName)) {
    doc.LoadFromFile(fileName);
    return;
  }
  // What is not a report is refused on its first bytes, before anything more
  // is read or spilled (a stream may be endless: /dev/zero).
  uint8_t head[IxaSignatureSize];
  size_t got = 0;
  while (got < sizeof head) {
    const size_t n = ReadSome(STDIN_FILENO, head + got, sizeof head - got, "standard input");
    if (n == 0) break;
    got += n;
  }
  if (!IsIxaSignature({head, got})) throw EIxaError("ERROR: not an IXA file");
  // Loading seeks; a pipe cannot. The spill stream holds what came, in
  // memory up to its limit and in a temporary file beyond, and refuses more
  // than a report can hold.
  TIxaStream input;
  input.WriteBuffer(head, static_cast<int64_t>(got));
  std::vector<uint8_t> chunk(kChunk);
  for (;;) {
    const size_t n = ReadSome(STDIN_FILENO, chunk.data(), chunk.size(), "standard input");
    if (n == 0) break;
    input.WriteBuffer(chunk.data(), static_cast<int64_t>(n));
  }
  input.SetPosition(0);
  doc.LoadFromStream(input);
}

TIxaStandardOutputFile::TIxaStandardOutputFile() { FName = MakeTempFileName("Ixa", &FRemove); }

TIxaStandardOutputFile::~TIxaStandardOutputFile() { ::unlink(FName.c_str()); }

void TIxaStandardOutputFile::CopyOut() const {
  const int fd = ::open(FName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EReadError("cannot read " + FName + ": " + std::strerror(errno));
  try {
    std::fflush(stdout);  // nothing written before may come after
    std::vector<uint8_t> chunk(kChunk);
    for (;;) {
      const size_t n = ReadSome(fd, chunk.data(), chunk.size(), FName.c_str());
      if (n == 0) break;
      WriteAll(STDOUT_FILENO, chunk.data(), n);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace ixa
