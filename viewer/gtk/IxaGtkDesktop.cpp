/*
 * Builds a continuous page view, a thumbnail sidebar, a View menu, a page box, recent files and
 * automatic reload into the window of an existing viewer. Opened ties these to a file and brings
 * back its saved state. Page and zoom requests go to TIxaViewer, while PageShown, ZoomShown and
 * PaperResized bring the added widgets into line with its previews. FFollowing is set while a
 * change comes from the continuous view or from SetFreeZoom, so that it is not sent back there.
 * Changes to the view start a delayed save, and SaveNow writes at once.
 */
#include "viewer/gtk/IxaGtkDesktop.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "viewer/IxaZoom.h"
#include "viewer/IxaZoomSteps.h"
#include "viewer/gtk/IxaGtkDialogs.h"
#include "viewer/gtk/IxaGtkViewer.h"

namespace ixa {

namespace {

// A rewritten file is read once the writer has been quiet this long.
constexpr guint ReloadDelayMs = 300;
// The first change starts this delay and later ones find the timer running, so a burst of
// scrolling leads to one write per interval.
constexpr guint SaveDelayMs = 500;

// Makes the name independent of the current folder, since it becomes the key of the saved state:
// "a/../b.ixa" turns into the folder's "b.ixa". The clean-up is purely textual and resolves no
// symbolic links. On an error the name is used as given.
std::string Absolute(const std::string& name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  return error ? name : path.lexically_normal().string();
}

// The accelerators of the File menu's entries, by their labels.
struct TAccel {
  const char* Label;
  guint Key;
};
// Labels are compared exactly, underscore included, so an entry whose label changes loses its
// accelerator without any message.
constexpr TAccel FileAccels[] = {
    {"_Open", GDK_KEY_o}, {"_Close", GDK_KEY_w}, {"_Save", GDK_KEY_s}, {"Print", GDK_KEY_p}, {"_Exit", GDK_KEY_q}};

void Accelerate(GtkWidget* item, GtkAccelGroup* group, guint key, GdkModifierType mods,
                GtkAccelFlags flags = GTK_ACCEL_VISIBLE) {
  gtk_widget_add_accelerator(item, "activate", group, key, mods, flags);
}

// A check item is connected to "toggled", which also fires when code changes its state. The
// constructor and Apply rely on this: they set the item, and its command switches the view.
GtkWidget* Item(GtkWidget* menu, const char* caption, void (*command)(GtkMenuItem*, gpointer), gpointer data,
                bool check = false) {
  GtkWidget* item = check ? gtk_check_menu_item_new_with_mnemonic(Mnemonic(caption).c_str())
                          : gtk_menu_item_new_with_mnemonic(Mnemonic(caption).c_str());
  g_signal_connect(item, check ? "toggled" : "activate", G_CALLBACK(command), data);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

TIxaGtkDesktop& Self(gpointer data) { return *static_cast<TIxaGtkDesktop*>(data); }
bool Active(GtkMenuItem* item) { return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)); }

}  // namespace

// The order matters: the page stacks must exist before BuildPanes packs their widgets, and the
// menu items before the saved defaults are set on them, as that runs SetContinuous and
// SetThumbnails. No file is open yet, so the SaveSoon calls this causes do nothing.
TIxaGtkDesktop::TIxaGtkDesktop(TIxaGtkViewer& viewer) : FViewer(viewer) {
  TIxaPreview& left = viewer.Viewer().LeftPreview();
  FContinuousView = std::make_unique<TIxaGtkPageStack>(left, TIxaStackKind::Continuous, ContinuousCacheBytes);
  FThumbnails = std::make_unique<TIxaGtkPageStack>(left, TIxaStackKind::Thumbnails, ThumbnailCacheBytes);
  // Tells both stacks that a preview is painting or a print is running.
  auto busy = [this] {
    TIxaViewer& v = FViewer.Viewer();
    return (v.ViewerMode() & vmPrinting) != 0 || v.LeftPreview().Painting() || v.RightPreview().Painting();
  };
  FContinuousView->SetBusy(busy);
  FThumbnails->SetBusy(busy);
  // Scrolling the continuous view moves the page label; a thumbnail moves
  // the page. Both go to the left preview: they show its document.
  // following: the continuous view is already there.
  auto go = [this](int32_t page, bool following) {
    TIxaViewer& v = FViewer.Viewer();
    if (&v.CurrentPreview() != &v.LeftPreview()) v.SelectPreview(v.LeftPreview());
    // PageShown reads the flag and then leaves the continuous view alone; without it, the user's
    // scrolling would be answered by a jump to the top of the page just reached.
    FFollowing = following;
    FViewer.Guard([&] { v.GotoPage(std::to_string(page)); });
    FFollowing = false;
  };
  FContinuousView->SetOnPage([go](int32_t page) { go(page, true); });
  FThumbnails->SetOnPage([go](int32_t page) { go(page, false); });
  FContinuousView->SetOnWheelZoom([this](double n, double x, double y) { WheelZoom(n, x, y); });
  viewer.FFindBar->ShowOn(*FContinuousView);
  BuildPanes();
  BuildMenus();
  BuildPageBox();
  // The empty name loads the shared defaults, of which only the two view switches are used here.
  const std::optional<TIxaViewerState> defaults = LoadViewerState("");
  if (defaults) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(FContinuousItem), defaults->Continuous);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(FThumbnailsItem), defaults->Thumbnails);
  }
}

