/*
 * Parses and trims the text of number entries, treating only the space character as blank.
 */
#include "viewer/IxaIntegerText.h"

#include <charconv>

namespace ixa {

int32_t StrToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The end check refuses trailing characters, as in "12a"; the error check refuses 2147483648,
  // one above the 32-bit range.
  if (first == last || error != std::errc() || end != last)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

std::string TrimTrailing(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace ixa
