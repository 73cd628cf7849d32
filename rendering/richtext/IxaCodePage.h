// Decoding of the 8-bit text found in rich text: the document's code page
// (\ansicpg) and the code pages implied by font charsets. Single-byte code
// pages decode through a 256-entry table; the East Asian double-byte ones
// (932, 936, 949, 950, 1361) take a lead byte and a trail byte.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ixa {

class TIxaCodePage {
 public:
  // A decoder for a Windows code page number. Unknown numbers and code pages
  // this system cannot convert fall back to Windows-1252. Decoders are shared
  // and never freed while the program runs; cheap to ask for repeatedly.
  static const TIxaCodePage& Get(int codePage);

  int Number() const { return FNumber; }
  bool IsDoubleByte() const { return FDoubleByte; }
  // True when b starts a two-byte character.
  bool IsLeadByte(uint8_t b) const { return FDoubleByte && FLead[b]; }
  // The character of a single byte; U+FFFD where the code page defines none.
  char16_t Decode(uint8_t b) const { return FTable[b]; }
  // The character of a lead and a trail byte; U+FFFD where undefined.
  char16_t DecodePair(uint8_t lead, uint8_t trail) const;

  struct TKey {
   private:
    TKey() = default;
    friend class TIxaCodePage;
  };
  TIxaCodePage(TKey, int number);
  TIxaCodePage(const TIxaCodePage&) = delete;
  TIxaCodePage& operator=(const TIxaCodePage&) = delete;

 private:
  int FNumber;
  bool FDoubleByte = false;
  char16_t FTable[256] = {};
  bool FLead[256] = {};
  std::vector<char16_t> FPairs;  // double-byte: (lead - 0x80) * 256 + trail
};

// The code page a font charset (\fcharset) implies; 0 when the charset implies
// none (ANSI/default: the document's code page applies; symbol: bytes as they are).
int CodePageOfCharSet(int charSet);

}  // namespace ixa
