/*
 * Lays pages out as slots of one tall column and paints those meeting the view from a cache of
 * played pages. Layout measures the papers into FSlots, and UpdateAdjustments turns the column's
 * size into scroll ranges. Moving a bar ends in OnValueChanged, which asks for a draw. OnDraw
 * paints what is cached, trims the cache and schedules OnIdle, whose RenderOne plays one page and
 * asks for another draw. Slots count from 0 and pages from 1, and FCachedBytes must stay the sum
 * of the Bytes in FCache. A new zoom, scale or document must empty the cache, since its entries do
 * not record what they were played at.
 */
#include "viewer/gtk/IxaGtkPageStack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/IxaPrintDriver.h"
#include "viewer/gtk/IxaGtkPagePaint.h"
#include "viewer/gtk/IxaGtkPan.h"

namespace ixa {

namespace {

// The continuous view's gap between pages and around them.
constexpr int32_t Gap = 12;
// A thumbnail fits a box of this size; its cell adds a gap and its number.
constexpr int32_t ThumbWidth = 120;
constexpr int32_t ThumbHeight = 150;
// DrawSlot puts the number's baseline 15 pixels under the thumbnail, so the digits stay inside
// these 18.
constexpr int32_t ThumbLabel = 18;
// 120 + 2 * 12 = 144 pixels, the width the sidebar asks for.
constexpr int32_t ThumbCellWidth = ThumbWidth + 2 * Gap;

// GDK answers a negative resolution when none is set, hence the test before rounding.
int32_t ScreenPixelsPerInch(GtkWidget* widget) {
  const double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
  return resolution > 0 ? static_cast<int32_t>(std::lround(resolution)) : 96;
}

}  // namespace

// The adjustments start with an empty range; the first Layout gives them their real one.
TIxaGtkPageStack::TIxaGtkPageStack(TIxaPreview& source, TIxaStackKind kind, size_t cacheBytes)
    : FSource(source),
      FKind(kind),
      FCacheBytes(cacheBytes),
      FGrid(gtk_grid_new()),
      FArea(gtk_drawing_area_new()),
      FHAdjust(gtk_adjustment_new(0, 0, 0, ScrollIncrement, 0, 0)),
      FVAdjust(gtk_adjustment_new(0, 0, 0, ScrollIncrement, 0, 0)) {
  // New widgets and adjustments carry a floating reference. Sinking it makes this object an owner,
  // which the destructor's unrefs balance, so they live on even when a container lets go of them.
  g_object_ref_sink(FGrid);
  g_object_ref_sink(FHAdjust);
  g_object_ref_sink(FVAdjust);
  FHBar = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, FHAdjust);
  FVBar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, FVAdjust);
  // The sidebar keeps its width; the continuous view takes what is left.
  gtk_widget_set_hexpand(FArea, kind == TIxaStackKind::Continuous);
  gtk_widget_set_vexpand(FArea, TRUE);
  gtk_widget_set_can_focus(FArea, FALSE);
  gtk_grid_attach(GTK_GRID(FGrid), FArea, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(FGrid), FVBar, 1, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(FGrid), FHBar, 0, 1, 1, 1);
  // Showing the whole window at once must not show this bar: UpdateAdjustments alone decides
  // whether it is needed.
  gtk_widget_set_no_show_all(FHBar, TRUE);
  if (kind == TIxaStackKind::Thumbnails) gtk_widget_set_size_request(FArea, ThumbCellWidth, -1);
  // A drawing area does not ask for wheel or button events by itself.
  gtk_widget_add_events(FArea, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_BUTTON_PRESS_MASK);
  g_signal_connect(FArea, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(FArea, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  g_signal_connect(FArea, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(FArea, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(FHAdjust, "value-changed", G_CALLBACK(OnValueChanged), this);
  g_signal_connect(FVAdjust, "value-changed", G_CALLBACK(OnValueChanged), this);
  // Connected after OnButtonPress, which returns FALSE for the middle button and so lets the press
  // through to the pan.
  AttachMiddleButtonPan(FArea, FHAdjust, FVAdjust);
}

TIxaGtkPageStack::~TIxaGtkPageStack() {
  // The idle source holds a bare pointer to this object and would otherwise run after it is gone.
  if (FIdle != 0) g_source_remove(FIdle);
  // A container may keep the widgets alive past this object, so no handler may keep pointing to
  // it.
  g_signal_handlers_disconnect_by_data(FArea, this);
  g_signal_handlers_disconnect_by_data(FHAdjust, this);
  g_signal_handlers_disconnect_by_data(FVAdjust, this);
  g_object_unref(FHAdjust);
  g_object_unref(FVAdjust);
  g_object_unref(FGrid);
}

int32_t TIxaGtkPageStack::ViewWidth() const { return gtk_widget_get_allocated_width(FArea); }
int32_t TIxaGtkPageStack::ViewHeight() const { return gtk_widget_get_allocated_height(FArea); }

// An area not yet realized is only marked; its first allocation or draw then does the layout.
void TIxaGtkPageStack::Reset() {
  DropCache();
  FLaidOut = false;
  gtk_widget_queue_draw(FArea);
  if (gtk_widget_get_realized(FArea)) Layout();
}

// The byte count goes to zero together with the entries it sums up.
void TIxaGtkPageStack::DropCache() {
  FSpare.reset();
  FCache.clear();
  FCachedBytes = 0;
}

// Rebuilds all slots from the document's page setups, then the scroll ranges. References into
// FSlots do not survive a call.
void TIxaGtkPageStack::Layout() {
  // Set before the work, so that a signal raised by UpdateAdjustments below that leads back to
  // ShowPage does not start a second layout.
  FLaidOut = true;
  FSlots.clear();
  FStackWidth = FStackHeight = 0;
  TIxaIxaFile* doc = FSource.Document();
  const int32_t count = doc != nullptr ? FSource.PageCount() : 0;
  const int32_t ppi = ScreenPixelsPerInch(FArea);
  FRenderer.SetScreenPixelsPerInch(ppi);
  FSlots.reserve(static_cast<size_t>(std::max(count, 0)));
  TIxaPrinterSetup setup;
  int32_t y = Gap;
  for (int32_t page = 1; page <= count; ++page) {
    // Starts each page from the source's setup again, so that what one page changes does not carry
    // over to the next.
    setup.Assign(&FSource.IxaPrinterSetup());
    ReadPageSetup(*doc, setup, page);
    const TPaperSize paper = PaperOf(setup);
    TSlot slot;
    if (FKind == TIxaStackKind::Continuous) {
      slot.Zoom = FZoom;
    } else {
      // The largest whole percent that fits the thumbnail box.
      const double fit = std::min(ThumbWidth / (paper.Width * ppi), ThumbHeight / (paper.Length * ppi)) * 100;
      // Letter at 96 pixels per inch is 816 × 1056: 120 / 816 gives 14.7 %, 150 / 1056 gives 14.2
      // %, so the smaller one cut to 14 fits both ways. A huge paper still gets 1 %, not 0.
      slot.Zoom = std::max(1, static_cast<int32_t>(fit));
    }
    const TPaperPixels box = PaperPixels(paper, slot.Zoom, ppi);
    slot.Y = y;
    slot.Width = box.Width;
    slot.Height = box.Height;
    FSlots.push_back(slot);
    FStackWidth = std::max(FStackWidth, box.Width + 2 * Gap);
    // Continuous pages 1056 pixels high start at 12, then at 12 + 1056 + 12 = 1080. Y therefore
    // grows from slot to slot, which the search in SlotAt relies on.
    y += box.Height + Gap + (FKind == TIxaStackKind::Thumbnails ? ThumbLabel : 0);
  }
  // Without pages y still holds the first gap, which must not count as height.
  FStackHeight = count > 0 ? y : 0;
  UpdateAdjustments();
}

// Fits both bars to the stack and the view, keeping the position where the new range allows. With
// a stack of 2148 and a view of 800 the last position is 1348, so an old value of 2000 becomes
// 1348. The upper bound is at least the view's size, so a short stack cannot scroll.
void TIxaGtkPageStack::UpdateAdjustments() {
  const int32_t width = ViewWidth(), height = ViewHeight();
  const bool wide = FKind == TIxaStackKind::Continuous && FStackWidth > width;
  // The bar lies under the area and takes only height from it. The allocation that follows comes
  // back here with the new height, but the width that decides on the bar is the same, so it does
  // not flicker on and off.
  gtk_widget_set_visible(FHBar, wide);
  gtk_adjustment_configure(FHAdjust, std::min(gtk_adjustment_get_value(FHAdjust), double(std::max(0, FStackWidth - width))),
                           0, std::max(FStackWidth, width), ScrollIncrement, width * 0.9, width);
  gtk_adjustment_configure(FVAdjust,
                           std::min(gtk_adjustment_get_value(FVAdjust), double(std::max(0, FStackHeight - height))), 0,
                           std::max(FStackHeight, height), ScrollIncrement, height * 0.9, height);
}

void TIxaGtkPageStack::SetZoom(int32_t percent) { SetZoom(percent, ViewWidth() / 2.0, ViewHeight() / 2.0); }

// Remembers the anchored spot as fractions of its page, lays out at the new zoom and scrolls that
// spot back under the anchor. A page at 12, 1056 high, with the anchor at 540 and the bar at 0
// gives along = 0.5; at twice the zoom the bar goes to 12 + 0.5 * 2112 - 540 = 528.
void TIxaGtkPageStack::SetZoom(int32_t percent, double anchorX, double anchorY) {
  if (FKind != TIxaStackKind::Continuous) return;
  percent = std::clamp(percent, MinZoom, MaxZoom);
  // The same zoom still has to go on when no layout has been made for it.
  if (percent == FZoom && FLaidOut) return;
  // The spot under the anchor: a page and a point on it, in page units.
  const double y = gtk_adjustment_get_value(FVAdjust) + anchorY;
  const int32_t index = SlotAt(y);
  double along = 0, across = 0;
  if (index >= 0) {
    const TSlot& slot = FSlots[static_cast<size_t>(index)];
    // In the gap under a page this exceeds 1, which the way back handles alike. The lower bound of
    // 1 avoids a division by zero.
    along = (y - slot.Y) / std::max(1, slot.Height);
    across = (gtk_adjustment_get_value(FHAdjust) + anchorX - SlotX(slot)) / std::max(1, slot.Width);
  }
  FZoom = percent;
  DropCache();
  // There is no view to anchor to yet, so the spot is given up and the layout left to the first
  // allocation or draw.
  if (!gtk_widget_get_realized(FArea)) {
    FLaidOut = false;
    return;
  }
  Layout();
  // The layout has just read the document again and may have found fewer pages than before.
  if (index >= 0 && static_cast<size_t>(index) < FSlots.size()) {
    const TSlot& slot = FSlots[static_cast<size_t>(index)];
    gtk_adjustment_set_value(FVAdjust, slot.Y + along * slot.Height - anchorY);
    gtk_adjustment_set_value(FHAdjust, SlotX(slot) + across * slot.Width - anchorX);
  }
  gtk_widget_queue_draw(FArea);
}

// For a page of 816 in a stack 840 wide, a view of 1000 puts it at 92, and a view of 600 at 12,
// the plain gap.
int32_t TIxaGtkPageStack::SlotX(const TSlot& slot) const {
  // Centred in the view, or in the widest page when that is wider.
  return (std::max(FStackWidth, ViewWidth()) - slot.Width) / 2;
}

// Finds the slot by binary search. With slots at 12 and 1080, y = 1075 gives 0 and y = 1080 gives
// 1. A y above the first slot gives the first, one below the last gives the last; -1 means there
// are no slots.
int32_t TIxaGtkPageStack::SlotAt(double y) const {
  if (FSlots.empty()) return -1;
  // The last slot starting above y (its gap below counts as its own).
  auto it = std::upper_bound(FSlots.begin(), FSlots.end(), y, [](double v, const TSlot& s) { return v < s.Y; });
  if (it != FSlots.begin()) --it;
  return static_cast<int32_t>(it - FSlots.begin());
}

std::pair<size_t, size_t> TIxaGtkPageStack::SlotsIn(double top, double bottom) const {
  // Looks 30 pixels higher, so the page before counts too while the view's top is just inside a
  // page: with slots at 12 and 1080, a top of 1090 searches at 1060 and starts with slot 0.
  const int32_t first = SlotAt(top - Gap - ThumbLabel);
  // First above last is the empty range: loops over it do nothing, and Evict spares no page for
  // it.
  if (first < 0) return {1, 0};
  size_t last = static_cast<size_t>(first);
  while (last + 1 < FSlots.size() && FSlots[last + 1].Y < bottom) ++last;
  return {static_cast<size_t>(first), last};
}

int32_t TIxaGtkPageStack::PageInView() const {
  const int32_t index = SlotAt(gtk_adjustment_get_value(FVAdjust) + ViewHeight() / 2.0);
  // The -1 of an empty stack becomes page 0.
  return index + 1;
}

void TIxaGtkPageStack::ShowPage(int32_t page) {
  // A click marks the thumbnail and then calls FOnPage; if that comes back here with the same
  // page, it ends here without another scroll.
  if (page == FCurrent && FKind == TIxaStackKind::Thumbnails) return;
  FCurrent = page;
  if (!FLaidOut && gtk_widget_get_realized(FArea)) Layout();
  if (page < 1 || static_cast<size_t>(page) > FSlots.size()) return;
  const TSlot& slot = FSlots[static_cast<size_t>(page - 1)];
  const double top = gtk_adjustment_get_value(FVAdjust), height = ViewHeight();
  if (FKind == TIxaStackKind::Continuous) {
    if (PageInView() != page) {
      // Noted before the bar moves, so that PageInViewChanged does not report this jump as a
      // scroll by the user when the page lands in the middle.
      FReported = page;
      gtk_adjustment_set_value(FVAdjust, slot.Y - Gap / 2.0);
    }
  } else if (slot.Y - Gap < top || slot.Y + slot.Height + ThumbLabel > top + height) {
    // Centres the thumbnail: one 148 high in a view of 600 gets 226 pixels above it.
    gtk_adjustment_set_value(FVAdjust, slot.Y - (height - slot.Height) / 2.0);
  }
  gtk_widget_queue_draw(FArea);
}

// A point is 1/72 inch, so 96 pixels per inch at 150 % give 96 * 1.5 / 72 = 2.
double TIxaGtkPageStack::PixelsPerPoint(int32_t page) const {
  if (page < 1 || static_cast<size_t>(page) > FSlots.size()) return 0;
  return FRenderer.ScreenPixelsPerInch() * FSlots[static_cast<size_t>(page - 1)].Zoom / 100.0 / 72.0;
}

void TIxaGtkPageStack::Reveal(int32_t page, double top, double bottom) {
  const double scale = PixelsPerPoint(page);
  // A scale of 0 also means there is no such slot, so this test guards the index below.
  if (FKind != TIxaStackKind::Continuous || scale <= 0) return;
  const TSlot& slot = FSlots[static_cast<size_t>(page - 1)];
  const double from = slot.Y + top * scale, to = slot.Y + bottom * scale;
  const double value = gtk_adjustment_get_value(FVAdjust), size = gtk_adjustment_get_page_size(FVAdjust);
  // Rows from 492 to 508 in a view of 400 scrolled to 0 lie outside it, so the bar goes to 492 -
  // 133, about 359.
  if (from < value || to > value + size) gtk_adjustment_set_value(FVAdjust, from - size / 3);
}

void TIxaGtkPageStack::Scroll(TIxaScrollBar bar, TIxaScrollCode code, int32_t position) {
  GtkAdjustment* a = Adjustment(bar);
  const TIxaScrollRange range{gtk_adjustment_get_lower(a), gtk_adjustment_get_upper(a), gtk_adjustment_get_page_size(a),
                              ScrollIncrement};
  // The adjustment clamps a target beyond its range.
  gtk_adjustment_set_value(a, ScrollTarget(code, position, gtk_adjustment_get_value(a), range));
}

// Reports a page once when it reaches the middle of the view; further scrolling within it stays
// silent.
void TIxaGtkPageStack::PageInViewChanged() {
  if (FKind != TIxaStackKind::Continuous) return;
  const int32_t page = PageInView();
  if (page < 1 || page == FReported) return;
  // Both are set before the callback. A ShowPage for this page from inside it then finds the page
  // in view already and leaves the bar alone, so the user's scroll is not pulled to the page's
  // top.
  FReported = page;
  FCurrent = page;
  if (FOnPage) FOnPage(page);
}

void TIxaGtkPageStack::OnValueChanged(GtkAdjustment*, gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  gtk_widget_queue_draw(self.FArea);
  self.PageInViewChanged();
}

// Slots do not depend on the view's size, so after the first layout a resize needs only new scroll
// ranges.
void TIxaGtkPageStack::OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  if (!self.FLaidOut)
    self.Layout();
  else
    self.UpdateAdjustments();
}

gboolean TIxaGtkPageStack::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  double dx = 0, dy = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP: dy = -1; break;
    case GDK_SCROLL_DOWN: dy = 1; break;
    case GDK_SCROLL_LEFT: dx = -1; break;
    case GDK_SCROLL_RIGHT: dx = 1; break;
    case GDK_SCROLL_SMOOTH: gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy); break;
  }
  if (event->state & GDK_CONTROL_MASK) {
    // Scrolling up is negative in GDK but means zooming in, so the sign is turned. The event is
    // consumed even without a listener, so Ctrl and wheel do not scroll.
    if (dy != 0 && self.FOnWheelZoom) self.FOnWheelZoom(-dy, event->x, event->y);
    return TRUE;
  }
  if (event->state & GDK_SHIFT_MASK) std::swap(dx, dy);
  // The step a scrolled window takes: it grows with the view, less than linearly.
  auto step = [](GtkAdjustment* a) { return std::pow(gtk_adjustment_get_page_size(a), 2.0 / 3.0); };
  // A view 1000 pixels high moves 100 per notch, one 343 high moves 49. Smooth events scale this
  // by their fractional delta.
  if (dy != 0) gtk_adjustment_set_value(self.FVAdjust, gtk_adjustment_get_value(self.FVAdjust) + dy * step(self.FVAdjust));
  if (dx != 0) gtk_adjustment_set_value(self.FHAdjust, gtk_adjustment_get_value(self.FHAdjust) + dx * step(self.FHAdjust));
  return TRUE;
}

