// The habits of a desktop document viewer, added to the viewer window: the
// usual accelerators (shown in the menus), a View menu (zoom in and out,
// continuous pages, thumbnails, full screen), a page-number box, free zoom
// with Ctrl+wheel around the pointer, recent files, reloading the file when
// it changes on disk, and the window, zoom, view mode and page remembered
// per report. The window's own commands stay in TIxaGtkViewer and
// TIxaViewer; this class only drives them.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "viewer/IxaViewerKeys.h"
#include "viewer/IxaViewerState.h"
#include "viewer/gtk/IxaGtkPageStack.h"

namespace ixa {

class TIxaGtkViewer;
class TIxaPreview;

class TIxaGtkDesktop {
 public:
  // Adds its widgets to the built window.
  explicit TIxaGtkDesktop(TIxaGtkViewer& viewer);
  ~TIxaGtkDesktop();
  TIxaGtkDesktop(const TIxaGtkDesktop&) = delete;
  TIxaGtkDesktop& operator=(const TIxaGtkDesktop&) = delete;

  // ---- What the window tells it
  // A report was opened by the user (not reloaded): remembered, watched and
  // shown as it was last left.
  void Opened(const std::string& fileName);
  // The page label changed: the page box, the continuous view and the
  // thumbnails follow the page; the state is saved soon.
  void PageShown();
  // The zoom list shows index; a free zoom shows its percent instead.
  void ZoomShown(int index);
  // The preview's paper changed size (its zoom or its page).
  void PaperResized(TIxaPreview& preview);
  // Keys and the scroll bar requests go to the continuous view when it is on.
  bool Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position);
  // The window closes: the state is saved now.
  void Closing();

  // ---- Commands
  void ZoomIn();
  void ZoomOut();
  void ActualSize();
  // Ctrl+wheel over a view: notches at a point of the view.
  void WheelZoom(double notches, double x, double y);
  // Reads the file again, keeping the page; report: errors are shown.
  void Reload(bool report);
  void SetContinuous(bool on);
  void SetThumbnails(bool on);
  void ToggleFullScreen();
  bool Continuous() const { return FContinuous; }

 private:
  void BuildMenus();
  void BuildPageBox();
  void BuildPanes();
  void SetFreeZoom(int32_t percent, double x, double y);
  void Watch(const std::string& fileName);
  static void OnFileChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self);
  void SaveSoon();
  void SaveNow();
  TIxaViewerState CurrentState() const;
  void Apply(const TIxaViewerState& state, bool window);

  TIxaGtkViewer& FViewer;
  std::unique_ptr<TIxaGtkPageStack> FContinuousView;
  std::unique_ptr<TIxaGtkPageStack> FThumbnails;
  GtkWidget* FSidebar = nullptr;
  GtkWidget* FPageBox = nullptr;
  GtkWidget* FContinuousItem = nullptr;
  GtkWidget* FThumbnailsItem = nullptr;
  GtkWidget* FFullScreenItem = nullptr;
  bool FContinuous = false;
  bool FFullScreen = false;
  bool FFollowing = false;
  std::string FFile;
  GFileMonitor* FMonitor = nullptr;
  guint FReloadTimer = 0;
  guint FSaveTimer = 0;
  bool FWindowSized = false;
};

}  // namespace ixa
