/*
 * Hands out temporary names, then renames the files together; heap-held files keep those name
 * references valid as the list grows.
 */
#include "platform/streams/IxaAtomicFileSet.h"

#include "platform/base/IxaSignalCleanup.h"

namespace ixa {

const std::string& TIxaAtomicFileSet::Add(const std::string& finalName) {
  FFiles.push_back(std::make_unique<TIxaAtomicFile>(finalName));
  return FFiles.back()->TempName();
}

void TIxaAtomicFileSet::Commit() {
  const TIxaHoldSignals hold;
  for (const std::unique_ptr<TIxaAtomicFile>& file : FFiles) file->Commit();
}

}  // namespace ixa
