// An output file. A regular file (new, or existing, also behind a symlink) is
// written under a temporary name in its own folder and renamed over the final
// name only when complete, so that a failure leaves no half-written file and
// never touches the existing one; the existing file's permissions (and owner
// and group, where we may set them) are kept. Anything else that already
// exists there, a device, a FIFO, a pipe or terminal named as /dev/stdout or
// /dev/fd/N, is written in place: it cannot be replaced, and renaming over it
// would destroy it. So is a file that only a descriptor still names (a
// deleted one, through /dev/fd/N): there is no name to rename to.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/base/IxaSignalCleanup.h"

namespace ixa {

class TIxaAtomicFile {
 public:
  explicit TIxaAtomicFile(std::string finalName);
  ~TIxaAtomicFile();  // removes the temporary file unless committed
  TIxaAtomicFile(const TIxaAtomicFile&) = delete;
  TIxaAtomicFile& operator=(const TIxaAtomicFile&) = delete;

  // The name to write to: the temporary file, which exists (empty,
  // owner-only) from construction; or the output itself when it is written
  // in place.
  const std::string& TempName() const { return FTempName; }
  // True when an output of this name would be written in place.
  static bool WritesInPlace(const std::string& finalName);
  // Renames the temporary file over the output (the file a symlink points
  // to), with the existing file's mode, or a new file's usual one. Fails
  // with EWriteError.
  void Commit();

 private:
  struct TKept {
    mode_t Mode;
    uid_t Owner;
    gid_t Group;
  };

  std::string FFinalName;
  std::string FTarget;  // FFinalName with symlinks followed
  std::string FTempName;
  std::optional<TKept> FKept;
  TIxaRemoveOnSignal FRemoveOnSignal;
  bool FInPlace = false;
  bool FCommitted = false;
};

}  // namespace ixa
