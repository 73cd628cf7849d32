/*
 * Pins the byte images of the fixed-size file records, in the current form and in the older 8-bit
 * one. The tests encode a filled record, check chosen bytes at fixed offsets, and decode the image
 * again to compare it with the original. Multi-byte fields are little-endian and packed without
 * padding, so a changed field order or width shows up here as a moved byte.
 */
#include "format/IxaFileRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ixa {
namespace {

// Name takes 3 bytes, then key, version and header length 4 each, so the description starts at 15;
// its 101 UTF-16 units bring the total to 217.
TEST(IxaPSet, HeaderImageHasFieldsAtTheirOffsets) {
  TIxaFileHeader h;
  h.HeaderLen = 0x01020304;
  SetHeaderDescription(h, u"R\u00e9port");
  const auto img = EncodeRecord(h);
  ASSERT_EQ(img.size(), 217u);
  EXPECT_EQ(std::string(img.begin(), img.begin() + 3), "IXA");
  // Key 101071 = 0x00018ACF, little-endian.
  EXPECT_EQ(img[3], 0xCF);
  EXPECT_EQ(img[4], 0x8A);
  EXPECT_EQ(img[5], 0x01);
  EXPECT_EQ(img[6], 0x00);
  // 5.0f = 0x40A00000.
  EXPECT_EQ(img[7], 0x00);
  EXPECT_EQ(img[9], 0xA0);
  EXPECT_EQ(img[10], 0x40);
  // The length 0x01020304 has four different bytes, so a swapped order could not pass: 04 comes
  // first at 11, 01 last at 14.
  EXPECT_EQ(img[11], 0x04);
  EXPECT_EQ(img[14], 0x01);
  EXPECT_EQ(img[15], 'R');
  EXPECT_EQ(img[16], 0);
  EXPECT_EQ(img[17], 0xE9);
  EXPECT_EQ(img[18], 0x00);
  const auto back = DecodeRecord<TIxaFileHeader>(img);
  EXPECT_EQ(back, h);
  EXPECT_EQ(HeaderDescription(back), u"R\u00e9port");
}

TEST(IxaPSet, DescriptionIsCutToOneHundredCharacters) {
  TIxaFileHeader h;
  SetHeaderDescription(h, std::u16string(150, u'x'));
  EXPECT_EQ(HeaderDescription(h), std::u16string(100, u'x'));
  // The field has 101 units and the last is reserved for the terminator.
  EXPECT_EQ(h.Description[100], 0);
  // A shorter text clears what a longer one left behind.
  SetHeaderDescription(h, u"ab");
  EXPECT_EQ(HeaderDescription(h), u"ab");
  for (size_t i = 2; i < h.Description.size(); ++i) EXPECT_EQ(h.Description[i], 0) << i;
}

TEST(IxaPSet, AFieldWithoutTerminatorReadsAsItsFirstUnitsButTheLast) {
  TIxaFileHeader h;
  h.Description.fill(u'd');  // 101 units, as a damaged or foreign file may hold
  // The last unit is dropped even when it is not zero, so a text read back is never longer than
  // one that can be set: 100 of 101 units here, 31 of 32 for the face name.
  EXPECT_EQ(HeaderDescription(h), std::u16string(100, u'd'));
  TIxaLogFont f;
  f.Name.fill(u'N');
  EXPECT_EQ(LogFontName(f), std::u16string(31, u'N'));
}

TEST(IxaPSet, FaceNameIsCutToThirtyOneCharacters) {
  TIxaLogFont f;
  SetLogFontName(f, std::u16string(40, u'N'));
  EXPECT_EQ(LogFontName(f), std::u16string(31, u'N'));
  EXPECT_EQ(f.Name[31], 0);
}

TEST(IxaPSet, FileInfoImage) {
  TIxaFileInfo i{3, 7, 96, 600};
  const auto img = EncodeRecord(i);
  // An int32 followed by three 16-bit words; 600 is 0x0258 and is stored as 58 02.
  const uint8_t want[10] = {3, 0, 0, 0, 7, 0, 96, 0, 0x58, 0x02};
  ASSERT_EQ(img.size(), sizeof want);
  EXPECT_EQ(std::memcmp(img.data(), want, sizeof want), 0);
  EXPECT_EQ(DecodeRecord<TIxaFileInfo>(img), i);
}

TEST(IxaPSet, PrinterInfoImageAndOldForm) {
  TIxaFilePrinterInfo p;
  p.Orientation = 2;
  p.PaperSize = 9;
  p.Length = 11.69;
  p.Width = 8.27;
  p.Scale = 100;
  p.Copies = 3;
  p.Source = 7;
  p.PrintQuality = -4;
  p.Color = 2;
  p.Duplex = 3;
  p.YResolution = 600;
  p.TTOption = 2;
  p.CollatedCopies = false;
  const auto img = EncodeRecord(p);
  ASSERT_EQ(img.size(), 37u);
  EXPECT_EQ(img[0], 2);
  EXPECT_EQ(img[2], 9);
  double length = 0;
  uint64_t bits = 0;
  // Rebuilds the double from its bytes by shifting, which gives the same result on any host byte
  // order and does not lean on the decoder being tested.
  for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(img[4 + b]) << (8 * b);
  std::memcpy(&length, &bits, sizeof length);
  EXPECT_EQ(length, 11.69);
  EXPECT_EQ(img[26], 0xFC);  // print quality -4
  EXPECT_EQ(img[27], 0xFF);
  EXPECT_EQ(img[36], 0);  // not collated
  EXPECT_EQ(DecodeRecord<TIxaFilePrinterInfo>(img), p);

  // The 36-byte form carries no collation; a reader takes it as true.
  const auto old = EncodeOldPrinterInfo(p);
  // The old form is the current one without its last byte, the collation flag at 36.
  EXPECT_EQ(std::memcmp(old.data(), img.data(), 36), 0);
  auto back = DecodeOldPrinterInfo(old);
  EXPECT_TRUE(back.CollatedCopies);
  // p was not collated while the old form reads back as true, so the flag is set by hand to
  // compare all the other fields.
  back.CollatedCopies = false;
  EXPECT_EQ(back, p);
}

TEST(IxaPSet, PenAndBrushImages) {
  TIxaLogPen pen{0x00112233, 2, 0x0102, 14};
  const auto pi = EncodeRecord(pen);
  // The width 0x0102 sits at odd offset 5, straight after the one-byte style, which rules out
  // alignment padding.
  const uint8_t wantPen[8] = {0x33, 0x22, 0x11, 0x00, 2, 0x02, 0x01, 14};
  EXPECT_EQ(std::memcmp(pi.data(), wantPen, 8), 0);
  EXPECT_EQ(DecodeRecord<TIxaLogPen>(pi), pen);

  // The top colour byte is set, making the int32 negative; all 32 bits must survive the round
  // trip.
  TIxaLogBrush brush{static_cast<int32_t>(0xFF00000F), 1};
  const auto bi = EncodeRecord(brush);
  const uint8_t wantBrush[5] = {0x0F, 0, 0, 0xFF, 1};
  EXPECT_EQ(std::memcmp(bi.data(), wantBrush, 5), 0);
  EXPECT_EQ(DecodeRecord<TIxaLogBrush>(bi), brush);
}

TIxaLogFont SampleFont() {
  TIxaLogFont f;
  f.Color = 0x000000FF;
  f.Size = 12;
  f.Italic = 1;
  f.Underline = 0;
  f.StrikeOut = 1;
  f.Escapement = 900;
  f.Weight = 700;
  f.CharSet = 0;
  f.OutPrecision = 3;
  f.ClipPrecision = 2;
  f.Quality = 1;
  f.PitchAndFamily = 0x22;
  // The accented letter exists in Windows-1252, so the 8-bit old form can hold this name without
  // loss.
  SetLogFontName(f, u"Caf\u00e9 Sans");
  return f;
}

TEST(IxaPSet, FontImageAndOldForm) {
  const TIxaLogFont f = SampleFont();
  const auto img = EncodeRecord(f);
  ASSERT_EQ(img.size(), 82u);
  EXPECT_EQ(img[4], 12);
  EXPECT_EQ(img[6], 1);
  EXPECT_EQ(img[9], 0x84);  // escapement 900 = 0x384
  EXPECT_EQ(img[10], 0x03);
  EXPECT_EQ(img[11], 0xBC);  // weight 700 = 0x2BC
  EXPECT_EQ(img[17], 0x22);
  EXPECT_EQ(img[18], 'C');
  EXPECT_EQ(img[24], 0xE9);
  EXPECT_EQ(DecodeRecord<TIxaLogFont>(img), f);

  const auto old = EncodeOldLogFont(f);
  ASSERT_EQ(old.size(), 50u);
  // Both forms share the 18 bytes before the name. After them come 32 UTF-16 units (82 in all) or
  // 32 single bytes (50), so the accented letter at index 3 is at 24 or 21.
  EXPECT_EQ(std::memcmp(old.data(), img.data(), 18), 0);
  EXPECT_EQ(old[18], 'C');
  EXPECT_EQ(old[21], 0xE9);  // Windows-1252
  // The name has 9 characters, so its terminator falls at 18 + 9.
  EXPECT_EQ(old[27], 0);
  EXPECT_EQ(DecodeOldLogFont(old), f);
}

TEST(IxaPSet, OldHeaderReadsBackItsDescriptionAsText) {
  TIxaFileHeader h;
  h.Version = 3.0f;
  h.HeaderLen = 500;
  SetHeaderDescription(h, u"Stra\u00dfe \u20ac 5");
  const auto old = EncodeOldFileHeader(h);
  ASSERT_EQ(old.size(), 116u);
  EXPECT_EQ(old[15 + 4], 0xDF);  // sharp s
  // The euro sign is U+20AC, whose low byte is 0xAC; finding 0x80 shows a real code page
  // conversion instead of a cut to 8 bits.
  EXPECT_EQ(old[15 + 7], 0x80);  // euro sign in Windows-1252
  EXPECT_EQ(DecodeOldFileHeader(old), h);
}

TEST(IxaPSet, OldFormsStopAtTheFirstZeroAndNeedNoTerminator) {
  std::array<uint8_t, 116> hdr{};
  // The old description starts at 15 as well and runs to the end of the 116 bytes. The last of its
  // 101 characters is dropped, as in the current form.
  for (size_t i = 15; i < hdr.size(); ++i) hdr[i] = 'd';  // 101 characters, no zero
  const TIxaFileHeader h = DecodeOldFileHeader(hdr);
  EXPECT_EQ(HeaderDescription(h), std::u16string(100, u'd'));

  std::array<uint8_t, 50> font{};
  font[18] = 'A';
  font[19] = 0;
  font[20] = 'B';  // after the terminator: ignored
  EXPECT_EQ(LogFontName(DecodeOldLogFont(font)), u"A");
}

}  // namespace
}  // namespace ixa
