#include "format/IxaFileRecords.h"

#include <algorithm>

#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

// Text of a fixed field: the code units up to the first zero.
template <size_t N>
std::u16string TextUpToZero(const std::array<char16_t, N>& field) {
  // The last unit is the terminator's place: a field without a zero still
  // gives at most N - 1 units, as StoreText writes them.
  const auto end = std::find(field.begin(), field.end() - 1, u'\0');
  return std::u16string(field.begin(), end);
}

// Clears the field and stores at most N - 1 code units, so it stays terminated.
template <size_t N>
void StoreText(std::array<char16_t, N>& field, std::u16string_view text) {
  field.fill(0);
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, field.begin());
}

// An 8-bit field of an older form: Windows-1252 bytes up to the first zero.
std::u16string AnsiUpToZero(std::span<const uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return Cp1252ToUtf16(std::string(bytes.begin(), end));
}

// Stores text as Windows-1252 bytes, at most bytes.size() - 1 of them and a zero.
void StoreAnsi(std::span<uint8_t> bytes, std::u16string_view text) {
  std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  const std::string ansi = Utf16ToCp1252(text);
  const size_t n = std::min(ansi.size(), bytes.size() - 1);
  std::copy_n(ansi.begin(), n, bytes.begin());
}

constexpr size_t kHeaderFixedPart = 15;  // Name, Key, Version, HeaderLen

}  // namespace

std::array<uint8_t, TIxaFileHeader::OldByteSize> EncodeOldFileHeader(const TIxaFileHeader& header) {
  std::array<uint8_t, TIxaFileHeader::OldByteSize> out{};
  TIxaBytePut put(out.data(), out.size());
  EncodeFixedPart(header, put);
  StoreAnsi(std::span<uint8_t>(out).subspan(kHeaderFixedPart), HeaderDescription(header));
  return out;
}

TIxaFileHeader DecodeOldFileHeader(std::span<const uint8_t, TIxaFileHeader::OldByteSize> bytes) {
  TIxaFileHeader header;
  TIxaByteGet get(bytes.data(), bytes.size());
  DecodeFixedPart(header, get);
  SetHeaderDescription(header, AnsiUpToZero(bytes.subspan(kHeaderFixedPart)));
  return header;
}

std::array<uint8_t, TIxaLogFont::OldByteSize> EncodeOldLogFont(const TIxaLogFont& font) {
  std::array<uint8_t, TIxaLogFont::OldByteSize> out{};
  TIxaBytePut put(out.data(), out.size());
  EncodeFixedPart(font, put);
  StoreAnsi(std::span<uint8_t>(out).subspan(TIxaLogFont::FixedPartSize), LogFontName(font));
  return out;
}

TIxaLogFont DecodeOldLogFont(std::span<const uint8_t, TIxaLogFont::OldByteSize> bytes) {
  TIxaLogFont font;
  TIxaByteGet get(bytes.data(), bytes.size());
  DecodeFixedPart(font, get);
  SetLogFontName(font, AnsiUpToZero(bytes.subspan(TIxaLogFont::FixedPartSize)));
  return font;
}

std::array<uint8_t, TIxaFilePrinterInfo::OldByteSize> EncodeOldPrinterInfo(const TIxaFilePrinterInfo& info) {
  std::array<uint8_t, TIxaFilePrinterInfo::OldByteSize> out{};
  TIxaBytePut put(out.data(), out.size());
  EncodeFields(info, put, false);
  return out;
}

TIxaFilePrinterInfo DecodeOldPrinterInfo(std::span<const uint8_t, TIxaFilePrinterInfo::OldByteSize> bytes) {
  TIxaFilePrinterInfo info;
  TIxaByteGet get(bytes.data(), bytes.size());
  DecodeFields(info, get, false);
  return info;
}

std::u16string HeaderDescription(const TIxaFileHeader& header) { return TextUpToZero(header.Description); }

void SetHeaderDescription(TIxaFileHeader& header, std::u16string_view text) { StoreText(header.Description, text); }

std::u16string LogFontName(const TIxaLogFont& font) { return TextUpToZero(font.Name); }

void SetLogFontName(TIxaLogFont& font, std::u16string_view name) { StoreText(font.Name, name); }

}  // namespace ixa