gboolean TIxaGtkPageStack::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  // GDK adds an event of another type for a double click, which this skips. FALSE passes the press
  // on to the next handler.
  if (event->type != GDK_BUTTON_PRESS || event->button != 1 || self.FKind != TIxaStackKind::Thumbnails) return FALSE;
  // A click on the number or in the gap below counts for the thumbnail above it.
  const int32_t index = self.SlotAt(gtk_adjustment_get_value(self.FVAdjust) + event->y);
  if (index < 0) return FALSE;
  self.ShowPage(index + 1);
  if (self.FOnPage) self.FOnPage(index + 1);
  return TRUE;
}

// Paints from the cache without playing pages, so a page still missing shows as paper until the
// idle handler has filled it in.
gboolean TIxaGtkPageStack::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  const int scale = gtk_widget_get_scale_factor(widget);
  // Cached pixels were played for the old scale, for instance before the window moved to a denser
  // screen.
  if (scale != self.FScale) {
    self.FScale = scale;
    self.DropCache();
  }
  const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  gtk_render_background(gtk_widget_get_style_context(gtk_widget_get_toplevel(widget)), cr, 0, 0, width, height);
  if (self.FSource.Document() == nullptr) return TRUE;
  // A report still being recorded grows.
  if (!self.FLaidOut || static_cast<int32_t>(self.FSlots.size()) != self.FSource.PageCount()) {
    // Its last page may have been drawn before it was finished.
    if (!self.FSlots.empty()) {
      // Pages count from 1, so the old number of slots is also the number of the old last page.
      if (const auto last = self.FCache.find(static_cast<int32_t>(self.FSlots.size())); last != self.FCache.end()) {
        self.FCachedBytes -= last->second.Bytes;
        self.FCache.erase(last);
      }
    }
    self.Layout();
  }
  const double top = gtk_adjustment_get_value(self.FVAdjust);
  const auto [first, last] = self.SlotsIn(top, top + height);
  cairo_save(cr);
  // Whole pixels, so that kept pixels are copied one to one; a fractional offset would make cairo
  // blend neighbours.
  cairo_translate(cr, -std::floor(gtk_adjustment_get_value(self.FHAdjust)), -std::floor(top));
  for (size_t i = first; i <= last && i < self.FSlots.size(); ++i) self.DrawSlot(cr, i, scale);
  cairo_restore(cr);
  // Comes after the drawing, with the pages in view spared and their LastUse fresh.
  self.Evict(first, last);
  // Nothing is played in this call, so a raster freed by Evict is not held on to.
  self.FSpare.reset();
  self.WantRender();
  return TRUE;
}