TIxaGtkDesktop::~TIxaGtkDesktop() {
  // The timers and the monitor's handler hold a plain pointer to this object, so they must be gone
  // before it is.
  if (FReloadTimer != 0) g_source_remove(FReloadTimer);
  if (FSaveTimer != 0) g_source_remove(FSaveTimer);
  if (FMonitor != nullptr) {
    // Disconnected as well as released, because another reference could keep the monitor alive and
    // still sending signals.
    g_signal_handlers_disconnect_by_data(FMonitor, this);
    g_object_unref(FMonitor);
  }
}

void TIxaGtkDesktop::BuildPanes() {
  // [thumbnails | the two previews, or the continuous pages]: the previews'
  // divider stays as the two-page view sets it.
  GtkWidget* paned = FViewer.FPaned;
  GtkWidget* layout = gtk_widget_get_parent(paned);
  // Removing the pane from its parent drops the parent's reference, which may be the last one.
  // This one keeps the pane alive until the new box holds it.
  g_object_ref(paned);
  gtk_container_remove(GTK_CONTAINER(layout), paned);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  FSidebar = FThumbnails->Widget();
  gtk_box_pack_start(GTK_BOX(box), FSidebar, FALSE, FALSE, 0);
  GtkWidget* separator = gtk_separator_new(GTK_ORIENTATION_VERTICAL);
  gtk_box_pack_start(GTK_BOX(box), separator, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), paned, TRUE, TRUE, 0);
  g_object_unref(paned);
  gtk_box_pack_start(GTK_BOX(box), FContinuousView->Widget(), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(layout), box, TRUE, TRUE, 0);
  gtk_widget_show_all(box);
  // Set only after gtk_widget_show_all: with the flag set earlier, that call would skip the widget
  // and leave its children hidden for good.
  gtk_widget_set_no_show_all(FSidebar, TRUE);
  gtk_widget_set_no_show_all(FContinuousView->Widget(), TRUE);
  // The window shows all its widgets once built: these stay as the view
  // options leave them.
  gtk_widget_set_no_show_all(paned, TRUE);
  gtk_widget_hide(FSidebar);
  gtk_widget_hide(FContinuousView->Widget());
  // Sidebar and separator come and go together.
  g_object_bind_property(FSidebar, "visible", separator, "visible", G_BINDING_SYNC_CREATE);
}

