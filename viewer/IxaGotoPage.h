// The go-to-page dialog: its texts and where an entry leads.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

struct TIxaGotoPageTexts {
  static constexpr const char* Caption = "Page Movement";
  static constexpr const char* Label = "GoTo Page:";
  static constexpr const char* Go = "&Go";
  static constexpr const char* Cancel = "&Cancel";
  // The entry takes up to six digits.
  static constexpr int MaxLength = 6;
};

class TIxaGotoPage {
 public:
  enum class TTarget { First, Last, Page };
  // An entry at or beyond the page count goes to the last page, one below 1
  // to the first.
  static TTarget TargetOf(int32_t entry, int32_t pageCount) {
    if (entry >= pageCount) return TTarget::Last;
    if (entry < 1) return TTarget::First;
    return TTarget::Page;
  }
  // The entry's first text: the page on view, none without one.
  static std::string InitialEntry(int32_t page) { return page > 0 ? std::to_string(page) : std::string(); }
  // What of a typed or pasted text the entry takes: its digits.
  static std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    return digits;
  }
  // Go leads somewhere only with a number in the entry.
  static bool CanGo(const std::string& entry) { return !entry.empty() && DigitsOf(entry) == entry; }
};

}  // namespace ixa
