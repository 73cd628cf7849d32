// The words pdftotext -bbox finds on a PDF page, with their boxes in points
// from the paper's top left.
#pragma once

#include <string>
#include <vector>

#include "tests/support/CommandOutput.h"

namespace ixa::test {

struct TPdfWord {
  std::string Text;
  double XMin, YMin, XMax, YMax;
};

// Words of one page, in the order pdftotext gives them; none when the tool
// is missing or cannot read the file.
inline std::vector<TPdfWord> PdfWords(const std::string& pdf, int page = 1) {
  const std::string html = CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                         " -bbox '" + pdf + "' - 2>/dev/null");
  // Lines of the form <word xMin="1" yMin="2" xMax="3" yMax="4">text</word>.
  auto attribute = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? -1.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  std::vector<TPdfWord> words;
  size_t pos = 0;
  while ((pos = html.find("<word ", pos)) != std::string::npos) {
    const size_t close = html.find('>', pos), end = html.find("</word>", pos);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = html.substr(pos, close - pos);
    words.push_back({html.substr(close + 1, end - close - 1), attribute(tag, "xMin"), attribute(tag, "yMin"),
                     attribute(tag, "xMax"), attribute(tag, "yMax")});
    pos = end;
  }
  return words;
}

}  // namespace ixa::test