void TIxaGtkDesktop::BuildMenus() {
  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(FViewer.Window(), accel);
  // The window now holds its own reference, so the group stays valid for the calls below.
  g_object_unref(accel);
  constexpr auto ctrl = GDK_CONTROL_MASK;
  // The File menu's own entries get their accelerators; Reload and the
  // recent files join them.
  GtkWidget* file = gtk_menu_item_get_submenu(GTK_MENU_ITEM(FViewer.FFileMenu));
  GList* children = gtk_container_get_children(GTK_CONTAINER(file));
  // The initial positions serve when no entry has the expected label. The loop also counts entries
  // without a label, as the insert positions refer to all children.
  int position = 0, afterOpen = 1, afterClose = 2;
  for (GList* c = children; c != nullptr; c = c->next, ++position) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(c->data));
    if (label == nullptr) continue;
    for (const TAccel& a : FileAccels)
      if (std::string_view(label) == a.Label) Accelerate(GTK_WIDGET(c->data), accel, a.Key, ctrl);
    if (std::string_view(label) == "_Open") afterOpen = position + 1;
    if (std::string_view(label) == "_Close") afterClose = position + 1;
  }
  g_list_free(children);
  GtkWidget* reload = gtk_menu_item_new_with_mnemonic("_Reload");
  g_signal_connect(reload, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer d) { Self(d).Reload(true); }), this);
  Accelerate(reload, accel, GDK_KEY_F5, GdkModifierType(0));
  // The second key works but is not shown in the menu, because its flags lack GTK_ACCEL_VISIBLE;
  // the zoom entries' extra keys do the same.
  Accelerate(reload, accel, GDK_KEY_r, ctrl, GtkAccelFlags(0));
  // Inserted before the recent files so that afterOpen stays right, as long as Open stands above
  // Close. With Open at 0 and Close at 1, Reload goes to 2 and then Open Recent to 1.
  gtk_menu_shell_insert(GTK_MENU_SHELL(file), reload, afterClose);
  GtkWidget* recent = gtk_menu_item_new_with_mnemonic("Open _Recent");
  GtkWidget* recentMenu = gtk_recent_chooser_menu_new();
  GtkRecentFilter* filter = gtk_recent_filter_new();
  gtk_recent_filter_add_pattern(filter, "*.ixa");
  gtk_recent_filter_add_pattern(filter, "*.IXA");
  gtk_recent_chooser_add_filter(GTK_RECENT_CHOOSER(recentMenu), filter);
  gtk_recent_chooser_set_limit(GTK_RECENT_CHOOSER(recentMenu), 10);
  gtk_recent_chooser_set_sort_type(GTK_RECENT_CHOOSER(recentMenu), GTK_RECENT_SORT_MRU);
  g_signal_connect(recentMenu, "item-activated", G_CALLBACK(+[](GtkRecentChooser* chooser, gpointer d) {
                     gchar* uri = gtk_recent_chooser_get_current_uri(chooser);
                     // An entry that is not a local file gives no name and is ignored. Both
                     // strings belong to this handler, and g_free accepts null.
                     gchar* name = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
                     if (name != nullptr) Self(d).FViewer.Open(name);
                     g_free(name);
                     g_free(uri);
                   }),
                   this);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(recent), recentMenu);
  gtk_menu_shell_insert(GTK_MENU_SHELL(file), recent, afterOpen);
  gtk_widget_show_all(file);

  // The View menu, before Help.
  GtkWidget* top = gtk_menu_item_new_with_mnemonic("_View");
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* in = Item(menu, "Zoom &In", +[](GtkMenuItem*, gpointer d) { Self(d).ZoomIn(); }, this);
  Accelerate(in, accel, GDK_KEY_plus, ctrl);
  Accelerate(in, accel, GDK_KEY_equal, ctrl, GtkAccelFlags(0));
  Accelerate(in, accel, GDK_KEY_KP_Add, ctrl, GtkAccelFlags(0));
  GtkWidget* out = Item(menu, "Zoom &Out", +[](GtkMenuItem*, gpointer d) { Self(d).ZoomOut(); }, this);
  Accelerate(out, accel, GDK_KEY_minus, ctrl);
  Accelerate(out, accel, GDK_KEY_KP_Subtract, ctrl, GtkAccelFlags(0));
  GtkWidget* actual = Item(menu, "&Actual Size", +[](GtkMenuItem*, gpointer d) { Self(d).ActualSize(); }, this);
  Accelerate(actual, accel, GDK_KEY_0, ctrl);
  Accelerate(actual, accel, GDK_KEY_KP_0, ctrl, GtkAccelFlags(0));
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  FContinuousItem = Item(
      menu, "&Continuous", +[](GtkMenuItem* i, gpointer d) { Self(d).SetContinuous(Active(i)); }, this, true);
  FThumbnailsItem = Item(
      menu, "&Thumbnails", +[](GtkMenuItem* i, gpointer d) { Self(d).SetThumbnails(Active(i)); }, this, true);
  Accelerate(FThumbnailsItem, accel, GDK_KEY_F9, GdkModifierType(0));
  FFullScreenItem = Item(
      menu, "&Full Screen", +[](GtkMenuItem*, gpointer d) { Self(d).ToggleFullScreen(); }, this, true);
  Accelerate(FFullScreenItem, accel, GDK_KEY_F11, GdkModifierType(0));
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  GtkWidget* bar = gtk_widget_get_parent(FViewer.FFileMenu);
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  const int count = static_cast<int>(g_list_length(tops));
  g_list_free(tops);
  // One place before the last entry, which keeps Help at the end; an empty bar gets the menu at 0.
  gtk_menu_shell_insert(GTK_MENU_SHELL(bar), top, std::max(count - 1, 0));
  gtk_widget_show_all(top);
}

