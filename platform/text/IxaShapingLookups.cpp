#include "platform/text/IxaShapingLookups.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ixa {

namespace {

// Features the shaper leaves off unless asked (or that we turn off), so their
// lookups never run on our text. Anything not named here counts as on.
constexpr hb_tag_t kFeaturesOff[] = {
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('l', 'i', 'g', 'a'), HB_TAG('c', 'l', 'i', 'g'), HB_TAG('d', 'l', 'i', 'g'),
    HB_TAG('h', 'l', 'i', 'g'), HB_TAG('a', 'a', 'l', 't'), HB_TAG('s', 'a', 'l', 't'), HB_TAG('s', 'm', 'c', 'p'),
    HB_TAG('c', '2', 's', 'c'), HB_TAG('c', '2', 'p', 'c'), HB_TAG('p', 'c', 'a', 'p'), HB_TAG('u', 'n', 'i', 'c'),
    HB_TAG('t', 'i', 't', 'l'), HB_TAG('c', 'a', 's', 'e'), HB_TAG('c', 'p', 's', 'p'), HB_TAG('o', 'n', 'u', 'm'),
    HB_TAG('l', 'n', 'u', 'm'), HB_TAG('p', 'n', 'u', 'm'), HB_TAG('t', 'n', 'u', 'm'), HB_TAG('z', 'e', 'r', 'o'),
    HB_TAG('s', 'u', 'p', 's'), HB_TAG('s', 'u', 'b', 's'), HB_TAG('s', 'i', 'n', 'f'), HB_TAG('o', 'r', 'd', 'n'),
    HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'), HB_TAG('d', 'n', 'o', 'm'), HB_TAG('s', 'w', 's', 'h'),
    HB_TAG('h', 'i', 's', 't'), HB_TAG('o', 'r', 'n', 'm'), HB_TAG('n', 'a', 'l', 't'), HB_TAG('s', 'i', 'z', 'e'),
    HB_TAG('v', 'e', 'r', 't'), HB_TAG('v', 'r', 't', '2'), HB_TAG('v', 'k', 'r', 'n'), HB_TAG('v', 'p', 'a', 'l'),
    HB_TAG('v', 'h', 'a', 'l'), HB_TAG('v', 'k', 'n', 'a'), HB_TAG('v', 'a', 'l', 't'), HB_TAG('v', 'r', 't', 'r'),
};

bool IsOff(hb_tag_t tag) {
  if (std::find(std::begin(kFeaturesOff), std::end(kFeaturesOff), tag) != std::end(kFeaturesOff)) return true;
  char t[4];
  hb_tag_to_string(tag, t);
  const bool twoDigits = t[2] >= '0' && t[2] <= '9' && t[3] >= '0' && t[3] <= '9';
  return twoDigits && ((t[0] == 's' && t[1] == 's') || (t[0] == 'c' && t[1] == 'v'));  // ss01-ss20, cv01-cv99
}

// Big-endian reads with bounds: a table the font gets wrong reads as absent.
class TTableReader {
 public:
  explicit TTableReader(hb_blob_t* blob) {
    unsigned length = 0;
    FData = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length));
    FSize = FData ? length : 0;
  }
  bool U16(uint64_t at, uint32_t& v) const {
    if (at + 2 > FSize) return false;
    v = uint32_t(FData[at]) << 8 | FData[at + 1];
    return true;
  }
  bool U32(uint64_t at, uint64_t& v) const {
    uint32_t hi = 0, lo = 0;
    if (!U16(at, hi) || !U16(at + 2, lo)) return false;
    v = uint64_t(hi) << 16 | lo;
    return true;
  }
  // Adds the glyphs of the coverage table at `at`.
  bool Coverage(uint64_t at, hb_set_t* glyphs) const {
    uint32_t format = 0, count = 0;
    if (!U16(at, format) || !U16(at + 2, count)) return false;
    if (format == 1) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t g = 0;
        if (!U16(at + 4 + 2 * uint64_t(i), g)) return false;
        hb_set_add(glyphs, g);
      }
      return true;
    }
    if (format == 2) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t first = 0, last = 0;
        const uint64_t record = at + 4 + 6 * uint64_t(i);
        if (!U16(record, first) || !U16(record + 2, last)) return false;
        if (first <= last) hb_set_add_range(glyphs, first, last);
      }
      return true;
    }
    return false;
  }
  // The index of glyph in the coverage table at `at`, -1 when it is not
  // covered; false when unreadable. Searched by halves, as the shaper
  // searches it: the tables are sorted.
  bool CoverageIndex(uint64_t at, uint32_t glyph, int64_t& index) const {
    index = -1;
    uint32_t format = 0, count = 0;
    if (!U16(at, format) || !U16(at + 2, count) || (format != 1 && format != 2)) return false;
    const uint64_t size = format == 1 ? 2 : 6;
    uint32_t lastRecord = 0;
    if (count > 0 && !U16(at + 4 + size * (count - 1) + (size - 2), lastRecord)) return false;
    uint32_t low = 0, high = count;
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      const uint64_t record = at + 4 + size * mid;
      uint32_t first = 0, last = 0, start = 0;
      if (!U16(record, first)) return false;
      last = first;
      if (format == 2 && (!U16(record + 2, last) || !U16(record + 4, start))) return false;
      if (glyph < first) {
        high = mid;
      } else if (glyph > last) {
        low = mid + 1;
      } else {
        index = format == 1 ? int64_t(mid) : int64_t(start) + (glyph - first);
        return true;
      }
    }
    return true;
  }
  // The class of glyph in the class definition at `at` (0, the class of
  // every glyph not named, when it names none); false when unreadable.
  bool ClassOf(uint64_t at, uint32_t glyph, uint32_t& value) const {
    value = 0;
    uint32_t format = 0;
    if (!U16(at, format)) return false;
    if (format == 1) {
      uint32_t start = 0, count = 0;
      if (!U16(at + 2, start) || !U16(at + 4, count)) return false;
      return glyph < start || glyph - start >= count || U16(at + 6 + 2 * uint64_t(glyph - start), value);
    }
    if (format != 2) return false;
    uint32_t count = 0;
    if (!U16(at + 2, count)) return false;
    uint32_t low = 0, high = count;
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      const uint64_t record = at + 4 + 6 * uint64_t(mid);
      uint32_t first = 0, last = 0;
      if (!U16(record, first) || !U16(record + 2, last)) return false;
      if (glyph < first) {
        high = mid;
      } else if (glyph > last) {
        low = mid + 1;
      } else {
        return U16(record + 4, value);
      }
    }
    return true;
  }

 private:
  const uint8_t* FData = nullptr;
  uint64_t FSize = 0;
};

