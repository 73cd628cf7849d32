// The preview on screen: a scrolled window around a drawing area the size of
// the paper. The page is played once into a raster at the current zoom and
// kept; drawing and scrolling only copy its pixels.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/surfaces/IxaSurface.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaViewerKeys.h"
#include "viewer/gtk/IxaGtkPagePart.h"

namespace ixa {

class TIxaGtkPreview {
 public:
  // The widget shows preview, which outlives it.
  explicit TIxaGtkPreview(TIxaPreview& preview);
  ~TIxaGtkPreview();
  TIxaGtkPreview(const TIxaGtkPreview&) = delete;
  TIxaGtkPreview& operator=(const TIxaGtkPreview&) = delete;

  GtkWidget* Widget() const { return FScrolled; }
  // The drawing area the page is painted in, at its top left.
  GtkWidget* Area() const { return FArea; }
  TIxaPreview& Preview() { return FPreview; }

  // A click on the page, and Ctrl+wheel: notches (+ zooms in) at the
  // pointer, in pixels from the view's top left.
  void SetOnClick(std::function<void()> v) { FOnClick = std::move(v); }
  void SetOnWheelZoom(std::function<void(double, double, double)> v) { FOnWheelZoom = std::move(v); }
  // The paper changed size (after the widget has been told).
  void SetOnPaperResized(std::function<void()> v) { FOnPaperResized = std::move(v); }
  // Scrolls there once the paper has its new size.
  void ScrollAfterResize(double horz, double vert);
  // Draws over the page (found text, the selection) after it is painted.
  void SetOnPaintOver(std::function<void(cairo_t*)> v) { FOnPaintOver = std::move(v); }

  // The page is played again at the next draw.
  void Repaint();
  void SetCurrent(bool current);
  // A request as the scroll bar makes it; raises the preview's scroll event.
  void Scroll(TIxaScrollBar bar, TIxaScrollCode code, int32_t position);
  double ScrollPosition(TIxaScrollBar bar) const;
  // Moves the bar without raising a scroll event.
  void SetScrollPosition(TIxaScrollBar bar, double position);

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static void OnAreaAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static void OnValueChanged(GtkAdjustment* adjustment, gpointer self);
  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnScrollEvent(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  GtkAdjustment* Adjustment(TIxaScrollBar bar) const;
  // Plays the page into the kept raster when it is out of date; a page
  // played in parts, when the part does not hold what clip (in the area's
  // pixels) shows.
  void Render(int scale, const GdkRectangle& clip);
  // The rectangle x, y, width, height of the area, cut to the view, in the
  // paper's own pixels.
  void VisiblePart(int& x, int& y, int& width, int& height) const;

  TIxaPreview& FPreview;
  GtkWidget* FScrolled;
  GtkWidget* FArea;
  std::unique_ptr<TIxaRasterSurface> FRaster;
  // At a zoom where the whole page would take too much: the part around
  // the view instead.
  std::unique_ptr<TIxaPagePart> FPart;
  bool FStale = true;
  int FRasterScale = 0;
  std::string FError;
  bool FSettingPosition = false;
  std::function<void()> FOnClick;
  std::function<void(double, double, double)> FOnWheelZoom;
  std::function<void()> FOnPaperResized;
  bool FScrollPending = false;
  double FPendingHorz = 0, FPendingVert = 0;
  std::function<void(cairo_t*)> FOnPaintOver;
};

}  // namespace ixa
