// Which installed font a report's face name is drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ixa {

// The family fontconfig gives for a face name (after the substitutions the
// drawing surface applies, e.g. Arial -> Liberation Sans).
std::string InstalledFontFor(std::u16string_view faceName, uint8_t pitchAndFamily);

}  // namespace ixa