// A mark-attachment lookup (mark to base, ligature or mark) runs only at a
// glyph of its mark coverage; the bases it looks back to are not moved.
// Adds those marks and returns true, or returns false when the lookup is of
// another kind or cannot be read.
bool AddMarksOfAttachment(const TTableReader& gpos, uint32_t lookupIndex, hb_set_t* glyphs) {
  uint32_t lookupList = 0, count = 0;
  if (!gpos.U16(8, lookupList) || !gpos.U16(lookupList, count) || lookupIndex >= count) return false;
  uint32_t lookupOffset = 0;
  if (!gpos.U16(lookupList + 2 + 2 * uint64_t(lookupIndex), lookupOffset)) return false;
  const uint64_t lookup = uint64_t(lookupList) + lookupOffset;
  uint32_t type = 0, subtables = 0;
  if (!gpos.U16(lookup, type) || !gpos.U16(lookup + 4, subtables)) return false;
  std::vector<uint64_t> starts;
  for (uint32_t s = 0; s < subtables; ++s) {
    uint32_t offset = 0, subtableType = type;
    if (!gpos.U16(lookup + 6 + 2 * uint64_t(s), offset)) return false;
    uint64_t at = lookup + offset;
    if (type == 9) {  // extension: the real subtable lies further on
      uint64_t extension = 0;
      if (!gpos.U16(at + 2, subtableType) || !gpos.U32(at + 4, extension)) return false;
      at += extension;
    }
    if (subtableType < 4 || subtableType > 6) return false;
    starts.push_back(at);
  }
  for (const uint64_t at : starts) {
    uint32_t coverage = 0;
    if (!gpos.U16(at + 2, coverage) || !gpos.Coverage(at + coverage, glyphs)) return false;
  }
  return true;
}

