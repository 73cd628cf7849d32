// The viewer's remembered state per report, and the free zoom's limits.
#include "viewer/IxaViewerState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/TempDirFixture.h"
#include "viewer/IxaZoomSteps.h"

namespace ixa {
namespace {

// Checks that a report's viewer state survives being written as key=value text and read back, in
// memory and on disk, and that the free zoom and its scroll position keep to their limits. The
// parser accepts a text only if its file line names the report asked for. This path is also
// spelled out in the damaged texts below, so both must change together. The file tests redirect
// XDG_STATE_HOME to a scratch folder, which keeps them away from the user's own state.
const std::string Report = "/home/u/reports/march.ixa";

TEST(ViewerStateTest, WhatIsWrittenReadsBack) {
  TIxaViewerState s;
  // Page, mode and zoom differ from the 1, 2 and 100 that the next test falls back to, so a value
  // lost on the way would show.
  s.Page = 1234;
  s.ZoomMode = -1;
  s.Zoom = 137;
  s.Continuous = true;
  s.Thumbnails = true;
  s.Width = 1280;
  s.Height = 900;
  s.Maximized = false;
  EXPECT_EQ(ParseViewerState(FormatViewerState(s, Report), Report), s);
}

TEST(ViewerStateTest, DamagedTextKeepsWhatItUnderstands) {
  TIxaViewerState defaults;
  // Set to true so that rows with a missing or unreadable value show that the caller's defaults
  // are used; only "continuous=0" turns it off.
  defaults.Continuous = true;
  struct TCase {
    const char* Text;
    int32_t Page, ZoomMode, Zoom;
    bool Continuous;
  };
  // Each line stands or falls alone. "12abc" does not count as 12, nor " 150" as 150, and a page
  // number too large for 32 bits falls back to 1 while the zoom of 800 in the same text is kept. A
  // last line without a line break still counts.
  const TCase cases[] = {
      {"file=/home/u/reports/march.ixa\npage=7\n", 7, 2, 100, true},
      // Values out of range or not numbers, keys unknown, lines without '='.
      {"file=/home/u/reports/march.ixa\npage=0\nzoom=9000\nzoom-mode=10\ncontinuous=yes\n", 1, 2, 100, true},
      {"file=/home/u/reports/march.ixa\npage=-3\nzoom=5\nzoom-mode=-2\n", 1, 2, 100, true},
      {"file=/home/u/reports/march.ixa\npage=12abc\nzoom= 150\ncolour=red\n\x01\xff garbage\n", 1, 2, 100, true},
      {"file=/home/u/reports/march.ixa\npage=99999999999999999999\nzoom=800\nzoom-mode=-1\ncontinuous=0", 1, -1,
       800, false},
      {"file=/home/u/reports/march.ixa\r\npage=3\r\nzoom=50\r\n", 3, 2, 50, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<TIxaViewerState> s = ParseViewerState(c.Text, Report, defaults);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Page, c.Page);
    EXPECT_EQ(s->ZoomMode, c.ZoomMode);
    EXPECT_EQ(s->Zoom, c.Zoom);
    EXPECT_EQ(s->Continuous, c.Continuous);
  }
}

TEST(ViewerStateTest, TextAboutAnotherReportOrNoneSaysNothing) {
  EXPECT_FALSE(ParseViewerState("page=4\n", Report));
  EXPECT_FALSE(ParseViewerState("file=/other.ixa\npage=4\n", Report));
  EXPECT_FALSE(ParseViewerState("", Report));
  // The file line is right and lines without '=' are otherwise skipped, so only the length makes
  // this text fail.
  EXPECT_FALSE(ParseViewerState("file=" + Report + "\n" + std::string(ViewerStateMaxBytes, 'x'), Report));
}

class ViewerStateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable and an empty one are different, so the optional stays empty when there was
    // none and TearDown then unsets it.
    if (const char* old = std::getenv("XDG_STATE_HOME")) FOld = old;
    FDir = test::MakeScratchDir("ixa-state");
    ASSERT_FALSE(FDir.empty());
    ::setenv("XDG_STATE_HOME", (FDir + "/state").c_str(), 1);
  }
  void TearDown() override {
    if (FOld)
      ::setenv("XDG_STATE_HOME", FOld->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(FDir);
  }
  std::string FDir;
  std::optional<std::string> FOld;
};

TEST_F(ViewerStateFileTest, SavedUnderTheStateHomeAndLoadedBack) {
  EXPECT_FALSE(LoadViewerState(Report));
  TIxaViewerState s;
  s.Page = 5;
  s.Continuous = true;
  ASSERT_TRUE(SaveViewerState(Report, s));
  const std::string file = ViewerStateFile(Report);
  EXPECT_EQ(file.rfind(FDir + "/state/ixaprint/viewer/", 0), 0u) << file;
  EXPECT_EQ(LoadViewerState(Report), s);
  // Another report has a file of its own; the defaults one more.
  EXPECT_NE(ViewerStateFile("/home/u/reports/april.ixa"), file);
  EXPECT_FALSE(LoadViewerState("/home/u/reports/april.ixa"));
  s.Page = 6;
  ASSERT_TRUE(SaveViewerState(Report, s));
  EXPECT_EQ(LoadViewerState(Report)->Page, 6);
  // Nothing but the state file is left in the folder: no temporary file.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FDir + "/state/ixaprint/viewer"))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(ViewerStateFileTest, GarbageOnDiskGivesNothingAndIsReplaced) {
  std::filesystem::create_directories(FDir + "/state/ixaprint/viewer");
  {
    std::ofstream out(ViewerStateFile(Report), std::ios::binary);
    // Since 7 and 256 have no common factor, the pattern runs through all byte values, zero and
    // line breaks included.
    for (int i = 0; i < 100000; ++i) out.put(static_cast<char>(i * 7));
  }
  EXPECT_FALSE(LoadViewerState(Report));
  TIxaViewerState s;
  s.Page = 2;
  ASSERT_TRUE(SaveViewerState(Report, s));
  EXPECT_EQ(LoadViewerState(Report), s);
}

TEST_F(ViewerStateFileTest, AStateHomeThatCannotBeMadeFailsQuietly) {
  { std::ofstream blocker(FDir + "/state"); }
  // A plain file now occupies the folder's path, so no directory can be made below it. Unlike
  // removed permissions, this also stops a run as root.
  EXPECT_FALSE(SaveViewerState(Report, {}));
  EXPECT_FALSE(LoadViewerState(Report));
}

TEST(ZoomStepsTest, FreeZoomStaysBetweenTenAndEightHundred) {
  struct TCase {
    int32_t Current, In, Out;
  };
  // A zoom between two steps goes to the nearest one on either side, 137 to 150 or 125. Values
  // outside the limits come back to the limit in both directions: 5 gives 10 and 900 gives 800.
  const TCase cases[] = {{100, 125, 75}, {10, 25, 10}, {800, 800, 600}, {5, 10, 10},
                         {900, 800, 800}, {137, 150, 125}, {11, 25, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Current);
    EXPECT_EQ(ZoomInStep(c.Current), c.In);
    EXPECT_EQ(ZoomOutStep(c.Current), c.Out);
  }
  EXPECT_EQ(ClampFreeZoom(1), FreeZoomMin);
  EXPECT_EQ(ClampFreeZoom(5000), FreeZoomMax);
  EXPECT_EQ(ClampFreeZoom(333), 333);
}

TEST(ZoomStepsTest, AWheelNotchMovesAndStaysInRange) {
  EXPECT_EQ(WheelZoom(100, 1), 110);
  // One notch is a factor of 1.1, and 100 / 1.1 = 90.9 rounds to 91.
  EXPECT_EQ(WheelZoom(100, -1), 91);
  // A tenth of a notch would give 10.1 and round back to 10; the result still moves by one
  // percent, so fine wheel movements are not lost.
  EXPECT_EQ(WheelZoom(10, 0.1), 11);
  EXPECT_EQ(WheelZoom(10, -3), FreeZoomMin);
  EXPECT_EQ(WheelZoom(790, 5), FreeZoomMax);
  EXPECT_EQ(WheelZoom(100, 1e300), FreeZoomMax);
  EXPECT_EQ(WheelZoom(100, std::nan("")), 100);
}

TEST(ZoomStepsTest, ThePointUnderThePointerStays) {
  // At 100 % the pointer 200 px into the view over page pixel 500; at 200 %
  // that spot is page pixel 1000, so the view starts at 800.
  EXPECT_DOUBLE_EQ(AnchoredScroll(300, 200, 2.0), 800);
  // (300 + 200) * 0.5 - 200 = 50. The next case would give -100 and is held at 0, and a factor of
  // 0 leaves the scroll position as it was.
  EXPECT_DOUBLE_EQ(AnchoredScroll(300, 200, 0.5), 50);
  EXPECT_DOUBLE_EQ(AnchoredScroll(0, 200, 0.5), 0);
  EXPECT_DOUBLE_EQ(AnchoredScroll(300, 200, 0), 300);
}

}  // namespace
}  // namespace ixa
