// The viewer window's behaviour: two previews (the right one for a two-page
// view), the commands of the menu and tool bar, the keyboard, the load meter
// and the busy modes. The window is a shell that carries out what this class
// asks through TIxaViewerShell and passes the user's actions in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/IxaFile.h"
#include "viewer/IxaMeter.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaViewerKeys.h"

namespace ixa {

inline constexpr const char* ViewerDefaultCaption = "Ixa Viewer";
inline constexpr const char* ViewerVersionText = "2.00";

enum TIxaViewerModeFlag : uint8_t { vmGenerating = 1, vmPrinting = 2 };
using TIxaViewerMode = uint8_t;

// What the window does for the viewer.
class TIxaViewerShell {
 public:
  virtual ~TIxaViewerShell() = default;
  virtual void ShowCaption(const std::string& caption) = 0;
  virtual void ShowPageLabel(const std::string& text) = 0;
  virtual void EnableControls(bool fileMenu, bool toolBar, bool stop) = 0;
  // Shows the zoom list's entry without running its change handler.
  virtual void ShowZoomIndex(int index) = 0;
  virtual void ShowCurrentPreview(const TIxaPreview& preview) = 0;
  virtual void Repaint(TIxaPreview& preview) = 0;
  virtual void ShowRightPreview(bool visible, int32_t width) = 0;
  virtual int32_t OuterWidth() = 0;
  // Scrolls as the scroll bar would, raising the preview's scroll event.
  virtual void Scroll(TIxaPreview& preview, TIxaScrollBar bar, TIxaScrollCode code, int32_t position) = 0;
  virtual double ScrollPosition(TIxaPreview& preview, TIxaScrollBar bar) = 0;
  // Moves the bar without raising a scroll event.
  virtual void SetScrollPosition(TIxaPreview& preview, TIxaScrollBar bar, double position) = 0;
};

class TIxaViewer {
 public:
  using TNotifyEvent = std::function<void(TIxaViewer& sender)>;

  explicit TIxaViewer(TIxaViewerShell& shell);
  ~TIxaViewer();
  TIxaViewer(const TIxaViewer&) = delete;
  TIxaViewer& operator=(const TIxaViewer&) = delete;

  TIxaPreview& LeftPreview() { return *FLeftPreview; }
  TIxaPreview& RightPreview() { return *FRightPreview; }
  TIxaPreview& CurrentPreview() { return *FCurrentPreview; }
  TIxaMeter& LoadMeter() { return FLoadMeter; }

  // ---- Properties
  const TNotifyEvent& OnAbort() const { return FOnAbort; }
  void SetOnAbort(TNotifyEvent v) { FOnAbort = std::move(v); }
  bool Generating() const { return FGenerating; }
  void SetGenerating(bool value);
  TIxaViewerMode ViewerMode() const { return FViewerMode; }
  void SetViewerMode(TIxaViewerMode v) { FViewerMode = v; }
  bool ShowFirst() const { return FShowFirst; }
  bool Synchronized() const { return FSynchronized; }
  bool TwoPages() const { return FTwoPages; }
  bool ToolbarVisible() const { return FToolbarVisible; }
  // What the File menu, the Save button and the tool bar are in a mode.
  static bool FileEnabledIn(TIxaViewerMode mode) { return mode == 0; }
  static bool ToolBarEnabledIn(TIxaViewerMode mode) { return (mode & vmPrinting) == 0; }

  // ---- Operations
  // Shows a document that is still being generated; the viewer owns it.
  void SetIxaFile(std::unique_ptr<TIxaFile> af);
  float GetLoadPercent() const { return FCurrentPreview->LoadPercent(); }
  void UpdatePage();
  void UpdateControls();
  void SelectPreview(TIxaPreview& preview);
  void SetZoom(TIxaZoom zoom);

  // ---- Commands
  void FirstPageClick();
  void PreviousPageClick();
  void NextPageClick();
  void LastPageClick();
  // True when the key was handled (and is to be consumed).
  bool KeyDown(TIxaKey key, bool ctrl, bool shift, bool alt);
  void ZoomValuesChange(int index);
  void ToolBarDblClick();
  void SynchronizedClick();
  void ViewToolbarClick() { FToolbarVisible = !FToolbarVisible; }
  void TwoPagesClick();
  // A user's scroll of either preview; mirrored while synchronised in the
  // two-page view.
  void PreviewScrolled(TIxaPreview& preview, TIxaScrollBar bar);
  // The document on view stays when the file fails to load.
  void Open(const std::string& fileName);
  void Close();
  // The file name written (see SaveReport); nothing without a document.
  std::string Save(const std::string& fileName, int32_t filterIndex);
  // A blank or non-numeric entry raises EConvertError; the page stays.
  void GotoPage(const std::string& entry);
  // Prints in the printing mode; the mode ends also when printing fails.
  void Print(const TIxaPrintRun& run, TIxaPrinter::TStatusEvent status);
  // Ends generating; an error of OnAbort is given to report and goes no further.
  void StopClick(const std::function<void(const std::string&)>& report);
  // The window closes: a report still generating is stopped.
  void FormClose(const std::function<void(const std::string&)>& report);
  // Where the divider's drag line may go in a client area of that width.
  static int32_t DividerLimit(int32_t x, int32_t clientWidth);

 private:
  TIxaPreview& OtherPreview() { return FCurrentPreview == FLeftPreview.get() ? *FRightPreview : *FLeftPreview; }
  void Navigate(void (TIxaPreview::*command)());

  TIxaViewerShell& FShell;
  std::unique_ptr<TIxaPreview> FLeftPreview;
  std::unique_ptr<TIxaPreview> FRightPreview;
  TIxaPreview* FCurrentPreview;
  TIxaMeter FLoadMeter;
  bool FShowFirst = true;
  TNotifyEvent FOnAbort;
  bool FGenerating = false;
  TIxaViewerMode FViewerMode = 0;
  bool FSynchronized = false;
  bool FTwoPages = false;
  bool FToolbarVisible = true;
};

}  // namespace ixa
