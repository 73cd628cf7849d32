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

void AddLookupsOfTable(hb_face_t* face, hb_tag_t table, hb_set_t* glyphs) {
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
  if (on.empty()) return;
  on.push_back(HB_TAG_NONE);
  hb_set_t* lookups = hb_set_create();
  hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, on.data(), lookups);
  hb_blob_t* blob = hb_face_reference_table(face, table);
  const TTableReader reader(blob);
  for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups, &index);) {
    if (table == HB_OT_TAG_GPOS && AddMarksOfAttachment(reader, index, glyphs)) continue;
    hb_ot_layout_lookup_collect_glyphs(face, table, index, nullptr, glyphs, nullptr, nullptr);
  }
  hb_blob_destroy(blob);
  hb_set_destroy(lookups);
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}

}  // namespace

bool GlyphsShapingMayChange(hb_face_t* face, hb_set_t* glyphs) {
  if (hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face) ||
      HasTable(face, HB_TAG('S', 'i', 'l', 'f')))
    return false;
  AddLookupsOfTable(face, HB_OT_TAG_GSUB, glyphs);
  AddLookupsOfTable(face, HB_OT_TAG_GPOS, glyphs);
  return true;
}

}  // namespace ixa
