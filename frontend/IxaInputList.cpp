#include "frontend/IxaInputList.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/base/IxaErrors.h"

namespace ixa {

namespace {

// PATH_MAX: the longest path the kernel takes, its NUL included.
constexpr size_t kMaxName = 4095;

}  // namespace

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
    // A name is a path: one longer than the system takes is no file, and
    // a list without separators (a binary file, -0 forgotten) must not be
    // read whole into memory.
    name.clear();
    int c = EOF;
    errno = 0;
    while ((c = getc_unlocked(FList)) != EOF && c != static_cast<unsigned char>(FSeparator)) {
      if (name.size() == kMaxName)
        throw EIxaError("the list of files " + FListName + " names a file longer than " + std::to_string(kMaxName) +
                        " bytes" + (FSeparator == '\n' ? " (NUL-separated? use -0)" : ""));
      name.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(FList) != 0)
      throw EIxaError("cannot read the list of files " + FListName + ": " + std::strerror(errno ? errno : EIO));
    if (!name.empty()) return true;
    if (c == EOF) return false;
  }
}

}  // namespace ixa
