// An output file written under a temporary name in its own folder and renamed
// over the final name only when complete, so that a failure leaves no
// half-written file (and never touches an existing one).
#pragma once

#include <string>

namespace ixa {

class TIxaAtomicFile {
 public:
  explicit TIxaAtomicFile(std::string finalName);
  ~TIxaAtomicFile();  // removes the temporary file unless committed
  TIxaAtomicFile(const TIxaAtomicFile&) = delete;
  TIxaAtomicFile& operator=(const TIxaAtomicFile&) = delete;

  // The temporary file's name; it exists (empty, owner-only) from construction.
  const std::string& TempName() const { return FTempName; }
  const std::string& FinalName() const { return FFinalName; }
  // Renames the temporary file to the final name (made readable as a normal
  // file would be). Fails with EWriteError.
  void Commit();

 private:
  std::string FFinalName;
  std::string FTempName;
  bool FCommitted = false;
};

}  // namespace ixa
