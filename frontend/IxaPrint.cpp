#include "frontend/IxaPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

#include "frontend/IxaDamagedRecords.h"
#include "frontend/IxaPrintFile.h"
#include "platform/base/IxaEndian.h"
#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

constexpr int32_t kIxaKey = 101071;
constexpr size_t kHeaderSize = 217;
constexpr size_t kKeyOffset = 3;

constexpr std::string_view kUsage[] = {
    "                IxaPrint version 2.0",
    "      Prints stored reports on Linux",
    " ",
    "USAGE:  IxaPrint Ixafilename",
    " ",
    "     This program will print the passed IXA file to",
    "     the current printer.  To use long filenames that",
    "     have embedded spaces, enclose the name in double quotes",
    " ",
};

// Every line goes out at once, so a failing standard output is noticed at the
// line that failed and reported like any other error.
void WriteLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
    const int err = errno;
    std::clearerr(stdout);
    throw EIxaError(std::string("I/O error writing to standard output: ") + std::strerror(err));
  }
}

void ReportError(std::string_view message) {
  std::fflush(stdout);
  std::string line = "IxaPrint: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    for (std::string_view line : kUsage) WriteLine(line);
    return 0;
  }
  // --strict before the file name; the file name itself is taken as it is.
  const bool strict = argv[1] == std::string_view(StrictOption);
  if (strict && argc < 3) {
    for (std::string_view line : kUsage) WriteLine(line);
    return 0;
  }
  const std::string name = argv[strict ? 2 : 1];
  if (!IxaFileExists(name)) {
    WriteLine("File [" + name + "] does not exist.");
    return 0;
  }
  if (!IsIxaFile(name)) {
    WriteLine(name + " is not an IXA file");
    return 0;
  }
  PrintIxaFile(name, strict);
  WriteLine("File Printed: " + name);
  return 0;
}

}  // namespace

bool IxaFileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsIxaFile(const std::string& fileName) {
  // Non-blocking, so that a named pipe without a writer cannot stall the test.
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  uint8_t header[kHeaderSize];
  size_t got = 0;
  while (got < kHeaderSize) {
    const ssize_t n = ::read(fd, header + got, kHeaderSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got >= kKeyOffset + 4 && GetLEI32(header + kKeyOffset) == kIxaKey;
}

int RunIxaPrint(int argc, char** argv) {
  // A closed pipe on standard output is an I/O error like any other, not a
  // silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    ReportError("Out of memory");
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
  return 1;
}

}  // namespace ixa
