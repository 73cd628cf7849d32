/*
 * Joins the GTK window to the viewer logic in FViewer. Keys, dropped files, clicks and menu
 * commands go into FViewer, which calls back through the shell methods to set the title, label,
 * controls, panes and scroll bars. Guard turns an exception from a command into an error message.
 * While printing, events are still drained, so commands can arrive in the middle of a job and some
 * test the viewer mode first. Closing only hides the window; the destructor destroys it.
 */
#include "viewer/gtk/IxaGtkViewer.h"

#include <algorithm>
#include <memory>

#include "printing/IxaPrinterSetup.h"
#include "viewer/IxaPrintDestination.h"
#include "viewer/IxaSaveFilter.h"
#include "viewer/gtk/IxaGtkDesktop.h"
#include "viewer/gtk/IxaGtkDialogs.h"
#include "viewer/gtk/IxaGtkPrintStatus.h"
#include "viewer/gtk/IxaGtkPrinterSetup.h"
#include "viewer/gtk/IxaGtkViewerBuilder.h"

namespace ixa {

std::string ViewerInitialDir;

namespace {

// The keypad's navigation keys count as the main ones. Keys outside the list give Other, which
// OnKeyPress leaves to GTK.
TIxaKey KeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return TIxaKey::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return TIxaKey::PageDown;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return TIxaKey::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return TIxaKey::Down;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return TIxaKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return TIxaKey::Right;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return TIxaKey::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return TIxaKey::End;
    default: return TIxaKey::Other;
  }
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& v = *static_cast<TIxaGtkViewer*>(data);
  const TIxaKey key = KeyOf(event->keyval);
  if (key == TIxaKey::Other) return FALSE;
  bool handled = false;
  const auto state = event->state;
  try {
    handled = v.Viewer().KeyDown(key, state & GDK_CONTROL_MASK, state & GDK_SHIFT_MASK, state & GDK_MOD1_MASK);
  } catch (const std::exception& e) {
    ShowErrorMessage(v.Window(), e.what());
    // The key counts as handled after an error, so GTK does not pass it on as well.
    return TRUE;
  }
  return handled;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<TIxaGtkViewer*>(data)->CloseWindow();
  // TRUE stops GTK from destroying the window on close; FWindow must stay valid until the
  // destructor.
  return TRUE;
}

