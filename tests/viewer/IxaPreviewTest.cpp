// The preview: paging, zoom, loading, playing pages and printing ranges.
#include "viewer/IxaPreview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"
#include "viewer/IxaPreviewStatus.h"

namespace ixa {
namespace {

using test::JobPages;
using test::NumberedReport;

// A preview that has loaded nothing already says it is on page 1 while its page count is 0, so
// Page() alone does not tell whether a document is on view.
TEST(PreviewTest, InitialState) {
  TIxaPreview p;
  EXPECT_EQ(p.Page(), 1);
  EXPECT_EQ(p.Zoom(), 100);
  EXPECT_EQ(p.IxaZoom(), az100);
  EXPECT_EQ(p.PageCount(), 0);
  EXPECT_EQ(p.LoadPercent(), 0);
  EXPECT_EQ(p.Description(), u"");
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(p.IxaPrinter(), nullptr);
}

// Page requests leave the page at 1, but the zoom is kept: az50 makes Zoom() 50 although there is
// no paper to size, and PaperBox() stays all zero.
TEST(PreviewTest, WithoutADocumentPagesAreIgnoredAndZoomIsOnlyStored) {
  TIxaPreview p;
  p.SetPage(2);
  p.NextPage();
  p.SetDescription(u"x");
  p.SetIxaZoom(az50);
  EXPECT_EQ(p.Page(), 1);
  EXPECT_EQ(p.Zoom(), 50);
  EXPECT_EQ(p.PaperBox(), (TPaperPixels{}));
  // A null report is accepted without an exception and leaves the preview with no document.
  p.LoadFromIxaFile(nullptr);
  EXPECT_EQ(p.Document(), nullptr);
}

// Letter is 8.5 x 11 inches, at 96 pixels per inch 816 x 1056. At 45 % that is 367.2 x 475.2,
// rounded to 367 x 475.
TEST(PreviewTest, LetterPaperAtZoom45And100) {
  TIxaPreview p;
  p.LoadFromIxaFile(NumberedReport(1));
  p.SetZoom(45);
  EXPECT_EQ(p.PaperBox(), (TPaperPixels{367, 475}));
  p.SetZoom(100);
  EXPECT_EQ(p.PaperBox(), (TPaperPixels{816, 1056}));
  EXPECT_EQ(p.Document()->HorzScale(), 100);
}

TEST(PreviewTest, PagesOutsideTheDocumentAreIgnored) {
  TIxaPreview p;
  p.LoadFromIxaFile(NumberedReport(3));
  int resizes = 0;
  // Set after the load, so the count can only come from the page changes below.
  p.SetOnPaperResize([&](TIxaPreview&) { ++resizes; });
  struct TCase {
    int32_t Request, Expected;
  };
  // The cases share one preview and depend on their order: a refused request must leave the page
  // of the case before. So 0 and 4 stay on 1, 3 is taken, -1 stays on 3, and 2 is taken.
  for (const TCase c : {TCase{0, 1}, TCase{4, 1}, TCase{3, 3}, TCase{-1, 3}, TCase{2, 2}}) {
    p.SetPage(c.Request);
    EXPECT_EQ(p.Page(), c.Expected) << c.Request;
  }
  // From page 2 the first call reaches page 3 and the second is ignored at the end of the
  // document.
  p.NextPage();
  p.NextPage();
  EXPECT_EQ(p.Page(), 3);
  p.FirstPage();
  EXPECT_EQ(p.Page(), 1);
  p.PriorPage();
  EXPECT_EQ(p.Page(), 1);
  p.LastPage();
  EXPECT_EQ(p.Page(), 3);
  EXPECT_EQ(resizes, 0);  // every page is Letter
}

// At 100 % the paper is 816 x 1056. A width of 700 is 85.8 % of it, rounded to 86 and less 2 for
// the margin: 84. A height of 500 is 47.3 %, so 47 less 2: 45. The whole page takes the smaller of
// the two.
TEST(PreviewTest, FittedZoomsFollowResizesAndPercentsStay) {
  TIxaPreview p;
  p.LoadFromIxaFile(NumberedReport(1));
  p.Resize(700, 500);
  p.SetIxaZoom(azWidth);
  EXPECT_EQ(p.Zoom(), 84);
  p.SetIxaZoom(azHeight);
  EXPECT_EQ(p.Zoom(), 45);
  p.SetIxaZoom(azPage);
  EXPECT_EQ(p.Zoom(), 45);
  // A percentage set directly changes Zoom() but not the chosen azPage. The next Resize(), even to
  // the same size, therefore fits the page again and drops the 150.
  p.SetZoom(150);
  EXPECT_EQ(p.Zoom(), 150);
  EXPECT_EQ(p.IxaZoom(), azPage);
  p.Resize(700, 500);
  EXPECT_EQ(p.Zoom(), 45);
  // az75 is a fixed percentage, so a resize has nothing to fit and the zoom stays.
  p.SetIxaZoom(az75);
  p.Resize(300, 200);
  EXPECT_EQ(p.Zoom(), 75);
}

// The folder name holds the process id, so test processes running side by side don't share files.
// The tests of one process use the same name in turn, which is why TearDown() removes the folder.
class PreviewFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("ixa-prev-" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(Dir); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = (Dir / name).string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The page count alone makes the name: saving the same count twice in a test overwrites the
  // first file and gives the same path.
  std::string Saved(size_t pages) {
    const std::string path = (Dir / ("r" + std::to_string(pages) + ".ixa")).string();
    NumberedReport(pages)->SaveToFile(path);
    return path;
  }
};

// Page 3 does not exist in the second report, so a load that kept the page number would leave the
// preview past the end.
TEST_F(PreviewFileTest, LoadingEndsOnPageOne) {
  TIxaPreview p;
  p.LoadFromFile(Saved(4));
  p.SetPage(3);
  p.LoadFromFile(Saved(2));
  EXPECT_EQ(p.Page(), 1);
  EXPECT_EQ(p.PageCount(), 2);
}

TEST_F(PreviewFileTest, AFileThatFailsLeavesTheDocumentOnView) {
  TIxaPreview p;
  p.LoadFromFile(Saved(4));
  p.SetPage(3);
  // Compared by address below: a failed load must keep the very object on view, not put an equal
  // one in its place.
  const TIxaFile* before = p.Document();
  std::string saved = [&] {
    std::ifstream in(Saved(4), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // Three ways to fail: content that is no report, a real report cut after 200 bytes, so that
  // reading starts well and then breaks off, and a path with no file.
  const std::string names[] = {Write("text.ixa", "hello, not a report"), Write("cut.ixa", saved.substr(0, 200)),
                               (Dir / "missing.ixa").string()};
  for (const std::string& name : names) {
    EXPECT_ANY_THROW(p.LoadFromFile(name)) << name;
    EXPECT_EQ(p.Document(), before) << name;
    EXPECT_EQ(p.Page(), 3) << name;
  }
}

TEST_F(PreviewFileTest, LoadingRemembersTheFileForTheSaveDialog) {
  TIxaPreview p;
  const std::string name = Saved(2);
  p.LoadFromFile(name);
  ASSERT_NE(p.Document(), nullptr);
  EXPECT_EQ(p.Document()->FileName(), name);
}

// The sample's pages are Letter, A4 landscape, Legal and A5 landscape.
class PreviewSampleTest : public TestPrinterFixture {
 protected:
  void SetUp() override {
    TestPrinterFixture::SetUp();
    P.LoadFromFile(Sample);
    // A fatal failure here keeps the test body from running, so the loops over pages 1 to 4 can
    // rely on the count.
    ASSERT_EQ(P.PageCount(), 4);
  }
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Copies the bytes into a string, as the stream's memory goes away with the stream on return.
  std::string SavedBytes() {
    TMemoryStream saved;
    P.SaveToStream(saved);
    return {reinterpret_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.DataSize())};
  }
  // Plays the page on view onto a surface of its size, opened with StartPage() first. The surface
  // is thrown away: what counts is what playing does to the report.
  void Draw() {
    auto surface = CreateRecordingSurface(P.DevicePage());
    surface->StartPage(P.DevicePage());
    P.PlayPageOn(surface->Handle());
  }

  const std::string Sample = IXA_SOURCE_DIR "/examples/sample.ixa";
  TIxaPreview P;
};

// One preview goes through all the pages, so a change left behind by any drawing or printing also
// shows in the later comparisons.
TEST_F(PreviewSampleTest, ViewingOrPrintingAnyPageLeavesTheSavedReportAsLoaded) {
  const std::string original = Bytes(Sample);
  for (int32_t page = 1; page <= 4; ++page) {
    P.SetPage(page);
    Draw();
    EXPECT_TRUE(SavedBytes() == original) << "after drawing page " << page;
    P.SendPageToPrinter();
    EXPECT_TRUE(SavedBytes() == original) << "after printing page " << page;
  }
}

TEST_F(PreviewSampleTest, AFitHoldsAsThePaperChanges) {
  const int32_t width = 1000, height = 700;
  P.Resize(width, height);
  // Filled: nearly, as the fit leaves a margin.
  struct TCase {
    TIxaZoom Zoom;
  };
  const TCase cases[] = {{azWidth}, {azHeight}, {azPage}};
  for (const TCase& c : cases) {
    P.FirstPage();
    P.SetIxaZoom(c.Zoom);
    // The fit is chosen once, on page 1; from there SetPage() alone must work out the zoom again
    // for each paper size.
    for (int32_t page = 1; page <= 4; ++page) {
      P.SetPage(page);
      const TPaperPixels box = P.PaperBox();
      const std::string where = std::string(ZoomCaptions()[c.Zoom]) + ", page " + std::to_string(page) + ": " +
                                std::to_string(box.Width) + "x" + std::to_string(box.Height);
      const bool widthFits = box.Width <= width, heightFits = box.Height <= height;
      // Filled means more than 900 of the 1000 pixels across, or more than 630 of the 700 down.
      const bool widthFilled = box.Width > width * 9 / 10, heightFilled = box.Height > height * 9 / 10;
      switch (c.Zoom) {
        case azWidth: EXPECT_TRUE(widthFits && widthFilled) << where; break;
        case azHeight: EXPECT_TRUE(heightFits && heightFilled) << where; break;
        // A whole page usually fills one side only: Letter fitted to a height of 700 is about 522
        // pixels wide.
        default: EXPECT_TRUE(widthFits && heightFits && (widthFilled || heightFilled)) << where;
      }
    }
  }
}

TEST(PreviewTest, PlayingAPageDrawsItsRecords) {
  TIxaPreview p;
  p.LoadFromIxaFile(NumberedReport(3));
  p.SetPage(2);
  auto surface = CreateRecordingSurface(p.DevicePage());
  surface->StartPage(p.DevicePage());
  p.PlayPageOn(surface->Handle());
  bool drewP2 = false;
  // The quotes are part of the search, so a longer text that merely starts with P2 would not
  // match.
  for (const std::string& line : surface->Log()) drewP2 |= line.find("\"P2\"") != std::string::npos;
  EXPECT_TRUE(drewP2);
  EXPECT_FALSE(p.Painting());
}

// Half of 8.5 x 11 inches is 4.25 x 5.5. The argument 2 doubles the resolution from 96 to 192 and
// leaves the size in inches alone.
TEST(PreviewTest, TheDevicePageIsThePaperAtTheZoomAndScreenResolution) {
  TIxaPreview p;
  p.LoadFromIxaFile(NumberedReport(1));
  p.SetZoom(50);
  const TDevicePage page = p.DevicePage(2);
  EXPECT_DOUBLE_EQ(page.WidthInches, 4.25);
  EXPECT_DOUBLE_EQ(page.HeightInches, 5.5);
  EXPECT_EQ(page.DpiX, 192);
}

class PreviewPrintTest : public TestPrinterFixture {
 protected:
  TIxaPreview P;
  void SetUp() override {
    TestPrinterFixture::SetUp();
    P.LoadFromIxaFile(NumberedReport(5));
  }
};

// Limits outside the report are pulled in: a start of 0 or less means page 1, and an end of 0 or
// past the last page means page 5.
TEST_F(PreviewPrintTest, Ranges) {
  struct TCase {
    int32_t Start, End;
    const char* Pages;
  };
  const TCase cases[] = {{0, 0, "P1 P2 P3 P4 P5"}, {3, 0, "P3 P4 P5"}, {-2, 2, "P1 P2"}, {4, 9, "P4 P5"}};
  for (const TCase& c : cases) {
    Log->Jobs.clear();
    P.SendPagesToPrinter(c.Start, c.End);
    ASSERT_EQ(JobPages(*Log).size(), 1u) << c.Start;
    EXPECT_EQ(JobPages(*Log)[0], c.Pages) << c.Start;
  }
  Log->Jobs.clear();
  // A start after the end is neither swapped nor an error: no job is begun at all. The log is thus
  // still empty when page 2 is printed below, and that job is entry 0.
  P.SendPagesToPrinter(3, 1);
  EXPECT_TRUE(Log->Jobs.empty());
  P.SetPage(2);
  P.SendPageToPrinter();
  EXPECT_EQ(JobPages(*Log)[0], "P2");
}

TEST_F(PreviewPrintTest, ASecondPrintWhilePrintingIsRefusedAndTheFirstFinishes) {
  std::string refused;
  // The handler runs in the middle of the outer print, which makes the call inside it a nested
  // one. The exception is caught here, since it would otherwise pass up through the print that has
  // to finish.
  P.SetPrintStatus([&](TIxaPrinter&) {
    if (!refused.empty()) return;
    try {
      P.SendPagesToPrinter(0, 0);
    } catch (const EIxaError& e) {
      refused = e.what();
    }
  });
  P.SendPagesToPrinter(0, 0);
  EXPECT_EQ(refused, PrintingInProgressMessage);
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Finished);
  EXPECT_FALSE(P.Printing());
}

TEST_F(PreviewPrintTest, AbortAnswersOfTheStatusWindow) {
  struct TCase {
    TIxaAbortAnswer Answer;
    bool Cancelled;
    const char* Pages;
  };
  const TCase cases[] = {{TIxaAbortAnswer::Yes, true, ""},
                         {TIxaAbortAnswer::No, false, "P1 P2"},
                         {TIxaAbortAnswer::Cancel, false, "P1 P2 P3 P4 P5"}};
  for (const TCase& c : cases) {
    Log->Jobs.clear();
    TIxaPreviewStatus status;
    status.Preview = &P;
    // The handler holds references to this round's status and case, so it must not outlive the
    // round. The preview drops it when the print ends, as checked below, and each round sets it
    // anew.
    P.SetPrintStatus([&](TIxaPrinter& printer) {
      status.UpdateStatus();
      // The handler is called with page 3 current but not yet printed: the answer No keeps pages 1
      // and 2 only.
      if (printer.PageNumber() == 3) status.Abort(c.Answer);
    });
    P.SendPagesToPrinter(0, 0);
    ASSERT_EQ(Log->Jobs.size(), 1u);
    EXPECT_EQ(Log->Jobs[0].Cancelled, c.Cancelled);
    if (!c.Cancelled) {
      EXPECT_EQ(test::PagesOf(Log->Jobs[0]), c.Pages);
    }
    EXPECT_FALSE(P.PrintStatus());
  }
}

}  // namespace
}  // namespace ixa
