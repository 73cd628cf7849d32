// Find, select and copy in the viewer window: the find bar (Ctrl+F; F3,
// Shift+F3 and Ctrl+G move between hits; Escape closes it), the hits and the
// selection drawn over the pages on view, dragging over text to select it,
// Ctrl+A for the page's text and Ctrl+C to copy it. The search runs in idle
// time, a few milliseconds at a time, so that the window stays responsive
// over any number of pages.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "output/IxaPageText.h"
#include "viewer/IxaFind.h"
#include "viewer/gtk/IxaGtkPageStack.h"
#include "viewer/gtk/IxaGtkPreview.h"

namespace ixa {

class TIxaViewer;

class TIxaGtkFindBar {
 public:
  // window receives the keys; the previews are drawn over. All outlive the bar.
  TIxaGtkFindBar(GtkWindow* window, TIxaViewer& viewer, TIxaGtkPreview& left, TIxaGtkPreview& right);
  ~TIxaGtkFindBar();
  TIxaGtkFindBar(const TIxaGtkFindBar&) = delete;
  TIxaGtkFindBar& operator=(const TIxaGtkFindBar&) = delete;

  // The bar, to place in the window under the tool bar.
  GtkWidget* Widget() const { return FBar; }

  void Open();
  void Close();
  void FindNext(bool backwards);
  void CopySelection();
  void SelectPage();
  // Draws the hits over the continuous pages too, and brings hits into
  // view there while it is shown. The stack outlives the bar.
  void ShowOn(TIxaGtkPageStack& stack);
  // The report on view was read again (or another opened): what was kept
  // of its text is forgotten, and a search runs again.
  void DocumentReplaced();

 private:
  struct TSelection {
    TIxaGtkPreview* Preview = nullptr;
    int32_t Page = 0;
    TIxaTextPos From, To;
    bool Dragging = false;
    bool Empty() const { return Preview == nullptr || From == To; }
  };

  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static void OnSearchChanged(GtkSearchEntry*, gpointer self);
  static gboolean OnIdle(gpointer self);
  static gboolean OnDrawOver(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);

  // The text of a page of the document on view, kept for the last few pages.
  const TIxaPageText* Text(TIxaPreview& preview, int32_t page);
  // The hits on page drawn over it: cr's origin at the paper's corner.
  void PaintHits(cairo_t* cr, TIxaPreview& preview, int32_t page, double pixelsPerPoint);
  TIxaGtkPreview* PreviewOf(GtkWidget* area);
  // Page points to the area's pixels.
  static double PaperX(TIxaGtkPreview& preview, double x);
  static double PixelsPerPoint(TIxaGtkPreview& preview);
  void Restart();
  void ShowCount();
  void ShowCurrentHit();
  void Redraw();
  bool Searchable() const;

  GtkWindow* FWindow;
  TIxaViewer& FViewer;
  TIxaGtkPreview* FPreviews[2];
  TIxaGtkPageStack* FStack = nullptr;
  GtkWidget* FBar;
  GtkWidget* FEntry;
  GtkWidget* FMatchCase;
  GtkWidget* FCount;
  TIxaFind FFind;
  const void* FFindDocument = nullptr;
  // The lines of the pages searched in FFindDocument, for the next search.
  TIxaPageTextCache FFindTexts;
  // Passes over the pages whose text records rule out FFind's needle.
  std::optional<TIxaTextPrecheck> FPrecheck;
  guint FIdle = 0;
  TSelection FSelection;
  struct TKept {
    // A report closed and another opened may take the same address: its
    // name and page count tell them apart too.
    const void* Document;
    std::string FileName;
    int32_t PageCount;
    int32_t Page;
    TIxaPageText Text;
  };
  std::list<TKept> FKept;
};

}  // namespace ixa
