// A report's record stream read where it lies in the file: the same report
// as one copied into the spill stream, with nothing in TMPDIR; a file that is
// not a regular one copied as before; a file changed on disk while open a
// clear error, never bytes of another report; and a save over the file read
// in place the same bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "frontend/IxaStandardStreams.h"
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
    // File times tick with the kernel's coarse clock: a write within the
    // same few milliseconds as the recording could leave the time as it
    // was. The report is dated back, as any report not made just now is.
    std::filesystem::last_write_time(FFile, std::filesystem::last_write_time(FFile) - std::chrono::seconds(10));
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
    const std::unique_ptr<TIxaRecordingSurface> surface = CreateRecordingSurface(TDevicePage{});
    surface->StartPage(TDevicePage{});
    doc.PlayPage(surface->Handle(), page);
    surface->EndPage();
    return surface->Log();
  }

  std::string FReport;
  std::string FFile;
};

TEST_F(ReadInPlaceTest, TheSameReportWithNothingInTmpDir) {
  TIxaIxaFile copied;
  copied.SetReadInPlace(false);
  copied.LoadFromFile(FFile);
  ASSERT_FALSE(copied.RecordStream()->InPlace());
  EXPECT_FALSE(copied.RecordStream()->TempFileName().empty()) << "the copy spills";

  TIxaIxaFile inPlace;  // as every program loads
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

// Every way the programs load a named file: the document itself (the front
// door, the thumbnailer), the filer (the viewer) and the tools' loader.
TEST_F(ReadInPlaceTest, EveryLoaderReadsANamedFileInPlace) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<TIxaIxaFile>(const std::string&)> load;
  } loaders[] = {
      {"document",
       [](const std::string& f) {
         auto doc = std::make_unique<TIxaIxaFile>();
         doc->LoadFromFile(f);
         return doc;
       }},
      {"filer",
       [](const std::string& f) {
         TIxaFiler filer;
         filer.LoadFromFile(f);
         return std::unique_ptr<TIxaIxaFile>(dynamic_cast<TIxaIxaFile*>(filer.ReleaseIxaFile().release()));
       }},
      {"tools",
       [](const std::string& f) {
         auto doc = std::make_unique<TIxaIxaFile>();
         LoadReport(*doc, f);
         return doc;
       }},
  };
  TIxaIxaFile copied;
  copied.SetReadInPlace(false);
  copied.LoadFromFile(FFile);
  const auto last = Played(copied, 150);
  copied.Clear();
  for (const auto& l : loaders) {
    SCOPED_TRACE(l.name);
    const std::unique_ptr<TIxaIxaFile> doc = l.load(FFile);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->RecordStream()->InPlace());
    EXPECT_EQ(Played(*doc, 150), last);
    EXPECT_TRUE(FilesInTempDir().empty());
  }
}

TEST_F(ReadInPlaceTest, AFileThatIsNotRegularIsCopied) {
  const std::string fifo = FReport + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::ifstream in(FFile, std::ios::binary);
    std::ofstream(fifo, std::ios::binary) << in.rdbuf();
  });
  TIxaIxaFile doc;
  EXPECT_NO_THROW(doc.LoadFromFile(fifo));
  writer.join();
  ASSERT_TRUE(doc.HasStream());
  EXPECT_FALSE(doc.RecordStream()->InPlace());
  EXPECT_EQ(doc.PageCount(), 150);
  TIxaIxaFile copied;
  copied.LoadFromFile(FFile);
  EXPECT_EQ(Played(doc, 150), Played(copied, 150));
}

Bytes FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each way a file changes under an open report: the next read of the record
// stream fails and names the file, whether or not it reached the bytes that
// changed.
TEST_F(ReadInPlaceTest, AFileChangedOnDiskWhileOpenIsAClearError) {
  const uintmax_t size = std::filesystem::file_size(FFile);
  const Bytes original = FileBytes(FFile);
  const struct {
    const char* name;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"truncated", [&](const std::string& f) { std::filesystem::resize_file(f, size / 2); }},
      {"truncated to nothing", [&](const std::string& f) { std::filesystem::resize_file(f, 0); }},
      {"grown", [&](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; }},
      {"bytes overwritten",
       [&](const std::string& f) {
         std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(static_cast<std::streamoff>(size * 3 / 4));
         out << "XXXXXXXX";
       }},
      {"written anew, the same bytes",
       [&](const std::string& f) {
         std::ofstream(f, std::ios::binary | std::ios::trunc)
             .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream(FFile, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
    }
    std::filesystem::last_write_time(FFile, std::filesystem::last_write_time(FFile) - std::chrono::seconds(10));
    TIxaIxaFile doc;
    doc.LoadFromFile(FFile);
    ASSERT_TRUE(doc.RecordStream()->InPlace());
    EXPECT_FALSE(Played(doc, 1).empty());  // its window read before the change
    c.change(FFile);
    try {
      Played(doc, 150);
      ADD_FAILURE() << "page 150 played from a changed file";
    } catch (const EIxaReportChanged& e) {
      EXPECT_EQ(std::string(e.what()), "report changed on disk while open: " + FFile);
    }
    EXPECT_THROW(Saved(doc), EIxaReportChanged);
  }
  // A change between opening and the first look at the records is caught
  // too: loading takes the state before it reads anything.
  EXPECT_TRUE(FilesInTempDir().empty());
}

// A file replaced by another of the same name (written beside and renamed,
// as editors and this system save) leaves the open report as it was: the
// document reads the file it opened.
TEST_F(ReadInPlaceTest, AFileReplacedByRenameLeavesTheOpenReportWhole) {
  TIxaIxaFile doc;
  doc.LoadFromFile(FFile);
  const auto before = Played(doc, 150);
  const std::string other = FReport + "/other.ixa";
  test::RecordLongReport(other, 3);
  std::filesystem::rename(other, FFile);
  EXPECT_EQ(Played(doc, 150), before);
  EXPECT_EQ(doc.PageCount(), 150);
}

// The viewer's Save As onto the name it loaded: the file written is the one
// loaded, byte for byte, and the open document reads on.
TEST_F(ReadInPlaceTest, SavingOverTheFileReadInPlaceWritesTheSameBytes) {
  const Bytes original = FileBytes(FFile);
  TIxaIxaFile doc;
  doc.LoadFromFile(FFile);
  ASSERT_TRUE(doc.RecordStream()->InPlace());
  const auto last = Played(doc, 150);
  doc.SaveToFile(FFile);
  EXPECT_TRUE(FileBytes(FFile) == original);
  EXPECT_EQ(Played(doc, 150), last);
  doc.SaveToFile(FFile);  // and again, from the file it still reads
  EXPECT_TRUE(FileBytes(FFile) == original);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(FReport)) left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{FFile}) << "no temporary file beside it";
  EXPECT_TRUE(FilesInTempDir().empty());
}

}  // namespace
}  // namespace ixa
