// The continuous pages in a window (skipped without a display): scrolling
// through pages at Page Width on a large screen plays each page once, whole,
// ahead of the view, and draws what the pages show.
#include "viewer/gtk/IxaGtkPageStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/support/PrintTestSupport.h"
#include "viewer/gtk/IxaGtkPagePart.h"

namespace ixa::test {
namespace {

bool HaveDisplay() {
  static const bool have = [] {
    int argc = 0;
    char** argv = nullptr;
    return gtk_init_check(&argc, &argv) != FALSE;
  }();
  return have;
}

// A window of the size of a large screen's viewer around the view.
class PageStackWindow {
 public:
  PageStackWindow(TIxaPreview& source, int width, int height)
      : FStack(source, TIxaStackKind::Continuous, ContinuousCacheBytes), FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    gtk_widget_set_size_request(FStack.Widget(), width, height);
    gtk_container_add(GTK_CONTAINER(FWindow), FStack.Widget());
    gtk_widget_show_all(FWindow);
    FClock = gtk_widget_get_frame_clock(FWindow);
    g_signal_connect(FClock, "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer self) { ++static_cast<PageStackWindow*>(self)->FFrames; }),
                     this);
    Settle();
  }
  ~PageStackWindow() {
    g_signal_handlers_disconnect_by_data(FClock, this);
    gtk_widget_hide(FWindow);
  }
  TIxaGtkPageStack& Stack() { return FStack; }

  // Until a frame has been painted and the pages it asked for are played
  // (at most a few seconds: a window that never paints ends the wait).
  void Settle() {
    const uint64_t before = FFrames;
    const guint tick = g_timeout_add(
        10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    for (int i = 0; i < 500 && FFrames == before; ++i) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

 private:
  TIxaGtkPageStack FStack;
  GtkWidget* FWindow;
  GdkFrameClock* FClock = nullptr;
  uint64_t FFrames = 0;
};

TEST(PageStack, ScrollingAtPageWidthOnALargeScreenPlaysEachPageOnce) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  TIxaPreview source;
  source.LoadFromIxaFile(NumberedReport(12));
  PageStackWindow window(source, 1600, 1200);
  TIxaGtkPageStack& stack = window.Stack();
  source.Resize(stack.ViewWidth(), stack.ViewHeight());
  source.SetIxaZoom(azWidth);
  // A page as large as the single-page view plays whole, not in parts.
  const TPaperPixels page = source.PaperBox();
  ASSERT_FALSE(PlayedInParts(page, 1, WholePageBytes));
  const uint64_t before = stack.PlayedPages();
  stack.SetZoom(source.Zoom());
  stack.ShowPage(3);
  window.Settle();
  const uint64_t atStart = stack.PlayedPages();
  // In view and one either side.
  EXPECT_LE(atStart - before, 4u);
  // A wheel step at a time through five pages.
  GtkAdjustment* vert = stack.Adjustment(TIxaScrollBar::Vert);
  const double step = std::pow(gtk_adjustment_get_page_size(vert), 2.0 / 3.0);
  while (stack.PageInView() < 8) {
    gtk_adjustment_set_value(vert, gtk_adjustment_get_value(vert) + step);
    window.Settle();
  }
  // Each page that came into view was played once, as the next page.
  EXPECT_LE(stack.PlayedPages() - atStart, 5u + 1u);
  EXPECT_LE(stack.CachedBytes(), ContinuousCacheBytes);
}

TEST(PageStack, ARecordedReportThatGrowsKeepsItsCacheCountTrue) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  // A report still being recorded, as a live preview shows it.
  auto recording = std::make_unique<TIxaIxaFile>();
  TIxaIxaFile& doc = *recording;
  doc.SetPixelsPerInchX(96);
  doc.SetPixelsPerInchY(96);
  doc.BeginDoc();
  doc.Textout(10, 10, u"P1");
  doc.NewPage();
  doc.Textout(10, 10, u"P2");
  TIxaPreview source;
  source.LoadFromIxaFile(std::move(recording));
  PageStackWindow window(source, 800, 2400);
  TIxaGtkPageStack& stack = window.Stack();
  stack.SetZoom(25);
  stack.ShowPage(1);
  window.Settle();
  ASSERT_GT(stack.CachedPages(), 0u);
  const size_t pageBytes = stack.CachedBytes() / stack.CachedPages();
  for (int page = 3; page <= 6; ++page) {
    doc.NewPage();
    doc.Textout(10, 10, u"P" + std::u16string(1, static_cast<char16_t>(u'0' + page)));
    gtk_widget_queue_draw(stack.Widget());
    window.Settle();
  }
  doc.EndDoc();
  // Pages of one size: what the cache counts is what it holds.
  EXPECT_EQ(stack.CachedBytes(), stack.CachedPages() * pageBytes);
}

}  // namespace
}  // namespace ixa::test