void TIxaGtkDesktop::BuildPageBox() {
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(FViewer.FToolBar));
  FPageBox = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(FPageBox), 6);
  gtk_entry_set_input_purpose(GTK_ENTRY(FPageBox), GTK_INPUT_PURPOSE_DIGITS);
  gtk_entry_set_alignment(GTK_ENTRY(FPageBox), 1);
  gtk_widget_set_tooltip_text(FPageBox, "Page number: type a page and press Enter");
  gtk_widget_set_name(FPageBox, "PageNumber");
  // Digits only.
  g_signal_connect(FPageBox, "insert-text", G_CALLBACK(+[](GtkEditable* e, gchar* text, gint length, gint*, gpointer) {
                     // GTK passes a negative length for text that ends with a null.
                     const std::string_view s(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
                     // The inserted text is taken or refused as a whole: pasting "12a" adds
                     // nothing. Stopping the signal keeps the entry's own handler from inserting
                     // it.
                     if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
                       g_signal_stop_emission_by_name(e, "insert-text");
                   }),
                   nullptr);
  // PageShown runs in either case, so an empty or refused entry is replaced by the number of the
  // page really on view.
  g_signal_connect(FPageBox, "activate", G_CALLBACK(+[](GtkEntry* entry, gpointer d) {
                     auto& self = Self(d);
                     const std::string text = gtk_entry_get_text(entry);
                     if (!text.empty()) self.FViewer.Guard([&] { self.FViewer.Viewer().GotoPage(text); });
                     self.PageShown();
                   }),
                   this);
  gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Go to:"), FALSE, FALSE, 4);
  gtk_box_pack_start(GTK_BOX(box), FPageBox, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
}

void TIxaGtkDesktop::Opened(const std::string& fileName) {
  if (!FFile.empty()) SaveNow();
  FFile = Absolute(fileName);
  gchar* uri = g_filename_to_uri(FFile.c_str(), nullptr, nullptr);
  if (uri != nullptr) gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
  g_free(uri);
  Watch(FFile);
  FContinuousView->Reset();
  FThumbnails->Reset();
  // The present view serves as the defaults, so a setting the file's state lacks stays as it is.
  // The page is the exception: one carried over from another report would mean nothing. Without a
  // saved state nothing is applied at all.
  TIxaViewerState defaults = CurrentState();
  defaults.Page = 1;
  // Only the first file opened may size the window; later ones leave it as the user has it.
  if (const std::optional<TIxaViewerState> state = LoadViewerState(FFile, defaults)) Apply(*state, !FWindowSized);
  FWindowSized = true;
  PageShown();
}

TIxaViewerState TIxaGtkDesktop::CurrentState() const {
  TIxaViewerState s;
  TIxaPreview& p = FViewer.Viewer().LeftPreview();
  s.Page = std::max(1, p.Page());
  s.Zoom = ClampFreeZoom(p.Zoom());
  // The list entry is stored only if it tells the whole zoom: a fitted mode, or a fixed one whose
  // percent is the actual one. With az100 and a zoom of 110 the mode becomes −1, and Zoom carries
  // the 110.
  s.ZoomMode = IsFittedZoom(p.IxaZoom()) || ZoomPercent(p.IxaZoom()) == p.Zoom() ? p.IxaZoom() : -1;
  s.Continuous = FContinuous;
  s.Thumbnails = gtk_widget_get_visible(FSidebar);
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(FViewer.Window()));
  const GdkWindowState ws = window ? gdk_window_get_state(window) : GdkWindowState(0);
  s.Maximized = (ws & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // A maximized or full-screen size is not one to return to, so width and height stay 0, which
  // Apply takes as no size.
  if (!s.Maximized && !(ws & GDK_WINDOW_STATE_FULLSCREEN)) {
    int w = 0, h = 0;
    gtk_window_get_size(FViewer.Window(), &w, &h);
    s.Width = w;
    s.Height = h;
  }
  return s;
}

// The view switches come before the zoom, because SetFreeZoom looks at FContinuous to decide which
// view to scale. Setting a check item to the state it already has raises no signal and so changes
// nothing.
void TIxaGtkDesktop::Apply(const TIxaViewerState& s, bool window) {
  if (window && !s.Maximized && s.Width > 0 && s.Height > 0) {
    gtk_window_unmaximize(FViewer.Window());
    gtk_window_resize(FViewer.Window(), s.Width, s.Height);
  }
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(FContinuousItem), s.Continuous);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(FThumbnailsItem), s.Thumbnails);
  TIxaViewer& v = FViewer.Viewer();
  // The saved zoom and page belong to the left preview, so it has to be the current one first.
  if (&v.CurrentPreview() != &v.LeftPreview()) v.SelectPreview(v.LeftPreview());
  if (s.ZoomMode >= 0)
    FViewer.Guard([&] { v.SetZoom(static_cast<TIxaZoom>(s.ZoomMode)); });
  else
    SetFreeZoom(s.Zoom, -1, -1);
  FViewer.Guard([&] { v.GotoPage(std::to_string(s.Page)); });
}

