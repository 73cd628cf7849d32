#include "platform/text/IxaFontMatch.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/text/IxaFontEngine.h"

namespace ixa {

std::string InstalledFontFor(std::u16string_view faceName, uint8_t pitchAndFamily) {
  const std::string family = ResolveFontFamily(faceName, pitchAndFamily);
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>("")), FcPatternDestroy);
  if (!pattern) return family;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                FcPatternDestroy);
  FcChar8* matched = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched) return family;
  return reinterpret_cast<const char*>(matched);
}

}  // namespace ixa
