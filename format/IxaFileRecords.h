// The fixed binary records of a report file: the file header, the file
// information, the packed printer-information record and the three style
// descriptions (font, pen, brush).
//
// In memory they are ordinary structs with natural alignment; in the file they
// are packed little-endian byte images. Encode*/Decode* (the fixed-layout
// coders, platform/base/IxaFixedLayout.h) convert between the two field by
// field, so the layout does not depend on the compiler or the host's byte
// order. Each record's size is checked against its encoder at compile time
// (bottom of this file).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/IxaFixedLayout.h"

namespace ixa {

// The kind signature of every report file (hexadecimal 18ACF).
inline constexpr int32_t IxaFileKey = 101071;
// The format version this system writes; files up to it are read.
inline constexpr float IxaFileVersion = 5.0f;

// A report file opens with its Name ("IXA") and the Key. The Key alone tells
// a report from anything else, so a stream is judged on these first bytes
// before anything more of it is read.
inline constexpr size_t IxaSignatureSize = 7;
constexpr bool IsIxaSignature(std::span<const uint8_t> head) {
  if (head.size() < IxaSignatureSize) return false;
  TIxaByteGet get(head.data() + 3, 4);
  return get.I32() == IxaFileKey;
}

// ---------------------------------------------------------------- records

// Opens every report file. Current form 217 bytes; files below version 5.0
// carry a 116-byte form with an 8-bit (Windows-1252) description.
struct TIxaFileHeader {
  static constexpr size_t ByteSize = 217;
  static constexpr size_t OldByteSize = 116;
  static constexpr size_t DescriptionUnits = 101;  // 100 characters and a zero

  std::array<uint8_t, 3> Name{'I', 'X', 'A'};
  int32_t Key = IxaFileKey;
  float Version = IxaFileVersion;
  // File offset at which the record stream begins.
  int32_t HeaderLen = 0;
  std::array<char16_t, DescriptionUnits> Description{};

  // Name to HeaderLen: the part both forms share.
  template <class R, class F>
  static constexpr void FixedFields(R& r, F& f) {
    for (auto& c : r.Name) f(c);
    f(r.Key);
    f(r.Version);
    f(r.HeaderLen);
  }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    FixedFields(r, f);
    for (auto& c : r.Description) f(c);
  }

  friend bool operator==(const TIxaFileHeader&, const TIxaFileHeader&) = default;
};

// Page count, style-object count and the resolutions of the record stream.
struct TIxaFileInfo {
  static constexpr size_t ByteSize = 10;

  int32_t Pages = 0;
  uint16_t Objects = 0;
  uint16_t PixelsPerInchX = 0;
  uint16_t PixelsPerInchY = 0;

  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.Pages);
    f(r.Objects);
    f(r.PixelsPerInchX);
    f(r.PixelsPerInchY);
  }

  friend bool operator==(const TIxaFileInfo&, const TIxaFileInfo&) = default;
};

// The fixed printer settings of older files and of record type 100. Files
// below version 3.0 store it without CollatedCopies (36 bytes).
struct TIxaFilePrinterInfo {
  static constexpr size_t ByteSize = 37;
  static constexpr size_t OldByteSize = 36;

  uint16_t Orientation = 0;
  uint16_t PaperSize = 0;
  double Length = 0;  // inches
  double Width = 0;   // inches
  uint16_t Scale = 0;
  uint16_t Copies = 0;
  uint16_t Source = 0;
  int16_t PrintQuality = 0;
  uint16_t Color = 0;
  uint16_t Duplex = 0;
  uint16_t YResolution = 0;
  uint16_t TTOption = 0;
  bool CollatedCopies = false;

  // The short form lacks CollatedCopies, which is then taken as true.
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.Orientation);
    f(r.PaperSize);
    f(r.Length);
    f(r.Width);
    f(r.Scale);
    f(r.Copies);
    f(r.Source);
    f(r.PrintQuality);
    f(r.Color);
    f(r.Duplex);
    f(r.YResolution);
    f(r.TTOption);
    if (f.Short)
      f.Absent(r.CollatedCopies, true);
    else
      f(r.CollatedCopies);
  }

  friend bool operator==(const TIxaFilePrinterInfo&, const TIxaFilePrinterInfo&) = default;
};

struct TIxaLogBrush {
  static constexpr size_t ByteSize = 5;

  int32_t Color = 0;
  uint8_t Style = 0;  // TBrushStyle ordinal

  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.Color);
    f(r.Style);
  }

  friend bool operator==(const TIxaLogBrush&, const TIxaLogBrush&) = default;
};

struct TIxaLogPen {
  static constexpr size_t ByteSize = 8;

  int32_t Color = 0;
  uint8_t Style = 0;   // TPenStyle ordinal
  uint16_t Width = 0;  // horizontal file pixels
  uint8_t Mode = 0;    // TPenMode ordinal

  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.Color);
    f(r.Style);
    f(r.Width);
    f(r.Mode);
  }

  friend bool operator==(const TIxaLogPen&, const TIxaLogPen&) = default;
};