// The subtables of a lookup, extensions followed to the subtables they hold,
// with the one type they share; false when unreadable or of mixed types.
bool Subtables(const TTableReader& table, uint32_t lookupIndex, uint32_t extensionType, uint32_t& type,
               std::vector<uint64_t>& starts) {
  uint32_t lookupList = 0, count = 0;
  if (!table.U16(8, lookupList) || !table.U16(lookupList, count) || lookupIndex >= count) return false;
  uint32_t lookupOffset = 0;
  if (!table.U16(lookupList + 2 + 2 * uint64_t(lookupIndex), lookupOffset)) return false;
  const uint64_t lookup = uint64_t(lookupList) + lookupOffset;
  uint32_t subtables = 0;
  if (!table.U16(lookup, type) || !table.U16(lookup + 4, subtables)) return false;
  const uint32_t declared = type;
  for (uint32_t s = 0; s < subtables; ++s) {
    uint32_t offset = 0, subtableType = declared;
    if (!table.U16(lookup + 6 + 2 * uint64_t(s), offset)) return false;
    uint64_t at = lookup + offset;
    if (declared == extensionType) {
      uint64_t extension = 0;
      if (!table.U16(at + 2, subtableType) || !table.U32(at + 4, extension)) return false;
      at += extension;
    }
    if (s > 0 && subtableType != type) return false;
    type = subtableType;
    starts.push_back(at);
  }
  return true;
}

// A contextual lookup (context or chained context, in GSUB or in GPOS)
// changes glyphs only where a rule's whole context is there. In text made
// only of the glyphs `present`, a rule that asks somewhere for a glyph, class
// or coverage none of them has never applies: DejaVu Sans's i and j lose
// their dot only before a mark above, and text without marks keeps them.
class TContextRules {
 public:
  TContextRules(const TTableReader& table, const hb_set_t* present, hb_set_t* glyphs)
      : FTable(table), FPresent(present), FGlyphs(glyphs) {}

  // Adds the glyphs of present that the lookup's applicable rules may change
  // (those they match as input) and returns true; false when the lookup is
  // of another kind or cannot be read.
  bool Add(uint32_t lookupIndex, bool gsub) {
    uint32_t type = 0;
    std::vector<uint64_t> starts;
    if (!Subtables(FTable, lookupIndex, gsub ? 7 : 9, type, starts)) return false;
    const uint32_t context = gsub ? 5 : 7, chain = gsub ? 6 : 8;
    if (type != context && type != chain) return false;
    // Gathered apart, so that a lookup read halfway adds nothing.
    hb_set_t* changed = hb_set_create();
    bool read = true;
    for (const uint64_t at : starts) {
      uint32_t format = 0;
      read = FTable.U16(at, format) && Subtable(at, format, type == chain, changed);
      if (!read) break;
    }
    if (read) hb_set_union(FGlyphs, changed);
    hb_set_destroy(changed);
    return read;
  }

 private:
  // A rule of formats 1 and 2: glyphs or classes before the input, of the
  // input after its first, and after it.
  struct TRule {
    std::vector<uint32_t> Before, Input, After;
  };