void TIxaGtkDesktop::SaveSoon() {
  if (FFile.empty() || FSaveTimer != 0) return;
  FSaveTimer = g_timeout_add(SaveDelayMs, +[](gpointer d) -> gboolean {
    // Cleared before SaveNow, which would otherwise remove the very source that is running; the
    // return value ends it.
    Self(d).FSaveTimer = 0;
    Self(d).SaveNow();
    return G_SOURCE_REMOVE;
  }, this);
}

// Also called directly, so a pending timer is cancelled first to avoid a second write.
void TIxaGtkDesktop::SaveNow() {
  if (FSaveTimer != 0) {
    g_source_remove(FSaveTimer);
    FSaveTimer = 0;
  }
  const TIxaViewerState s = CurrentState();
  // Without a document the page and zoom say nothing about the report, so its last saved state is
  // kept.
  if (!FFile.empty() && FViewer.Viewer().LeftPreview().Document() != nullptr) SaveViewerState(FFile, s);
  // The view options a report seen for the first time starts with.
  TIxaViewerState defaults;
  defaults.Continuous = s.Continuous;
  defaults.Thumbnails = s.Thumbnails;
  // Only the two switches are carried over; page, zoom and window size keep their built-in values
  // in this file.
  SaveViewerState("", defaults);
}

void TIxaGtkDesktop::Closing() { SaveNow(); }

// Brings the page box, the stacks and the saved state into line with the current preview. While
// the right preview is current only the page box follows, as the stacks and the state belong to
// the left one.
void TIxaGtkDesktop::PageShown() {
  TIxaViewer& v = FViewer.Viewer();
  TIxaPreview& p = v.CurrentPreview();
  const bool any = p.Document() != nullptr;
  gtk_entry_set_text(GTK_ENTRY(FPageBox), any ? std::to_string(p.Page()).c_str() : "");
  if (&p != &v.LeftPreview()) return;
  if (!any) {
    // Closed: nothing to watch, nothing to show.
    if (FMonitor != nullptr) {
      g_signal_handlers_disconnect_by_data(FMonitor, this);
      g_object_unref(FMonitor);
      FMonitor = nullptr;
    }
    // The document is already gone, so this cancels the timer and writes only the view defaults.
    // It must come before FFile is cleared, which marks the file as closed for SaveSoon and
    // Reload.
    if (!FFile.empty()) SaveNow();
    FFile.clear();
    FContinuousView->Reset();
    FThumbnails->Reset();
    return;
  }
  if (FContinuous && !FFollowing) FContinuousView->ShowPage(p.Page());
  FThumbnails->ShowPage(p.Page());
  SaveSoon();
}

void TIxaGtkDesktop::ZoomShown(int index) {
  TIxaPreview& p = FViewer.Viewer().CurrentPreview();
  GtkComboBoxText* list = GTK_COMBO_BOX_TEXT(FViewer.FZoomList);
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
  // The extra row sits at index ZoomModeCount, after the fixed entries, so more rows than that
  // mean it is there from an earlier call.
  const bool hasRow = gtk_tree_model_iter_n_children(model, nullptr) > ZoomModeCount;
  // The list may be shown a zoom before the preview takes it.
  const bool free = index == p.IxaZoom() && !IsFittedZoom(p.IxaZoom()) && ZoomPercent(p.IxaZoom()) != p.Zoom();
  // Removing and selecting rows makes the list signal a change; the flag marks this as the
  // program's doing and not the user's choice.
  FViewer.FShowingZoom = true;
  if (hasRow) gtk_combo_box_text_remove(list, ZoomModeCount);
  if (free) {
    // A row of its own for a zoom the list does not hold; choosing it does nothing.
    gtk_combo_box_text_append_text(list, (std::to_string(p.Zoom()) + "%").c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), ZoomModeCount);
  } else {
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), index);
  }
  FViewer.FShowingZoom = false;
  SaveSoon();
}

