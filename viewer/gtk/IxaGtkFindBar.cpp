/*
 * Joins the search entry, the previews and an idle source into one search. A change of the entry
 * or the case box restarts it, OnIdle then works through the pages in short turns, and the hits
 * are counted in the bar and painted over the pages. Searching reads its text through FFindTexts,
 * while drawing, scrolling and selecting use the text with character boxes kept in FKept.
 * FFindDocument tells which document the hits belong to: when another is on view they are not
 * drawn, and the next idle turn starts again.
 */
#include "viewer/gtk/IxaGtkFindBar.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "document/IxaFile.h"
#include "platform/text/IxaUnicode.h"
#include "viewer/IxaViewer.h"
#include "viewer/gtk/IxaGtkPagePaint.h"

namespace ixa {

namespace {

// How long one idle turn of the search may take: well under a frame, so
// that typing and scrolling go on while thousands of pages are searched.
constexpr auto kSearchSlice = std::chrono::milliseconds(8);
// Pages whose text is kept for drawing hits and selecting: as many as the
// continuous view shows at small zooms.
constexpr size_t kKeptPages = 24;
// The lines kept for searching again: some thousands of pages of text.
constexpr size_t kFindTextBytes = size_t{32} << 20;

// Marks the characters from..to of a line; marks multiply onto the page,
// so that the text stays readable under them.
void MarkText(cairo_t* cr, const TIxaPageText& text, double scale, int32_t lineIndex, int32_t from, int32_t to) {
  if (lineIndex < 0 || lineIndex >= static_cast<int32_t>(text.Lines.size())) return;
  const TIxaTextLine& line = text.Lines[static_cast<size_t>(lineIndex)];
  // The end is exclusive and may lie past the line: OnDrawOver passes INT32_MAX for "to the end",
  // which becomes the number of boxes. From 3 in a line of 12 boxes, boxes 3 to 11 are marked.
  to = std::min<int32_t>(to, static_cast<int32_t>(line.Boxes.size()));
  if (from < 0 || from >= to) return;
  // One rectangle runs from the first character's left edge to the last one's right edge, so the
  // gaps between characters are marked too.
  const double left = line.Boxes[static_cast<size_t>(from)].Left * scale;
  const double right = line.Boxes[static_cast<size_t>(to - 1)].Right * scale;
  cairo_rectangle(cr, left, line.Top * scale, right - left, (line.Bottom - line.Top) * scale);
  cairo_fill(cr);
}

bool FocusIsEditable(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  return focus != nullptr && GTK_IS_EDITABLE(focus);
}

}  // namespace

// The handlers connected here get this object back as their data pointer, so its address must stay
// the same while they are connected.
TIxaGtkFindBar::TIxaGtkFindBar(GtkWindow* window, TIxaViewer& viewer, TIxaGtkPreview& left, TIxaGtkPreview& right)
    : FWindow(window),
      FViewer(viewer),
      FPreviews{&left, &right},
      FBar(gtk_search_bar_new()),
      FEntry(gtk_search_entry_new()),
      FMatchCase(gtk_check_button_new_with_mnemonic("Match _case")),
      FCount(gtk_label_new("")),
      FFindTexts(kFindTextBytes) {
  // A new widget has a floating reference; sinking it makes this object an owner, so FBar stays
  // valid until the destructor's unref even if its container lets go first.
  g_object_ref_sink(FBar);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_entry_set_width_chars(GTK_ENTRY(FEntry), 32);
  gtk_entry_set_placeholder_text(GTK_ENTRY(FEntry), "Find in report");
  gtk_box_pack_start(GTK_BOX(box), FEntry, FALSE, FALSE, 0);
  auto arrow = [&](const char* icon, const char* hint, bool backwards) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_SMALL_TOOLBAR);
    gtk_widget_set_tooltip_text(button, hint);
    // The focus stays where it was, so the user can go on typing in the entry after a click on an
    // arrow.
    gtk_widget_set_focus_on_click(button, FALSE);
    // The unary plus turns a lambda without captures into the function pointer that G_CALLBACK
    // casts. The direction cannot be captured that way, hence one lambda for each.
    g_signal_connect(button, "clicked",
                     backwards ? G_CALLBACK(+[](GtkButton*, gpointer self) {
                       static_cast<TIxaGtkFindBar*>(self)->FindNext(true);
                     })
                               : G_CALLBACK(+[](GtkButton*, gpointer self) {
                                   static_cast<TIxaGtkFindBar*>(self)->FindNext(false);
                                 }),
                     this);
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  };
  arrow("go-up", "Previous match (Shift+F3)", true);
  arrow("go-down", "Next match (F3, Ctrl+G)", false);
  gtk_widget_set_focus_on_click(FMatchCase, FALSE);
  gtk_box_pack_start(GTK_BOX(box), FMatchCase, FALSE, FALSE, 6);
  gtk_widget_set_name(FCount, "FindCount");
  gtk_box_pack_start(GTK_BOX(box), FCount, FALSE, FALSE, 6);
  gtk_container_add(GTK_CONTAINER(FBar), box);
  // The entry sits in a box inside the bar, so the bar has to be told which entry is its own.
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(FBar), GTK_ENTRY(FEntry));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(FBar), TRUE);

  // GTK sends search-changed after a short pause in typing, so a quickly typed word does not
  // restart the search at each letter.
  g_signal_connect(FEntry, "search-changed", G_CALLBACK(OnSearchChanged), this);
  g_signal_connect(FEntry, "activate", G_CALLBACK(+[](GtkEntry*, gpointer self) {
                     static_cast<TIxaGtkFindBar*>(self)->FindNext(false);
                   }),
                   this);
  g_signal_connect(FMatchCase, "toggled", G_CALLBACK(+[](GtkToggleButton*, gpointer self) {
                     static_cast<TIxaGtkFindBar*>(self)->Restart();
                   }),
                   this);
  // The bar's close button switches the mode off without calling Close, so the search is ended
  // from here.
  g_signal_connect(FBar, "notify::search-mode-enabled", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     auto& self = *static_cast<TIxaGtkFindBar*>(data);
                     if (!gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(self.FBar))) self.Close();
                   }),
                   this);
  // This runs before the window hands the key to the focused widget; a TRUE from OnKeyPress keeps
  // the key from it.
  g_signal_connect(FWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
  for (TIxaGtkPreview* p : FPreviews) {
    GtkWidget* area = p->Area();
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
    // The callback brings only the cairo context, so the area is captured for OnDrawOver to find
    // its preview.
    p->SetOnPaintOver([this, area](cairo_t* cr) { OnDrawOver(area, cr, this); });
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), this);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(area, "button-release-event", G_CALLBACK(OnRelease), this);
  }
}

