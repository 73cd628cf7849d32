#include "platform/streams/IxaAtomicFile.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symlinks ends at, which need not exist yet. A loop
// gives up as the system does, and the last name is written (and fails).
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (n < 0) return path;
    const std::string link(target.data(), static_cast<size_t>(n));
    path = !link.empty() && link[0] == '/' ? link : DirOf(path) + link;
  }
  return path;
}

enum class TOutputKind { None, Replaced, InPlace };

// What the name opens decides, as the kernel resolves it: /dev/stdout and
// /dev/fd/N lead through links of /proc that name an open file, not a path
// ("pipe:[4711]", "/tmp/x (deleted)"), and the chain followed by hand then
// ends nowhere or at another file. st is set when the output exists.
TOutputKind Classify(const std::string& finalName, const std::string& target, struct stat& st) {
  if (::stat(finalName.c_str(), &st) != 0) return TOutputKind::None;
  struct stat followed {};
  const bool sameFile =
      ::stat(target.c_str(), &followed) == 0 && followed.st_dev == st.st_dev && followed.st_ino == st.st_ino;
  return S_ISREG(st.st_mode) && sameFile ? TOutputKind::Replaced : TOutputKind::InPlace;
}

}  // namespace

bool TIxaAtomicFile::WritesInPlace(const std::string& finalName) {
  struct stat st {};
  return Classify(finalName, FollowLinks(finalName), st) == TOutputKind::InPlace;
}

TIxaAtomicFile::TIxaAtomicFile(std::string finalName)
    : FFinalName(std::move(finalName)), FTarget(FollowLinks(FFinalName)) {
  struct stat st {};
  switch (Classify(FFinalName, FTarget, st)) {
    case TOutputKind::None: break;
    case TOutputKind::Replaced: FKept = TKept{st.st_mode & 07777, st.st_uid, st.st_gid}; break;
    case TOutputKind::InPlace:
      FInPlace = true;
      FTempName = FFinalName;
      return;
  }
  const size_t slash = FTarget.rfind('/');
  const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  std::string pattern = DirOf(FTarget) + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const TIxaHoldSignals hold;  // no signal between making the file and entering it
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) throw EFCreateError(FFinalName, std::strerror(errno));
  ::close(fd);
  FTempName = buffer.data();
  try {
    FRemoveOnSignal = TIxaRemoveOnSignal(FTempName);
  } catch (...) {
    ::unlink(FTempName.c_str());
    throw;
  }
}

TIxaAtomicFile::~TIxaAtomicFile() {
  if (!FCommitted && !FInPlace) ::unlink(FTempName.c_str());
  FRemoveOnSignal.Reset();
}

void TIxaAtomicFile::Commit() {
  if (FInPlace) {
    FCommitted = true;
    return;
  }
  if (FKept) {
    // Owner and group first: changing them may clear set-id bits, which the
    // mode then restores. Only the owner or root may change them; anyone
    // else writes a file of their own, as a new file would be.
    if (::chown(FTempName.c_str(), FKept->Owner, FKept->Group) != 0 && errno != EPERM) {
      throw EWriteError("Cannot write \"" + FFinalName + "\": " + std::strerror(errno));
    }
    ::chmod(FTempName.c_str(), FKept->Mode);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(FTempName.c_str(), 0666 & ~mask);
  }
  if (std::rename(FTempName.c_str(), FTarget.c_str()) != 0)
    throw EWriteError("Cannot write \"" + FFinalName + "\": " + std::strerror(errno));
  FCommitted = true;
  FRemoveOnSignal.Reset();
}

}  // namespace ixa
