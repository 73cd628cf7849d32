// A report's record stream read where it lies in the file: the same report
// as one copied into the spill stream, with nothing in TMPDIR, and a file
// that is not a regular one copied as before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaErrors.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/frontend/LongReport.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using Bytes = std::vector<uint8_t>;

class ReadInPlaceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The report's own folder lies outside the TMPDIR the test watches.
    FReport = test::MakeScratchDir("ixa-in-place");
    test::TempDirTest::SetUp();
    ASSERT_FALSE(FReport.empty());
    FFile = FReport + "/long.ixa";
    // 150 pages of text: more than the spill stream keeps in memory.
    test::RecordLongReport(FFile, 150);
    ASSERT_GT(std::filesystem::file_size(FFile), static_cast<uintmax_t>(DefaultMaxMemUsage));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(FReport, ec);
    test::TempDirTest::TearDown();
  }

  static Bytes Saved(TIxaIxaFile& doc) {
    TMemoryStream out;
    doc.SaveToStream(out);
    return Bytes(out.Memory(), out.Memory() + out.DataSize());
  }
  static std::vector<std::string> Played(TIxaIxaFile& doc, int32_t page) {
    const std::unique_ptr<TIxaRecordingSurface> surface = CreateRecordingSurface(TPageSpec{});
    surface->StartPage(TPageSpec{});
    doc.PlayPage(surface->Handle(), page);
    surface->EndPage();
    return surface->Log();
  }

  std::string FReport;
  std::string FFile;
};

TEST_F(ReadInPlaceTest, TheSameReportWithNothingInTmpDir) {
  TIxaIxaFile copied;
  copied.LoadFromFile(FFile);
  ASSERT_FALSE(copied.RecordStream()->InPlace());
  EXPECT_FALSE(copied.RecordStream()->TempFileName().empty()) << "the copy spills";

  TIxaIxaFile inPlace;
  inPlace.SetReadInPlace(true);
  inPlace.LoadFromFile(FFile);
  ASSERT_TRUE(inPlace.RecordStream()->InPlace());
  EXPECT_TRUE(inPlace.RecordStream()->TempFileName().empty());
  EXPECT_EQ(inPlace.RecordStreamFileStart(), copied.RecordStreamFileStart());
  EXPECT_EQ(inPlace.PageCount(), copied.PageCount());
  for (int32_t page : {1, 77, 150}) EXPECT_EQ(Played(inPlace, page), Played(copied, page)) << page;
  EXPECT_EQ(Saved(inPlace), Saved(copied));
  copied.Clear();
  EXPECT_TRUE(FilesInTempDir().empty());

  // Nothing is written into the file read in place.
  TIxaStream& stream = *inPlace.RecordStream();
  stream.SetPosition(0);
  const uint8_t b = 0;
  EXPECT_THROW(stream.Write(&b, 1), EWriteError);
  inPlace.Clear();
  EXPECT_TRUE(std::filesystem::exists(FFile)) << "the file read in place is the user's";
}

TEST_F(ReadInPlaceTest, AFileThatIsNotRegularIsCopied) {
  const std::string fifo = FReport + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::ifstream in(FFile, std::ios::binary);
    std::ofstream(fifo, std::ios::binary) << in.rdbuf();
  });
  TIxaIxaFile doc;
  doc.SetReadInPlace(true);
  EXPECT_NO_THROW(doc.LoadFromFile(fifo));
  writer.join();
  ASSERT_TRUE(doc.HasStream());
  EXPECT_FALSE(doc.RecordStream()->InPlace());
  EXPECT_EQ(doc.PageCount(), 150);
  TIxaIxaFile copied;
  copied.LoadFromFile(FFile);
  EXPECT_EQ(Played(doc, 150), Played(copied, 150));
}

}  // namespace
}  // namespace ixa