void TIxaGtkDesktop::PaperResized(TIxaPreview& preview) {
  // During SetFreeZoom the continuous view is left out here, because it gets the zoom there
  // together with the anchor point.
  if (FFollowing || &preview != &FViewer.Viewer().LeftPreview()) return;
  FContinuousView->SetZoom(preview.Zoom());
}

// True means the continuous view has taken the request; false leaves it to the caller.
bool TIxaGtkDesktop::Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position) {
  if (!FContinuous || &preview != &FViewer.Viewer().LeftPreview()) return false;
  FContinuousView->Scroll(bar, code, position);
  return true;
}

// Zooms the current preview, and the other one too when synchronized, while keeping the point (x,
// y) of the view in place. A negative x stands for the middle of the view, as the menu commands
// pass it.
void TIxaGtkDesktop::SetFreeZoom(int32_t percent, double x, double y) {
  TIxaViewer& v = FViewer.Viewer();
  TIxaPreview& p = v.CurrentPreview();
  percent = ClampFreeZoom(percent);
  const int32_t old = p.Zoom();
  const bool continuous = FContinuous && &p == &v.LeftPreview();
  TIxaGtkPreview& shown = FViewer.Shown(p);
  if (x < 0) {
    x = continuous ? FContinuousView->ViewWidth() / 2.0 : gtk_widget_get_allocated_width(shown.Widget()) / 2.0;
    y = continuous ? FContinuousView->ViewHeight() / 2.0 : gtk_widget_get_allocated_height(shown.Widget()) / 2.0;
  }
  // Read before the zoom changes, since the resized page may move the bars.
  const double h = shown.ScrollPosition(TIxaScrollBar::Horz), vert = shown.ScrollPosition(TIxaScrollBar::Vert);
  // The list's own entry when it holds the percent, else a fixed entry (no
  // fit follows the window) under the free percent.
  auto apply = [percent](TIxaPreview& q) {
    // The fitted modes have percent 0, which never equals a clamped percent, so only fixed entries
    // can match: 75 selects az75, while 110 goes on below.
    for (int i = 0; i < ZoomModeCount; ++i)
      if (ZoomPercent(static_cast<TIxaZoom>(i)) == percent) return q.SetIxaZoom(static_cast<TIxaZoom>(i));
    if (IsFittedZoom(q.IxaZoom())) q.SetIxaZoom(az100);
    q.SetZoom(percent);
  };
  FFollowing = true;
  FViewer.Guard([&] {
    apply(p);
    if (v.Synchronized()) apply(&p == &v.LeftPreview() ? v.RightPreview() : v.LeftPreview());
  });
  FFollowing = false;
  if (continuous) {
    // The zoom is read back from the preview, so the view follows what was really set.
    FContinuousView->SetZoom(p.Zoom(), x, y);
  } else if (old > 0) {
    // From 100 to 125 the ratio is 1.25; with the bar at 80 and the pointer at 400, AnchoredScroll
    // gives 480 × 1.25 − 400 = 200.
    const double ratio = static_cast<double>(p.Zoom()) / old;
    shown.ScrollAfterResize(AnchoredScroll(h, x, ratio), AnchoredScroll(vert, y, ratio));
  }
  ZoomShown(p.IxaZoom());
}

void TIxaGtkDesktop::ZoomIn() { SetFreeZoom(ZoomInStep(FViewer.Viewer().CurrentPreview().Zoom()), -1, -1); }
void TIxaGtkDesktop::ZoomOut() { SetFreeZoom(ZoomOutStep(FViewer.Viewer().CurrentPreview().Zoom()), -1, -1); }
void TIxaGtkDesktop::ActualSize() { SetFreeZoom(100, -1, -1); }

