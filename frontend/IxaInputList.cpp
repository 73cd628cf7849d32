#include "frontend/IxaInputList.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/base/IxaErrors.h"

namespace ixa {

TIxaInputList::TIxaInputList(std::vector<std::string> operands, const std::optional<std::string>& listFile,
                             bool nulSeparated)
    : FOperands(std::move(operands)), FSeparator(nulSeparated ? '\0' : '\n') {
  if (!listFile) return;
  FListName = *listFile == "-" ? std::string("standard input") : *listFile;
  FList = *listFile == "-" ? stdin : std::fopen(listFile->c_str(), "rbe");
  if (FList == nullptr) throw EIxaError(FListName + ": " + std::strerror(errno));
}

TIxaInputList::~TIxaInputList() {
  if (FList != nullptr && FList != stdin) std::fclose(FList);
}

bool TIxaInputList::Next(std::string& name) {
  if (FNext < FOperands.size()) {
    name = std::move(FOperands[FNext]);
    if (++FNext == FOperands.size()) {
      // Not kept once taken: the tool holds one name at a time.
      std::vector<std::string>().swap(FOperands);
      FNext = 0;
    }
    return true;
  }
  if (FList == nullptr) return false;
  for (;;) {
    char* line = nullptr;
    size_t capacity = 0;
    errno = 0;
    const ssize_t n = ::getdelim(&line, &capacity, FSeparator, FList);
    if (n < 0) {
      const int error = errno;
      std::free(line);
      if (std::ferror(FList) != 0)
        throw EIxaError("cannot read the list of files " + FListName + ": " + std::strerror(error ? error : EIO));
      return false;
    }
    name.assign(line, static_cast<size_t>(n));
    std::free(line);
    if (!name.empty() && name.back() == FSeparator) name.pop_back();
    if (!name.empty()) return true;
  }
}

}  // namespace ixa
