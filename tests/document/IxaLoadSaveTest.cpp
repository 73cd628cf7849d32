/*
 * Checks that reports in seven format versions load with the same content and are saved in the 5.0
 * form, and that damaged input is refused with a known message. Inputs are made in memory:
 * TwoPageReport describes a report, test::BuildFile turns it into bytes, and StreamOf wraps them
 * in a stream for LoadFromStream. Results are compared as page listings or, through StreamBytes,
 * byte for byte. BrokenFiles patches or cuts good files at fixed offsets, so a change to the
 * sample report or to the file layout shifts its offsets and messages too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaEndian.h"
#include "platform/base/IxaErrors.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/document/IxaTestWriter.h"
#include "tests/document/RecordListing.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using test::Bytes;
using test::FileSpec;
using test::RecordWriter;

// The rewind matters because writing leaves the position at the end, and loading starts wherever
// the position is.
TMemoryStream StreamOf(const Bytes& b) {
  TMemoryStream s;
  s.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  s.SetPosition(0);
  return s;
}

// Reads the whole stream whatever its position was and leaves the position at the end, so a caller
// that goes on to load from the same stream must rewind it first.
Bytes StreamBytes(TStream& s) {
  s.SetPosition(0);
  Bytes b(static_cast<size_t>(s.Size()));
  s.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
  return b;
}

// Two pages in the form of `version`, with every kind of text a version
// changes: strings, counted texts, justified text, bar-code data.
FileSpec TwoPageReport(float version) {
  // The table starts with three style objects, font 0, pen 1 and brush 2, and the user data is
  // three bytes long. The offsets in BrokenFiles depend on these sizes.
  FileSpec f;
  f.Version = version;
  f.Description = u"Old \u00e9t\u00e9 report \u20ac";
  f.UserData = {7, 8, 9};
  f.Fonts = {{u"Caf\u00e9 Sans", 12, 700}};
  f.Pens = 1;
  f.Brushes = 1;
  RecordWriter r(version);
  // Page positions count from the start of the record stream, not of the file, so the first page
  // is at 0.
  f.Pages.push_back(0);
  // From 4.0 on a page opens with a printer setup record, before that with the older printer
  // information. Either way it is one record, so the listing indexes in the tests hold for all
  // versions.
  if (version >= 4.0f)
    r.DefaultPrinterSetup();
  else
    r.PrinterInfo(2, 3);
  r.U16(rtBeginPage);
  r.U16(rtSelectObject);
  r.I16(0);
  r.U16(rtTextout);
  r.I16(10);
  r.I16(20);
  r.String(u"Gr\u00fc\u00dfe \u20ac");
  r.U16(rtPTextout);
  r.I16(1);
  r.I16(2);
  r.CountedText(u"plain");
  r.U16(rtTextJustify);
  r.Rect(0, 0, 100, 12);
  r.I16(0);
  r.I16(10);
  r.String(u"justified \u00e0");
  r.U8(1);
  // Version 1.0 has no second rectangle here. Writing one would make the reader take its bytes for
  // the next record type.
  if (version > 1.0f) r.Rect(0, 0, 100, 60);
  r.U16(rtPolyDrawType);
  r.I16(0);
  // The count is in points, so 2 is followed by four coordinates.
  r.I16(2);
  for (int32_t v : {1, 2, 3, 4}) r.I32(v);
  r.U16(rtPrint3of9Barcode);
  for (int16_t v : {1, 2, 3, 4, 5, 6}) r.I16(v);
  r.U8(0);
  r.U8(1);
  r.String(u"CODE39");
  r.U16(rtDrawBitmap);
  r.I16(3);
  r.I16(4);
  r.Blob({66, 77, 1});
  r.U16(rtEndPage);
  // Both pages share one writer, so its size after the first page's end record is exactly where
  // the second page starts.
  f.Pages.push_back(static_cast<int32_t>(r.Size()));
  if (version >= 4.0f)
    r.DefaultPrinterSetup();
  else
    r.PrinterInfo(1, 1);
  r.U16(rtBeginPage);
  r.U16(rtExtTextout);
  r.I16(5);
  r.I16(6);
  r.U16(4);
  r.Rect(0, 0, 9, 9);
  r.CountedText(u"\u00e9x");
  r.U16(rtEndPage);
  f.Records = r.Data();
  return f;
}

// Gives each test a temporary directory, FDir, and a way to put bytes into a file there.
class LoadTest : public test::TempDirTest {
 protected:
  std::string Write(const std::string& name, const Bytes& b) {
    const std::string path = FDir + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
};

// For each version: load, check the content, save, load the saved bytes, compare with the first
// load, and save once more. The second save shows that the 5.0 form is stable, since it must
// repeat the first one exactly.
TEST_F(LoadTest, EveryVersionLoadsWithItsTextIntactAndSavesAsVersion5) {
  for (float version : {1.0f, 2.0f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f}) {
    SCOPED_TRACE(version);
    const Bytes bytes = test::BuildFile(TwoPageReport(version));
    TIxaIxaFile doc;
    TMemoryStream in = StreamOf(bytes);
    doc.LoadFromStream(in);
    EXPECT_EQ(doc.Description(), u"Old \u00e9t\u00e9 report \u20ac");
    ASSERT_EQ(doc.PageCount(), 2);
    ASSERT_EQ(doc.ObjectCount(), 3);
    EXPECT_EQ(doc.Objects(0).ObjectType, aotFont);
    EXPECT_EQ(LogFontName(doc.Objects(0).LogFont), u"Caf\u00e9 Sans");
    EXPECT_EQ(doc.Objects(0).LogFont.Weight, 700);
    EXPECT_EQ(doc.Objects(1).ObjectType, aotPen);
    EXPECT_EQ(doc.Objects(2).ObjectType, aotBrush);
    EXPECT_EQ(doc.PercentDone(), 100);
    // Entries 0 to 2 are the printer record, the page begin and the object selection, so the first
    // text is entry 3. With seven more records up to the page end, the page has at least ten
    // entries.
    const auto page1 = test::ListPage(doc, 1);
    ASSERT_GE(page1.size(), 10u);
    EXPECT_EQ(page1[3], "21 10 20 'Gr\u00fc\u00dfe \u20ac'");
    EXPECT_EQ(page1[4], "25 1 2 'plain'");
    // A 1.0 record carries no end rectangle, so the text's own rectangle (0,0,100,12) stands in
    // for it. Later versions give the stored (0,0,100,60).
    EXPECT_EQ(page1[5], version > 1.0f ? "37 (0,0,100,12) 0 10 'justified \u00e0' end (0,0,100,60)"
                                       : "37 (0,0,100,12) 0 10 'justified \u00e0' end (0,0,100,12)");
    EXPECT_EQ(page1[6], "43 0 n2 1 2 3 4");
    EXPECT_EQ(page1[7], "44 1 2 3 4 5 6 px v 'CODE39'");
    EXPECT_EQ(page1[8], "38 3 4 blob3:66.77.1.");
    const auto page2 = test::ListPage(doc, 2);
    EXPECT_EQ(page2[2], "26 5 6 4 (0,0,9,9) '\u00e9x'");
    // The document printer setup of the older forms.
    if (version < 4.0f) {
      // These are the values TwoPageReport passes to PrinterInfo for the first page, orientation 2
      // and 3 copies; the second page has 1 and 1. Collation is expected on for 1.0 and 2.0 and
      // off for 3.0 and 3.5.
      EXPECT_EQ(doc.IxaPrinterSetup().Orientation(), 2);
      EXPECT_EQ(doc.IxaPrinterSetup().Copies(), 3);
      EXPECT_EQ(doc.IxaPrinterSetup().CollatedCopies(), version < 3.0f);
    }
    TIxaPrinterSetup ps;
    EXPECT_TRUE(doc.GetPagePrinterInfo(ps, 1));
    if (version < 4.0f) {
      EXPECT_EQ(ps.Copies(), 3);
    }

    // Saved as a correct 5.0 file with the same content.
    TMemoryStream saved;
    doc.SaveToStream(saved);
    const Bytes savedBytes = StreamBytes(saved);
    // The version is a little-endian float at offset 7, the same place that BrokenFiles patches.
    EXPECT_EQ(GetLEF32(&savedBytes[7]), 5.0f);
    TIxaIxaFile back;
    // Needed because StreamBytes has just read the stream to its end.
    saved.SetPosition(0);
    back.LoadFromStream(saved);
    EXPECT_EQ(back.FormatVersion().Version, 5.0f);
    EXPECT_EQ(back.Description(), doc.Description());
    EXPECT_EQ(LogFontName(back.Objects(0).LogFont), u"Caf\u00e9 Sans");
    EXPECT_EQ(StreamBytes(back.UserStream()), (Bytes{7, 8, 9}));
    EXPECT_EQ(test::ListPage(back, 1), page1);
    EXPECT_EQ(test::ListPage(back, 2), page2);
    // And a 5.0 file saves back byte for byte.
    TMemoryStream again;
    back.SaveToStream(again);
    EXPECT_EQ(StreamBytes(again), savedBytes);
    // Only a 5.0 input can come back unchanged; the older ones are converted on the way.
    if (version == 5.0f) {
      EXPECT_EQ(savedBytes, bytes);
    }
  }
}

// The name at the start of the header is free text to the loader, but it is kept: a file named XYZ
// loads and is saved with all its bytes unchanged.
TEST_F(LoadTest, OnlyTheKeyIdentifiesTheFormat) {
  FileSpec f = TwoPageReport(5.0f);
  f.Name = "XYZ";
  const Bytes bytes = test::BuildFile(f);
  TIxaIxaFile doc;
  TMemoryStream in = StreamOf(bytes);
  doc.LoadFromStream(in);
  EXPECT_EQ(doc.PageCount(), 2);
  TMemoryStream out;
  doc.SaveToStream(out);
  EXPECT_EQ(StreamBytes(out), bytes);
}

// The two unknown objects follow the font, pen and brush, so they take indexes 3 and 4. They keep
// their places in the table, because records select objects by index and dropping one would shift
// those after it. The saved bytes are not compared with the input, only what they load as.
TEST_F(LoadTest, UnknownObjectKindsReadAsNoTypeAndSaveReadably) {
  FileSpec f = TwoPageReport(5.0f);
  f.UnknownKinds = 2;
  const Bytes bytes = test::BuildFile(f);
  TIxaIxaFile doc;
  TMemoryStream in = StreamOf(bytes);
  doc.LoadFromStream(in);
  ASSERT_EQ(doc.ObjectCount(), 5);
  EXPECT_EQ(doc.Objects(3).ObjectType, aotNone);
  EXPECT_EQ(doc.Objects(4).ObjectType, aotNone);
  TMemoryStream out;
  doc.SaveToStream(out);
  TIxaIxaFile back;
  out.SetPosition(0);
  back.LoadFromStream(out);
  EXPECT_EQ(back.ObjectCount(), 5);
  EXPECT_EQ(back.Objects(4).ObjectType, aotNone);
  EXPECT_EQ(test::ListPage(back, 1), test::ListPage(doc, 1));
}

// Three foreign bytes precede the file. A loader that took its offsets from the start of the
// stream would find the key and the pages three bytes too early.
TEST_F(LoadTest, LoadingReadsFromTheStreamsPosition) {
  Bytes bytes = {1, 2, 3};
  const Bytes file = test::BuildFile(TwoPageReport(3.0f));
  bytes.insert(bytes.end(), file.begin(), file.end());
  TMemoryStream in = StreamOf(bytes);
  in.SetPosition(3);
  TIxaIxaFile doc;
  doc.LoadFromStream(in);
  EXPECT_EQ(test::ListPage(doc, 1)[3], "21 10 20 'Gr\u00fc\u00dfe \u20ac'");
}

TEST_F(LoadTest, TheInputFileIsNeverWritten) {
  const std::string path = Write("in.ixa", test::BuildFile(TwoPageReport(4.0f)));
  ::chmod(path.c_str(), 0444);
  // The mode 0444 makes opening for writing fail for an ordinary user but not for root, so the
  // time and size are compared as well.
  const auto before = std::filesystem::last_write_time(path);
  TIxaIxaFile doc;
  doc.LoadFromFile(path);
  doc.SaveToFile(FDir + "/out.ixa");
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  EXPECT_EQ(test::BuildFile(TwoPageReport(4.0f)).size(), std::filesystem::file_size(path));
}

// ---------------------------------------------------------------- malformed input

struct Broken {
  // Shown by SCOPED_TRACE, so that a failure tells which row of the table it came from.
  const char* name;
  Bytes bytes;
  std::string message;  // exact, or a prefix when it ends in "..."
};

// Takes the bytes by value, so one good file can serve many rows. An offset outside the file
// throws from at() instead of patching nothing.
Bytes With(Bytes b, size_t at, std::initializer_list<uint8_t> patch) {
  for (uint8_t v : patch) b.at(at++) = v;
  return b;
}
// Overwrites four bytes in little-endian order. Only the first is range-checked, so the offset
// must leave room for all four.
Bytes WithI32(Bytes b, size_t at, int32_t v) {
  PutLE32(&b.at(at), static_cast<uint32_t>(v));
  return b;
}
Bytes WithF32(Bytes b, size_t at, float v) {
  PutLEF32(&b.at(at), v);
  return b;
}
// The size must not exceed that of the input, since resize would then pad with zeros instead of
// cutting.
Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// The rows run roughly in file order: key, version, header, counts, printer setup, user data, page
// table, objects, records. Each damages one place and leaves what precedes it good, so the loader
// gets as far as the part the message names.
std::vector<Broken> BrokenFiles() {
  const Bytes good = test::BuildFile(TwoPageReport(5.0f));  // 217 + 10 + 22 + 4 + 3 + 8 + objects
  const Bytes old3 = test::BuildFile(TwoPageReport(3.0f));
  // Messages about a part that runs past the end quote the size of the whole file, which is taken
  // from the built bytes here.
  const std::string size = std::to_string(good.size());
  // This is 249. The printer setup's length field is at 229 and its data starts at 233, which
  // leaves 16 bytes of data before this point.
  constexpr size_t kUser = 217 + 10 + 22;  // offset of the user-data size
  // Four bytes of size and the three bytes 7, 8, 9 put the page table at 256; its two 4-byte
  // positions put the objects at 264.
  constexpr size_t kPages = kUser + 4 + 3;
  constexpr size_t kObjects = kPages + 8;
  // The big sizes test the arithmetic. A page count of 0x7FFFFFFF times 4 bytes is 8589934588,
  // beyond 32 bits; 65535 objects times 2 bytes of kind is 131070; user data of 2147483632 bytes
  // from offset 253 would end beyond the largest int32_t. The last row cuts after objects of 84,
  // 10 and 7 bytes: 264 + 101 = 365.
  return {
      {"empty", {}, "ERROR: not an IXA file"},
      {"too short for the key", Cut(good, 6), "ERROR: not an IXA file"},
      {"wrong key", WithI32(good, 3, 101072), "ERROR: not an IXA file"},
      {"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "ERROR: not an IXA file"},
      {"version 5.5", WithF32(good, 7, 5.5f), "This IXA File Version is not supported"},
      {"version NaN", WithF32(good, 7, std::numeric_limits<float>::quiet_NaN()),
       "This IXA File Version is not supported"},
      {"version infinite", WithF32(good, 7, std::numeric_limits<float>::infinity()),
       "This IXA File Version is not supported"},
      {"no version", Cut(good, 9),
       "IXA file is truncated: file header of 8 bytes at offset 7 runs past the end of the file (9 bytes)"},
      {"header cut", Cut(good, 100),
       "IXA file is truncated: file header of 217 bytes at offset 0 runs past the end of the file (100 bytes)"},
      {"old header cut", Cut(old3, 100),
       "IXA file is truncated: file header of 116 bytes at offset 0 runs past the end of the file (100 bytes)"},
      {"file information cut", Cut(good, 220),
       "IXA file is truncated: file information of 10 bytes at offset 217 runs past the end of the file (220 "
       "bytes)"},
      {"printer setup longer than the file", WithI32(good, 229, 100000),
       "IXA file is truncated: document printer setup of 100000 bytes at offset 233 runs past the end of the "
       "file (" +
           size + " bytes)"},
      {"old printer information cut", Cut(old3, 116 + 10 + 20),
       "IXA file is truncated: document printer information of 37 bytes at offset 126 runs past the end of the "
       "file (146 bytes)"},
      {"user data beyond the end", WithI32(good, kUser, 2147483632),
       "IXA file is truncated: user data of 2147483632 bytes at offset 253 runs past the end of the file (" + size +
           " bytes)"},
      {"negative user data", WithI32(good, kUser, -1),
       "IXA file is damaged: user data has a negative size (-1) at offset 249"},
      {"page table beyond the end", WithI32(good, 217, 0x7FFFFFFF),
       "IXA file is truncated: page-position table of 8589934588 bytes at offset 256 runs past the end of the "
       "file (" +
           size + " bytes)"},
      {"negative page count", WithI32(good, 217, -3),
       "IXA file is damaged: page-position table has a negative count (-3) at offset 256"},
      {"object table beyond the end", With(good, 221, {0xFF, 0xFF}),
       "IXA file is truncated: style-object table of 131070 bytes at offset 264 runs past the end of the file "
       "(" +
           size + " bytes)"},
      {"font cut", Cut(good, kObjects + 2 + 40),
       "IXA file is truncated: font description of 82 bytes at offset 266 runs past the end of the file (306 "
       "bytes)"},
      {"page outside the record stream", WithI32(good, kPages + 4, 999999),
       "IXA file is damaged: page 2 starts at offset 999999 of the record stream, outside it..."},
      {"negative page offset", WithI32(good, kPages, -2),
       "IXA file is damaged: page 1 starts at offset -2 of the record stream, outside it..."},
      {"no record stream", Cut(good, kObjects + 84 + 10 + 7),
       "IXA file is damaged: page 1 starts at offset 0 of the record stream, outside it (the record stream has "
       "0 bytes from file offset 365)"},
  };
}

TEST_F(LoadTest, BrokenFilesAreRefusedWithAClearMessage) {
  for (const Broken& b : BrokenFiles()) {
    SCOPED_TRACE(b.name);
    TIxaIxaFile doc;
    TMemoryStream in = StreamOf(b.bytes);
    try {
      doc.LoadFromStream(in);
      ADD_FAILURE() << "loaded";
    } catch (const EIxaError& e) {
      const std::string what = e.what();
      if (b.message.ends_with("...")) {
        // Both sides lose the three dots' worth of length, so only the text before them has to
        // agree.
        EXPECT_EQ(what.substr(0, b.message.size() - 3), b.message.substr(0, b.message.size() - 3));
      } else {
        EXPECT_EQ(what, b.message);
      }
    }
    // Nothing is left half-loaded in the record stream, and no spill file.
    ASSERT_TRUE(doc.HasStream());
    // The document is still alive here, so an empty stream and directory are the work of the
    // failed load and not of the destructor.
    EXPECT_EQ(doc.Stream().Size(), 0);
    EXPECT_TRUE(FilesInTempDir().empty());
  }
}

// A refused load does not keep the previous report: the two pages loaded before are gone, and so
// are the objects and the user data.
TEST_F(LoadTest, ANonIxaFileLeavesTheDocumentEmpty) {
  TIxaIxaFile doc;
  TMemoryStream good = StreamOf(test::BuildFile(TwoPageReport(5.0f)));
  doc.LoadFromStream(good);
  ASSERT_EQ(doc.PageCount(), 2);
  TMemoryStream bad = StreamOf(Bytes(300, 0));
  EXPECT_THROW(doc.LoadFromStream(bad), EIxaError);
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.ObjectCount(), 0);
  EXPECT_TRUE(doc.HasStream());
  EXPECT_EQ(doc.UserStream().DataSize(), 0);
}

// A stream whose data ends early although its size says otherwise, as a
// file does that shrinks while it is read.
class ShrinkingStream : public TMemoryStream {
 public:
  // Takes the number of bytes that can be read, counted from the start of the stream. Writing and
  // Size() are not limited, which is what makes the size promise too much.
  explicit ShrinkingStream(int64_t readable) : FReadable(readable) {}
  int64_t Read(void* buffer, int64_t count) override {
    // With 900 readable bytes and the position at 850, a request for 200 gets 50, and the next one
    // gets 0, the sign of an early end.
    const int64_t left = FReadable - Position();
    return left <= 0 ? 0 : TMemoryStream::Read(buffer, std::min(count, left));
  }

 private:
  int64_t FReadable;
};

TEST_F(LoadTest, AFailedCopyRemovesTheSpillFile) {
  // The limit is global and is put back on the last line. The checks in between are EXPECT,
  // because a failing ASSERT would return before that.
  const int32_t oldLimit = DefaultMaxMemUsage;
  DefaultMaxMemUsage = 1000;
  FileSpec f = TwoPageReport(5.0f);
  RecordWriter r(5.0f);
  r.Append(f.Records);
  // Even without the text, 2000 records of at least 6 bytes exceed the limit of 1000 many times
  // over, so the stream has to spill. They follow the second page's end, so the page positions
  // stay valid.
  for (int i = 0; i < 2000; ++i) {
    r.U16(rtTextout);
    r.I16(1);
    r.I16(2);
    r.String(u"spill spill spill");
  }
  f.Records = r.Data();
  const Bytes bytes = test::BuildFile(f);
  {
    TIxaIxaFile doc;
    // The missing 100 bytes all belong to the record stream, the last part of the file, so the
    // load fails in the middle of copying it.
    ShrinkingStream in(static_cast<int64_t>(bytes.size()) - 100);
    in.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    in.SetPosition(0);
    try {
      doc.LoadFromStream(in);
      ADD_FAILURE() << "loaded";
    } catch (const EIxaFileError& e) {
      const std::string want = "IXA file is truncated: record stream of " + std::to_string(f.Records.size()) + " bytes";
      EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want);
    }
    // Checked before the document goes out of scope, since its destructor could otherwise be what
    // removed the file.
    EXPECT_TRUE(FilesInTempDir().empty());
    EXPECT_EQ(doc.Stream().Size(), 0);
  }
  DefaultMaxMemUsage = oldLimit;
}

TEST_F(LoadTest, MissingFileIsAFileOpenError) {
  TIxaIxaFile doc;
  EXPECT_THROW(doc.LoadFromFile(FDir + "/missing.ixa"), EFOpenError);
  // Unlike a file with bad content, which leaves an empty stream behind, a file that cannot be
  // opened leaves the new document without one.
  EXPECT_FALSE(doc.HasStream());
}

// Different resolutions show that each side uses its own axis: 8.27 * 600 = 4962 and 11.69 * 300 =
// 3507.
TEST_F(LoadTest, PageSizeInFilePixels) {
  TIxaIxaFile doc;
  doc.SetPixelsPerInchX(600);
  doc.SetPixelsPerInchY(300);
  TIxaPrinterSetup s;
  s.SetWidth(8.27);
  s.SetLength(11.69);
  doc.SetIxaPrinterSetup(s);
  EXPECT_EQ(doc.PageWidth(), 4962);
  EXPECT_EQ(doc.PageHeight(), 3507);
}

}  // namespace
}  // namespace ixa