void TIxaGtkPageStack::DrawSlot(cairo_t* cr, size_t index, int scale) {
  const TSlot& slot = FSlots[index];
  const int32_t page = static_cast<int32_t>(index) + 1;
  const int32_t x = SlotX(slot);
  const bool marked = FKind == TIxaStackKind::Thumbnails && page == FCurrent;
  // The frame: a thin grey line, or the current thumbnail's blue one.
  if (marked) {
    // The frame is a filled rectangle larger than the paper; the paper painted next leaves just
    // its rim in sight.
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.85);
    cairo_rectangle(cr, x - 4, slot.Y - 4, slot.Width + 8, slot.Height + 8);
  } else {
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_rectangle(cr, x - 1, slot.Y - 1, slot.Width + 2, slot.Height + 2);
  }
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, x, slot.Y);
  const auto kept = FCache.find(page);
  const TIxaRasterSurface* raster = nullptr;
  if (kept != FCache.end()) {
    kept->second.LastUse = ++FUseClock;
    raster = kept->second.Raster.get();
  }
  if (kept != FCache.end() && kept->second.Part)
    PaintKeptPart(cr, {slot.Width, slot.Height}, *kept->second.Part);
  else
    PaintKeptPage(cr, {slot.Width, slot.Height}, raster, scale);
  if (FKind == TIxaStackKind::Continuous && FOnPaintOver) {
    // Keeps the painter inside the paper; the restore below lifts the clip again.
    cairo_rectangle(cr, 0, 0, slot.Width, slot.Height);
    cairo_clip(cr);
    FOnPaintOver(cr, page, PixelsPerPoint(page));
  }
  cairo_restore(cr);
  if (FKind == TIxaStackKind::Thumbnails) {
    const std::string number = std::to_string(page);
    cairo_text_extents_t extents;
    cairo_set_font_size(cr, 12);
    // The extents depend on the font size, so it has to be set first.
    cairo_text_extents(cr, number.c_str(), &extents);
    cairo_set_source_rgb(cr, marked ? 0.2 : 0.1, marked ? 0.4 : 0.1, marked ? 0.85 : 0.1);
    cairo_move_to(cr, x + (slot.Width - extents.width) / 2, slot.Y + slot.Height + 15);
    cairo_show_text(cr, number.c_str());
  }
}