// The window, the previews and the stack outlive this object, so whatever could still call into it
// is taken off them first.
TIxaGtkFindBar::~TIxaGtkFindBar() {
  if (FIdle != 0) g_source_remove(FIdle);
  if (FStack != nullptr) FStack->SetOnPaintOver(nullptr);
  g_signal_handlers_disconnect_by_data(FWindow, this);
  for (TIxaGtkPreview* p : FPreviews) {
    p->SetOnPaintOver(nullptr);
    g_signal_handlers_disconnect_by_data(p->Area(), this);
  }
  // These widgets live in FBar, so they are disconnected before the unref below, which may destroy
  // them.
  g_signal_handlers_disconnect_by_data(FEntry, this);
  g_signal_handlers_disconnect_by_data(FMatchCase, this);
  g_signal_handlers_disconnect_by_data(FBar, this);
  g_object_unref(FBar);
}

// OnIdle asks this before each turn, so that a document in use for printing or painting is not
// read for its text at the same time.
bool TIxaGtkFindBar::Searchable() const {
  const TIxaPreview& p = FViewer.CurrentPreview();
  return p.Document() != nullptr && !p.Printing() && !p.Painting();
}

void TIxaGtkFindBar::Open() {
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(FBar), TRUE);
  gtk_widget_grab_focus(FEntry);
  gtk_editable_select_region(GTK_EDITABLE(FEntry), 0, -1);
}

void TIxaGtkFindBar::Close() {
  // Switching the mode off raises the notify handler, which calls Close again. That inner call
  // finds the mode already off and skips this line, so it goes one level deep; the outer call then
  // finds FIdle 0 and repeats only the clearing.
  if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(FBar))) gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(FBar), FALSE);
  if (FIdle != 0) g_source_remove(FIdle);
  FIdle = 0;
  FFind.Clear();
  ShowCount();
  Redraw();
}

