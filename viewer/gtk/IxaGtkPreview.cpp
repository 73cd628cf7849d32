/*
 * Shows the preview's current page in a scrolled window and keeps its pixels between draws. OnDraw
 * asks Render for a raster of the whole page, or at a high zoom a part around the view, and paints
 * it; Render plays the page again only when Repaint has marked it stale, the scale changed or the
 * part no longer covers the view. The preview calls back here when its paper changes size, which
 * resizes the drawing area and so the scroll ranges. Scrolling by the user is passed on to the
 * preview's scroll events, positions set through SetScrollPosition are not.
 */
#include "viewer/gtk/IxaGtkPreview.h"

#include <algorithm>
#include <cmath>

#include "viewer/gtk/IxaGtkPagePaint.h"
#include "viewer/gtk/IxaGtkPan.h"

namespace ixa {

namespace {

// Screen pixels per logical inch: the toolkit's font resolution, 96 without one.
int32_t ScreenPixelsPerInch(GtkWidget* widget) {
  const double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
  return resolution > 0 ? static_cast<int32_t>(std::lround(resolution)) : 96;
}

}  // namespace

TIxaGtkPreview::TIxaGtkPreview(TIxaPreview& preview)
    : FPreview(preview), FScrolled(gtk_scrolled_window_new(nullptr, nullptr)), FArea(gtk_drawing_area_new()) {
  // Takes the floating reference, so the widget stays until the destructor lets it go.
  g_object_ref_sink(FScrolled);
  gtk_container_add(GTK_CONTAINER(FScrolled), FArea);
  gtk_widget_set_halign(FArea, GTK_ALIGN_FILL);
  gtk_widget_set_valign(FArea, GTK_ALIGN_FILL);
  gtk_widget_add_events(FArea, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(FArea, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(FArea, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(FScrolled, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  g_signal_connect(FArea, "size-allocate", G_CALLBACK(OnAreaAllocate), this);
  g_signal_connect(FScrolled, "scroll-event", G_CALLBACK(OnScrollEvent), this);
  for (TIxaScrollBar bar : {TIxaScrollBar::Horz, TIxaScrollBar::Vert}) {
    GtkAdjustment* adjustment = Adjustment(bar);
    gtk_adjustment_set_step_increment(adjustment, ScrollIncrement);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(OnValueChanged), this);
  }
  FPreview.SetScreenPixelsPerInch(ScreenPixelsPerInch(FArea));
  FPreview.SetOnPaperResize([this](TIxaPreview& p) {
    // The area is asked to be as large as the paper, from which the scrolled window works out its
    // ranges.
    gtk_widget_set_size_request(FArea, p.PaperBox().Width, p.PaperBox().Height);
    if (FOnPaperResized) FOnPaperResized();
  });
  AttachMiddleButtonPan(FArea, Adjustment(TIxaScrollBar::Horz), Adjustment(TIxaScrollBar::Vert));
  FPreview.SetOnInvalidate([this](TIxaPreview&) { Repaint(); });
}

TIxaGtkPreview::~TIxaGtkPreview() {
  // The preview is only referred to here and may live on, so its callbacks must not keep pointing
  // to this object.
  FPreview.SetOnPaperResize(nullptr);
  FPreview.SetOnInvalidate(nullptr);
  // The bars are fetched through FScrolled, so this has to come before its unref.
  for (TIxaScrollBar bar : {TIxaScrollBar::Horz, TIxaScrollBar::Vert})
    g_signal_handlers_disconnect_by_data(Adjustment(bar), this);
  g_signal_handlers_disconnect_by_data(FArea, this);
  g_signal_handlers_disconnect_by_data(FScrolled, this);
  g_object_unref(FScrolled);
}

GtkAdjustment* TIxaGtkPreview::Adjustment(TIxaScrollBar bar) const {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(FScrolled);
  return bar == TIxaScrollBar::Horz ? gtk_scrolled_window_get_hadjustment(scrolled)
                                    : gtk_scrolled_window_get_vadjustment(scrolled);
}

// Only marks the pixels as out of date; several calls before the next draw cost one play.
void TIxaGtkPreview::Repaint() {
  FStale = true;
  gtk_widget_queue_draw(FArea);
}

void TIxaGtkPreview::SetCurrent(bool current) {
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(FScrolled), current ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
}

// Takes a rectangle of the drawing area and gives back the paper inside it, in the paper's pixels.
// With an area of 1000, a paper of 816 standing at 92 and a clip from 0 to 1000, left is -92 and
// right 908, which clamp to 0 and 816.
void TIxaGtkPreview::VisiblePart(int& x, int& y, int& width, int& height) const {
  // What this draw paints: the view, or less of it.
  const TPaperPixels box = FPreview.PaperBox();
  const int offset = PageLeft(gtk_widget_get_allocated_width(FArea), box.Width);
  const int left = std::max(x, static_cast<int>(ScrollPosition(TIxaScrollBar::Horz))) - offset;
  const int top = std::max(y, static_cast<int>(ScrollPosition(TIxaScrollBar::Vert)));
  const int right = x + width - offset, bottom = y + height;
  x = std::clamp(left, 0, box.Width);
  y = std::clamp(top, 0, box.Height);
  // The lower bound is the new x, so a rectangle beside the paper gives a width of 0, not a
  // negative one.
  width = std::clamp(right, x, box.Width) - x;
  height = std::clamp(bottom, y, box.Height) - y;
}

void TIxaGtkPreview::Render(int scale, const GdkRectangle& clip) {
  const bool inParts = PlayedInParts(FPreview.PaperBox(), scale, WholePageBytes);
  int x = clip.x, y = clip.y, width = clip.width, height = clip.height;
  if (inParts) VisiblePart(x, y, width, height);
  // Kept pixels serve again if they are current, at this scale and, for a part, cover all that is
  // to be painted.
  if (!FStale && FRasterScale == scale && (!inParts || (FPart && FPart->Covers(x, y, width, height)))) return;
  // Cleared before the page is played, so that a Repaint arriving meanwhile still counts for the
  // next draw.
  FStale = false;
  FRasterScale = scale;
  FError.clear();
  if (FPreview.Document() == nullptr || FPreview.PageCount() < 1 || FPreview.Printing()) {
    // While a job prints, the last pixels stay on view; they are dropped here only when the
    // document is gone.
    if (FPreview.Document() == nullptr) FRaster.reset(), FPart.reset();
    return;
  }
  try {
    // Freed first, so that the old pixels and the new ones do not take memory together.
    FRaster.reset();
    FPart.reset();
    if (inParts) {
      // A quarter of a view more on every side, so that a small scroll
      // finds it ready.
      const TPaperPixels box = FPreview.PaperBox();
      // Measured on the scrolled window, since the area itself is as large as the paper.
      const int marginX = gtk_widget_get_allocated_width(FScrolled) / 4;
      const int marginY = gtk_widget_get_allocated_height(FScrolled) / 4;
      // With a view of 800 at y = 2000, the margin of 200 gives a part from 1800 to 3000, cut at
      // the paper's edges. The lower bounds of 1 keep the size valid when nothing of the paper is
      // in view.
      const int left = std::max(0, x - marginX), top = std::max(0, y - marginY);
      FPart = RenderPreviewPart(FPreview, scale, left, top, std::max(1, std::min(box.Width, x + width + marginX) - left),
                                std::max(1, std::min(box.Height, y + height + marginY) - top));
    } else {
      FRaster = RenderPreviewPage(FPreview, scale);
    }
  } catch (const std::exception& e) {
    // A damaged page shows its error instead of its drawing.
    FRaster.reset();
    FPart.reset();
    FError = e.what();
  }
}

gboolean TIxaGtkPreview::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  const int scale = gtk_widget_get_scale_factor(widget);
  GdkRectangle clip{0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
  // Narrows the rectangle to what this draw has to paint, which decides whether a kept part is
  // enough.
  gdk_cairo_get_clip_rectangle(cr, &clip);
  self.Render(scale, clip);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  gtk_render_background(gtk_widget_get_style_context(top), cr, 0, 0, width, height);
  if (self.FPreview.Document() == nullptr) return TRUE;
  // A page narrower than the view stands in its middle.
  cairo_translate(cr, PageLeft(width, self.FPreview.PaperBox().Width), 0);
  if (self.FPart)
    PaintKeptPart(cr, self.FPreview.PaperBox(), *self.FPart);
  else
    PaintKeptPage(cr, self.FPreview.PaperBox(), self.FRaster.get(), scale);
  // The origin is the paper's left top corner by now, so the painter draws in the paper's pixels.
  // It is left out when there is no page under it.
  if ((self.FRaster || self.FPart) && self.FOnPaintOver) self.FOnPaintOver(cr);
  if (!self.FRaster && !self.FPart && !self.FError.empty()) {
    cairo_set_source_rgb(cr, 0.7, 0, 0);
    cairo_move_to(cr, 12, 24);
    cairo_show_text(cr, self.FError.c_str());
  }
  return TRUE;
}

void TIxaGtkPreview::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  // Resize can change the paper, and with it the area's size request, which brings another
  // allocation; stopping at an unchanged size ends that round.
  if (allocation->width == self.FPreview.ControlWidth() && allocation->height == self.FPreview.ControlHeight()) return;
  self.FPreview.Resize(allocation->width, allocation->height);
}

void TIxaGtkPreview::OnValueChanged(GtkAdjustment* adjustment, gpointer data) {
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  // A position set by SetScrollPosition is not reported back as a scroll.
  if (self.FSettingPosition) return;
  const bool horz = adjustment == self.Adjustment(TIxaScrollBar::Horz);
  const TIxaPreview::TNotifyEvent& event = horz ? self.FPreview.OnHorzScroll() : self.FPreview.OnVertScroll();
  if (event) event(self.FPreview);
}

gboolean TIxaGtkPreview::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  if (event->type == GDK_BUTTON_PRESS && self.FOnClick) self.FOnClick();
  // FALSE leaves the press to the handlers after this one, among them the middle-button pan.
  return FALSE;
}

gboolean TIxaGtkPreview::OnScrollEvent(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  // Without Ctrl the scrolled window handles the wheel itself.
  if (!(event->state & GDK_CONTROL_MASK) || !self.FOnWheelZoom) return FALSE;
  double dx = 0, dy = 0;
  if (event->direction == GDK_SCROLL_UP)
    dy = -1;
  else if (event->direction == GDK_SCROLL_DOWN)
    dy = 1;
  else if (event->direction == GDK_SCROLL_SMOOTH)
    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
  // The pointer in the view: the event may come from the page, which moves.
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(self.FScrolled), &x, &y);
  GtkAllocation box;
  gtk_widget_get_allocation(self.FScrolled, &box);
  // A widget without a window of its own answers with its parent's, so its place in that is added:
  // origin 100, offset 20 and a pointer at 500 on the screen give 380 in the view.
  if (!gtk_widget_get_has_window(self.FScrolled)) x += box.x, y += box.y;
  if (dy != 0) self.FOnWheelZoom(-dy, event->x_root - x, event->y_root - y);
  return TRUE;
}

// Keeps a position for after the next allocation of the page, because setting it now would clamp
// it to the old range. A second call before then replaces the first.
void TIxaGtkPreview::ScrollAfterResize(double horz, double vert) {
  FScrollPending = true;
  FPendingHorz = horz;
  FPendingVert = vert;
}

void TIxaGtkPreview::OnAreaAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  // The bars have their new range by the time the page is placed.
  auto& self = *static_cast<TIxaGtkPreview*>(data);
  if (!self.FScrollPending) return;
  // Applied once; later allocations leave the bars where the user has moved them.
  self.FScrollPending = false;
  gtk_adjustment_set_value(self.Adjustment(TIxaScrollBar::Horz), self.FPendingHorz);
  gtk_adjustment_set_value(self.Adjustment(TIxaScrollBar::Vert), self.FPendingVert);
}

void TIxaGtkPreview::Scroll(TIxaScrollBar bar, TIxaScrollCode code, int32_t position) {
  GtkAdjustment* a = Adjustment(bar);
  const TIxaScrollRange range{gtk_adjustment_get_lower(a), gtk_adjustment_get_upper(a), gtk_adjustment_get_page_size(a),
                              ScrollIncrement};
  gtk_adjustment_set_value(a, ScrollTarget(code, position, gtk_adjustment_get_value(a), range));
}

double TIxaGtkPreview::ScrollPosition(TIxaScrollBar bar) const { return gtk_adjustment_get_value(Adjustment(bar)); }

void TIxaGtkPreview::SetScrollPosition(TIxaScrollBar bar, double position) {
  // The adjustment emits its signal inside the call below, so the flag covers exactly this change.
  FSettingPosition = true;
  gtk_adjustment_set_value(Adjustment(bar), position);
  FSettingPosition = false;
}

}  // namespace ixa
