// The page count pdfinfo reports for a PDF file; -1 when it cannot read it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ixa::test {

inline bool HavePdfInfo() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

inline int PdfPageCount(const std::string& pdf) {
  const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  const size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

}  // namespace ixa::test
