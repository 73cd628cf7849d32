// Runs a built program as a child process and collects what it wrote and how
// it ended.
#pragma once

#include <string>
#include <vector>

namespace ixa::test {

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  bool timedOut = false;
  long maxRssKiB = 0;  // the child's peak resident memory
};

struct RunOptions {
  std::string stdoutPath;  // empty: captured; else standard output goes there
  bool asNobody = false;   // drop root privileges (uid/gid 65534) before exec
  int timeoutSeconds = 20;
  // The child's address space, in bytes (RLIMIT_AS); 0: unlimited. A
  // sanitizer's runtime reserves terabytes of it, so there such a limit
  // only fails the start (see UnderAddressSanitizer).
  unsigned long long addressSpaceLimit = 0;
  const char* tmpDir = nullptr;  // TMPDIR in the child; null: as this process has it
  // Standard input a terminal (a pseudo-terminal no one types on) instead
  // of /dev/null.
  bool stdinTerminal = false;
};

// True in a build with AddressSanitizer (IXA_SANITIZE).
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// The directory holding the built programs: $IXA_BIN_DIR, else the build's bin/.
std::string BinDir();

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

}  // namespace ixa::test