// A .ixa file dropped on the window opens.
void OnDrop(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
            gpointer data) {
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (uris != nullptr && uris[0] != nullptr) {
    // Only the first dropped URI is used. The result is null when it names no local file, and then
    // nothing opens; g_free accepts null.
    gchar* name = g_filename_from_uri(uris[0], nullptr, nullptr);
    if (name != nullptr) static_cast<TIxaGtkViewer*>(data)->Open(name);
    g_free(name);
  }
  g_strfreev(uris);
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

TIxaGtkViewer::TIxaGtkViewer() : FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  // Made first, because the two previews below wrap preview objects that belong to it.
  FViewer = std::make_unique<TIxaViewer>(*this);
  FLeft = std::make_unique<TIxaGtkPreview>(FViewer->LeftPreview());
  FRight = std::make_unique<TIxaGtkPreview>(FViewer->RightPreview());
  gtk_window_set_title(Window(), ViewerDefaultCaption);
  gtk_window_set_default_size(Window(), 700, 450);
  gtk_window_set_position(Window(), GTK_WIN_POS_CENTER);
  gtk_window_maximize(Window());
  FFindBar = std::make_unique<TIxaGtkFindBar>(Window(), *FViewer, *FLeft, *FRight);
  TIxaGtkViewerBuilder::Build(*this);
  FDesktop = std::make_unique<TIxaGtkDesktop>(*this);
  for (TIxaGtkPreview* p : {FLeft.get(), FRight.get()}) {
    p->SetOnClick([this, p] { FViewer->SelectPreview(p->Preview()); });
    p->SetOnWheelZoom([this](double notches, double x, double y) { FDesktop->WheelZoom(notches, x, y); });
    p->SetOnPaperResized([this, p] { FDesktop->PaperResized(p->Preview()); });
    p->Preview().SetOnVertScroll([this](TIxaPreview& s) { FViewer->PreviewScrolled(s, TIxaScrollBar::Vert); });
    p->Preview().SetOnHorzScroll([this](TIxaPreview& s) { FViewer->PreviewScrolled(s, TIxaScrollBar::Horz); });
    // A job blocks the main loop, so pending events are run here to keep the windows alive and
    // Abort reachable.
    p->Preview().SetOnProcessMessages([](TIxaPrinter&) {
      while (gtk_events_pending()) gtk_main_iteration();
    });
  }
  g_signal_connect(FWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(FWindow, "delete-event", G_CALLBACK(OnDelete), this);
  gtk_drag_dest_set(FWindow, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(FWindow);
  g_signal_connect(FWindow, "drag-data-received", G_CALLBACK(OnDrop), this);
  gtk_widget_show_all(FWindow);
  // Must follow gtk_widget_show_all, which shows the right preview too; the window starts with one
  // pane.
  gtk_widget_hide(FRight->Widget());
  FViewer->SelectPreview(FViewer->LeftPreview());
  FViewer->UpdateControls();
}

TIxaGtkViewer::~TIxaGtkViewer() {
  // Cleared before anything is torn down, so the meter cannot ask for a repaint of a widget that
  // is going away.
  FViewer->LoadMeter().SetOnRepaint(nullptr);
  // Destroying the window can then no longer call back into this half-destroyed object.
  g_signal_handlers_disconnect_by_data(FWindow, this);
  FFindBar.reset();
  FDesktop.reset();
  // The previews let go of their scroll bars while the window still has them.
  FLeft.reset();
  FRight.reset();
  gtk_widget_destroy(FWindow);
}

TIxaGtkPreview& TIxaGtkViewer::Shown(const TIxaPreview& preview) {
  // Anything other than the left preview is taken to be the right one.
  return &preview == &FLeft->Preview() ? *FLeft : *FRight;
}

void TIxaGtkViewer::ReportError(const std::string& text) { ShowErrorMessage(Window(), text); }

void TIxaGtkViewer::Guard(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void TIxaGtkViewer::Open(const std::string& fileName) {
  // Guard swallows the exception, so this flag is how the code after it learns of a failure; the
  // find bar and the desktop are told only of a document that did open.
  bool opened = false;
  Guard([&] {
    FViewer->Open(fileName);
    opened = true;
  });
  if (!opened) return;
  FFindBar->DocumentReplaced();
  FDesktop->Opened(fileName);
}

void TIxaGtkViewer::ShowCaption(const std::string& caption) { gtk_window_set_title(Window(), caption.c_str()); }

void TIxaGtkViewer::ShowPageLabel(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(FPageLabel), text.c_str());
  // FDesktop is made late in the constructor and dropped early in the destructor, so it may be
  // null when the viewer reports a page.
  if (FDesktop) FDesktop->PageShown();
}

void TIxaGtkViewer::EnableControls(bool fileMenu, bool toolBar, bool stop) {
  gtk_widget_set_sensitive(FFileMenu, fileMenu);
  gtk_widget_set_sensitive(FSaveButton, fileMenu);
  gtk_widget_set_sensitive(FToolBar, toolBar);
  gtk_widget_set_sensitive(FStopButton, stop);
}

void TIxaGtkViewer::ShowZoomIndex(int index) {
  // Setting the active entry emits "changed" at once, within the call; the flag marks that change
  // as the program's own and not the user's.
  FShowingZoom = true;
  gtk_combo_box_set_active(GTK_COMBO_BOX(FZoomList), index);
  FShowingZoom = false;
  if (FDesktop) FDesktop->ZoomShown(index);
}

void TIxaGtkViewer::ShowCurrentPreview(const TIxaPreview& preview) {
  FLeft->SetCurrent(&preview == &FLeft->Preview());
  FRight->SetCurrent(&preview == &FRight->Preview());
}

void TIxaGtkViewer::Repaint(TIxaPreview& preview) { Shown(preview).Repaint(); }

void TIxaGtkViewer::ShowRightPreview(bool visible, int32_t width) {
  gtk_widget_set_visible(FRight->Widget(), visible);
  if (!visible) return;
  // The divider position is the left pane's width: a window 1000 pixels wide with 400 wanted on
  // the right puts it at 600.
  const int position = OuterWidth() - width;
  gtk_paned_set_position(GTK_PANED(FPaned), position);
  // A pane that has just appeared is laid out on the next frame, which
  // moves the divider to its own idea of the split: set it again then.
  // The pane is held until then, in case the window goes first.
  struct TSplit {
    GtkWidget* Paned;
    int Position;
  };
  // The idle source owns this block once it is released below, and its destroy function frees it
  // and drops the reference on the pane.
  auto split = std::make_unique<TSplit>(TSplit{GTK_WIDGET(g_object_ref(FPaned)), position});
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        const auto* s = static_cast<TSplit*>(data);
        gtk_paned_set_position(GTK_PANED(s->Paned), s->Position);
        return G_SOURCE_REMOVE;
      },
      split.release(),
      [](gpointer data) {
        const std::unique_ptr<TSplit> s(static_cast<TSplit*>(data));
        g_object_unref(s->Paned);
      });
}