// The same document object may now hold other content, which Restart's comparison of addresses
// would not notice. Both text stores are therefore emptied here, and the selection goes because
// its positions refer to the old text.
void TIxaGtkFindBar::DocumentReplaced() {
  FFindTexts.Clear();
  FKept.clear();
  FSelection = {};
  if (FFind.Active()) Restart();
}

// Starts from the page on view with the needle and case setting of the moment. Lines in FFindTexts
// survive while the document is the same, so a longer needle need not have the held pages read
// again.
void TIxaGtkFindBar::Restart() {
  const TIxaPreview& p = FViewer.CurrentPreview();
  // The lines are looked up by page number alone, so they must go before another document's pages
  // are asked for under the same numbers.
  if (p.Document() != FFindDocument) FFindTexts.Clear();
  FFindDocument = p.Document();
  FFindTexts.NewSearch();
  // In UTF-32 each code point is one element: "é", two bytes in the entry's UTF-8, counts as one
  // character.
  std::u32string needle = Utf8ToUtf32(gtk_entry_get_text(GTK_ENTRY(FEntry)));
  const bool matchCase = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(FMatchCase));
  // The precheck needs the needle before Start below moves it away.
  FPrecheck.emplace(needle, matchCase);
  FFind.Start(std::move(needle), matchCase, p.Document() ? p.PageCount() : 0, p.Page());
  // FIdle is nonzero just while a source is installed. One still running carries on with the new
  // search, and a second would only double the work. The low priority lets input and drawing go
  // first.
  if (FFind.Active() && FIdle == 0) FIdle = g_idle_add_full(G_PRIORITY_LOW, OnIdle, this, nullptr);
  ShowCount();
  Redraw();
}

void TIxaGtkFindBar::OnSearchChanged(GtkSearchEntry*, gpointer self) { static_cast<TIxaGtkFindBar*>(self)->Restart(); }

// One turn of the search. FIdle has to be 0 before the source is given up with G_SOURCE_REMOVE;
// otherwise Restart would not install another, and Close would remove an id that is gone.
gboolean TIxaGtkFindBar::OnIdle(gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  TIxaPreview& preview = self.FViewer.CurrentPreview();
  if (preview.Document() != self.FFindDocument) {
    // Another report came: the hits were in the one before.
    self.FIdle = 0;
    self.Restart();
    return G_SOURCE_REMOVE;
  }
  // The source stays installed and asks again at the next turn, so the search resumes by itself
  // after printing.
  if (!self.Searchable()) return G_SOURCE_CONTINUE;
  TIxaIxaFile& doc = *preview.Document();
  const auto end = std::chrono::steady_clock::now() + kSearchSlice;
  bool moved = false;
  const size_t before = self.FFind.Count();
  // The clock is read between steps, so a turn may overrun by one step: with steps of 3 ms, those
  // at 0, 3 and 6 run and the turn ends at about 9 ms.
  while (!self.FFind.Done() && std::chrono::steady_clock::now() < end)
    moved |= self.FFind.Step(
        [&](int32_t page) {
          return self.FFindTexts.Get(page, [&doc](int32_t p) { return PageText(doc, p, TIxaTextDetail::LinesOnly); });
        },
        1, [&](int32_t page) { return self.FFindTexts.Holds(page) || self.FPrecheck->MayHold(doc, page); });
  // Moves are gathered over the whole turn, so the view jumps once at most, however many steps
  // moved the current hit.
  if (moved) self.ShowCurrentHit();
  if (self.FFind.Count() != before) self.Redraw();
  self.ShowCount();
  if (!self.FFind.Done()) return G_SOURCE_CONTINUE;
  self.FIdle = 0;
  return G_SOURCE_REMOVE;
}

// With no search active the command opens the bar instead, so F3 also works as the first key. The
// view follows only when the result is Moved.
void TIxaGtkFindBar::FindNext(bool backwards) {
  if (!FFind.Active()) {
    Open();
    return;
  }
  if ((backwards ? FFind.Previous() : FFind.Next()) == TIxaFind::TMove::Moved) ShowCurrentHit();
  ShowCount();
}

void TIxaGtkFindBar::ShowCount() { gtk_label_set_text(GTK_LABEL(FCount), FFind.CountText().c_str()); }

