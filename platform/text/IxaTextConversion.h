// Text conversions. The report format holds UTF-16; file names and console
// output are UTF-8; older report files hold Windows-1252 ("ANSI") bytes.
#pragma once

#include <string>
#include <string_view>

namespace ixa {

// Invalid sequences become U+FFFD; never throws.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Noncharacters (U+FDD0 to U+FDEF and the last two code points of every
// plane): valid Unicode that Cairo nevertheless refuses as document text, so
// that one of them would fail a whole PDF or PostScript document.
bool IsNoncharacter(char32_t cp);
// UTF-8 that every document format takes as text (a title, a text layer):
// invalid sequences and noncharacters become U+FFFD.
std::string DocumentUtf8(std::string_view utf8);

// Windows-1252 <-> UTF-16. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, undefined in
// Windows-1252, map to the C1 controls of the same value, as Windows does.
std::u16string Cp1252ToUtf16(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string Utf16ToCp1252(std::u16string_view text);

}  // namespace ixa
