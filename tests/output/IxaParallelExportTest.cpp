// PNG and SVG pages drawn on worker processes read as if one process drew
// them: the same bytes, files renamed into place in page order, and a failing
// page stops the rest; a report changed on disk while they draw is an error
// of the run, not a crash or a page of another report.
#include "output/IxaParallelExport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "output/IxaReportExport.h"
#include "tests/frontend/LongReport.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";

class ParallelExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-parallel");
    ASSERT_FALSE(FDir.empty());
    FDoc.LoadFromFile(kSample);
  }
  void TearDown() override { fs::remove_all(FDir); }

  TIxaExportOptions Options(TIxaExportFormat format, int jobs) {
    TIxaExportOptions o;
    o.Format = format;
    o.Dpi = format == TIxaExportFormat::Png ? 72 : 600;
    o.Jobs = jobs;
    for (int32_t p = 1; p <= FDoc.PageCount(); ++p) o.Pages.push_back(p);
    return o;
  }

  static std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  std::string FDir;
  TIxaIxaFile FDoc;
};

TEST_F(ParallelExportTest, WorkersWriteTheSameBytesAsOneProcess) {
  for (TIxaExportFormat format : {TIxaExportFormat::Png, TIxaExportFormat::Svg}) {
    const char* ext = format == TIxaExportFormat::Png ? ".png" : ".svg";
    SCOPED_TRACE(ext);
    std::map<int, std::map<std::string, std::string>> byJobs;
    for (int jobs : {1, 2, 3}) {
      const fs::path dir = fs::path(FDir) / (std::to_string(jobs) + ext);
      fs::create_directories(dir);
      ExportReport(FDoc, Options(format, jobs), (dir / (std::string("page") + ext)).string());
      byJobs[jobs] = Files(dir);
    }
    ASSERT_EQ(byJobs[1].size(), static_cast<size_t>(FDoc.PageCount()));
    EXPECT_TRUE(byJobs[1] == byJobs[2]);
    EXPECT_TRUE(byJobs[1] == byJobs[3]);
  }
}

// Steps count the pages in the list's order, as from one worker, while no
// page has its own name yet: every file is renamed into place only after the
// last is done, whole.
TEST_F(ParallelExportTest, PagesAreReportedInOrderAndNamedOnlyWhenAllAreDone) {
  for (TIxaExportFormat format : {TIxaExportFormat::Png, TIxaExportFormat::Svg}) {
    const std::string ext = format == TIxaExportFormat::Png ? ".png" : ".svg";
    SCOPED_TRACE(ext);
    const fs::path dir = fs::path(FDir) / ext.substr(1);
    fs::create_directories(dir);
    TIxaExportOptions o = Options(format, 3);
    o.Pages = {4, 1, 3, 2};  // output order is the list's order
    const std::string output = (dir / ("page" + ext)).string();
    std::vector<int> steps;
    ExportReport(FDoc, o, output, [&](int done) {
      steps.push_back(done);
      for (int32_t page : o.Pages) {
        const std::string name = NumberedExportName(output, page, true, FDoc.PageCount());
        EXPECT_FALSE(fs::exists(name)) << name << " at step " << done;
      }
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    for (int32_t page : o.Pages) {
      const std::string name = NumberedExportName(output, page, true, FDoc.PageCount());
      ASSERT_TRUE(fs::exists(name)) << name;
      EXPECT_GT(fs::file_size(name), 0u) << name;
    }
    EXPECT_EQ(Files(dir).size(), 4u) << "no temporary file is left";
  }
}

TEST_F(ParallelExportTest, AFailingPageStopsTheOthersAndLeavesNoFile) {
  const fs::path dir = fs::path(FDir) / "failing";
  fs::create_directories(dir);
  TIxaExportOptions o = Options(TIxaExportFormat::Png, 2);
  o.Pages = {1, 2, 99, 3, 4, 1, 2};  // page 99 is not in the report
  const std::string output = (dir / "page.png").string();
  std::string message;
  try {
    ExportReport(FDoc, o, output);
    ADD_FAILURE() << "page 99 was drawn";
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_FALSE(message.empty());
  // No page takes its name, not even those drawn before the failure, and no
  // temporary file stays.
  EXPECT_TRUE(fs::is_empty(dir));
  // Every worker was reaped.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// The workers read the report where it lies in its file, each at positions
// of its own; one truncated after the first page is drawn makes the workers'
// next reads fail, and the run fails with their reason.
TEST_F(ParallelExportTest, AReportTruncatedWhileWorkersDrawIsAClearError) {
  const std::string report = FDir + "/long.ixa";
  test::RecordLongReport(report, 150);
  fs::last_write_time(report, fs::last_write_time(report) - std::chrono::seconds(10));  // see ReadInPlaceTest
  TIxaIxaFile doc;
  doc.LoadFromFile(report);
  ASSERT_TRUE(doc.RecordStream()->InPlace());
  const fs::path dir = fs::path(FDir) / "changed";
  fs::create_directories(dir);
  TIxaExportOptions o = Options(TIxaExportFormat::Png, 2);
  o.Pages = {1, 60, 100, 150};
  std::string message;
  try {
    ExportReport(doc, o, (dir / "page.png").string(), [&](int done) {
      if (done == 1) fs::resize_file(report, fs::file_size(report) / 2);
    });
    ADD_FAILURE() << "pages were drawn from a truncated file";
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "report changed on disk while open: " + report);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace ixa
