// A small, independent writer of report files of any version, for fixtures:
// old-version files are built field by field here rather than by editing
// bytes, and without the library's own encoders, so that the loader is
// checked against a second reading of the format.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ixa::test {

using Bytes = std::vector<uint8_t>;

class ByteSink {
 public:
  Bytes& Data() { return FData; }
  size_t Size() const { return FData.size(); }
  void U8(uint8_t v) { FData.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
  }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(static_cast<int32_t>(u));
  }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    I32(static_cast<int32_t>(u));
    I32(static_cast<int32_t>(u >> 32));
  }
  void Append(const Bytes& b) { FData.insert(FData.end(), b.begin(), b.end()); }
  void Zeros(size_t n) { FData.insert(FData.end(), n, 0); }
  // Latin-1 only: the fixtures keep to characters that Windows-1252 and
  // Latin-1 code alike, plus the euro sign.
  static uint8_t Ansi(char16_t c) { return c == u'\u20ac' ? 0x80 : static_cast<uint8_t>(c); }
  void Wide(std::u16string_view s) {
    for (char16_t c : s) U16(c);
  }

 private:
  Bytes FData;
};

// Record-stream builder in the form of one file version.
class RecordWriter : public ByteSink {
 public:
  explicit RecordWriter(float version) : FVersion(version) {}
  float Version() const { return FVersion; }

  // A string field: int32 (int16 before 4.0) byte count; UTF-16 from 5.0,
  // 8-bit before.
  void String(std::u16string_view s) {
    const bool wide = FVersion >= 5.0f;
    const int32_t n = static_cast<int32_t>(s.size() * (wide ? 2 : 1));
    if (FVersion >= 4.0f)
      I32(n);
    else
      I16(static_cast<int16_t>(n));
    Text(s);
  }
  // The text of rtPTextout / rtExtTextout: int32 byte count and the bytes.
  void CountedText(std::u16string_view s) {
    const bool wide = FVersion >= 5.0f;
    I32(static_cast<int32_t>(s.size() * (wide ? 2 : 1)));
    Text(s);
  }
  void Rect(int16_t l, int16_t t, int16_t r, int16_t b) {
    I16(l);
    I16(t);
    I16(r);
    I16(b);
  }
  void Blob(const Bytes& b) {
    I32(static_cast<int32_t>(b.size()));
    Append(b);
  }
  // rtPrinterSetup with the four items always written (all 1): 22 bytes.
  void DefaultPrinterSetup() {
    U16(101);
    I32(16);
    for (uint16_t code : {0, 1, 6, 9}) {
      U16(code);
      I16(1);
    }
  }
  void PrinterInfo(uint16_t orientation, uint16_t copies) {
    U16(100);
    PrinterInfoBody(*this, orientation, copies, true);
  }
  static void PrinterInfoBody(ByteSink& s, uint16_t orientation, uint16_t copies, bool collated) {
    s.U16(orientation);
    s.U16(9);      // A4
    s.F64(11.69);  // length
    s.F64(8.27);   // width
    s.U16(100);    // scale
    s.U16(copies);
    s.U16(7);   // source
    s.I16(-4);  // quality
    s.U16(2);   // colour
    s.U16(1);   // duplex
    s.U16(0);   // y resolution
    s.U16(2);   // TrueType option
    if (collated) s.U8(0);
  }

 private:
  void Text(std::u16string_view s) {
    if (FVersion >= 5.0f)
      Wide(s);
    else
      for (char16_t c : s) U8(Ansi(c));
  }
  float FVersion;
};

struct TestFont {
  std::u16string Name;
  uint16_t Size = 10;
  uint16_t Weight = 400;
};

// A whole file: sections in order, HeaderLen computed.
struct FileSpec {
  float Version = 5.0f;
  int32_t Key = 101071;
  std::string Name = "IXA";
  std::u16string Description;
  uint16_t PpiX = 96;
  uint16_t PpiY = 96;
  Bytes UserData;
  std::vector<int32_t> Pages;
  // Entries: kind word and, for fonts, pens and brushes, their record.
  std::vector<TestFont> Fonts;
  int Pens = 0;
  int Brushes = 0;
  int UnknownKinds = 0;
  Bytes Records;
};

inline Bytes BuildFile(const FileSpec& f) {
  const bool current = f.Version >= 5.0f;
  ByteSink body;  // sections 2 to 6
  body.I32(static_cast<int32_t>(f.Pages.size()));
  body.U16(static_cast<uint16_t>(f.Fonts.size() + f.Pens + f.Brushes + f.UnknownKinds));
  body.U16(f.PpiX);
  body.U16(f.PpiY);
  if (f.Version >= 4.0f) {
    RecordWriter setup(f.Version);
    setup.DefaultPrinterSetup();
    body.Append(setup.Data());
  } else {
    RecordWriter::PrinterInfoBody(body, 2, 3, f.Version >= 3.0f);
  }
  body.I32(static_cast<int32_t>(f.UserData.size()));
  body.Append(f.UserData);
  for (int32_t p : f.Pages) body.I32(p);
  for (const TestFont& font : f.Fonts) {
    body.U16(1);
    body.I32(0x000000FF);
    body.U16(font.Size);
    body.U8(0);
    body.U8(1);
    body.U8(0);
    body.U16(0);
    body.U16(font.Weight);
    for (int i = 0; i < 5; ++i) body.U8(0);
    if (current) {
      for (size_t i = 0; i < 32; ++i) body.U16(i < font.Name.size() && i < 31 ? font.Name[i] : 0);
    } else {
      for (size_t i = 0; i < 32; ++i) body.U8(i < font.Name.size() && i < 31 ? ByteSink::Ansi(font.Name[i]) : 0);
    }
  }
  for (int i = 0; i < f.Pens; ++i) {
    body.U16(2);
    body.I32(0x00112233);
    body.U8(0);
    body.U16(static_cast<uint16_t>(i + 1));
    body.U8(4);
  }
  for (int i = 0; i < f.Brushes; ++i) {
    body.U16(3);
    body.I32(0x00445566 + i);
    body.U8(0);
  }
  for (int i = 0; i < f.UnknownKinds; ++i) body.U16(static_cast<uint16_t>(7 + i));

  ByteSink file;
  const size_t headerSize = current ? 217 : 116;
  for (int i = 0; i < 3; ++i) file.U8(i < static_cast<int>(f.Name.size()) ? static_cast<uint8_t>(f.Name[i]) : 0);
  file.I32(f.Key);
  file.F32(f.Version);
  file.I32(static_cast<int32_t>(headerSize + body.Size()));
  if (current) {
    for (size_t i = 0; i < 101; ++i) file.U16(i < f.Description.size() && i < 100 ? f.Description[i] : 0);
  } else {
    for (size_t i = 0; i < 101; ++i)
      file.U8(i < f.Description.size() && i < 100 ? ByteSink::Ansi(f.Description[i]) : 0);
  }
  file.Append(body.Data());
  file.Append(f.Records);
  return file.Data();
}

}  // namespace ixa::test
