// Runs the outside tools some tests check their results with (pdfinfo,
// pdftotext, zbarimg, compare...) and gives what they wrote.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace ixa::test {

struct TCommandResult {
  std::string Output;  // the standard output only
  bool Succeeded = false;
};

inline TCommandResult RunCommand(const std::string& command) {
  TCommandResult result;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
    result.Succeeded = ::pclose(pipe) == 0;
  }
  return result;
}

// Whatever the exit status: some tools report their finding through it.
inline std::string CommandOutput(const std::string& command) { return RunCommand(command).Output; }

// Empty when the command failed, so that a missing tool or an unreadable
// file reads as no output at all.
inline std::string SuccessfulCommandOutput(const std::string& command) {
  TCommandResult result = RunCommand(command);
  return result.Succeeded ? std::move(result.Output) : std::string();
}

}  // namespace ixa::test