void TIxaGtkFindBar::ShowCurrentHit() {
  const TIxaFindHit* hit = FFind.Current();
  if (hit == nullptr) return;
  TIxaPreview& preview = FViewer.CurrentPreview();
  if (preview.Page() != hit->Page) {
    preview.SetPage(hit->Page);
    FViewer.UpdatePage();
  }
  // The viewer knows only the inner preview; its address tells which of the two GTK previews shows
  // it, and one that is not the left's is taken as the right's.
  TIxaGtkPreview* shown = FPreviews[&preview == &FPreviews[0]->Preview() ? 0 : 1];
  // Without text the page has still been turned; only the scrolling to the line is left out.
  if (const TIxaPageText* text = Text(shown->Preview(), hit->Page)) {
    if (FStack != nullptr && shown == FPreviews[0] && gtk_widget_get_visible(FStack->Widget())) {
      // Continuous pages stand in for the preview.
      if (hit->Line < static_cast<int32_t>(text->Lines.size())) {
        const TIxaTextLine& line = text->Lines[static_cast<size_t>(hit->Line)];
        FStack->Reveal(hit->Page, line.Top, line.Bottom);
      }
    } else if (hit->Line < static_cast<int32_t>(text->Lines.size())) {
      // The hit's line comes into view, a third down the window, when it is not in view.
      const TIxaTextLine& line = text->Lines[static_cast<size_t>(hit->Line)];
      const double scale = PixelsPerPoint(*shown);
      GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(shown->Widget());
      // Each direction is judged alone: down by the line's top and bottom, across by the box of
      // the hit's first character.
      for (GtkAdjustment* a : {gtk_scrolled_window_get_vadjustment(scrolled), gtk_scrolled_window_get_hadjustment(scrolled)}) {
        const bool vertical = a == gtk_scrolled_window_get_vadjustment(scrolled);
        const TIxaTextBox& box = line.Boxes[static_cast<size_t>(hit->Start)];
        const double from = (vertical ? line.Top : box.Left) * scale;
        const double to = (vertical ? line.Bottom : box.Right) * scale;
        const double value = gtk_adjustment_get_value(a), size = gtk_adjustment_get_page_size(a);
        // In a view 600 high at value 0, a line from 900 to 915 is out of sight, so the value
        // becomes 900 - 200 = 700. GTK clamps results below the lower bound, as for a line near
        // the page's top.
        if (from < value || to > value + size) gtk_adjustment_set_value(a, from - size / 3);
      }
    }
  }
  Redraw();
}

void TIxaGtkFindBar::Redraw() {
  for (TIxaGtkPreview* p : FPreviews) gtk_widget_queue_draw(p->Area());
  if (FStack != nullptr) FStack->Redraw();
}

// The stack gives page and scale for each page it draws. Only hits are painted there; the
// selection is drawn by OnDrawOver on the previews.
void TIxaGtkFindBar::ShowOn(TIxaGtkPageStack& stack) {
  FStack = &stack;
  // The stack shows the left preview's document.
  stack.SetOnPaintOver([this](cairo_t* cr, int32_t page, double pixelsPerPoint) {
    PaintHits(cr, FPreviews[0]->Preview(), page, pixelsPerPoint);
  });
}

// A page narrower than the view stands in its middle: the pointer's x from
// the paper's left edge.
double TIxaGtkFindBar::PaperX(TIxaGtkPreview& preview, double x) {
  // In a view 1000 wide, paper 600 wide begins at 200, so a pointer at 250 is at 50 on the paper.
  // Left of the paper the result is negative.
  return x - PageLeft(gtk_widget_get_allocated_width(preview.Area()), preview.Preview().PaperBox().Width);
}

double TIxaGtkFindBar::PixelsPerPoint(TIxaGtkPreview& preview) {
  // Zoom is a percentage and a point is 1/72 inch: 96 pixels per inch at 150 percent give 96 * 1.5
  // / 72 = 2 pixels per point.
  return preview.Preview().ScreenPixelsPerInch() * preview.Preview().Zoom() / 100.0 / 72.0;
}

