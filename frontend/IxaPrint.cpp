#include "frontend/IxaPrint.h"

#include <cstdio>

namespace ixa {

bool IsIxaFile(const std::string&) { return false; }

int RunIxaPrint(int, char**) {
  std::fputs("IxaPrint: not built yet\n", stderr);
  return 1;
}

}  // namespace ixa
