// The viewer's commands, modes and the document the two previews share.
#include "viewer/IxaViewer.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"
#include "viewer/IxaGotoPage.h"
#include "viewer/IxaIntegerText.h"

namespace ixa {
namespace {

using test::NumberedReport;

// Runs the viewer's commands without a window and checks its modes, paging, zoom, closing and
// two-page view. The viewer speaks to its window only through the shell interface, and this fake
// keeps the latest caption, label and control states, a list of scroll requests and a scroll
// position for each preview and bar. Tests give a command, call UpdatePage where they changed a
// preview directly, and then compare what the shell was told. To act as a user who scrolls, they
// write a position here and call PreviewScrolled.
class TFakeShell : public TIxaViewerShell {
 public:
  void ShowCaption(const std::string& caption) override { Caption = caption; }
  void ShowPageLabel(const std::string& text) override {
    Label = text;
    ++Labels;
  }
  void EnableControls(bool fileMenu, bool toolBar, bool stop) override {
    FileMenu = fileMenu;
    ToolBar = toolBar;
    Stop = stop;
  }
  void ShowZoomIndex(int index) override { ZoomIndex = index; }
  void ShowCurrentPreview(const TIxaPreview& preview) override { Current = &preview; }
  void Repaint(TIxaPreview&) override { ++Repaints; }
  void ShowRightPreview(bool visible, int32_t width) override {
    RightVisible = visible;
    RightWidth = width;
  }
  // An odd width, so that the half given to the right preview shows its rounding: 1001 / 2 becomes
  // 500.
  int32_t OuterWidth() override { return 1001; }
  // The request is only noted and moves nothing; positions change through SetScrollPosition or
  // when a test writes them.
  void Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position) override {
    Scrolls.push_back({&preview, bar, code, position});
  }
  // Looking up a pair that was never set adds it with 0, so an untouched bar reads as being at the
  // start.
  double ScrollPosition(TIxaPreview& preview, TIxaScrollBar bar) override { return Positions[{&preview, bar}]; }
  void SetScrollPosition(TIxaPreview& preview, TIxaScrollBar bar, double position) override {
    Positions[{&preview, bar}] = position;
  }

