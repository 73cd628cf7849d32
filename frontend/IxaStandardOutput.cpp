#include "frontend/IxaStandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace ixa {

bool StandardOutputWritten() {
  const bool flushed = std::fflush(stdout) == 0;
  return flushed && !std::ferror(stdout) && !std::cout.fail();
}

int CheckedExitStatus(const char* program, int status) {
  // A write that failed earlier left its reason in errno, unless a later
  // failure replaced it; the flush sets it anew when it fails itself.
  const int earlier = errno;
  errno = 0;
  if (StandardOutputWritten()) return status;
  const int error = errno != 0 ? errno : earlier;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
               error != 0 ? std::strerror(error) : "write error");
  return status != 0 ? status : 1;
}

}  // namespace ixa
