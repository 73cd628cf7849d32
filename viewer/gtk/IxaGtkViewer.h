// The viewer window on GTK: menu, tool bar, two previews with a divider,
// and the dialogs; every command goes to TIxaViewer.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "viewer/IxaViewer.h"
#include "viewer/gtk/IxaGtkFindBar.h"
#include "viewer/gtk/IxaGtkPreview.h"

namespace ixa {

class TIxaGtkDesktop;

// The initial folder of the open and save dialogs; empty for the current one.
extern std::string ViewerInitialDir;

class TIxaGtkViewer : public TIxaViewerShell {
 public:
  TIxaGtkViewer();
  ~TIxaGtkViewer() override;
  TIxaGtkViewer(const TIxaGtkViewer&) = delete;
  TIxaGtkViewer& operator=(const TIxaGtkViewer&) = delete;

  GtkWindow* Window() const { return GTK_WINDOW(FWindow); }
  TIxaViewer& Viewer() { return *FViewer; }
  // Opens a file; a failure is shown and the document on view stays.
  void Open(const std::string& fileName);

  // TIxaViewerShell
  void ShowCaption(const std::string& caption) override;
  void ShowPageLabel(const std::string& text) override;
  void EnableControls(bool fileMenu, bool toolBar, bool stop) override;
  void ShowZoomIndex(int index) override;
  void ShowCurrentPreview(const TIxaPreview& preview) override;
  void Repaint(TIxaPreview& preview) override;
  void ShowRightPreview(bool visible, int32_t width) override;
  int32_t OuterWidth() override;
  void Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position) override;
  double ScrollPosition(TIxaPreview& preview, TIxaScrollBar bar) override;
  void SetScrollPosition(TIxaPreview& preview, TIxaScrollBar bar, double position) override;

  // The commands of the menu and the tool bar.
  void OpenClick();
  void SaveClick();
  void PrintSetupClick();
  void PrintClick(bool prompt);
  void GotoPageClick();
  void KeyboardHelpClick();
  void StopClick();
  void CloseWindow();

 private:
  friend struct TIxaGtkViewerBuilder;
  friend class TIxaGtkDesktop;
  TIxaGtkPreview& Shown(const TIxaPreview& preview);
  void Guard(const std::function<void()>& command);
  void ReportError(const std::string& text);

  GtkWidget* FWindow = nullptr;
  std::unique_ptr<TIxaViewer> FViewer;
  std::unique_ptr<TIxaGtkPreview> FLeft;
  std::unique_ptr<TIxaGtkPreview> FRight;
  std::unique_ptr<TIxaGtkFindBar> FFindBar;
  GtkWidget* FPaned = nullptr;
  GtkWidget* FFileMenu = nullptr;
  GtkWidget* FToolBar = nullptr;
  GtkWidget* FSaveButton = nullptr;
  GtkWidget* FStopButton = nullptr;
  GtkWidget* FZoomList = nullptr;
  GtkWidget* FPageLabel = nullptr;
  GtkWidget* FMeter = nullptr;
  bool FShowingZoom = false;
  std::unique_ptr<TIxaGtkDesktop> FDesktop;
};

}  // namespace ixa
