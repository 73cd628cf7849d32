/*
 * Shows a report in a viewer window while it is still being recorded. Show hands the document over
 * and returns the current preview's filer; PageAdded refreshes the view, and Finished ends the
 * generating state and repaints. Each of these drains the GTK event queue before returning, so
 * clicks such as Stop are handled inside the producer's own calls.
 */
#include "viewer/gtk/IxaGtkPreviewWindow.h"

#include <gtk/gtk.h>

namespace ixa {
namespace {

// The producer runs no main loop while it records: the window's events run
// whenever the job reports.
void RunPendingEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

TIxaGtkPreviewWindow::TIxaGtkPreviewWindow() : FWindow(std::make_unique<TIxaGtkViewer>()) {}

std::shared_ptr<TIxaFiler> TIxaGtkPreviewWindow::Show(std::unique_ptr<TIxaIxaFile> doc) {
  TIxaViewer& viewer = FWindow->Viewer();
  viewer.SetIxaFile(std::move(doc));
  viewer.UpdatePage();
  gtk_window_present(FWindow->Window());
  RunPendingEvents();
  return viewer.CurrentPreview().SharedFiler();
}

void TIxaGtkPreviewWindow::PageAdded() {
  FWindow->Viewer().UpdatePage();
  RunPendingEvents();
}

void TIxaGtkPreviewWindow::Finished() {
  TIxaViewer& viewer = FWindow->Viewer();
  viewer.UpdatePage();
  viewer.SetGenerating(false);
  FWindow->Repaint(viewer.CurrentPreview());
  RunPendingEvents();
}

void TIxaGtkPreviewWindow::SetOnAbort(std::function<void()> onAbort) {
  FWindow->Viewer().SetOnAbort([onAbort = std::move(onAbort)](TIxaViewer&) {
    if (onAbort) onAbort();
  });
}

TIxaGtkPreviewWindows::TIxaGtkPreviewWindows() {
  // The vector may move its elements as it grows, but each window has its own heap object, so
  // pointers handed out earlier stay good.
  PreviewWindowFactory = [this] { return FWindows.emplace_back(std::make_unique<TIxaGtkPreviewWindow>()).get(); };
}

// The factory lambda holds this, so it is cleared before the windows go.
TIxaGtkPreviewWindows::~TIxaGtkPreviewWindows() { PreviewWindowFactory = nullptr; }

}  // namespace ixa
