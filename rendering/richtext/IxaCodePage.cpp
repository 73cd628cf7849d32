/*
 * Turns 8-bit text into UTF-16 through tables filled once per code page, so decoding a character
 * is a lookup and needs no converter. Get finds or builds the shared decoder under a lock; the
 * constructor opens an iconv converter, runs every byte through the tables, and closes it again.
 * Double-byte pages also get a table of pairs, usable only for bytes marked as lead bytes. When no
 * converter opens, the decoder becomes a Windows-1252 one.
 */
#include "rendering/richtext/IxaCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

// Names are tried from left to right and a null ends the list early.
struct TCodePageName {
  int Number;
  const char* Names[3];  // iconv names to try, in order
  bool DoubleByte;
};

// Numbers must be unique. DoubleByte must be true for a page with two-byte characters, since
// without it neither lead bytes nor pairs are recorded.
constexpr TCodePageName kCodePages[] = {
    {437, {"CP437", "IBM437", nullptr}, false},
    {708, {"ISO-8859-6", nullptr, nullptr}, false},
    {737, {"CP737", nullptr, nullptr}, false},
    {775, {"CP775", "IBM775", nullptr}, false},
    {850, {"CP850", "IBM850", nullptr}, false},
    {852, {"CP852", "IBM852", nullptr}, false},
    {855, {"CP855", "IBM855", nullptr}, false},
    {857, {"CP857", "IBM857", nullptr}, false},
    {860, {"CP860", "IBM860", nullptr}, false},
    {861, {"CP861", "IBM861", nullptr}, false},
    {862, {"CP862", "IBM862", nullptr}, false},
    {863, {"CP863", "IBM863", nullptr}, false},
    {864, {"CP864", "IBM864", nullptr}, false},
    {865, {"CP865", "IBM865", nullptr}, false},
    {866, {"CP866", "IBM866", nullptr}, false},
    {869, {"CP869", "IBM869", nullptr}, false},
    {874, {"CP874", "WINDOWS-874", nullptr}, false},
    {932, {"CP932", "SHIFT_JIS", nullptr}, true},
    {936, {"CP936", "GBK", nullptr}, true},
    {949, {"CP949", "UHC", nullptr}, true},
    {950, {"CP950", "BIG5", nullptr}, true},
    {1250, {"CP1250", nullptr, nullptr}, false},
    {1251, {"CP1251", nullptr, nullptr}, false},
    {1252, {"CP1252", nullptr, nullptr}, false},
    {1253, {"CP1253", nullptr, nullptr}, false},
    {1254, {"CP1254", nullptr, nullptr}, false},
    {1255, {"CP1255", nullptr, nullptr}, false},
    {1256, {"CP1256", nullptr, nullptr}, false},
    {1257, {"CP1257", nullptr, nullptr}, false},
    {1258, {"CP1258", nullptr, nullptr}, false},
    {1361, {"JOHAB", "CP1361", nullptr}, true},
    {10000, {"MACINTOSH", "MAC", nullptr}, false},
    {10007, {"MAC-CYRILLIC", "MACCYRILLIC", nullptr}, false},
    {20866, {"KOI8-R", nullptr, nullptr}, false},
    {21866, {"KOI8-U", nullptr, nullptr}, false},
    {28591, {"ISO-8859-1", nullptr, nullptr}, false},
    {28592, {"ISO-8859-2", nullptr, nullptr}, false},
    {28595, {"ISO-8859-5", nullptr, nullptr}, false},
    {28597, {"ISO-8859-7", nullptr, nullptr}, false},
    {28605, {"ISO-8859-15", nullptr, nullptr}, false},
};

// Converts bytes with an open converter; gives the one UTF-16 unit produced,
// 0 when the bytes are incomplete, U+FFFD when they are invalid or make more
// than one unit.
char16_t ConvertOne(iconv_t cd, const uint8_t* bytes, size_t count, bool* incomplete) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
  // The second byte is read only when count is above 1, so a caller may pass the address of a
  // single byte.
  char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char* inPtr = in;
  size_t inLeft = count;
  char16_t out[4] = {};
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof(out);
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // errno has to be read before the flush below, which is another iconv call and may change it.
  if (incomplete) *incomplete = rc == static_cast<size_t>(-1) && errno == EINVAL;
  // Flush characters that a stateful converter holds back (CP1258 combining).
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  // One unit written leaves 6 of the 8 bytes, so (8 - 6) / 2 = 1. Two bytes that decode as two
  // separate characters give 2 and are refused below.
  const size_t produced = (sizeof(out) - outLeft) / sizeof(char16_t);
  if (rc == static_cast<size_t>(-1) && inLeft != 0) return u'\uFFFD';
  if (produced != 1) return u'\uFFFD';
  return out[0];
}

}  // namespace

