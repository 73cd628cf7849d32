/*
 * Creates a temporary file beside the final name for the caller to fill by name; Commit renames it
 * into place, and without one the destructor removes it.
 */
#include "frontend/IxaAtomicFile.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {

TIxaAtomicFile::TIxaAtomicFile(std::string finalName) : FFinalName(std::move(finalName)) {
  const size_t slash = FFinalName.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : FFinalName.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? FFinalName : FFinalName.substr(slash + 1);
  // Sharing the folder keeps the rename within one file system. out/a.pdf gives out/.a.pdf. and
  // six characters from mkstemp.
  std::string pattern = dir + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) throw EFCreateError(FFinalName, std::strerror(errno));
  ::close(fd);
  FTempName = buffer.data();
}

TIxaAtomicFile::~TIxaAtomicFile() {
  if (!FCommitted) ::unlink(FTempName.c_str());
}

void TIxaAtomicFile::Commit() {
  // umask can only be read by setting it. A mask of 022 turns mkstemp's owner-only mode into 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(FTempName.c_str(), 0666 & ~mask);
  if (std::rename(FTempName.c_str(), FFinalName.c_str()) != 0)
    throw EWriteError("Cannot write \"" + FFinalName + "\": " + std::strerror(errno));
  FCommitted = true;
}

}  // namespace ixa
