// Every message about a damaged file names where in the file it is: a report
// cut at every length (every byte through the headers and into the record
// stream, then in steps) is loaded, asked for its pages' setups and played,
// and every failure and every reported record must name an offset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "platform/base/IxaErrors.h"
#include "platform/surfaces/IxaSurface.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Says what is wrong with a message, or nothing when it names a place.
std::string Unplaced(const std::string& message) {
  if (message == "ERROR: not an IXA file") return {};  // too short to be one: nothing to place
  if (message.find("Stream read error") != std::string::npos) return "bare stream error";
  if (message.find("offset ") == std::string::npos) return "no offset";
  if (message.find("record stream (") != std::string::npos) return "the size of the record stream, not of the file";
  if (message.rfind("IXA file is ", 0) != 0) return "no section";
  return {};
}

struct TCutRun {
  int Loaded = 0;
  int Refused = 0;
  int Reported = 0;
};

// Loads the first size bytes of bytes and plays what loads; every message
// is checked.
void CheckCut(const std::string& bytes, size_t size, TCutRun& run) {
  SCOPED_TRACE("cut at " + std::to_string(size));
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), static_cast<int64_t>(size));
  in.SetPosition(0);
  TIxaIxaFile doc;
  try {
    doc.LoadFromStream(in);
  } catch (const EIxaError& e) {
    ++run.Refused;
    EXPECT_EQ(Unplaced(e.what()), "") << e.what();
    return;
  }
  ++run.Loaded;
  std::vector<std::string> reported;
  doc.SetOnDamagedRecord([&](int32_t page, const std::string& message) {
    EXPECT_GE(page, 1);
    reported.push_back(message);
  });
  static std::unique_ptr<TIxaRecordingSurface> surface = [] {
    TDevicePage pageFormat;
    pageFormat.DpiX = pageFormat.DpiY = 72;
    auto s = CreateRecordingSurface(pageFormat);
    s->StartPage(pageFormat);
    return s;
  }();
  for (int32_t page = 1; page <= doc.PageCount(); ++page) {
    TIxaPrinterSetup setup;
    try {
      doc.GetPagePrinterInfo(setup, page);
    } catch (const EIxaError& e) {
      EXPECT_EQ(Unplaced(e.what()), "") << e.what();
    }
    try {
      doc.PlayPage(surface->Handle(), page);
    } catch (const EIxaError& e) {
      ADD_FAILURE() << "a damaged record raised although a handler takes it: " << e.what();
    }
    surface->ClearLog();
  }
  for (const std::string& m : reported) EXPECT_EQ(Unplaced(m), "") << m;
  run.Reported += static_cast<int>(reported.size());
}

TEST(DamagedFileMessages, EveryCutOfTheSampleNamesTheSectionAndTheFileOffset) {
  const std::string bytes = ReadAll(std::filesystem::path(IXA_SOURCE_DIR) / "examples/sample.ixa");
  TIxaIxaFile whole;
  whole.LoadFromFile(std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa");
  const size_t records = static_cast<size_t>(whole.RecordStreamFileStart());
  // Only a cut inside the last page leaves every page start inside the file.
  const size_t lastPage = records + static_cast<size_t>(whole.PagePosition(whole.PageCount() - 1).Pos);
  auto everyByte = [&](size_t size) { return size < records + 40 || (size >= lastPage && size < lastPage + 300); };
  TCutRun run;
  for (size_t size = 0; size < bytes.size(); size += everyByte(size) ? 1 : 97) CheckCut(bytes, size, run);
  // The sweep reaches both kinds: files the loader refuses and files whose
  // last page is cut inside a record.
  EXPECT_GT(run.Refused, 2000);
  EXPECT_GT(run.Loaded, 200);
  EXPECT_GT(run.Reported, 200);
}

TEST(DamagedFileMessages, EveryCutOfAnOlderVersionNamesTheSectionAndTheFileOffset) {
  const std::filesystem::path dir = std::filesystem::path(IXA_SOURCE_DIR) / "fuzz/corpus/load";
  for (const char* name : {"seed-v1.ixa", "seed-v2.ixa", "seed-v3.ixa", "seed-v4.ixa", "seed-v5.ixa"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadAll(dir / name);
    ASSERT_GT(bytes.size(), 100u);
    TCutRun run;
    for (size_t size = 0; size < bytes.size(); ++size) CheckCut(bytes, size, run);
    EXPECT_GT(run.Loaded, 0);
    EXPECT_GT(run.Refused, 0);
  }
}

// The damaged fixtures (also the seeds of the load fuzzer): each is refused,
// or fails a page's setup, or has a record reported in playback - always
// with its place in the file.
TEST(DamagedFileMessages, EveryDamagedFixtureIsReportedWithItsPlace) {
  const std::filesystem::path dir = std::filesystem::path(IXA_TEST_DATA) / "damaged";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string bytes = ReadAll(entry.path());
    TCutRun run;
    CheckCut(bytes, bytes.size(), run);
    int setupFailures = 0;
    if (run.Loaded == 1) {
      TIxaIxaFile doc;
      doc.LoadFromFile(entry.path().string());
      for (int32_t page = 1; page <= doc.PageCount(); ++page) {
        TIxaPrinterSetup setup;
        try {
          doc.GetPagePrinterInfo(setup, page);
        } catch (const EIxaError&) {
          ++setupFailures;
        }
      }
    }
    EXPECT_EQ(run.Refused + run.Reported + setupFailures > 0, true);
  }
  EXPECT_GE(files, 9);
}

// A report recorded here came from no file: its messages keep offsets in the
// record stream, and say so. A bad style index skips its record only; so
// does a type without a handler, read as its type word alone.
TEST(DamagedFileMessages, ARecordedReportNamesOffsetsOfItsRecordStream) {
  struct TCase {
    const char* Name;
    uint16_t Type;
    std::string Says;
    size_t MovesDrawn;
  };
  const TCase cases[] = {
      {"a style index past the table", rtSelectObject,
       " of the record stream selects style object 7, but the table has 0", 2},
      {"a type without a handler", 61,
       " of the record stream has type 61, which the format does not define and no handler is registered for; its "
       "type word is skipped",
       2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TIxaIxaFile doc;
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    doc.MoveTo(1, 1);
    doc.WriteType(c.Type);
    if (c.Type == rtSelectObject) doc.WriteSmallInt(7);
    doc.MoveTo(2, 2);
    doc.EndDoc();
    std::vector<std::string> reported;
    doc.SetOnDamagedRecord([&](int32_t page, const std::string& message) {
      EXPECT_EQ(page, 1);
      reported.push_back(message);
    });
    TDevicePage pageFormat;
    pageFormat.DpiX = pageFormat.DpiY = 96;
    auto surface = CreateRecordingSurface(pageFormat);
    surface->StartPage(pageFormat);
    doc.PlayPage(surface->Handle(), 1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("IXA record stream is damaged: record at offset ", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find(c.Says), std::string::npos) << reported[0];
    size_t moves = 0;
    for (const std::string& line : surface->Log()) moves += line.rfind("MoveToEx", 0) == 0 ? 1 : 0;
    EXPECT_EQ(moves, c.MovesDrawn);
  }
}

}  // namespace
}  // namespace ixa
