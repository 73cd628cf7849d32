/*
 * Checks how report containers pass pages to each other and how a filer owns the document it
 * loads. Sending is a double dispatch: the source calls the matching load operation of the target
 * and passes itself, which a logging target records as text. Small files built in memory feed the
 * filer, which keeps its document when the signature is refused but has none after a later load
 * failure.
 */
#include <gtest/gtest.h>

#include "document/IxaFile.h"
#include "platform/base/IxaEndian.h"
#include "platform/base/IxaErrors.h"
#include "tests/document/IxaTestWriter.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

// Records what a container was asked to load.
class LoggingContainer : public TIxaFile {
 public:
  void LoadIxaFile(TIxaFile& f) override { Log += "all:" + std::to_string(Id(f)) + ";"; }
  void LoadPage(TIxaFile& f, int32_t page) override {
    Log += "page:" + std::to_string(Id(f)) + ":" + std::to_string(page) + ";";
  }
  void LoadPages(TIxaFile& f, int32_t a, int32_t b) override {
    Log += "pages:" + std::to_string(Id(f)) + ":" + std::to_string(a) + "-" + std::to_string(b) + ";";
  }
  // Gives 1 only when the sender is the expected object, so the log proves identity as well as the
  // call. With Expected unset it gives 0.
  int Id(TIxaFile& f) const { return &f == Expected ? 1 : 0; }
  std::string Log;
  TIxaFile* Expected = nullptr;
};

class BareContainer : public TIxaFile {};

// Builds a one-page file in memory and returns it rewound, ready to load. The printer setup record
// is written only from version 4 on, so a version 2 file holds just the begin and end page
// records.
TMemoryStream SmallFile(float version = 5.0f) {
  test::FileSpec f;
  f.Version = version;
  test::RecordWriter r(version);
  if (version >= 4.0f) r.DefaultPrinterSetup();
  r.U16(rtBeginPage);
  r.U16(rtEndPage);
  f.Pages = {0};
  f.Records = r.Data();
  const test::Bytes b = test::BuildFile(f);
  TMemoryStream s;
  s.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  // Writing leaves the position at the end, where a load would find no bytes.
  s.SetPosition(0);
  return s;
}

TEST(IxaFileContainer, NewContainerDefaultsAndAbstractOperations) {
  BareContainer c;
  EXPECT_EQ(c.HorzScale(), 100);
  EXPECT_EQ(c.VertScale(), 100);
  EXPECT_EQ(c.OrgX(), 0);
  EXPECT_FALSE(c.SetOrigin());
  EXPECT_FALSE(c.IgnorePrinterSettings());
  EXPECT_FALSE(c.HasStream());
  EXPECT_EQ(c.PageCount(), 0);
  TMemoryStream s;
  EXPECT_THROW(c.LoadIxaFile(c), EAbstractError);
  EXPECT_THROW(c.LoadPage(c, 1), EAbstractError);
  EXPECT_THROW(c.LoadPages(c, 1, 2), EAbstractError);
  EXPECT_THROW(c.LoadFromFile("x"), EAbstractError);
  EXPECT_THROW(c.LoadFromStream(s), EAbstractError);
  EXPECT_THROW(c.Send(c), EAbstractError);
  EXPECT_THROW(c.SendPage(c, 1), EAbstractError);
  EXPECT_THROW(c.SendPages(c, 1, 2), EAbstractError);
  EXPECT_THROW(c.SaveToFile("x"), EAbstractError);
  EXPECT_THROW(c.SaveToStream(s), EAbstractError);
  EXPECT_THROW(c.PlayPage(0, 1), EAbstractError);
  // Clearing is allowed with nothing loaded, and twice in a row.
  c.Clear();
  c.Clear();
  EXPECT_EQ(c.PageCount(), 0);
}

TEST(IxaFileContainer, DocumentSendsThroughTheTargetsLoadOperations) {
  TIxaIxaFile doc;
  LoggingContainer target;
  target.Expected = &doc;
  doc.Send(target);
  doc.SendPage(target, 3);
  doc.SendPages(target, 2, 5);
  EXPECT_EQ(target.Log, "all:1;page:1:3;pages:1:2-5;");
  // A document takes nothing from others.
  doc.LoadIxaFile(target);
  doc.LoadPage(target, 1);
  doc.LoadPages(target, 1, 2);
  EXPECT_FALSE(doc.HasStream());
}

TEST(IxaFiler, WithoutADocumentDoesNothing) {
  TIxaFiler filer;
  LoggingContainer target;
  filer.SendPages(target, 2, 3);
  filer.Send(target);
  TMemoryStream s;
  // Saving without a document writes no bytes and does not throw.
  filer.SaveToStream(s);
  EXPECT_EQ(target.Log, "");
  EXPECT_EQ(s.DataSize(), 0);
}

TEST(IxaFiler, RefusesANonIxaStreamBeforeTouchingItsDocument) {
  TIxaFiler filer;
  TMemoryStream good = SmallFile();
  filer.LoadFromStream(good);
  TIxaFile* first = filer.IxaFile();
  ASSERT_NE(first, nullptr);
  // An empty stream, one that ends after five bytes and 300 bytes of value 1 must all give the
  // same message.
  for (const test::Bytes& bad : {test::Bytes{}, test::Bytes{'I', 'X', 'A', 0xCF, 0x8A}, test::Bytes(300, 1)}) {
    TMemoryStream s;
    s.WriteBuffer(bad.data(), static_cast<int64_t>(bad.size()));
    s.SetPosition(0);
    try {
      filer.LoadFromStream(s);
      ADD_FAILURE() << "loaded";
    } catch (const EIxaError& e) {
      EXPECT_STREQ(e.what(), "ERROR: not an IXA file");
    }
    EXPECT_EQ(filer.IxaFile(), first);
  }
  // The kept document must still work, not just keep its address: page:1:1 means the expected
  // sender, then page 1.
  LoggingContainer target;
  target.Expected = first;
  filer.SendPage(target, 1);
  EXPECT_EQ(target.Log, "page:1:1;");
}

TEST(IxaFiler, AFailedLoadLeavesNoDocument) {
  TIxaFiler filer;
  TMemoryStream good = SmallFile();
  filer.LoadFromStream(good);
  TMemoryStream future = SmallFile();
  // Overwrites the version, a little-endian float at byte 7, with 5.5. The signature stays intact,
  // so the load gets past that check and fails on the version.
  PutLEF32(future.Memory() + 7, 5.5f);
  future.SetPosition(0);
  try {
    filer.LoadFromStream(future);
    ADD_FAILURE() << "loaded";
  } catch (const EIxaError& e) {
    EXPECT_STREQ(e.what(), "This IXA File Version is not supported");
  }
  // Here the earlier document is gone too, so callers must expect null after such a failure.
  EXPECT_EQ(filer.IxaFile(), nullptr);
}

TEST(IxaFiler, LoadsOldVersionsAndHandsTheDocumentOver) {
  TIxaFiler filer;
  TMemoryStream old = SmallFile(2.0f);
  filer.LoadFromStream(old);
  ASSERT_NE(filer.IxaFile(), nullptr);
  EXPECT_EQ(filer.IxaFile()->PageCount(), 1);
  // Ownership moves to the caller: the filer is left empty while the document stays usable.
  std::unique_ptr<TIxaFile> taken = filer.ReleaseIxaFile();
  EXPECT_EQ(filer.IxaFile(), nullptr);
  EXPECT_EQ(taken->PageCount(), 1);
}

}  // namespace
}  // namespace ixa
