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
  bool timedOut = false;
};

struct RunOptions {
  std::string stdoutPath;  // empty: captured; else standard output goes there
  bool asNobody = false;   // drop root privileges (uid/gid 65534) before exec
  int timeoutSeconds = 20;
};

// The directory holding the built programs: $IXA_BIN_DIR, else the build's bin/.
std::string BinDir();

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

}  // namespace ixa::test
