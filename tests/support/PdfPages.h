// The page count pdfinfo reports for a PDF file; -1 when it cannot read it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// Width and height in points of each page, in order, as pdfinfo gives them.
inline std::vector<std::pair<double, double>> PdfPageSizes(const std::string& pdf) {
  std::vector<std::pair<double, double>> sizes;
  const int pages = PdfPageCount(pdf);
  if (pages < 1) return sizes;
  const std::string command = "pdfinfo -f 1 -l " + std::to_string(pages) + " '" + pdf + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return sizes;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    int page = 0;
    double width = 0, height = 0;
    if (std::sscanf(line, "Page %d size: %lf x %lf", &page, &width, &height) == 3) sizes.emplace_back(width, height);
  }
  ::pclose(pipe);
  return sizes;
}

}  // namespace ixa::test
