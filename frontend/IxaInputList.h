// The inputs of a tool that takes many: its operands, then the names a list
// gives (--files-from=FILE, "-" for standard input), one a line or, with -0,
// each ended by a NUL byte as find -print0 writes them. Names are bytes: a
// name may hold blanks, newlines (with -0) and bytes that are not UTF-8. The
// list is read as the names are taken, so that a list of any length costs
// the memory of one name.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ixa {

class TIxaInputList {
 public:
  // listFile empty: the operands alone.
  TIxaInputList(std::vector<std::string> operands, const std::optional<std::string>& listFile, bool nulSeparated);
  ~TIxaInputList();
  TIxaInputList(const TIxaInputList&) = delete;
  TIxaInputList& operator=(const TIxaInputList&) = delete;

  // The next name; false when there are no more. An empty entry of the list
  // names nothing and is passed over. Fails with EIxaError when the list
  // cannot be read, naming it.
  bool Next(std::string& name);
  // True when the operands are all there is and there is exactly one.
  bool SingleOperand() const { return FList == nullptr && FOperands.size() == 1; }
  // Reads standard input: "-" as the list.
  bool ListIsStandardInput() const { return FList == stdin; }

 private:
  std::vector<std::string> FOperands;
  size_t FNext = 0;
  std::string FListName;
  std::FILE* FList = nullptr;
  char FSeparator = '\n';
};

}  // namespace ixa
