/*
 * Turns a face name into the family fontconfig would pick for it, starting from the engine's own
 * substitution and falling back to that name when matching fails.
 */
#include "platform/text/IxaFontMatch.h"

#include <fontconfig/fontconfig.h>

#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaPangoHandles.h"

namespace ixa {

std::string InstalledFontFor(std::u16string_view faceName, uint8_t pitchAndFamily) {
  const std::string family = ResolveFontFamily(faceName, pitchAndFamily);
  const TOwned<FcPattern> pattern(FcNameParse(reinterpret_cast<const FcChar8*>("")));
  if (!pattern) return family;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Both substitutions must come before the match: configuration rules first, then defaults for
  // whatever the pattern still leaves unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const TOwned<FcPattern> match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* matched = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched) return family;
  // The string belongs to match, so it is copied into the result before match is released.
  return reinterpret_cast<const char*>(matched);
}

}  // namespace ixa
