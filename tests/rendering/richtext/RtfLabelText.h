// Rich text with the label groups (\pntext, \listtext) taken out, as word
// processors that write minimal rich text leave them out: what remains
// numbers its lists from their definitions alone.
#pragma once

#include <string>

namespace ixa::test {

inline std::string WithoutLabelText(const std::string& rtf) {
  std::string out;
  out.reserve(rtf.size());
  for (size_t i = 0; i < rtf.size();) {
    if (rtf.compare(i, 8, "{\\pntext") == 0 || rtf.compare(i, 10, "{\\listtext") == 0) {
      // Up to the brace that closes the group; escaped braces do not count.
      int depth = 0;
      for (; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
          ++i;
        } else if (rtf[i] == '{') {
          ++depth;
        } else if (rtf[i] == '}' && --depth == 0) {
          ++i;
          break;
        }
      }
      continue;
    }
    out.push_back(rtf[i++]);
  }
  return out;
}

}  // namespace ixa::test