int32_t TIxaGtkViewer::OuterWidth() { return gtk_widget_get_allocated_width(FWindow); }

void TIxaGtkViewer::Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position) {
  // FDesktop has first say; the preview scrolls only when it returns false.
  if (FDesktop->Scroll(preview, bar, code, position)) return;
  Shown(preview).Scroll(bar, code, position);
}

double TIxaGtkViewer::ScrollPosition(TIxaPreview& preview, TIxaScrollBar bar) {
  return Shown(preview).ScrollPosition(bar);
}

void TIxaGtkViewer::SetScrollPosition(TIxaPreview& preview, TIxaScrollBar bar, double position) {
  Shown(preview).SetScrollPosition(bar, position);
}

void TIxaGtkViewer::OpenClick() {
  if (const std::optional<std::string> name = RunOpenDialog(Window(), ViewerInitialDir)) Open(*name);
}

void TIxaGtkViewer::SaveClick() {
  TIxaIxaFile* doc = FViewer->CurrentPreview().Document();
  // Does nothing without a document, or in a mode where file commands are disabled.
  if (doc == nullptr || !TIxaViewer::FileEnabledIn(FViewer->ViewerMode())) return;
  if (const std::optional<TIxaSaveChoice> choice =
          RunSaveDialog(Window(), ViewerInitialDir, SaveDialogName(doc->FileName())))
    Guard([&] { FViewer->Save(choice->FileName, choice->FilterIndex); });
}

void TIxaGtkViewer::PrintSetupClick() { RunPrinterSetup(Window(), &FViewer->CurrentPreview().IxaPrinterSetup()); }

void TIxaGtkViewer::PrintClick(bool prompt) {
  // Events run during a job, so this can be reached again while printing; the test keeps a second
  // job from starting on top of the first.
  if (FViewer->ViewerMode() & vmPrinting) return;
  TIxaPreview& preview = FViewer->CurrentPreview();
  // Without the prompt this default run is what gets printed; with it, the user's choices replace
  // it.
  TIxaPrintRun run;
  if (prompt) {
    TIxaPrintDestination destination;
    destination.Preview = &preview;
    destination.IxaPrinterSetup = &preview.IxaPrinterSetup();
    try {
      // Done before the dialog opens; if it throws, the error is shown and nothing is printed.
      preview.IxaPrinterSetup().SetDataReset();
    } catch (const std::exception& e) {
      ReportError(e.what());
      return;
    }
    if (!RunPrintDestination(Window(), destination)) return;
    run = destination.Run();
  }
  // Declared outside the guarded call because the progress callback refers to it. It stays up
  // until this method returns, also when printing fails.
  TIxaGtkPrintStatus status(Window(), preview);
  Guard([&] { FViewer->Print(run, [&status](TIxaPrinter&) { status.UpdateStatus(); }); });
}

void TIxaGtkViewer::GotoPageClick() {
  if (const std::optional<std::string> entry = RunGotoPage(Window(), FViewer->CurrentPreview().Page()))
    Guard([&] { FViewer->GotoPage(*entry); });
}

void TIxaGtkViewer::KeyboardHelpClick() { ShowInfoMessage(Window(), KeyboardHelpText()); }

void TIxaGtkViewer::StopClick() {
  FViewer->StopClick([this](const std::string& text) { ReportError(text); });
}

void TIxaGtkViewer::CloseWindow() {
  // Closing during a job only asks the printer to stop and abort, since the job's code is still
  // using the window and the viewer.
  if (FViewer->ViewerMode() & vmPrinting) {
    // The job is on the stack below us: stop it, and close once it unwinds.
    if (TIxaPrinter* printer = FViewer->CurrentPreview().IxaPrinter()) {
      printer->SetStopPrinting(true);
      printer->SetAbortPrinting(true);
    }
    return;
  }
  FViewer->FormClose([this](const std::string& text) { ReportError(text); });
  FDesktop->Closing();
  // Hidden, not destroyed: the owner still holds this object and can see from the widget's
  // visibility that the user has closed it.
  gtk_widget_hide(FWindow);
  // A producer showing its report live may run no main loop of its own.
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace ixa
