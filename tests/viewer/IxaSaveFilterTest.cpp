// The save dialog's types, the type change and saving through a filter.
#include "viewer/IxaSaveFilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "document/IxaExportFilter.h"
#include "document/IxaPagedList.h"
#include "document/IxaSpillStream.h"
#include "platform/streams/IxaStream.h"
#include "tests/support/PrintTestSupport.h"

namespace ixa {
namespace {

// Checks how the save dialog's type list and file names are made, and how a report is then written
// as an ixa file or through an export filter. The filter class stands in for a real exporter: it
// writes nothing and only notes its last call. Tests never pass a filter to the functions under
// test; constructing one is enough for them to find it, so it must exist before the call and stay
// alive through it. The saving tests write into a scratch folder named after the process.
class TRecordingFilter : public TIxaExportFilter {
 public:
  TRecordingFilter(std::u16string name, std::u16string patterns) {
    SetDisplayName(std::move(name));
    SetFileExtension(std::move(patterns));
  }
  void GenerateToFile(TStream& stream, const std::string& fileName, int32_t currentPage) override {
    ++Calls;
    FileName = fileName;
    Page = currentPage;
    Size = stream.Size();
    Position = stream.Position();
  }
  int Calls = 0;
  std::string FileName;
  int32_t Page = 0;
  int64_t Size = 0;
  int64_t Position = 0;
};

TEST(SaveFilterTest, TheDialogProposesTheReportsOwnNameAsIxa) {
  struct TCase {
    const char* Document;
    const char* Proposed;
  };
  // Only the last extension is replaced, and a dot in a folder name is not taken for one. Without
  // a file name the fixed name is proposed and the folder is dropped, as "/data/" shows.
  const TCase cases[] = {{"/data/june.ixa", "/data/june.ixa"},
                         {"/data/june.report.dat", "/data/june.report.ixa"},
                         {"/data/june", "/data/june.ixa"},
                         {"/data.d/june", "/data.d/june.ixa"},
                         {"", "IxaFile.ixa"},
                         {"/data/", "IxaFile.ixa"}};
  for (const TCase& c : cases) EXPECT_EQ(SaveDialogName(c.Document), c.Proposed) << c.Document;
}

TEST(SaveFilterTest, WithoutFiltersOnlyTheIxaType) { EXPECT_EQ(BuildSaveFilter(), "Ixa File (*.ixa)|*.ixa"); }

TEST(SaveFilterTest, FiltersFollowInRegistrationOrder) {
  TRecordingFilter html(u"Web Page", u"*.htm;*.html");
  TRecordingFilter text(u"Text", u"*.txt");
  // Each type is a caption and its patterns, so the type index counts pairs from 1: ixa is 1, Web
  // Page 2, Text 3.
  EXPECT_EQ(BuildSaveFilter(), "Ixa File (*.ixa)|*.ixa|Web Page|*.htm;*.html|Text|*.txt");
}

TEST(SaveFilterTest, FileExtensions) {
  EXPECT_EQ(ChangeFileExt("/a/report.ixa", ".pdf"), "/a/report.pdf");
  EXPECT_EQ(ChangeFileExt("/a.b/report", ".ixa"), "/a.b/report.ixa");
  EXPECT_EQ(ChangeFileExt("report.tar.gz", ".ixa"), "report.tar.ixa");
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
}

TEST(SaveFilterTest, TypeChangeKeepsAListedExtensionAndOtherwiseTakesTheFirst) {
  TRecordingFilter html(u"Web Page", u"*.htm;*.html");
  struct TCase {
    const char* Name;
    int32_t Index;
    const char* Expected;
  };
  // The match is case-sensitive: ".HTM" is not in the list and becomes ".htm", while ".html" stays
  // although it is listed second. Index 9 has no filter, so the name comes back unchanged.
  const TCase cases[] = {
      {"/tmp/report.ixa", 2, "/tmp/report.htm"}, {"/tmp/report.html", 2, "/tmp/report.html"},
      {"/tmp/report.htm", 2, "/tmp/report.htm"}, {"/tmp/report.HTM", 2, "/tmp/report.htm"},
      {"/tmp/report.htm", 1, "/tmp/report.ixa"}, {"/tmp/report", 2, "/tmp/report.htm"},
      {"/tmp/report.htm", 9, "/tmp/report.htm"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaveTypeChangeName(c.Name, c.Index), c.Expected) << c.Name << c.Index;
}

class SaveReportTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("ixa-save-" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(Dir); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // The temporary directory is shared and may already hold such files, so tests compare this count
  // before and after a save instead of expecting zero.
  static size_t TempFiles() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(TempDirectory()))
      if (e.path().filename().string().rfind("Ixa", 0) == 0) ++n;
    return n;
  }
};

TEST_F(SaveReportTest, TheIxaTypeWritesAnIxaFile) {
  auto doc = test::NumberedReport(2);
  const std::string written = SaveReport(*doc, (Dir / "out.pdf").string(), 1, 1);
  // Type 1 overrules the typed ".pdf". The file must be opened by the returned name, which can
  // differ from the one passed in.
  EXPECT_EQ(written, (Dir / "out.ixa").string());
  TIxaIxaFile back;
  back.LoadFromFile(written);
  EXPECT_EQ(back.PageCount(), 2);
}

TEST_F(SaveReportTest, AFilterIsCalledOnceWithTheCurrentPageAndTheCopyIsGone) {
  TRecordingFilter html(u"Web Page", u"*.htm;*.html");
  auto doc = test::NumberedReport(3);
  const size_t before = TempFiles();
  SaveReport(*doc, (Dir / "out.htm").string(), 2, 2);
  EXPECT_EQ(html.Calls, 1);
  EXPECT_EQ(html.Page, 2);
  EXPECT_EQ(html.FileName, (Dir / "out.htm").string());
  EXPECT_GT(html.Size, 0);
  // The stream arrives positioned at its end, so a filter that reads it has to seek first.
  EXPECT_EQ(html.Position, html.Size);
  EXPECT_EQ(TempFiles(), before);
}

TEST_F(SaveReportTest, ASpilledReportIsCopiedThroughATemporaryFileThatIsRemoved) {
  TRecordingFilter html(u"Web Page", u"*.htm");
  const int32_t saved = DefaultMaxMemUsage;
  // The global limit is lowered only while the report is built, which makes its records spill. It
  // is put back before the first assertion can leave the test.
  DefaultMaxMemUsage = 16;
  auto doc = test::NumberedReport(40);
  DefaultMaxMemUsage = saved;
  // Without this check the test could pass on a report held in memory and prove nothing about
  // spilled ones.
  ASSERT_FALSE(doc->RecordStream()->TempFileName().empty());
  const size_t before = TempFiles();
  SaveReport(*doc, (Dir / "out.htm").string(), 2, 1);
  EXPECT_EQ(html.Calls, 1);
  EXPECT_EQ(TempFiles(), before);
}

TEST_F(SaveReportTest, AnIndexWithoutAFilterIsAnError) {
  auto doc = test::NumberedReport(1);
  EXPECT_THROW(SaveReport(*doc, (Dir / "x.htm").string(), 5, 1), EIxaError);
}

}  // namespace
}  // namespace ixa