// A font in points. Current form 82 bytes; files below version 5.0 carry a
// 50-byte form with an 8-bit (Windows-1252) face name.
struct TIxaLogFont {
  static constexpr size_t ByteSize = 82;
  static constexpr size_t OldByteSize = 50;
  static constexpr size_t NameUnits = 32;  // 31 characters and a zero
  // Colour to pitch-and-family: the part compared byte for byte.
  static constexpr size_t FixedPartSize = 18;

  int32_t Color = 0;
  uint16_t Size = 0;  // points
  uint8_t Italic = 0;
  uint8_t Underline = 0;
  uint8_t StrikeOut = 0;
  uint16_t Escapement = 0;
  uint16_t Weight = 0;
  uint8_t CharSet = 0;
  uint8_t OutPrecision = 0;
  uint8_t ClipPrecision = 0;
  uint8_t Quality = 0;
  uint8_t PitchAndFamily = 0;
  std::array<char16_t, NameUnits> Name{};

  // Colour to pitch-and-family: the part both forms share.
  template <class R, class F>
  static constexpr void FixedFields(R& r, F& f) {
    f(r.Color);
    f(r.Size);
    f(r.Italic);
    f(r.Underline);
    f(r.StrikeOut);
    f(r.Escapement);
    f(r.Weight);
    f(r.CharSet);
    f(r.OutPrecision);
    f(r.ClipPrecision);
    f(r.Quality);
    f(r.PitchAndFamily);
  }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    FixedFields(r, f);
    for (auto& c : r.Name) f(c);
  }

  friend bool operator==(const TIxaLogFont&, const TIxaLogFont&) = default;
};

// The older forms (below version 5.0; printer info below 3.0). Text is
// converted between UTF-16 and Windows-1252; characters outside it become '?'.
std::array<uint8_t, TIxaFileHeader::OldByteSize> EncodeOldFileHeader(const TIxaFileHeader& header);
TIxaFileHeader DecodeOldFileHeader(std::span<const uint8_t, TIxaFileHeader::OldByteSize> bytes);
std::array<uint8_t, TIxaLogFont::OldByteSize> EncodeOldLogFont(const TIxaLogFont& font);
TIxaLogFont DecodeOldLogFont(std::span<const uint8_t, TIxaLogFont::OldByteSize> bytes);
std::array<uint8_t, TIxaFilePrinterInfo::OldByteSize> EncodeOldPrinterInfo(const TIxaFilePrinterInfo& info);
TIxaFilePrinterInfo DecodeOldPrinterInfo(std::span<const uint8_t, TIxaFilePrinterInfo::OldByteSize> bytes);

// ---------------------------------------------------------------- text fields

// The description up to its first zero.
std::u16string HeaderDescription(const TIxaFileHeader& header);
// Clears the field, then stores at most the first 100 code units of text; the
// last code unit stays zero.
void SetHeaderDescription(TIxaFileHeader& header, std::u16string_view text);
// The face name up to its first zero.
std::u16string LogFontName(const TIxaLogFont& font);
// Clears the field, then stores at most the first 31 code units of name.
void SetLogFontName(TIxaLogFont& font, std::u16string_view name);

// ---------------------------------------------------------------- size checks

static_assert(detail::EncodedSize<TIxaFileHeader>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 217);
static_assert(detail::EncodedSize<TIxaFileInfo>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 10);
static_assert(detail::EncodedSize<TIxaFilePrinterInfo>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 37);
static_assert(detail::EncodedSize<TIxaFilePrinterInfo>([](const auto& r, auto& p) { EncodeFields(r, p, false); }) ==
              36);
static_assert(detail::EncodedSize<TIxaLogBrush>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 5);
static_assert(detail::EncodedSize<TIxaLogPen>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 8);
static_assert(detail::EncodedSize<TIxaLogFont>([](const auto& r, auto& p) { EncodeFields(r, p); }) == 82);
static_assert(detail::EncodedSize<TIxaLogFont>([](const auto& r, auto& p) { EncodeFixedPart(r, p); }) ==
              TIxaLogFont::FixedPartSize);
static_assert(detail::DecodedSize<TIxaFileHeader>() == TIxaFileHeader::ByteSize);
static_assert(detail::DecodedSize<TIxaFileInfo>() == TIxaFileInfo::ByteSize);
static_assert(detail::DecodedSize<TIxaFilePrinterInfo>() == TIxaFilePrinterInfo::ByteSize);
static_assert(detail::DecodedSize<TIxaLogBrush>() == TIxaLogBrush::ByteSize);
static_assert(detail::DecodedSize<TIxaLogPen>() == TIxaLogPen::ByteSize);
static_assert(detail::DecodedSize<TIxaLogFont>() == TIxaLogFont::ByteSize);
static_assert(TIxaFileHeader::OldByteSize == 15 + TIxaFileHeader::DescriptionUnits);
static_assert(detail::EncodedSize<TIxaFileHeader>([](const auto& r, auto& p) { EncodeFixedPart(r, p); }) == 15);
static_assert(TIxaLogFont::OldByteSize == TIxaLogFont::FixedPartSize + TIxaLogFont::NameUnits);

}  // namespace ixa
