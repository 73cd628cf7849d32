/*
 * Converts between UTF-8 and single code points with GLib, replacing what is invalid, and folds
 * case one character at a time.
 */
#include "platform/text/IxaUnicode.h"

#include <glib.h>

namespace ixa {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for a malformed sequence and -2 for one cut off by the end. Either costs one
    // byte, and decoding starts again at the next.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out.push_back(kReplacement);
      ++p;
      continue;
    }
    out.push_back(c);
    p = g_utf8_next_char(p);
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[8];
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    out.append(buf, static_cast<size_t>(g_unichar_to_utf8(c, buf)));
  }
  return out;
}

char32_t FoldCase(char32_t c) {
  // ASCII letters lie 32 apart, so they need no call to GLib.
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return g_unichar_tolower(c);
}

}  // namespace ixa