  struct TScroll {
    TIxaPreview* Preview;
    TIxaScrollBar Bar;
    TIxaScrollCode Code;
    int32_t Position;
  };
  std::string Caption, Label;
  // The zoom index starts at -1, which is no entry of the list, so a match proves that the viewer
  // reported one.
  int Labels = 0, Repaints = 0, ZoomIndex = -1, RightWidth = 0;
  bool FileMenu = false, ToolBar = false, Stop = true, RightVisible = false;
  const TIxaPreview* Current = nullptr;
  std::vector<TScroll> Scrolls;
  std::map<std::pair<TIxaPreview*, TIxaScrollBar>, double> Positions;
};

class ViewerTest : public TestPrinterFixture {
 protected:
  // Must stay above the viewer, which is constructed with it: members are built in this order and
  // destroyed in reverse.
  TFakeShell Shell;
  TIxaViewer V{Shell};
  double Position(TIxaPreview& p, TIxaScrollBar bar) { return Shell.Positions[std::make_pair(&p, bar)]; }
  // Loads straight into the left preview. Unlike SetIxaFile this does not start the generating
  // mode, so the controls are those of a finished report. UpdatePage then brings the shell up to
  // date.
  void Show(size_t pages) {
    V.LeftPreview().LoadFromIxaFile(NumberedReport(pages));
    V.UpdatePage();
  }
};

TEST(ViewerModeTest, WhatEachModeEnables) {
  struct TCase {
    TIxaViewerMode Mode;
    bool File, ToolBar;
  };
  // The modes are bits that can be combined. Generating blocks the file menu but leaves the tool
  // bar usable; printing blocks both, also when the two are combined.
  const TCase cases[] = {{0, true, true},
                         {vmGenerating, false, true},
                         {vmPrinting, false, false},
                         {vmGenerating | vmPrinting, false, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(TIxaViewer::FileEnabledIn(c.Mode), c.File) << int(c.Mode);
    EXPECT_EQ(TIxaViewer::ToolBarEnabledIn(c.Mode), c.ToolBar) << int(c.Mode);
  }
}

TEST_F(ViewerTest, PageLabelAndCaption) {
  Show(12);
  V.CurrentPreview().SetPage(3);
  V.UpdatePage();
  EXPECT_EQ(Shell.Label, "Page: 3/12");
  // Without a description the caption falls back to the viewer's own name.
  EXPECT_EQ(Shell.Caption, "Ixa Viewer");
  V.CurrentPreview().SetDescription(u"Quarterly sales");
  V.UpdatePage();
  EXPECT_EQ(Shell.Caption, "Quarterly sales");
}

TEST_F(ViewerTest, PageUpOnTheFirstPageStillRefreshesTheLabel) {
  Show(4);
  // The label's text is the same before and after a Page Up on page 1, so only the number of calls
  // can show the refresh.
  const int labels = Shell.Labels;
  EXPECT_TRUE(V.KeyDown(TIxaKey::PageUp, false, false, false));
  EXPECT_EQ(Shell.Labels, labels + 1);
  EXPECT_EQ(V.CurrentPreview().Page(), 1);
  EXPECT_TRUE(V.KeyDown(TIxaKey::PageDown, true, false, false));
  EXPECT_EQ(Shell.Label, "Page: 4/4");
  // False means that the key has no command in this combination. The single scroll counted below
  // also proves that this press asked for none.
  EXPECT_FALSE(V.KeyDown(TIxaKey::Home, false, true, false));
  EXPECT_TRUE(V.KeyDown(TIxaKey::End, false, false, false));
  ASSERT_EQ(Shell.Scrolls.size(), 1u);
  EXPECT_EQ(Shell.Scrolls[0].Position, 2000);
  EXPECT_EQ(Shell.Scrolls[0].Preview, &V.LeftPreview());
}

TEST_F(ViewerTest, GoToPage) {
  Show(12);
  struct TCase {
    const char* Entry;
    int32_t Page;
  };
  // Entries outside the report are clamped, 0 to the first page and 999999 to the last. The 7
  // comes last because it is neither end, which makes it plain below that the failed entry moved
  // nothing.
  for (const TCase c : {TCase{"0", 1}, TCase{"5", 5}, TCase{"12", 12}, TCase{"999999", 12}, TCase{"7", 7}}) {
    V.GotoPage(c.Entry);
    EXPECT_EQ(V.CurrentPreview().Page(), c.Page) << c.Entry;
  }
  EXPECT_THROW(V.GotoPage(""), EConvertError);
  EXPECT_EQ(V.CurrentPreview().Page(), 7);
}

TEST(GotoPageTest, TheEntryStartsWithThePageAndTakesDigitsOnly) {
  EXPECT_EQ(TIxaGotoPage::InitialEntry(3), "3");
  EXPECT_EQ(TIxaGotoPage::InitialEntry(-1), "");  // a report without pages
  struct TCase {
    const char* Typed;
    const char* Taken;
    bool CanGo;
  };
  // Characters other than digits are dropped, not refused, so "-3" becomes 3. An entry can be used
  // only if a digit remains.
  const TCase cases[] = {{"ab2c", "2", true}, {"12", "12", true}, {"-3", "3", true},
                         {" 7 ", "7", true},  {"x", "", false},   {"", "", false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(TIxaGotoPage::DigitsOf(c.Typed), c.Taken) << c.Typed;
    EXPECT_EQ(TIxaGotoPage::CanGo(TIxaGotoPage::DigitsOf(c.Typed)), c.CanGo) << c.Typed;
  }
  EXPECT_FALSE(TIxaGotoPage::CanGo("2a"));
}

// The zoom list shows the current preview's choice: synchronising gives the
// other preview that choice, not only its percent.
TEST_F(ViewerTest, TheZoomListTellsTheTruthInTheTwoPageView) {
  Show(3);
  V.ZoomValuesChange(az150);
  V.TwoPagesClick();
  V.SynchronizedClick();
  // The shell's zoom index follows the current preview, so selecting the right one makes the list
  // show its choice.
  V.SelectPreview(V.RightPreview());
  EXPECT_EQ(V.RightPreview().Zoom(), 150);
  EXPECT_EQ(Shell.ZoomIndex, az150);
  EXPECT_EQ(ZoomPercent(static_cast<TIxaZoom>(Shell.ZoomIndex)), V.CurrentPreview().Zoom());
}

TEST_F(ViewerTest, ToolBarDoubleClickAlternatesBetweenWholePageAnd100) {
  Show(1);
  V.ToolBarDblClick();
  EXPECT_EQ(V.CurrentPreview().IxaZoom(), azPage);
  EXPECT_EQ(Shell.ZoomIndex, azPage);
  V.ToolBarDblClick();
  EXPECT_EQ(V.CurrentPreview().IxaZoom(), az100);
  EXPECT_EQ(V.CurrentPreview().Zoom(), 100);
}

TEST_F(ViewerTest, SynchronizedMirrorsZoomAndScrollsOnlyInTheTwoPageView) {
  Show(3);
  V.ZoomValuesChange(az50);
  // Turning synchronisation on copies the zoom at once, even while the right preview is hidden;
  // scroll positions wait for the two-page view.
  V.SynchronizedClick();
  EXPECT_EQ(V.RightPreview().Zoom(), 50);
  EXPECT_EQ(V.RightPreview().IxaZoom(), az50);
  V.ZoomValuesChange(az25);
  EXPECT_EQ(V.RightPreview().IxaZoom(), az25);
  Shell.Positions[{&V.LeftPreview(), TIxaScrollBar::Vert}] = 120;
  V.PreviewScrolled(V.LeftPreview(), TIxaScrollBar::Vert);
  EXPECT_EQ(Position(V.RightPreview(), TIxaScrollBar::Vert), 0);
  V.TwoPagesClick();
  // The same call as before now has an effect, because both previews are visible.
  V.PreviewScrolled(V.LeftPreview(), TIxaScrollBar::Vert);
  EXPECT_EQ(Position(V.RightPreview(), TIxaScrollBar::Vert), 120);
  // Mirroring works in both directions, and for the bar that was scrolled.
  Shell.Positions[{&V.RightPreview(), TIxaScrollBar::Horz}] = 33;
  V.PreviewScrolled(V.RightPreview(), TIxaScrollBar::Horz);
  EXPECT_EQ(Position(V.LeftPreview(), TIxaScrollBar::Horz), 33);
}

TEST_F(ViewerTest, TwoPagesShareTheDocumentAndClosingOneKeepsTheOther) {
  Show(3);
  V.TwoPagesClick();
  EXPECT_TRUE(Shell.RightVisible);
  EXPECT_EQ(Shell.RightWidth, 500);
  ASSERT_NE(V.RightPreview().Document(), nullptr);
  // Both previews hold one document, not a copy, but each keeps its own page.
  EXPECT_TRUE(V.LeftPreview().SharesDocumentWith(V.RightPreview()));
  V.RightPreview().LastPage();
  EXPECT_EQ(V.LeftPreview().Page(), 1);  // pages are not synchronised
  V.SelectPreview(V.RightPreview());
  // Close releases only the current preview's hold. The document must live on, since the left
  // preview still shows it.
  V.Close();
  EXPECT_EQ(V.RightPreview().Document(), nullptr);
  ASSERT_NE(V.LeftPreview().Document(), nullptr);
  EXPECT_EQ(V.LeftPreview().PageCount(), 3);
  // The right preview had been on page 3; it stays current after closing, and its page goes back
  // to 1.
  EXPECT_EQ(Shell.Label, "Page: 1/0");  // not the closed report's page
}

TEST_F(ViewerTest, TurningTwoPagesOnKeepsADocumentTheRightPreviewHolds) {
  Show(3);
  // Turning the view on shares the left document only with an empty right preview; this one
  // already has its own and keeps it.
  V.RightPreview().LoadFromIxaFile(NumberedReport(7));
  V.TwoPagesClick();
  EXPECT_EQ(V.RightPreview().PageCount(), 7);
  V.SelectPreview(V.RightPreview());
  // The second click hides the right preview. It was current, so the left one has to take over, or
  // commands would go to a preview nobody sees.
  V.TwoPagesClick();
  EXPECT_EQ(&V.CurrentPreview(), &V.LeftPreview());
  EXPECT_FALSE(Shell.RightVisible);
}

TEST_F(ViewerTest, ClosingAnUnsharedDocumentFreesIt) {
  Show(2);
  V.Close();
  EXPECT_EQ(V.LeftPreview().Document(), nullptr);
  V.Close();  // nothing left to close
  EXPECT_EQ(V.LeftPreview().Document(), nullptr);
}

TEST_F(ViewerTest, GeneratingEndsAt100Percent) {
  auto doc = NumberedReport(1);
  // Taken before the move, because the viewer owns the document afterwards. It is valid only while
  // the viewer keeps that document.
  TIxaIxaFile* live = doc.get();
  V.SetIxaFile(std::move(doc));
  EXPECT_TRUE(V.Generating());
  EXPECT_FALSE(Shell.FileMenu);
  EXPECT_TRUE(Shell.ToolBar);
  EXPECT_TRUE(Shell.Stop);
  live->SetPercentDone(40);
  V.UpdatePage();
  EXPECT_EQ(V.LoadMeter().Progress(), 40);
  EXPECT_TRUE(V.Generating());
  // 99.6 rounds to 100 and already counts as finished, so a producer's rounding error does not
  // leave the viewer generating.
  live->SetPercentDone(99.6f);
  V.UpdatePage();
  EXPECT_FALSE(V.Generating());
  EXPECT_TRUE(Shell.FileMenu);
  EXPECT_FALSE(Shell.Stop);
}

TEST_F(ViewerTest, StopReportsAnAbortErrorAndStillEndsGenerating) {
  V.SetIxaFile(NumberedReport(1));
  int calls = 0;
  V.SetOnAbort([&](TIxaViewer&) {
    ++calls;
    throw EIxaError("producer failed");
  });
  std::string reported;
  // The handler's exception does not leave StopClick; its message goes to this callback and the
  // mode is ended all the same.
  V.StopClick([&](const std::string& m) { reported = m; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported, "producer failed");
  EXPECT_FALSE(V.Generating());
  // The handler is dropped once it has run, so closing the form afterwards does not abort a second
  // time.
  EXPECT_FALSE(V.OnAbort());
  V.FormClose(nullptr);
  EXPECT_EQ(calls, 1);
}

TEST_F(ViewerTest, PrintingModeEndsAlsoWhenPrintingFails) {
  Show(1);
  V.CurrentPreview().SetPrintStatus(nullptr);
  bool toolBarDuring = true;
  EXPECT_THROW(V.Print({},
                       [&](TIxaPrinter&) {
                         // Sampled during printing, since the tool bar is enabled again by the
                         // time Print has thrown.
                         toolBarDuring = Shell.ToolBar;
                         throw EIxaError("paper jam");
                       }),
               EIxaError);
  EXPECT_FALSE(toolBarDuring);
  // The mode must be reset on the way out of an exception too, or the controls would stay disabled
  // after a failed print.
  EXPECT_EQ(V.ViewerMode(), 0);
  EXPECT_TRUE(Shell.ToolBar);
}

TEST(ViewerDividerTest, TheDragLineStaysInside) {
  struct TCase {
    int32_t X, Width, Expected;
  };
  // The line keeps 20 pixels from the left and 24 from the right: 790 of 800 becomes 800 - 24 =
  // 776.
  for (const TCase c : {TCase{5, 800, 20}, TCase{20, 800, 20}, TCase{400, 800, 400}, TCase{790, 800, 776}})
    EXPECT_EQ(TIxaViewer::DividerLimit(c.X, c.Width), c.Expected) << c.X;
}

}  // namespace
}  // namespace ixa