void TIxaGtkDesktop::WheelZoom(double notches, double x, double y) {
  // The qualifier is needed because the member of the same name hides the free function.
  SetFreeZoom(ixa::WheelZoom(FViewer.Viewer().CurrentPreview().Zoom(), notches), x, y);
}

void TIxaGtkDesktop::SetContinuous(bool on) {
  if (on == FContinuous) return;
  FContinuous = on;
  TIxaPreview& left = FViewer.Viewer().LeftPreview();
  // Continuous pages take the place of the one or two previews.
  gtk_widget_set_visible(FViewer.FPaned, !on);
  gtk_widget_set_visible(FContinuousView->Widget(), on);
  if (on) {
    // While the view is off, PageShown does not pass it the page, so page and zoom are handed over
    // when it appears.
    FContinuousView->SetZoom(left.Zoom());
    FContinuousView->ShowPage(left.Page());
  } else {
    // What it kept is of no use while it is hidden.
    FContinuousView->Reset();
  }
  SaveSoon();
}

void TIxaGtkDesktop::SetThumbnails(bool on) {
  // The sidebar's visibility is itself the stored option; CurrentState reads it from the widget.
  gtk_widget_set_visible(FSidebar, on);
  if (on)
    FThumbnails->ShowPage(FViewer.Viewer().LeftPreview().Page());
  else
    FThumbnails->Reset();
  SaveSoon();
}

void TIxaGtkDesktop::ToggleFullScreen() {
  // Runs at each toggle of the check item, so setting that item from code would switch the window
  // as well.
  FFullScreen = !FFullScreen;
  if (FFullScreen)
    gtk_window_fullscreen(FViewer.Window());
  else
    gtk_window_unfullscreen(FViewer.Window());
}

// Replaces the previous monitor, so one file is watched at a time. If no monitor can be made,
// FMonitor stays null and the report is reloaded only on request.
void TIxaGtkDesktop::Watch(const std::string& fileName) {
  if (FMonitor != nullptr) {
    g_signal_handlers_disconnect_by_data(FMonitor, this);
    g_object_unref(FMonitor);
    FMonitor = nullptr;
  }
  GFile* file = g_file_new_for_path(fileName.c_str());
  FMonitor = g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, nullptr);
  g_object_unref(file);
  if (FMonitor != nullptr) g_signal_connect(FMonitor, "changed", G_CALLBACK(OnFileChanged), this);
}

void TIxaGtkDesktop::OnFileChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
  auto& self = Self(data);
  switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGED:
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED: break;
    // Other events, such as a deletion, leave the page on screen; a file created again under the
    // name starts the reload.
    default: return;
  }
  // A writer writes in many pieces: read the file once it has been quiet.
  if (self.FReloadTimer != 0) g_source_remove(self.FReloadTimer);
  // Each event starts the wait afresh: with events at 0, 200 and 400 ms the file is read at 700
  // ms.
  self.FReloadTimer = g_timeout_add(ReloadDelayMs, +[](gpointer d) -> gboolean {
    Self(d).FReloadTimer = 0;
    Self(d).Reload(false);
    return G_SOURCE_REMOVE;
  }, data);
}

// Reads the file again and returns to the same page; report chooses between a message box for the
// user's command and a line on stderr for the automatic reload. Nothing happens without a file or
// while the viewer is generating or printing.
void TIxaGtkDesktop::Reload(bool report) {
  TIxaViewer& v = FViewer.Viewer();
  if (FFile.empty() || v.ViewerMode() != 0) return;
  TIxaPreview& left = v.LeftPreview();
  // Noted before Open replaces the document it belongs to.
  const int32_t page = left.Page();
  if (&v.CurrentPreview() != &left) v.SelectPreview(left);
  try {
    v.Open(FFile);
  } catch (const std::exception& e) {
    // A file caught half written stays as it was on screen; the next change
    // brings it.
    if (report)
      ShowErrorMessage(FViewer.Window(), e.what());
    else
      std::fprintf(stderr, "IxaViewer: %s not reloaded: %s\n", FFile.c_str(), e.what());
    // Leaving here skips the resets below, so the stacks keep the pages of the document still on
    // view.
    return;
  }
  // The stacks and the find bar must drop what they hold of the old document before the page is
  // shown again.
  FContinuousView->Reset();
  FThumbnails->Reset();
  FViewer.FFindBar->DocumentReplaced();
  FViewer.Guard([&] { v.GotoPage(std::to_string(page)); });
}

}  // namespace ixa
