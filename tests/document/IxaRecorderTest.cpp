/*
 * Records small reports through TIxaIxaFile and checks what comes out: the bytes of the file, the
 * object table, the records of a page and the document after loading it again. A recording runs
 * from BeginDoc through style setters, drawing calls and NewPage to EndDoc, and the calls tried
 * outside it throw. Drawing appends records to one stream, while a style setter also looks its
 * style up in the object table and records a select with the index. EndDoc writes the file when
 * SetCreateFile and SetFileName came before BeginDoc; otherwise SaveToFile or SaveToStream writes
 * it afterwards. Page contents are compared as the text lines that test::ListPage makes of the
 * records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaEndian.h"
#include "platform/base/IxaErrors.h"
#include "platform/graphics/IxaGraphics.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/document/RecordListing.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole stream from the start and puts the position back, so it can look at a document's
// own record stream without moving the place where that stream stands.
Bytes StreamBytes(TStream& s) {
  const int64_t saved = s.Position();
  s.SetPosition(0);
  Bytes b(static_cast<size_t>(s.Size()));
  s.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
  s.SetPosition(saved);
  return b;
}

Bytes FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A picture that saves fixed bytes, as a bitmap would.
class FakePicture : public TGraphic {
 public:
  // The kind is handed back unchanged by RecordKind, so a test chooses which sort of picture
  // record Draw is asked for. An empty data vector makes the picture count as empty.
  explicit FakePicture(Bytes data, int kind) : FData(std::move(data)), FKind(kind) {}
  void LoadFromStream(TStream&) override {}
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return FData.empty(); }
  void Draw(HDC, const TRect&) const override {}
  void SaveToStream(TStream& s) const override { s.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size())); }
  int RecordKind() const override { return FKind; }

 private:
  Bytes FData;
  int FKind;
};

class RecordTest : public test::TempDirTest {};

// The size adds up from the parts: a header of 257 bytes, then the only page with its setup record
// of 22 bytes and two bare record types of 2 bytes each, 257 + 22 + 2 + 2 = 283. The header itself
// is 217 + 10 for the file information + 22 for the setup + 4 for the user data length + 4 for one
// page offset = 257. The fixed offsets below follow from these sums.
TEST_F(RecordTest, SmallestFileIs283BytesWithHeaderLen257) {
  const std::string name = FDir + "/small.ixa";
  TIxaIxaFile doc;
  doc.SetCreateFile(true);
  doc.SetFileName(name);
  doc.BeginDoc();
  doc.EndDoc();
  const Bytes file = FileBytes(name);
  ASSERT_EQ(file.size(), 283u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "IXA");
  EXPECT_EQ(GetLE32(&file[11]), 257u);
  // File information: one page, no objects.
  EXPECT_EQ(GetLE32(&file[217]), 1u);
  EXPECT_EQ(GetLE16(&file[221]), 0u);
  // The document printer setup: type 101, L = 16, items 0, 1, 6, 9 = 1.
  const uint8_t setup[22] = {101, 0, 16, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 6, 0, 1, 0, 9, 0, 1, 0};
  // The setup is a 16-bit type, a 32-bit length and then pairs of 16-bit item and value, so 2 + 4
  // + 16 = 22 bytes. The same bytes stand twice in the file: in the header at 217 + 10 = 227, and
  // at 257 as the first record of page 1.
  EXPECT_EQ(std::memcmp(&file[227], setup, 22), 0);
  EXPECT_EQ(GetLE32(&file[249]), 0u);  // no user data
  EXPECT_EQ(GetLE32(&file[253]), 0u);  // page 1 at 0
  EXPECT_EQ(std::memcmp(&file[257], setup, 22), 0);
  EXPECT_EQ(GetLE16(&file[279]), rtBeginPage);
  EXPECT_EQ(GetLE16(&file[281]), rtEndPage);
  EXPECT_FALSE(doc.Running());
  EXPECT_EQ(doc.PercentDone(), 100);
  EXPECT_EQ(doc.PageCount(), 1);
}

// Each call must fail before it changes anything. SetPen matters most here, since it works on the
// object table as well as on the record stream: a pen entered before the refusal would leave
// ObjectCount at 1.
TEST_F(RecordTest, DrawingWithoutARecordStreamIsRefused) {
  TIxaIxaFile doc;
  try {
    doc.Textout(1, 2, u"x");
    FAIL() << "no error";
  } catch (const EIxaError& e) {
    EXPECT_STREQ(e.what(), "No report is being recorded");
  }
  EXPECT_THROW(doc.MoveTo(1, 1), EIxaError);
  EXPECT_THROW(doc.NewPage(), EIxaError);
  EXPECT_THROW(doc.EndDoc(), EIxaError);
  TPen pen;
  EXPECT_THROW(doc.SetPen(pen), EIxaError);
  EXPECT_EQ(doc.ObjectCount(), 0);  // the table did not change either
}

// Styles are compared with what the table already holds, so an equal style reuses its index, but
// each setter call still records a select. The pen gets index 0, the brush 1, the first font 2.
// Font names are compared with case, so the lower-case name becomes entry 3, and selecting the
// first font again goes back to 2.
TEST_F(RecordTest, SameStyleTwiceGivesOneEntryAndTwoSelects) {
  TIxaIxaFile doc;
  doc.BeginDoc();
  TPen pen;
  pen.SetWidth(3);
  doc.SetPen(pen);
  doc.SetPen(pen);
  TBrush brush;
  brush.SetColor(0x123456);
  doc.SetBrush(brush);
  TFont font;
  font.SetName(u"Liberation Sans");
  font.SetSize(12);
  doc.SetFont(font);
  TFont other;
  other.SetName(u"liberation sans");  // differs in case only
  other.SetSize(12);
  doc.SetFont(other);
  doc.SetFont(font);
  doc.EndDoc();
  ASSERT_EQ(doc.ObjectCount(), 4);
  EXPECT_EQ(doc.Objects(0).ObjectType, aotPen);
  EXPECT_EQ(doc.Objects(0).LogPen.Width, 3);
  EXPECT_EQ(doc.Objects(1).ObjectType, aotBrush);
  EXPECT_EQ(doc.Objects(1).LogBrush.Color, 0x123456);
  EXPECT_EQ(doc.Objects(2).ObjectType, aotFont);
  EXPECT_EQ(LogFontName(doc.Objects(2).LogFont), u"Liberation Sans");
  EXPECT_EQ(doc.Objects(2).LogFont.Size, 12);
  EXPECT_EQ(doc.Objects(3).ObjectType, aotFont);
  EXPECT_EQ(doc.CurrFont(), 2);
  EXPECT_EQ(doc.CurrPen(), 0);
  EXPECT_EQ(doc.CurrBrush(), 1);
  // The listing starts with the page's setup record, then 5 opens the page and 6 closes it. Each
  // line in between is a select, 4 followed by the table index, in the order of the setter calls.
  const auto page = test::ListPage(doc, 1);
  const std::vector<std::string> want = {
      "101 L16.0.0.1.0.1.0.1.0.6.0.1.0.9.0.1.0", "5", "4 0", "4 0", "4 1", "4 2", "4 3", "4 2", "6"};
  EXPECT_EQ(page, want);
}

// Every page must be playable by itself, so NewPage writes the selects again after the new page's
// begin record. Without them page 2 would depend on page 1 having been played first.
TEST_F(RecordTest, NewPageReselectsTheCurrentStyles) {
  TIxaIxaFile doc;
  doc.BeginDoc();
  TFont font;
  font.SetName(u"Serif");
  doc.SetFont(font);
  TBrush brush;
  doc.SetBrush(brush);
  doc.NewPage();
  doc.EndDoc();
  ASSERT_EQ(doc.PageCount(), 2);
  const auto page2 = test::ListPage(doc, 2);
  ASSERT_EQ(page2.size(), 5u);
  EXPECT_EQ(page2[0].substr(0, 4), "101 ");
  EXPECT_EQ(page2[1], "5");
  EXPECT_EQ(page2[2], "4 0");  // font first, then brush; no pen was selected
  EXPECT_EQ(page2[3], "4 1");
  EXPECT_EQ(page2[4], "6");
}

TEST_F(RecordTest, FieldsKeepTheirLow16BitsAndTextItsLength) {
  TIxaIxaFile doc;
  doc.BeginDoc();
  doc.MoveTo(40000, -1);
  doc.Textout(0, 0, u"");
  const std::u16string text = u"\u00c4rger \U0001F600";
  doc.PTextout(5, 6, text.data(), static_cast<int32_t>(text.size()));
  doc.ExtTextout(1, 2, 4, TRect{1, 2, 3, 4}, text.data(), 3);
  doc.EndDoc();
  const auto page = test::ListPage(doc, 1);
  // Coordinates are stored as signed 16-bit values, so 40000 wraps to 40000 - 65536 = -25536,
  // while -1 fits and stays as it is.
  EXPECT_EQ(page[2], "23 -25536 -1");
  EXPECT_EQ(page[3], "21 0 0 ''");
  EXPECT_EQ(page[4], "25 5 6 '\u00c4rger \U0001F600'");
  // The count is in UTF-16 units, so 3 cuts the text after its third letter.
  EXPECT_EQ(page[5], "26 1 2 4 (1,2,3,4) '\u00c4rg'");
  // The PTextout text is int32 n then n bytes of UTF-16LE, n counting bytes.
  const Bytes all = StreamBytes(doc.Stream());
  const size_t at = 22 + 2 + 2 + 4 + 2 + 4 + 4 + 2 + 4;  // setup, begin, moveto, empty textout, ptextout x y
  // The text has 8 UTF-16 units, because the last character is a surrogate pair, so the stored
  // length is 16. The offset comes to 46 bytes and holds only while the records before it keep
  // their sizes.
  EXPECT_EQ(GetLE32(&all[at]), text.size() * 2);
  EXPECT_EQ(all[at + 4], 0xC4);
  EXPECT_EQ(all[at + 5], 0x00);
}

// The cut shows in the header already when recording ends, and saving and loading must give back
// the same 100 characters.
TEST_F(RecordTest, DescriptionIsCutTo100Characters) {
  TIxaIxaFile doc;
  doc.SetDescription(std::u16string(150, u'd'));
  doc.BeginDoc();
  doc.EndDoc();
  EXPECT_EQ(HeaderDescription(doc.IxaFileHeader), std::u16string(100, u'd'));
  TMemoryStream saved;
  doc.SaveToStream(saved);
  TIxaIxaFile back;
  saved.SetPosition(0);
  back.LoadFromStream(saved);
  EXPECT_EQ(back.Description(), std::u16string(100, u'd'));
}

// Records one page with every record type.
void RecordEverything(TIxaIxaFile& doc) {
  // The font, pen and brush are set first and in this order, so they take table indexes 0, 1 and
  // 2. The header sum and the record index checked in the round trip test rely on these three
  // objects and on the text following SetTextAlign.
  TFont font;
  font.SetName(u"Liberation Serif");
  font.SetSize(14);
  font.SetStyle(fsBold | fsItalic);
  doc.SetFont(font);
  TPen pen;
  pen.SetStyle(psDash);
  doc.SetPen(pen);
  TBrush brush;
  brush.SetStyle(bsCross);
  doc.SetBrush(brush);
  doc.SetTextAlign(24);
  doc.Textout(10, 20, u"Gr\u00fc\u00dfe \u20ac");
  doc.MoveTo(1, 2);
  doc.LineTo(300, 400);
  const std::u16string t = u"pchar";
  doc.PTextout(3, 4, t.data(), 5);
  doc.ExtTextout(5, 6, 4, TRect{0, 0, 50, 10}, t.data(), 5);
  doc.TextRect(TRect{1, 1, 90, 20}, 2, 3, u"rect text");
  doc.FillRect(TRect{0, 0, 10, 10});
  doc.Rectangle(1, 2, 3, 4);
  doc.RoundRect(1, 2, 30, 40, 5, 6);
  doc.Ellipse(5, 6, 7, 8);
  doc.Draw(7, 8, FakePicture({1, 2, 3}, 1));
  doc.Draw(7, 8, FakePicture({}, 1));  // nothing: an empty picture
  doc.StretchDraw(TRect{0, 0, 20, 20}, FakePicture({9, 9}, 3));
  TMemoryStream dib;
  const uint8_t dibBytes[] = {40, 0, 0, 0, 1};
  // Five bytes are enough, since the records are only stored and compared, not painted.
  dib.WriteBuffer(dibBytes, sizeof dibBytes);
  doc.DrawBitmap(11, 12, dib);
  doc.StretchDrawBitmap(TRect{1, 2, 3, 4}, dib);
  doc.ShadeRect(TRect{0, 0, 5, 5}, spMedium);
  doc.SetBkColor(0x00ABCDEF);
  doc.TextJustify(TRect{0, 0, 100, 12}, 0, 10, u"justified line", true, TRect{0, 0, 100, 50});
  TMemoryStream rtf;
  rtf.WriteBuffer("{\\rtf1 x}", 9);
  doc.RtfDraw(TRect{0, 0, 100, 100}, rtf, 0, -1, true);
  doc.DrawCheckBox(TRect{0, 0, 8, 8}, acsCheck, 0x0000FF, 2);
  doc.DrawShapeType(dtPie, 1, 2, 3, 4, 5, 6, 7, 8);
  // The third point does not fit in 16 bits, unlike the coordinates of the other shapes here.
  const TPoint pts[] = {{1, 2}, {3, 4}, {100000, -100000}};
  doc.PolyDrawType(1, pts);
  doc.Print3of9Barcode(10, 20, 200, 50, 2, 5, false, false, u"ABC-123");
  doc.Print2of5Barcode(10, 80, 200, 50, 10, 25, true, true, u"123456");
  TIxaFilePrinterInfo pi;
  pi.Orientation = 2;
  pi.Copies = 4;
  doc.WritePrinterInfo(pi);
}

// Saving a loaded document must give the recorded file again, byte for byte. A field that loading
// drops or saving rebuilds differently shows up here, even if both documents would look the same
// when played.
TEST_F(RecordTest, RecordedFileLoadsAndSavesBackByteForByte) {
  const std::string name = FDir + "/all.ixa";
  TIxaIxaFile doc;
  doc.SetDescription(u"Every record \u00e9");
  const uint8_t user[] = {1, 2, 3, 4, 5};
  TMemoryStream userStream;
  userStream.WriteBuffer(user, sizeof user);
  userStream.SetPosition(0);
  doc.SetUserStream(userStream);
  doc.SetCreateFile(true);
  doc.SetFileName(name);
  doc.BeginDoc();
  RecordEverything(doc);
  TIxaPrinterSetup landscape;
  landscape.SetOrientation(2);
  landscape.SetCopies(3);
  landscape.SetFormName(u"A4");
  // A setup set between two pages belongs to the page that NewPage opens next. Page 1 therefore
  // keeps orientation 1, and only page 2 comes back as landscape with 3 copies.
  doc.SetIxaPrinterSetup(landscape);
  doc.NewPage();
  doc.Textout(1, 1, u"page two");
  doc.EndDoc();
  const Bytes file = FileBytes(name);

  TIxaIxaFile loaded;
  loaded.LoadFromFile(name);
  EXPECT_EQ(loaded.Description(), u"Every record \u00e9");
  EXPECT_EQ(loaded.PageCount(), 2);
  EXPECT_EQ(loaded.ObjectCount(), 3);
  EXPECT_EQ(StreamBytes(loaded.UserStream()), Bytes(user, user + sizeof user));
  TMemoryStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(StreamBytes(again), file);
  // Same content record by record as the recorded document.
  EXPECT_EQ(test::ListPage(loaded, 1), test::ListPage(doc, 1));
  EXPECT_EQ(test::ListPage(loaded, 2), test::ListPage(doc, 2));
  const auto page1 = test::ListPage(loaded, 1);
  EXPECT_EQ(page1[6], "21 10 20 'Gr\u00fc\u00dfe \u20ac'");
  // HeaderLen = 217 + 10 + setup + 4 + user + 4 * pages + objects.
  const uint32_t setupLen = 6 + GetLE32(&file[229]);
  // The setup length is taken from the file, 6 bytes of type and length plus the length stored at
  // 227 + 2. The rest is fixed by the test: 5 bytes of user data, 2 pages of 4 bytes, and a 2-byte
  // type before each object of 82 bytes for the font, 8 for the pen and 5 for the brush.
  EXPECT_EQ(GetLE32(&file[11]), 217 + 10 + setupLen + 4 + 5 + 8 + (2 + 82) + (2 + 8) + (2 + 5));

  // The printer setups recorded per page come back.
  TIxaPrinterSetup ps;
  EXPECT_TRUE(loaded.GetPagePrinterInfo(ps, 2));
  EXPECT_EQ(ps.Orientation(), 2);
  EXPECT_EQ(ps.Copies(), 3);
  EXPECT_EQ(ps.FormName(), u"A4");
  TIxaPrinterSetup ps1;
  EXPECT_TRUE(loaded.GetPagePrinterInfo(ps1, 1));
  EXPECT_EQ(ps1.Orientation(), 1);
}

// The document's current setup is landscape when the last page ends, and EndDoc must put back the
// one that was current at BeginDoc.
TEST_F(RecordTest, EndDocWithoutFileRestoresTheStartSetup) {
  TIxaIxaFile doc;
  doc.BeginDoc();
  TIxaPrinterSetup landscape;
  landscape.SetOrientation(2);
  doc.SetIxaPrinterSetup(landscape);
  doc.NewPage();
  doc.EndDoc();
  EXPECT_EQ(doc.IxaPrinterSetup().Orientation(), 1);
  EXPECT_EQ(doc.IxaFileInfo.Pages, 2);
}

// The two cases differ on purpose: without a report the save throws and leaves no file, while
// during recording it returns quietly, creates no file and writes nothing to the stream.
TEST_F(RecordTest, SaveIsSkippedWhileRunningAndRefusedWithoutAReport) {
  TIxaIxaFile doc;
  EXPECT_THROW(doc.SaveToFile(FDir + "/none.ixa"), EIxaError);
  EXPECT_FALSE(std::filesystem::exists(FDir + "/none.ixa"));
  doc.BeginDoc();
  doc.SaveToFile(FDir + "/running.ixa");
  EXPECT_FALSE(std::filesystem::exists(FDir + "/running.ixa"));
  TMemoryStream m;
  doc.SaveToStream(m);
  EXPECT_EQ(m.DataSize(), 0);
  doc.EndDoc();
  doc.SaveToFile(FDir + "/done.ixa");
  EXPECT_EQ(std::filesystem::file_size(FDir + "/done.ixa"), 283u);
}

TEST_F(RecordTest, GetPagePrinterInfoClampsThePage) {
  TIxaIxaFile doc;
  doc.BeginDoc();
  // Gives each page its own number of copies, so the result tells which page was read: page 1 has
  // 1, page 2 has 2 and page 3 has 3.
  for (int copies = 2; copies <= 3; ++copies) {
    TIxaPrinterSetup s;
    s.SetCopies(copies);
    doc.SetIxaPrinterSetup(s);
    doc.NewPage();
  }
  // While recording, the page being recorded (3) is never read.
  TIxaPrinterSetup ps;
  EXPECT_TRUE(doc.GetPagePrinterInfo(ps, 3));
  EXPECT_EQ(ps.Copies(), 2);
  doc.EndDoc();
  struct Case {
    int32_t page;
    int32_t copies;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {100, 2}};
  for (const Case& c : cases) {
    TIxaPrinterSetup p;
    EXPECT_TRUE(doc.GetPagePrinterInfo(p, c.page)) << c.page;
    EXPECT_EQ(p.Copies(), c.copies) << c.page;
  }
  // The record stream's position is left alone.
  EXPECT_EQ(doc.Stream().Position(), doc.Stream().Size());
}

TEST_F(RecordTest, ALargeReportSpillsAndLeavesNoTemporaryFile) {
  const int32_t oldLimit = DefaultMaxMemUsage;
  // The limit must be lowered before the document makes its record stream. Each text record takes
  // 2 + 4 + 4 + 60 = 70 bytes, so 2000 of them pass 4096 many times over.
  DefaultMaxMemUsage = 4096;
  {
    TIxaIxaFile doc;
    doc.BeginDoc();
    for (int i = 0; i < 2000; ++i) doc.Textout(i, i, u"some text for the spill stream");
    doc.EndDoc();
    EXPECT_FALSE(FilesInTempDir().empty());
    TMemoryStream saved;
    doc.SaveToStream(saved);
    TIxaIxaFile back;
    saved.SetPosition(0);
    back.LoadFromStream(saved);
    EXPECT_EQ(test::ListPage(back, 1), test::ListPage(doc, 1));
    // Both documents are cleared before the folder is checked, because the loaded one holds a
    // record stream of its own under the same low limit.
    back.Clear();
    doc.Clear();
    EXPECT_TRUE(FilesInTempDir().empty());
  }
  DefaultMaxMemUsage = oldLimit;
}

}  // namespace
}  // namespace ixa
