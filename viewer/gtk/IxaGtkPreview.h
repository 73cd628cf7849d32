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

  // A click on the page, and Ctrl+wheel (+1 zooms in, −1 out).
  void SetOnClick(std::function<void()> v) { FOnClick = std::move(v); }
  void SetOnWheelZoom(std::function<void(int)> v) { FOnWheelZoom = std::move(v); }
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
  static void OnValueChanged(GtkAdjustment* adjustment, gpointer self);
  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnScrollEvent(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  GtkAdjustment* Adjustment(TIxaScrollBar bar) const;
  // Plays the page into the kept raster when it is out of date.
  void Render(int scale);

  TIxaPreview& FPreview;
  GtkWidget* FScrolled;
  GtkWidget* FArea;
  std::unique_ptr<TIxaRasterSurface> FRaster;
  bool FStale = true;
  int FRasterScale = 0;
  std::string FError;
  bool FSettingPosition = false;
  std::function<void()> FOnClick;
  std::function<void(int)> FOnWheelZoom;
  std::function<void(cairo_t*)> FOnPaintOver;
};

}  // namespace ixa
