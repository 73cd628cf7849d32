// Characters one by one: UTF-8 to code points and back, and the case
// folding that searching text without regard to case compares.
#pragma once

#include <string>
#include <string_view>

namespace ixa {

// Invalid sequences become U+FFFD; never throws.
std::u32string Utf8ToUtf32(std::string_view text);
// Code points that are not characters (surrogates, beyond U+10FFFF) become U+FFFD.
std::string Utf32ToUtf8(std::u32string_view text);
// The character a search without regard to case compares: its simple lower
// case, one character for one, so that positions in folded text are
// positions in the text.
char32_t FoldCase(char32_t c);

}  // namespace ixa