  bool List(uint64_t& at, uint32_t count, std::vector<uint32_t>& out) const {
    uint32_t last = 0;
    if (count > 0 && !FTable.U16(at + 2 * uint64_t(count - 1), last)) return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) FTable.U16(at + 2 * uint64_t(i), out[i]);
    at += 2 * uint64_t(count);
    return true;
  }

  bool ReadRule(uint64_t at, bool chain, TRule& rule) const {
    uint32_t count = 0;
    if (chain) {
      if (!FTable.U16(at, count) || !List(at += 2, count, rule.Before)) return false;
    }
    if (!FTable.U16(at, count) || count == 0) return false;
    at += chain ? 2 : 4;  // a context rule gives its count of actions here
    if (!List(at, count - 1, rule.Input)) return false;
    if (chain && (!FTable.U16(at, count) || !List(at += 2, count, rule.After))) return false;
    return true;
  }

  // Calls each(rule) for the rules of the rule set at offset entry of the
  // set offsets at `offsets` (count of them) from `base`.
  template <class F>
  bool EachRule(uint64_t base, uint64_t offsets, uint32_t count, uint32_t entry, bool chain, F each) const {
    if (entry >= count) return true;
    uint32_t setOffset = 0, rules = 0;
    if (!FTable.U16(offsets + 2 * uint64_t(entry), setOffset)) return false;
    if (setOffset == 0) return true;
    const uint64_t set = base + setOffset;
    if (!FTable.U16(set, rules)) return false;
    for (uint32_t r = 0; r < rules; ++r) {
      uint32_t ruleOffset = 0;
      TRule rule;
      if (!FTable.U16(set + 2 + 2 * uint64_t(r), ruleOffset) || !ReadRule(set + ruleOffset, chain, rule)) return false;
      each(rule);
    }
    return true;
  }

  // The classes glyphs of present have in the class definition at `at`.
  bool Classes(uint64_t at, hb_set_t* classes) const {
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(FPresent, &g);) {
      uint32_t value = 0;
      if (!FTable.ClassOf(at, g, value)) return false;
      hb_set_add(classes, value);
    }
    return true;
  }

  bool Meets(uint64_t coverage, bool& meets) const {
    meets = false;
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(FPresent, &g);) {
      int64_t index = -1;
      if (!FTable.CoverageIndex(coverage, g, index)) return false;
      if (index >= 0) return meets = true;
    }
    return true;
  }

  static bool AllIn(const std::vector<uint32_t>& values, const hb_set_t* set) {
    return std::all_of(values.begin(), values.end(), [set](uint32_t v) { return hb_set_has(set, v); });
  }

  bool Subtable(uint64_t at, uint32_t format, bool chain, hb_set_t* changed) const {
    switch (format) {
      case 1: return ByGlyphs(at, chain, changed);
      case 2: return ByClasses(at, chain, changed);
      case 3: return ByCoverages(at, chain, changed);
      default: return false;
    }
  }

  // Rules of glyphs, a set of them for each glyph of the coverage.
  bool ByGlyphs(uint64_t at, bool chain, hb_set_t* changed) const {
    uint32_t coverage = 0, sets = 0;
    if (!FTable.U16(at + 2, coverage) || !FTable.U16(at + 4, sets)) return false;
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(FPresent, &g);) {
      int64_t index = -1;
      if (!FTable.CoverageIndex(at + coverage, g, index)) return false;
      if (index < 0) continue;
      const bool read = EachRule(at, at + 6, sets, uint32_t(index), chain, [&](const TRule& rule) {
        if (!AllIn(rule.Before, FPresent) || !AllIn(rule.Input, FPresent) || !AllIn(rule.After, FPresent)) return;
        hb_set_add(changed, g);
        for (const uint32_t input : rule.Input) hb_set_add(changed, input);
      });
      if (!read) return false;
    }
    return true;
  }

  // Rules of classes, a set of them for each class of the input's first glyph.
  bool ByClasses(uint64_t at, bool chain, hb_set_t* changed) const {
    uint32_t coverage = 0, before = 0, input = 0, after = 0, sets = 0;
    const uint64_t offsets = at + (chain ? 12 : 8);
    if (!FTable.U16(at + 2, coverage)) return false;
    if (chain) {
      if (!FTable.U16(at + 4, before) || !FTable.U16(at + 6, input) || !FTable.U16(at + 8, after) ||
          !FTable.U16(at + 10, sets))
        return false;
    } else if (!FTable.U16(at + 4, input) || !FTable.U16(at + 6, sets)) {
      return false;
    }
    hb_set_t* beforeClasses = hb_set_create();
    hb_set_t* inputClasses = hb_set_create();
    hb_set_t* afterClasses = hb_set_create();
    bool read = Classes(at + input, inputClasses) &&
                (!chain || (Classes(at + before, beforeClasses) && Classes(at + after, afterClasses)));
    // A rule set belongs to a class: each is weighed once, and the input
    // classes its applicable rules match are gathered.
    std::vector<std::pair<hb_codepoint_t, uint32_t>> firsts;  // covered glyphs of present, their class
    hb_set_t* weighed = hb_set_create();
    hb_set_t* applies = hb_set_create();  // classes whose rule set has an applicable rule
    hb_set_t* matched = hb_set_create();  // input classes applicable rules match after their first
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; read && hb_set_next(FPresent, &g);) {
      int64_t index = -1;
      uint32_t first = 0;
      read = FTable.CoverageIndex(at + coverage, g, index) && FTable.ClassOf(at + input, g, first);
      if (!read || index < 0) continue;
      firsts.emplace_back(g, first);
      if (hb_set_has(weighed, first)) continue;
      hb_set_add(weighed, first);
      read = EachRule(at, offsets, sets, first, chain, [&](const TRule& rule) {
        if (!AllIn(rule.Before, beforeClasses) || !AllIn(rule.Input, inputClasses) || !AllIn(rule.After, afterClasses))
          return;
        hb_set_add(applies, first);
        for (const uint32_t c : rule.Input) hb_set_add(matched, c);
      });
    }
    for (const auto& [g, first] : firsts)
      if (hb_set_has(applies, first)) hb_set_add(changed, g);
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; read && !hb_set_is_empty(matched) && hb_set_next(FPresent, &g);) {
      uint32_t value = 0;
      read = FTable.ClassOf(at + input, g, value);
      if (read && hb_set_has(matched, value)) hb_set_add(changed, g);
    }
    hb_set_destroy(matched);
    hb_set_destroy(applies);
    hb_set_destroy(weighed);
    hb_set_destroy(beforeClasses);
    hb_set_destroy(inputClasses);
    hb_set_destroy(afterClasses);
    return read;
  }

  // One rule of a coverage for each glyph.
  bool ByCoverages(uint64_t at, bool chain, hb_set_t* changed) const {
    std::vector<uint32_t> before, input, after;
    uint64_t pos = at + 2;
    uint32_t count = 0;
    if (chain) {
      if (!FTable.U16(pos, count) || !List(pos += 2, count, before)) return false;
      if (!FTable.U16(pos, count) || !List(pos += 2, count, input)) return false;
      if (!FTable.U16(pos, count) || !List(pos += 2, count, after)) return false;
    } else if (!FTable.U16(pos, count) || !List(pos += 4, count, input)) {
      return false;
    }
    for (const auto* part : {&before, &input, &after})
      for (const uint32_t coverage : *part) {
        bool meets = false;
        if (!Meets(at + coverage, meets)) return false;
        if (!meets) return true;
      }
    for (const uint32_t coverage : input)
      for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(FPresent, &g);) {
        int64_t index = -1;
        if (!FTable.CoverageIndex(at + coverage, g, index)) return false;
        if (index >= 0) hb_set_add(changed, g);
      }
    return true;
  }

  const TTableReader& FTable;
  const hb_set_t* FPresent;
  hb_set_t* FGlyphs;
};