TIxaCodePage::TIxaCodePage(TKey, int number) : FNumber(number) {
  const TCodePageName* entry = nullptr;
  for (const auto& cp : kCodePages)
    if (cp.Number == number) entry = &cp;
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  if (entry) {
    for (const char* name : entry->Names) {
      if (!name) break;
      // The byte order is named so that iconv writes no byte order mark, which would count as a
      // second unit in ConvertOne. The units are then read directly as char16_t, which relies on a
      // little-endian machine.
      cd = iconv_open("UTF-16LE", name);
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        break;
      }
    }
  }
  // Reached for a number without a row and for a page whose names all fail to open. FDoubleByte
  // and FLead stay false and FPairs stays empty, so the decoder acts as a plain single-byte one.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Windows-1252 is always at hand, without iconv.
    FNumber = 1252;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      FTable[b] = Cp1252ToUtf16(std::string_view(&c, 1))[0];
    }
    return;
  }
  FDoubleByte = entry->DoubleByte;
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    bool incomplete = false;
    // Single-byte pages take ASCII as it is; double-byte pages ask the converter even for those
    // bytes.
    FTable[b] = b < 0x80 && !FDoubleByte ? static_cast<char16_t>(b) : ConvertOne(cd, &byte, 1, &incomplete);
    // A byte that iconv calls incomplete on its own is a lead byte. Those below 0x80 are left out
    // because FPairs has rows only from 0x80 up.
    if (FDoubleByte && incomplete && b >= 0x80) FLead[b] = true;
  }
  if (FDoubleByte) {
    // Every pair of every lead byte, once: documents in these code pages
    // hold thousands of them.
    FPairs.assign(128 * 256, u'\uFFFD');
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (!FLead[lead]) continue;
      for (int trail = 0; trail < 0x100; ++trail) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
        // Lead 0x81 with trail 0x40 lands at 1 * 256 + 64 = 320. DecodePair must use the same
        // formula.
        FPairs[(lead - 0x80) * 256 + trail] = ConvertOne(cd, bytes, 2, nullptr);
      }
    }
  }
  if (FNumber == 1252) {
    // iconv leaves the five undefined bytes undefined; Windows passes them on.
    for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) FTable[b] = b;
  }
  iconv_close(cd);
}

char16_t TIxaCodePage::DecodePair(uint8_t lead, uint8_t trail) const {
  // This test guards the index: single-byte decoders have an empty FPairs, and a lead below 0x80
  // would make the offset negative.
  if (!IsLeadByte(lead) || lead < 0x80) return u'\uFFFD';
  return FPairs[(lead - 0x80) * 256 + trail];
}

const TIxaCodePage& TIxaCodePage::Get(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<TIxaCodePage>> decoders;
  // The lock is held while a decoder is built, so two threads never build the same page twice;
  // others wait meanwhile. Entries are never erased, which keeps the returned references valid
  // after the lock is released.
  std::lock_guard lock(mutex);
  auto it = decoders.find(codePage);
  if (it == decoders.end()) {
    // The number of distinct decoders is bounded by the table above: any
    // other number maps onto the Windows-1252 one.
    int key = codePage;
    bool known = false;
    for (const auto& cp : kCodePages) known = known || cp.Number == codePage;
    // Asking for 12345 gives the decoder stored under 1252. A listed page that iconv cannot open
    // is still stored under its own number, although its Number() says 1252.
    if (!known) key = 1252;
    it = decoders.find(key);
    if (it == decoders.end()) it = decoders.emplace(key, std::make_unique<TIxaCodePage>(TKey(), key)).first;
  }
  return *it->second;
}

// Each nonzero result has a row in kCodePages. Callers should check for 0 before calling Get,
// which would turn it into Windows-1252.
int CodePageOfCharSet(int charSet) {
  switch (charSet) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

}  // namespace ixa
