// Many pages of the report in one scrolling view: the continuous view (every
// page at the preview's zoom, one under the other, centred, each framed with
// a gap) and the thumbnail sidebar (every page fitted into a small cell with
// its number, the current page marked). The view scrolls its own bars over a
// drawing area the size of the window, so that a long report at a high zoom
// needs no widget as tall as the report. Pages are played only when they come
// into view, one per idle turn of the main loop, and kept in a cache of
// bounded size; drawing only copies kept pixels.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/surfaces/IxaSurface.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaViewerKeys.h"
#include "viewer/gtk/IxaGtkPagePart.h"

namespace ixa {

enum class TIxaStackKind { Continuous, Thumbnails };

// What the window's continuous view and thumbnails may keep of played pages.
// The continuous view plays a page whole up to a quarter of what it keeps:
// as the single-page view does, so that at Page Width on a large screen a
// page is played once, ahead of the view, rather than in parts played again
// every few steps of a scroll; two pages in view and one either side fit.
inline constexpr size_t ContinuousCacheBytes = 4 * WholePageBytes;
inline constexpr size_t ThumbnailCacheBytes = size_t{16} << 20;

class TIxaGtkPageStack {
 public:
  // Shows source's document, which outlives this view; cacheBytes bounds the
  // kept pages (those in view are kept whatever their size).
  TIxaGtkPageStack(TIxaPreview& source, TIxaStackKind kind, size_t cacheBytes);
  ~TIxaGtkPageStack();
  TIxaGtkPageStack(const TIxaGtkPageStack&) = delete;
  TIxaGtkPageStack& operator=(const TIxaGtkPageStack&) = delete;

  GtkWidget* Widget() const { return FGrid; }
  // Continuous: the page in the middle of the view changed by scrolling.
  // Thumbnails: a thumbnail was clicked.
  void SetOnPage(std::function<void(int32_t)> v) { FOnPage = std::move(v); }
  // Ctrl+wheel: notches (+ in) at the pointer, in view pixels.
  void SetOnWheelZoom(std::function<void(double, double, double)> v) { FOnWheelZoom = std::move(v); }
  // While it says so, no page is played (a print job holds the document).
  void SetBusy(std::function<bool()> v) { FBusy = std::move(v); }
  // Continuous: paints over each page in view (find hits), with the origin
  // at the paper's top-left corner and the page's pixels per point.
  void SetOnPaintOver(std::function<void(cairo_t*, int32_t page, double pixelsPerPoint)> v) {
    FOnPaintOver = std::move(v);
  }
  // Continuous: what paints over the pages changed.
  void Redraw() { gtk_widget_queue_draw(FArea); }
  // Continuous: scrolls the rows top..bottom (points from the page's top)
  // into view, a third down the view, unless they are in view already.
  void Reveal(int32_t page, double top, double bottom);
  // The page's pixels per point; 0 for no such page.
  double PixelsPerPoint(int32_t page) const;

  // The document, its pages or the zoom changed: laid out and played again.
  void Reset();
  // The zoom of the continuous view; keeps the point at (anchorX, anchorY)
  // of the view over the same spot of its page.
  void SetZoom(int32_t percent, double anchorX, double anchorY);
  void SetZoom(int32_t percent);
  int32_t Zoom() const { return FZoom; }
  // Marks page as current and brings it into view unless it is already.
  void ShowPage(int32_t page);
  // The page at the middle of the view; 0 without pages.
  int32_t PageInView() const;
  // A request as a scroll bar makes it.
  void Scroll(TIxaScrollBar bar, TIxaScrollCode code, int32_t position);
  GtkAdjustment* Adjustment(TIxaScrollBar bar) const { return bar == TIxaScrollBar::Horz ? FHAdjust : FVAdjust; }
  // The bytes the kept pages take now.
  size_t CachedBytes() const { return FCachedBytes; }
  size_t CachedPages() const { return FCache.size(); }
  // How many pages have been played since the view was made.
  uint64_t PlayedPages() const { return FPlayedPages; }
  int32_t ViewWidth() const;
  int32_t ViewHeight() const;

 private:
  struct TSlot {
    int32_t Y = 0;       // top of the paper in the whole stack
    int32_t Width = 0;   // the paper on screen
    int32_t Height = 0;
    int32_t Zoom = 100;  // the zoom it is played at
  };
  struct TKept {
    std::unique_ptr<TIxaRasterSurface> Raster;
    // Instead, at a zoom where the whole page would take too much: the part
    // around the view.
    std::unique_ptr<TIxaPagePart> Part;
    uint64_t LastUse = 0;
    size_t Bytes = 0;
  };

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void OnValueChanged(GtkAdjustment* adjustment, gpointer self);
  static gboolean OnIdle(gpointer self);

  void Layout();
  void UpdateAdjustments();
  // The slots meeting the rows top..bottom of the stack.
  std::pair<size_t, size_t> SlotsIn(double top, double bottom) const;
  int32_t SlotX(const TSlot& slot) const;
  int32_t SlotAt(double y) const;
  void DrawSlot(cairo_t* cr, size_t index, int scale);
  void WantRender();
  // The part of the slot's paper in view, in its own pixels; false when
  // none is.
  bool VisiblePart(const TSlot& slot, int& x, int& y, int& width, int& height) const;
  bool RenderOne();
  // Drops the pages used longest ago, out of view, until room more fits.
  void Evict(size_t firstVisible, size_t lastVisible, size_t room = 0);
  void DropCache();
  void PageInViewChanged();

  TIxaPreview& FSource;
  TIxaStackKind FKind;
  size_t FCacheBytes;
  GtkWidget* FGrid;
  GtkWidget* FArea;
  GtkWidget* FHBar;
  GtkWidget* FVBar;
  GtkAdjustment* FHAdjust;
  GtkAdjustment* FVAdjust;
  // Plays the pages: a preview of our own, given the document only while it
  // plays, so that closing or replacing the document is not held up by us.
  TIxaPreview FRenderer;
  std::vector<TSlot> FSlots;
  int32_t FStackWidth = 0;
  int32_t FStackHeight = 0;
  int32_t FZoom = 100;
  int32_t FCurrent = 1;
  int32_t FReported = 0;
  int FScale = 1;
  std::map<int32_t, TKept> FCache;
  // The raster of the page evicted last, to play the next page into; never
  // kept past the call that evicted it.
  std::unique_ptr<TIxaRasterSurface> FSpare;
  size_t FCachedBytes = 0;
  uint64_t FUseClock = 0;
  uint64_t FPlayedPages = 0;
  guint FIdle = 0;
  bool FLaidOut = false;
  std::function<void(int32_t)> FOnPage;
  std::function<void(double, double, double)> FOnWheelZoom;
  std::function<bool()> FBusy;
  std::function<void(cairo_t*, int32_t, double)> FOnPaintOver;
};

}  // namespace ixa