// The lookups of the table's features that are on.
hb_set_t* LookupsOn(hb_face_t* face, hb_tag_t table) {
  hb_set_t* lookups = hb_set_create();
  std::vector<hb_tag_t> on;
  for (unsigned start = 0;;) {
    hb_tag_t tags[64];
    unsigned n = 64;
    hb_ot_layout_table_get_feature_tags(face, table, start, &n, tags);
    for (unsigned i = 0; i < n; ++i)
      if (!IsOff(tags[i])) on.push_back(tags[i]);
    if (n < 64) break;
    start += n;
  }
  if (on.empty()) return lookups;
  on.push_back(HB_TAG_NONE);
  hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, on.data(), lookups);
  return lookups;
}

void AddLookupsOfTable(hb_face_t* face, hb_tag_t table, const hb_set_t* lookups, const hb_set_t* present,
                       hb_set_t* glyphs) {
  hb_blob_t* blob = hb_face_reference_table(face, table);
  const TTableReader reader(blob);
  TContextRules context(reader, present, glyphs);
  for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups, &index);) {
    if (table == HB_OT_TAG_GPOS && AddMarksOfAttachment(reader, index, glyphs)) continue;
    if (context.Add(index, table == HB_OT_TAG_GSUB)) continue;
    hb_ot_layout_lookup_collect_glyphs(face, table, index, nullptr, glyphs, nullptr, nullptr);
  }
  hb_blob_destroy(blob);
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}

}  // namespace

bool GlyphsShapingMayChange(hb_face_t* face, const hb_set_t* characters, hb_set_t* glyphs) {
  if (hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face) ||
      HasTable(face, HB_TAG('S', 'i', 'l', 'f')))
    return false;
  hb_set_t* substitutions = LookupsOn(face, HB_OT_TAG_GSUB);
  hb_set_t* positions = LookupsOn(face, HB_OT_TAG_GPOS);
  // The glyphs text of those characters can hold at any step of shaping:
  // the font's own and whatever the substitutions may make of them.
  hb_set_t* present = hb_set_create();
  hb_font_t* font = hb_font_create(face);
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(characters, &c);) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(font, c, &glyph)) hb_set_add(present, glyph);
  }
  hb_font_destroy(font);
  hb_ot_layout_lookups_substitute_closure(face, substitutions, present);
  AddLookupsOfTable(face, HB_OT_TAG_GSUB, substitutions, present, glyphs);
  AddLookupsOfTable(face, HB_OT_TAG_GPOS, positions, present, glyphs);
  hb_set_destroy(present);
  hb_set_destroy(positions);
  hb_set_destroy(substitutions);
  return true;
}

}  // namespace ixa
