// The paged pointer list that holds a document's page positions, and the
// temporary file names the spill stream and the viewer use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ixa {

class TIxaRemoveOnSignal;

// An append-only list of pointers kept in blocks of 1000, so that growing it
// never moves the pointers already stored. It owns its blocks, not the items:
// clearing or destroying it never frees what the pointers point to.
class TIxaList {
 public:
  static constexpr int32_t BlockSize = 1000;

  TIxaList() = default;

  // Appends and gives the new item's index (Count() - 1 afterwards).
  int32_t Add(void* item);
  // The item with 0-based index spot; EListError outside 0..Count()-1.
  void* Items(int32_t spot) const;
  void Clear();
  int32_t Count() const { return FCount; }
  // Number of blocks in use: Count() rounded up to whole thousands.
  int32_t BlockCount() const { return static_cast<int32_t>(FLists.size()); }

 private:
  int32_t FCount = 0;
  std::vector<std::vector<void*>> FLists;
};

// Creates a new, empty, uniquely named file, readable and writable by its owner
// only, in the temporary directory ($TMPDIR, else /tmp) whose name begins with
// prefix, and gives its full name. EFCreateError when that is not possible.
// With removeOnSignal, the file is entered there before any signal can come,
// so that a signal ending the process removes it (IxaSignalCleanup.h).
std::string MakeTempFileName(const std::string& prefix, TIxaRemoveOnSignal* removeOnSignal = nullptr);

// The temporary directory MakeTempFileName uses.
std::string TempDirectory();

}  // namespace ixa