// Gives the kept text, or reads the page and keeps it. The pointer leads into a list node, which
// stays in place when moved to the front, so it holds until that entry is dropped here or by
// DocumentReplaced.
const TIxaPageText* TIxaGtkFindBar::Text(TIxaPreview& p, int32_t page) {
  TIxaIxaFile* doc = p.Document();
  if (doc == nullptr || page < 1 || page > doc->PageCount()) return nullptr;
  for (auto it = FKept.begin(); it != FKept.end(); ++it)
    if (it->Document == doc && it->Page == page && it->PageCount == doc->PageCount() &&
        it->FileName == doc->FileName()) {
      // The list is ordered by last use; relinking the node copies no text.
      FKept.splice(FKept.begin(), FKept, it);
      return &FKept.front().Text;
    }
  // Kept pages are answered even during printing or painting; only a new reading has to wait.
  // Nothing is kept for this null, so a later call tries again.
  if (p.Printing() || p.Painting()) return nullptr;
  TIxaPageText text;
  try {
    text = PageText(*doc, page);
  } catch (const std::exception&) {
    // A page that cannot be played shows its error, and has no text.
  }
  // A page that failed is kept with empty text too, so it is not played again at each redraw or
  // pointer move.
  FKept.push_front({doc, doc->FileName(), doc->PageCount(), page, std::move(text)});
  // The new entry stands at the front, so the one dropped is the least recently used, not the one
  // returned.
  if (FKept.size() > kKeptPages) FKept.pop_back();
  return &FKept.front().Text;
}

TIxaGtkPreview* TIxaGtkFindBar::PreviewOf(GtkWidget* area) {
  for (TIxaGtkPreview* p : FPreviews)
    if (p->Area() == area) return p;
  return nullptr;
}

// Both previews pass through here, and page 3 of another document must not get the marks of page 3
// in the searched one.
void TIxaGtkFindBar::PaintHits(cairo_t* cr, TIxaPreview& preview, int32_t page, double pixelsPerPoint) {
  if (!FFind.Active() || preview.Document() == nullptr || preview.Document() != FFindDocument) return;
  const std::vector<TIxaFindHit> hits = FFind.HitsOnPage(page);
  // Checked before Text is called, so a page without hits is not played just to learn where its
  // characters are.
  if (hits.empty()) return;
  const TIxaPageText* text = Text(preview, page);
  if (text == nullptr) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  const TIxaFindHit* current = FFind.Current();
  for (const TIxaFindHit& h : hits) {
    // The vector holds copies, so the current hit is recognised by value, not by address.
    if (current != nullptr && h == *current)
      cairo_set_source_rgb(cr, 1.0, 0.6, 0.1);
    else
      cairo_set_source_rgb(cr, 1.0, 0.93, 0.3);
    MarkText(cr, *text, pixelsPerPoint, h.Line, h.Start, h.Start + h.Length);
  }
  cairo_restore(cr);
}

gboolean TIxaGtkFindBar::OnDrawOver(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  TIxaGtkPreview* preview = self.PreviewOf(widget);
  if (preview == nullptr || preview->Preview().Document() == nullptr) return FALSE;
  const int32_t page = preview->Preview().Page();
  const double scale = PixelsPerPoint(*preview);
  self.PaintHits(cr, preview->Preview(), page, scale);
  // The selection belongs to one preview and page. Turning the page hides it without dropping it,
  // and it shows again on the way back.
  if (self.FSelection.Empty() || self.FSelection.Preview != preview || self.FSelection.Page != page) return FALSE;
  const TIxaPageText* text = self.Text(preview->Preview(), page);
  if (text == nullptr) return FALSE;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_rgb(cr, 0.62, 0.78, 1.0);
  TIxaTextPos from = self.FSelection.From, to = self.FSelection.To;
  // A drag upwards leaves To before From. Only the copies are swapped, as FSelection.From has to
  // remain the point where the drag began.
  if (to < from) std::swap(from, to);
  for (int32_t l = from.Line; l <= to.Line; ++l)
    MarkText(cr, *text, scale, l, l == from.Line ? from.Char : 0, l == to.Line ? to.Char : INT32_MAX);
  cairo_restore(cr);
  return FALSE;
}

gboolean TIxaGtkFindBar::OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  // GDK sends a double click as an extra event after the ordinary presses; it is passed by, so the
  // drag starts once for each press.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  TIxaGtkPreview* preview = self.PreviewOf(widget);
  if (preview == nullptr) return FALSE;
  const int32_t page = preview->Preview().Page();
  // Copying is the page's now, not the find entry's.
  if (FocusIsEditable(self.FWindow)) gtk_window_set_focus(self.FWindow, nullptr);
  const TIxaPageText* text = self.Text(preview->Preview(), page);
  // A new selection starts with From equal to To and draws nothing, so a redraw is needed only to
  // take an old one away. A click without a drag thus deselects.
  const bool hadSelection = !self.FSelection.Empty();
  self.FSelection = {};
  if (text != nullptr && !text->Lines.empty()) {
    const double scale = PixelsPerPoint(*preview);
    const TIxaTextPos at = TextPosAt(*text, PaperX(*preview, event->x) / scale, event->y / scale);
    self.FSelection = {preview, page, at, at, true};
  }
  if (hadSelection) self.Redraw();
  return FALSE;
}