// Looks through the whole cache for the smallest LastUse each time round. With a limit of 64 MB
// and 13 MB of room asked for, it drops pages until at most 51 MB are kept.
void TIxaGtkPageStack::Evict(size_t firstVisible, size_t lastVisible, size_t room) {
  while (FCachedBytes + room > FCacheBytes) {
    auto oldest = FCache.end();
    for (auto it = FCache.begin(); it != FCache.end(); ++it) {
      const size_t index = static_cast<size_t>(it->first - 1);
      if (index >= firstVisible && index <= lastVisible) continue;
      if (oldest == FCache.end() || it->second.LastUse < oldest->second.LastUse) oldest = it;
    }
    // What is left is all in view, so the cache may stay over its limit.
    if (oldest == FCache.end()) return;
    FCachedBytes -= oldest->second.Bytes;
    // A later round replaces the raster, so at most one survives for reuse.
    if (oldest->second.Raster) FSpare = std::move(oldest->second.Raster);
    FCache.erase(oldest);
  }
}

// Turns the view into the paper's own pixels. For a slot at 12, 8448 high, a view of 800 at
// position 1000 gives y = 988 and a height of 801; at position 0 it gives y = 0 and 789. The extra
// pixel makes up for the cut fraction of the bar's position. On false the sizes may be zero or
// negative.
bool TIxaGtkPageStack::VisiblePart(const TSlot& slot, int& x, int& y, int& width, int& height) const {
  const int32_t left = static_cast<int32_t>(gtk_adjustment_get_value(FHAdjust)) - SlotX(slot);
  const int32_t top = static_cast<int32_t>(gtk_adjustment_get_value(FVAdjust)) - slot.Y;
  x = std::max(0, left);
  y = std::max(0, top);
  width = std::min(slot.Width, left + ViewWidth() + 1) - x;
  height = std::min(slot.Height, top + ViewHeight() + 1) - y;
  return width > 0 && height > 0;
}

