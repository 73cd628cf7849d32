#include "document/IxaPagedList.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"

namespace ixa {

int32_t TIxaList::Add(void* item) {
  if (FCount == std::numeric_limits<int32_t>::max()) throw EOutOfResources("List capacity exceeded");
  if (static_cast<int64_t>(FLists.size()) * BlockSize <= FCount) {
    // Reserved up front so that a block never reallocates while it fills.
    FLists.emplace_back().reserve(BlockSize);
  }
  FLists.back().push_back(item);
  return FCount++;
}

void* TIxaList::Items(int32_t spot) const {
  // The remainder of a negative index is negative, so -1 is an error, never
  // the last item.
  if (spot < 0 || spot >= FCount) throw EListError(spot);
  return FLists[static_cast<size_t>(spot / BlockSize)][static_cast<size_t>(spot % BlockSize)];
}

void TIxaList::Clear() {
  FLists.clear();
  FLists.shrink_to_fit();
  FCount = 0;
}

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  std::string result = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string MakeTempFileName(const std::string& prefix, TIxaRemoveOnSignal* removeOnSignal) {
  const std::string dir = TempDirectory();
  std::string name = dir + "/" + prefix + "XXXXXX";
  if (prefix.find('/') != std::string::npos) throw EFCreateError(name, "Invalid file name prefix");
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const TIxaHoldSignals hold;
  // mkstemp creates the file with O_EXCL and mode 0600.
  int fd;
  do {
    fd = ::mkstemp(pattern.data());
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw EFCreateError(name, std::strerror(errno));
  ::close(fd);
  std::string made(pattern.data());
  if (removeOnSignal != nullptr) {
    try {
      *removeOnSignal = TIxaRemoveOnSignal(made);
    } catch (...) {
      ::unlink(made.c_str());
      throw;
    }
  }
  return made;
}

}  // namespace ixa
