// The files of one output written as several, one per page: each is written
// under a hidden temporary name (an atomic file) and none takes its final
// name until every one is complete. A failure, an exception or a signal
// before Commit leaves no page file behind and no earlier file replaced.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/streams/IxaAtomicFile.h"

namespace ixa {

class TIxaAtomicFileSet {
 public:
  TIxaAtomicFileSet() = default;
  ~TIxaAtomicFileSet() = default;  // the uncommitted temporary files go
  TIxaAtomicFileSet(const TIxaAtomicFileSet&) = delete;
  TIxaAtomicFileSet& operator=(const TIxaAtomicFileSet&) = delete;

  // Begins the file finalName; gives the name to write it to.
  const std::string& Add(const std::string& finalName);
  // Renames every file into place, in the order added, with signals held so
  // that a signal cannot leave the set half renamed. Fails with EWriteError
  // at the first that cannot be renamed; those before it stay in place.
  void Commit();
  size_t Count() const { return FFiles.size(); }

 private:
  std::vector<std::unique_ptr<TIxaAtomicFile>> FFiles;
};

}  // namespace ixa