void TIxaGtkPageStack::WantRender() {
  // A nonzero FIdle means a turn is already pending, so repeated draws do not queue more. Idle
  // sources run after input and redraws.
  if (FIdle == 0) FIdle = g_idle_add(OnIdle, this);
}

gboolean TIxaGtkPageStack::OnIdle(gpointer data) {
  auto& self = *static_cast<TIxaGtkPageStack*>(data);
  if (self.RenderOne()) return G_SOURCE_CONTINUE;
  // Cleared with the source's end; otherwise WantRender would never add another, and the
  // destructor would remove a source that no longer exists.
  self.FIdle = 0;
  return G_SOURCE_REMOVE;
}

// Plays the first wanted page that is not ready and returns true; false ends the idle turns until
// the next draw starts them again.
bool TIxaGtkPageStack::RenderOne() {
  if (FSource.Document() == nullptr || FSlots.empty() || !gtk_widget_is_drawable(FArea)) return false;
  if (FBusy && FBusy()) return false;
  const double top = gtk_adjustment_get_value(FVAdjust);
  auto [first, last] = SlotsIn(top, top + ViewHeight());
  // The pages in view first, then one either side, so that scrolling on
  // finds the next page ready; at a zoom where a page takes a good part of
  // the cache, only those in view.
  std::vector<size_t> wanted;
  for (size_t i = first; i <= last && i < FSlots.size(); ++i) wanted.push_back(i);
  // Four bytes a pixel, and the scale counts both ways: 1632 × 2112 takes 13.8 MB at scale 1 but
  // 55 MB at scale 2. Widening before the product keeps it from overflowing an int.
  const auto bytes = [this](size_t i) { return size_t(FSlots[i].Width) * size_t(FSlots[i].Height) * 4 * FScale * FScale; };
  if (last + 1 < FSlots.size() && bytes(last + 1) <= FCacheBytes / 4) wanted.push_back(last + 1);
  if (first > 0 && first <= last && bytes(first - 1) <= FCacheBytes / 4) wanted.push_back(first - 1);
  for (const size_t index : wanted) {
    const int32_t page = static_cast<int32_t>(index) + 1;
    const TSlot& slot = FSlots[index];
    const bool inParts = PlayedInParts({slot.Width, slot.Height}, FScale, FCacheBytes / 4);
    int x = 0, y = 0, width = 0, height = 0;
    // SlotsIn also counts a page of which just the gap is in view; no part of its paper is needed.
    if (inParts && !VisiblePart(slot, x, y, width, height)) continue;
    if (const auto kept = FCache.find(page); kept != FCache.end()) {
      if (!inParts || (kept->second.Part && kept->second.Part->Covers(x, y, width, height))) continue;
      FCachedBytes -= kept->second.Bytes;
      FCache.erase(kept);
    }
    if (inParts) {
      // A quarter of a view more on every side, so that a small scroll
      // finds it ready.
      const int32_t marginX = ViewWidth() / 4, marginY = ViewHeight() / 4;
      const int32_t partLeft = std::max(0, x - marginX), partTop = std::max(0, y - marginY);
      width = std::min(slot.Width, x + width + marginX) - partLeft;
      // With a view of 800, y = 988 and a height of 801 become a part from 788 to 1989, 1201 high.
      // Both sizes are worked out from the old x and y, so these may change only afterwards.
      height = std::min(slot.Height, y + height + marginY) - partTop;
      x = partLeft;
      y = partTop;
    }
    // Room first: what is out of view goes before a page is added.
    Evict(first, last, inParts ? size_t(width) * size_t(height) * 4 * FScale * FScale : bytes(index));
    TKept kept;
    try {
      // The renderer holds the document from here to DetachFiler, which stands after the catch so
      // that a page that throws gives it back as well.
      FRenderer.SetSharedFiler(FSource.SharedFiler());
      FRenderer.ShowFirstPage();
      FRenderer.SetPage(page);
      FRenderer.SetZoom(slot.Zoom);
      if (inParts)
        kept.Part = RenderPreviewPart(FRenderer, FScale, x, y, width, height);
      else
        kept.Raster = RenderPreviewPage(FRenderer, FScale, std::move(FSpare));
    } catch (const std::exception&) {
      // A damaged page stays white here; the single-page view names its fault.
    }
    // A part does not use the spare raster, so it is let go here.
    FSpare.reset();
    FRenderer.DetachFiler();
    ++FPlayedPages;
    // Counts what the raster really takes, with its stride, rather than the estimate above, so
    // that Evict later subtracts the same number.
    if (kept.Raster) kept.Bytes = size_t(kept.Raster->Height()) * size_t(kept.Raster->StridePixels()) * 4;
    if (kept.Part) kept.Bytes = kept.Part->Bytes();
    kept.LastUse = ++FUseClock;
    FCachedBytes += kept.Bytes;
    // An earlier entry for this page was removed above with its bytes, so this replaces nothing
    // and the sum stays right.
    FCache[page] = std::move(kept);
    gtk_widget_queue_draw(FArea);
    return true;
  }
  return false;
}

}  // namespace ixa
