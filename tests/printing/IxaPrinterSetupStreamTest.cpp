/*
 * These tests fix the byte layout of the printer setup record and the rules of its flags, without
 * a printer. A record is a two-byte type, a four-byte payload length and a row of items, each a
 * two-byte code followed by its value, low byte first. WriteToStream writes the type as well,
 * while ReadFromStream expects the stream to stand just after it. The remaining tests cover
 * copying, the two kinds of comparison and the conversion from inches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaStream.h"
#include "printing/IxaPrinterSetup.h"

using namespace ixa;

namespace {

// Returns the whole record with its type, so a payload starts at offset 6 and a reader must first
// skip two bytes.
std::vector<uint8_t> Written(const TIxaPrinterSetup& ps) {
  TMemoryStream s;
  ps.WriteToStream(s);
  return std::vector<uint8_t>(s.Memory(), s.Memory() + s.DataSize());
}

// A stream holding the payload that follows the record type.
void LoadPayload(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, where the next read would fail at once.
  s.SetPosition(0);
}

// The length is passed apart from the items, so that a test can state one that is wrong, zero or
// negative.
std::vector<uint8_t> Payload(int32_t length, const std::vector<uint8_t>& items) {
  std::vector<uint8_t> r;
  r.reserve(4 + items.size());
  // The cast to unsigned gives negative lengths a defined byte pattern: -1 becomes four bytes of
  // 0xFF, and 4 becomes 4, 0, 0, 0.
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i)));
  for (uint8_t b : items) r.push_back(b);
  return r;
}

}  // namespace

TEST(IxaPrinterSetup, DefaultsAndNoFlags) {
  TIxaPrinterSetup ps;
  EXPECT_EQ(ps.Orientation(), 1);
  EXPECT_EQ(ps.PaperSize(), 1);
  EXPECT_EQ(ps.Length(), 11.0);
  EXPECT_EQ(ps.Width(), 8.5);
  EXPECT_EQ(ps.Scale(), 100);
  EXPECT_EQ(ps.Copies(), 1);
  EXPECT_EQ(ps.Source(), 1);
  EXPECT_EQ(ps.PrintQuality(), -4);
  EXPECT_EQ(ps.Color(), 2);
  EXPECT_EQ(ps.Duplex(), 1);
  EXPECT_EQ(ps.YResolution(), 0);
  EXPECT_EQ(ps.TTOption(), 2);
  EXPECT_TRUE(ps.CollatedCopies());
  EXPECT_TRUE(ps.FormName().empty());
  for (int i = 0; i < TIxaPrinterSetup::SettingCount; ++i) EXPECT_FALSE(ps.IsSet(i)) << i;
}

TEST(IxaPrinterSetup, FreshSetupWritesTheFourAlwaysItems) {
  TIxaPrinterSetup ps;
  // Type 101, then length 16 for four items of four bytes: orientation (0), paper size (1), source
  // (6) and duplex (9), each with the value 1. These are written even though no flag is set.
  const std::vector<uint8_t> expected = {101, 0, 16, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 6, 0, 1, 0, 9, 0, 1, 0};
  EXPECT_EQ(Written(ps), expected);
}

// In contrast to the printer settings object, a setter here compares first and sets the flag only
// when the value changes.
TEST(IxaPrinterSetup, WritingAnEqualValueSetsNoFlagAndADifferentOneDoes) {
  TIxaPrinterSetup ps;
  ps.SetScale(100);
  ps.SetLength(11.0);
  ps.SetFormName(u"");
  EXPECT_FALSE(ps.IsSet(psScale));
  EXPECT_FALSE(ps.IsSet(psPaperLength));
  EXPECT_FALSE(ps.IsSet(psFormName));
  ps.SetFormName(u"Letter");
  // Clears the flag left by the first name. Otherwise the check below would pass even if the
  // second write set none.
  ps.ClearSettings();
  ps.SetFormName(u"LETTER");  // letter case counts
  EXPECT_TRUE(ps.IsSet(psFormName));
  EXPECT_EQ(ps.FormName(), u"LETTER");
}

TEST(IxaPrinterSetup, EveryItemWrittenByteForByte) {
  TIxaPrinterSetup ps;
  ps.SetOrientation(2);
  ps.SetPaperSize(9);
  ps.SetLength(11.0);
  // 11.0 is the default and would set no flag. The tiny addition makes the value differ, yet 254
  // times it still rounds to 2794, which is EA 0A 00 00 in the record.
  ps.SetLength(11.0 + 1e-9);  // set, and written rounded
  ps.SetWidth(8.5 + 1e-9);
  ps.SetScale(90);
  ps.SetCopies(3);
  ps.SetSource(7);
  ps.SetPrintQuality(-3);
  ps.SetColor(1);
  ps.SetDuplex(3);
  ps.SetYResolution(600);
  ps.SetTTOption(3);
  // Collation takes a single byte, unlike the other items, so everything after it lies at an odd
  // offset.
  ps.SetCollatedCopies(false);
  ps.SetFormName(u"A4 \u00e9");
  const std::vector<uint8_t> items = {0,  0, 2,    0,                                     // orientation
                                      1,  0, 9,    0,                                     // paper
                                      2,  0, 0xEA, 0x0A, 0,   0,                          // length 2794
                                      3,  0, 0x6F, 0x08, 0,   0,                          // width 2159
                                      4,  0, 90,   0,    5,   0,   3,   0,   6, 0, 7, 0,  // scale, copies, source
                                      7,  0, 0xFD, 0xFF, 8,   0,   1,   0,   9, 0, 3, 0,  // quality, colour, duplex
                                      10, 0, 0x58, 0x02, 11,  0,   3,   0,                // y resolution, TrueType
                                      12, 0, 0,                                           // collation
                                      13, 0, 4,    0,    'A', '4', ' ', 0xE9};            // form name, Windows-1252
  std::vector<uint8_t> expected = {101, 0};
  const std::vector<uint8_t> payload = Payload(static_cast<int32_t>(items.size()), items);
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(Written(ps), expected);
}

TEST(IxaPrinterSetup, RoundTripThroughTheRecord) {
  TIxaPrinterSetup a;
  a.SetOrientation(2);
  a.SetPaperSize(256);
  // 2794 / 254 is 11, so this is 12 inches, or 3048 tenths of a millimetre. Both ways it is exact,
  // which the IsEqual check below needs.
  a.SetLength(2794 / 254.0 + 1);
  // -4 is the default and changes nothing; the -1 that follows is what sets the flag.
  a.SetPrintQuality(-4);
  a.SetPrintQuality(-1);
  a.SetFormName(u"Custom form");
  TMemoryStream s;
  a.WriteToStream(s);
  // Skips the two bytes of the record type.
  s.SetPosition(2);
  TIxaPrinterSetup b;
  ASSERT_TRUE(b.ReadFromStream(s));
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(b.Orientation(), 2);
  EXPECT_EQ(b.PaperSize(), 256);
  EXPECT_EQ(b.Length(), 3048 / 254.0);
  EXPECT_EQ(b.PrintQuality(), -1);
  EXPECT_EQ(b.FormName(), u"Custom form");
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_TRUE(b.IsSet(psPrintQuality));
  // Scale was not set in the source, so no item was written for it and the reader has nothing to
  // flag.
  EXPECT_FALSE(b.IsSet(psScale));
}

TEST(IxaPrinterSetup, ReadingTheValueHeldSetsNoFlagButItIsStillWritten) {
  TMemoryStream s;
  LoadPayload(s, Payload(4, {0, 0, 1, 0}));
  TIxaPrinterSetup ps;
  ASSERT_TRUE(ps.ReadFromStream(s));
  EXPECT_FALSE(ps.IsSet(psOrientation));
  // The size of a fresh record, 2 + 4 + 16: orientation is one of the four items written with or
  // without a flag.
  EXPECT_EQ(Written(ps).size(), 22u);
}

TEST(IxaPrinterSetup, LengthAndWidthInTenthsOfAMillimetre) {
  TMemoryStream s;
  LoadPayload(s, Payload(12, {2, 0, 0xEA, 0x0A, 0, 0, 3, 0, 0x6F, 0x08, 0, 0}));
  TIxaPrinterSetup ps;
  // Moves the length away from its default of 11 inches, so that the value checked below must come
  // from the stream.
  ps.SetLength(1.0);
  ASSERT_TRUE(ps.ReadFromStream(s));
  EXPECT_EQ(ps.Length(), 2794 / 254.0);
  EXPECT_EQ(ps.Width(), 2159 / 254.0);
  EXPECT_TRUE(ps.IsSet(psPaperLength));
  EXPECT_FALSE(ps.IsSet(psPaperWidth));  // 2159 / 254.0 is exactly 8.5
}

TEST(IxaPrinterSetup, PrintQualityMinusFourIsFCFF) {
  TIxaPrinterSetup ps;
  // -4 is the default, so the value has to leave it and come back to be flagged and written.
  ps.SetPrintQuality(-2);
  ps.SetPrintQuality(-4);
  const std::vector<uint8_t> w = Written(ps);
  ASSERT_EQ(w.size(), 26u);
  // Six bytes of type and length, then orientation, paper and source at four bytes each, put the
  // quality item at offset 18 and its value at 20. That item makes the record 26 bytes instead of
  // 22.
  EXPECT_EQ(w[18], 7);
  EXPECT_EQ(w[20], 0xFC);
  EXPECT_EQ(w[21], 0xFF);
  TMemoryStream s;
  s.WriteBuffer(w.data(), static_cast<int64_t>(w.size()));
  s.SetPosition(2);
  TIxaPrinterSetup r;
  // Some other value, so that the -4 below shows that FC FF was read as a signed number.
  r.SetPrintQuality(5);
  ASSERT_TRUE(r.ReadFromStream(s));
  EXPECT_EQ(r.PrintQuality(), -4);
}

TEST(IxaPrinterSetup, LengthOfZeroOrLessReadsNothingMore) {
  for (int32_t length : {0, -1, INT32_MIN}) {
    TMemoryStream s;
    // A valid item follows the length. If it were read in spite of the length, orientation would
    // become 2.
    LoadPayload(s, Payload(length, {0, 0, 2, 0}));
    TIxaPrinterSetup ps;
    EXPECT_FALSE(ps.ReadFromStream(s)) << length;
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(ps.Orientation(), 1);
  }
}

TEST(IxaPrinterSetup, UnknownCodeEndsReadingWithSuccess) {
  TMemoryStream s;
  // Code 14 is unknown, and since the size of its value cannot be known either, reading cannot
  // step over it. It stops after 4 bytes of length, 4 of orientation and 2 of code, at position
  // 10, and the paper item behind is never reached.
  LoadPayload(s, Payload(12, {0, 0, 2, 0, 14, 0, 9, 0, 1, 0, 9, 0}));
  TIxaPrinterSetup ps;
  ASSERT_TRUE(ps.ReadFromStream(s));
  EXPECT_EQ(ps.Orientation(), 2);
  EXPECT_EQ(ps.PaperSize(), 1);
  EXPECT_EQ(s.Position(), 10);  // the rest stays unread
}

TEST(IxaPrinterSetup, LongFormNameIsReadWholeAndCut) {
  std::vector<uint8_t> items = {13, 0, 0x2C, 0x01};  // 300 bytes
  // A running alphabet instead of one repeated letter, so that a shifted or wrongly cut name would
  // show.
  for (int i = 0; i < 300; ++i) items.push_back(static_cast<uint8_t>('a' + i % 26));
  items.insert(items.end(), {0, 0, 2, 0});
  TMemoryStream s;
  LoadPayload(s, Payload(static_cast<int32_t>(items.size()), items));
  TIxaPrinterSetup ps;
  ASSERT_TRUE(ps.ReadFromStream(s));
  EXPECT_EQ(ps.FormName().size(), 255u);
  // 254 % 26 is 20, so the last character kept is a "u".
  EXPECT_EQ(ps.FormName()[254], u'a' + 254 % 26);
  EXPECT_EQ(ps.Orientation(), 2);  // the item after the name is read in step
  EXPECT_TRUE(ps.IsSet(psFormName));
}

// Reading is all or nothing. In the third case a complete orientation item comes before the cut
// name, and it must not reach the setup either.
TEST(IxaPrinterSetup, PayloadPastTheEndFailsAndKeepsTheSetup) {
  const std::vector<std::vector<uint8_t>> cases = {
      Payload(8, {0, 0, 2, 0}),                          // length beyond the stream
      Payload(4, {0, 0, 2}),                             // value cut
      Payload(10, {0, 0, 2, 0, 13, 0, 9, 0, 'A', '4'}),  // name cut
      {1, 0},                                            // length cut
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TMemoryStream s;
    LoadPayload(s, cases[i]);
    TIxaPrinterSetup ps;
    EXPECT_THROW(ps.ReadFromStream(s), EReadError) << i;
    EXPECT_EQ(ps.Orientation(), 1) << i;
    EXPECT_FALSE(ps.IsSet(psOrientation)) << i;
    EXPECT_TRUE(ps.FormName().empty()) << i;
  }
}

TEST(IxaPrinterSetup, PrintInfoSetsEveryFlagAndWritesAllItems) {
  TIxaFilePrinterInfo pi;
  pi.Orientation = 2;
  // Paper size is taken as unsigned and becomes 65535, whereas the print quality below keeps its
  // sign.
  pi.PaperSize = 0xFFFF;  // unsigned in the record
  pi.Length = 11.69;
  pi.Width = 8.27;
  pi.Scale = 100;
  pi.Copies = 2;
  pi.Source = 7;
  pi.PrintQuality = -2;
  pi.Color = 1;
  pi.Duplex = 2;
  pi.YResolution = 600;
  pi.TTOption = 1;
  pi.CollatedCopies = false;
  TIxaPrinterSetup ps;
  // Flags are set here even for values equal to the defaults, such as the scale of 100, and for
  // the form name, which is then written empty.
  ps.SetPrintInfo(pi);
  EXPECT_EQ(ps.PaperSize(), 65535);
  EXPECT_EQ(ps.PrintQuality(), -2);
  EXPECT_EQ(ps.Length(), 11.69);
  EXPECT_FALSE(ps.CollatedCopies());
  for (int i = 0; i < TIxaPrinterSetup::SettingCount; ++i) EXPECT_TRUE(ps.IsSet(i)) << i;
  const std::vector<uint8_t> w = Written(ps);
  // 10 sixteen-bit items, 2 length items, collation, empty form name.
  ASSERT_EQ(w.size(), 6u + 10 * 4 + 2 * 6 + 3 + 4);
  // The form name item at its shortest: code 13 and a length of zero, with no characters.
  EXPECT_EQ(std::vector<uint8_t>(w.end() - 4, w.end()), (std::vector<uint8_t>{13, 0, 0, 0}));

  TIxaFilePrinterInfo back;
  ps.GetPrintInfo(back);
  // This way does not pass through the record, so 11.69 comes back exactly and not rounded to
  // tenths of a millimetre.
  EXPECT_EQ(back, pi);
}

TEST(IxaPrinterSetup, AssignCopiesSettingsAndFlagsButNotPrintAreas) {
  TIxaPrinterSetup a;
  a.SetDuplex(2);
  a.SetFormName(u"A4");
  a.SetCollatedCopies(false);
  // Changes the inner printer settings directly, not the setup's own paper size, to show that
  // Assign copies both with their flags.
  a.PrinterSettings().SetPaperSize(9);
  TIxaPrinterSetup b;
  b.Assign(&a);
  EXPECT_EQ(b.Duplex(), 2);
  EXPECT_EQ(b.FormName(), u"A4");
  EXPECT_FALSE(b.CollatedCopies());
  EXPECT_TRUE(b.IsSet(psDuplex));
  EXPECT_FALSE(b.IsSet(psOrientation));
  EXPECT_EQ(b.PrinterSettings().PaperSize(), 9);
  EXPECT_TRUE(b.PrinterSettings().IsSet(psPaperSize));
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_EQ(b.LeftPrintArea(), 0.0);
  // A null source is ignored and leaves the values in place.
  b.Assign(nullptr);
  EXPECT_EQ(b.Duplex(), 2);
}

// The two tables together cover all fourteen settings, five ignored and nine counted. A new
// setting belongs in one of them. Each setter must write something other than the default, or the
// objects would stay equal.
TEST(IxaPrinterSetup, RunningEqualityIgnoresQualitySettings) {
  using Setter = void (*)(TIxaPrinterSetup&);
  const Setter ignored[] = {
      [](TIxaPrinterSetup& p) { p.SetScale(50); },   [](TIxaPrinterSetup& p) { p.SetPrintQuality(-1); },
      [](TIxaPrinterSetup& p) { p.SetColor(1); },    [](TIxaPrinterSetup& p) { p.SetYResolution(300); },
      [](TIxaPrinterSetup& p) { p.SetTTOption(1); },
  };
  const Setter counted[] = {
      [](TIxaPrinterSetup& p) { p.SetOrientation(2); }, [](TIxaPrinterSetup& p) { p.SetPaperSize(9); },
      [](TIxaPrinterSetup& p) { p.SetLength(11.5); },   [](TIxaPrinterSetup& p) { p.SetWidth(8.0); },
      [](TIxaPrinterSetup& p) { p.SetCopies(2); },      [](TIxaPrinterSetup& p) { p.SetSource(4); },
      [](TIxaPrinterSetup& p) { p.SetDuplex(2); },      [](TIxaPrinterSetup& p) { p.SetCollatedCopies(false); },
      [](TIxaPrinterSetup& p) { p.SetFormName(u"x"); },
  };
  TIxaPrinterSetup base;
  for (Setter set : ignored) {
    TIxaPrinterSetup other;
    set(other);
    EXPECT_TRUE(other.IsRunningEqual(base));
    EXPECT_FALSE(other.IsEqual(base));
  }
  for (Setter set : counted) {
    // A fresh object each time, so that exactly one setting differs from the base.
    TIxaPrinterSetup other;
    set(other);
    EXPECT_FALSE(other.IsRunningEqual(base));
    EXPECT_FALSE(other.IsEqual(base));
  }
}

// Multiplies by 254 and rounds. Converting a double outside the range of int32_t is undefined in
// C++, so large values must be clamped first, and a value that is not a number gives 0.
TEST(IxaPrinterSetup, InchesRoundHalvesToEvenAndClamp) {
  EXPECT_EQ(InchesToTenthsMm(11.0), 2794);
  EXPECT_EQ(InchesToTenthsMm(8.5), 2159);
  EXPECT_EQ(InchesToTenthsMm(0.25), 64);   // 63.5, halves to even
  EXPECT_EQ(InchesToTenthsMm(0.75), 190);  // 190.5
  EXPECT_EQ(InchesToTenthsMm(1e300), INT32_MAX);
  EXPECT_EQ(InchesToTenthsMm(-1e300), INT32_MIN);
  EXPECT_EQ(InchesToTenthsMm(std::nan("")), 0);
}