gboolean TIxaGtkFindBar::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  TSelection& s = self.FSelection;
  // Dragging is set only together with a preview, so testing it first makes the dereference at the
  // end valid. A drag whose page was turned is ignored.
  if (!s.Dragging || s.Preview != self.PreviewOf(widget) || s.Page != s.Preview->Preview().Page()) return FALSE;
  const TIxaPageText* text = self.Text(s.Preview->Preview(), s.Page);
  if (text == nullptr) return FALSE;
  const double scale = PixelsPerPoint(*s.Preview);
  const TIxaTextPos to = TextPosAt(*text, PaperX(*s.Preview, event->x) / scale, event->y / scale);
  // Many pointer moves stay within one character; only a new position is worth a redraw.
  if (to != s.To) {
    s.To = to;
    gtk_widget_queue_draw(widget);
  }
  return TRUE;
}

gboolean TIxaGtkFindBar::OnRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  if (event->button != 1 || !self.FSelection.Dragging) return FALSE;
  // Cleared before the text is fetched, so the drag ends even when there is no text to hand over.
  self.FSelection.Dragging = false;
  // As X desktops do: what is selected is also the primary selection.
  if (!self.FSelection.Empty())
    if (const TIxaPageText* text = self.Text(self.FSelection.Preview->Preview(), self.FSelection.Page)) {
      const std::string selected = TextBetween(*text, self.FSelection.From, self.FSelection.To);
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), selected.c_str(),
                             static_cast<gint>(selected.size()));
    }
  return FALSE;
}

// Reads the selection's own preview and page, so text can still be copied after the page was
// turned. With nothing selected the clipboard keeps what it had.
void TIxaGtkFindBar::CopySelection() {
  if (FSelection.Empty()) return;
  const TIxaPageText* text = Text(FSelection.Preview->Preview(), FSelection.Page);
  if (text == nullptr) return;
  const std::string selected = TextBetween(*text, FSelection.From, FSelection.To);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), selected.c_str(),
                         static_cast<gint>(selected.size()));
}

void TIxaGtkFindBar::SelectPage() {
  TIxaPreview& preview = FViewer.CurrentPreview();
  TIxaGtkPreview* shown = FPreviews[&preview == &FPreviews[0]->Preview() ? 0 : 1];
  const TIxaPageText* text = Text(shown->Preview(), preview.Page());
  if (text == nullptr || text->Lines.empty()) return;
  // Dragging is false, so pointer moves do not change this selection until a new press starts
  // another.
  FSelection = {shown, preview.Page(), TIxaTextPos{}, TextEnd(*text), false};
  Redraw();
}

gboolean TIxaGtkFindBar::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& self = *static_cast<TIxaGtkFindBar*>(data);
  const bool ctrl = event->state & GDK_CONTROL_MASK;
  const bool shift = event->state & GDK_SHIFT_MASK;
  // Shift or Caps Lock gives the capital's key value; lowered, Ctrl+Shift+G still matches and
  // searches backwards. Keys without case, such as Insert, stay as they are.
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (ctrl && key == GDK_KEY_f) {
    self.Open();
    return TRUE;
  }
  if (event->keyval == GDK_KEY_F3 || (ctrl && key == GDK_KEY_g)) {
    self.FindNext(shift);
    return TRUE;
  }
  // With the bar closed Escape is not taken, and goes on to whatever else uses it.
  if (event->keyval == GDK_KEY_Escape && gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(self.FBar))) {
    self.Close();
    return TRUE;
  }
  // In the find entry these keys are the entry's own.
  if (ctrl && !shift && !FocusIsEditable(self.FWindow)) {
    if (key == GDK_KEY_c || key == GDK_KEY_Insert) {
      self.CopySelection();
      return TRUE;
    }
    if (key == GDK_KEY_a) {
      self.SelectPage();
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace ixa
