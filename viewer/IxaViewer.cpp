/*
 * Drives two previews through a shell that shows and scrolls them. Page, zoom, file and print
 * commands act on FCurrentPreview, and UpdatePage then brings the label, caption and load meter
 * into line with it. FViewerMode holds a generating and a printing bit, from which UpdateControls
 * works out what the user may use. SetIxaFile starts the generating state, which ends when
 * UpdatePage sees 100 percent or the user stops it. While the previews are synchronised, zoom
 * choices and scroll positions are copied from one to the other.
 */
#include "viewer/IxaViewer.h"

#include <algorithm>
#include <cmath>

#include "platform/text/IxaTextConversion.h"
#include "viewer/IxaGotoPage.h"
#include "viewer/IxaIntegerText.h"
#include "viewer/IxaSaveFilter.h"

namespace ixa {

TIxaViewer::TIxaViewer(TIxaViewerShell& shell)
    : FShell(shell),
      FLeftPreview(std::make_unique<TIxaPreview>()),
      FRightPreview(std::make_unique<TIxaPreview>()),
      FCurrentPreview(FLeftPreview.get()) {
  FLoadMeter.SetMeterColor(0x00FFFF);  // yellow
}

TIxaViewer::~TIxaViewer() = default;

void TIxaViewer::SetIxaFile(std::unique_ptr<TIxaFile> af) {
  FLoadMeter.SetProgress(0);
  SetGenerating(true);
  // Makes UpdatePage repaint the preview once, as soon as there is a page worth showing.
  FShowFirst = true;
  // The setup has to be read before the move on the next line, which leaves af empty.
  if (af) FCurrentPreview->SetIxaPrinterSetup(af->IxaPrinterSetup());
  FCurrentPreview->LoadFromIxaFile(std::move(af));
}

void TIxaViewer::SetGenerating(bool value) {
  FGenerating = value;
  // Only the generating bit changes, so a print under way keeps its own.
  FViewerMode = value ? (FViewerMode | vmGenerating) : (FViewerMode & ~vmGenerating);
  UpdateControls();
}

void TIxaViewer::UpdateControls() {
  FShell.EnableControls(FileEnabledIn(FViewerMode), ToolBarEnabledIn(FViewerMode), FGenerating);
}

void TIxaViewer::UpdatePage() {
  // Rounded to the nearest whole percent: 99.4 shows as 99, while 99.6 becomes 100 and counts as
  // loaded in the tests below.
  FLoadMeter.SetProgress(static_cast<int32_t>(std::nearbyint(GetLoadPercent())));
  FShell.ShowPageLabel("Page: " + std::to_string(FCurrentPreview->Page()) + "/" +
                       std::to_string(FCurrentPreview->PageCount()));
  // A second page shows that the first is complete; a report of one page has to wait for 100
  // percent. Clearing the flag keeps later calls from repainting again.
  if (FShowFirst && (FCurrentPreview->PageCount() > 1 || FLoadMeter.Progress() == 100)) {
    FShowFirst = false;
    FShell.Repaint(*FCurrentPreview);
  }
  const std::u16string description = FCurrentPreview->Description();
  FShell.ShowCaption(description.empty() ? ViewerDefaultCaption : Utf16ToUtf8(description));
  if (FLoadMeter.Progress() == 100) SetGenerating(false);
}

void TIxaViewer::SelectPreview(TIxaPreview& preview) {
  FCurrentPreview = &preview;
  FShell.ShowCurrentPreview(preview);
  UpdatePage();
  FShell.ShowZoomIndex(preview.IxaZoom());
}

void TIxaViewer::SetZoom(TIxaZoom zoom) {
  FShell.ShowZoomIndex(zoom);
  ZoomValuesChange(zoom);
}

// Runs the given page command on the current preview and refreshes the label even when the page
// did not change, as with NextPage on the last page.
void TIxaViewer::Navigate(void (TIxaPreview::*command)()) {
  (FCurrentPreview->*command)();
  UpdatePage();
}

void TIxaViewer::FirstPageClick() { Navigate(&TIxaPreview::FirstPage); }
void TIxaViewer::PreviousPageClick() { Navigate(&TIxaPreview::PriorPage); }
void TIxaViewer::NextPageClick() { Navigate(&TIxaPreview::NextPage); }
void TIxaViewer::LastPageClick() { Navigate(&TIxaPreview::LastPage); }

bool TIxaViewer::KeyDown(TIxaKey key, bool ctrl, bool shift, bool alt) {
  const TIxaKeyAction action = KeyAction(key, ctrl, shift, alt);
  switch (action.Command) {
    // False tells the caller that the key was not used here.
    case TIxaKeyCommand::None: return false;
    case TIxaKeyCommand::PriorPage: PreviousPageClick(); break;
    case TIxaKeyCommand::FirstPage: FirstPageClick(); break;
    case TIxaKeyCommand::NextPage: NextPageClick(); break;
    case TIxaKeyCommand::LastPage: LastPageClick(); break;
    case TIxaKeyCommand::Scroll: FShell.Scroll(*FCurrentPreview, action.Bar, action.Code, action.Position); break;
  }
  return true;
}

void TIxaViewer::ZoomValuesChange(int index) {
  // Checked before the cast, since an index of -1, as a list with nothing chosen gives, names no
  // zoom.
  if (index < 0 || index >= ZoomModeCount) return;
  FCurrentPreview->SetIxaZoom(static_cast<TIxaZoom>(index));
  if (FSynchronized) OtherPreview().SetIxaZoom(FCurrentPreview->IxaZoom());
}

void TIxaViewer::ToolBarDblClick() { SetZoom(FCurrentPreview->IxaZoom() == azPage ? az100 : azPage); }

void TIxaViewer::SynchronizedClick() {
  FSynchronized = !FSynchronized;
  // The zoom choice, as a synchronised zoom change gives it: a bare percent
  // would leave the other preview's choice naming a zoom it no longer shows,
  // and the zoom list shows that choice once the other preview is current.
  if (FSynchronized) OtherPreview().SetIxaZoom(FCurrentPreview->IxaZoom());
}

void TIxaViewer::PreviewScrolled(TIxaPreview& preview, TIxaScrollBar bar) {
  if (!FSynchronized || !FTwoPages) return;
  // The scrolled preview need not be the current one, so its partner is found by address and not
  // from FCurrentPreview.
  TIxaPreview& other = &preview == FLeftPreview.get() ? *FRightPreview : *FLeftPreview;
  FShell.SetScrollPosition(other, bar, FShell.ScrollPosition(preview, bar));
}

void TIxaViewer::TwoPagesClick() {
  FTwoPages = !FTwoPages;
  // An empty right preview shares the left one's filer, so both show one report without loading it
  // twice. A right preview with a report of its own keeps it.
  if (FTwoPages && FRightPreview->Document() == nullptr && FLeftPreview->Document() != nullptr) {
    FRightPreview->SetSharedFiler(FLeftPreview->SharedFiler());
    FRightPreview->SetIxaPrinterSetup(FLeftPreview->IxaPrinterSetup());
    // FirstPage could do nothing here, because the right preview may already stand on page 1.
    FRightPreview->ShowFirstPage();
  }
  // A hidden preview must not stay current, or the commands would act on pages nobody sees.
  if (!FTwoPages && FCurrentPreview == FRightPreview.get()) SelectPreview(*FLeftPreview);
  FShell.ShowRightPreview(FTwoPages, FShell.OuterWidth() / 2);
}

void TIxaViewer::Open(const std::string& fileName) {
  FCurrentPreview->LoadFromFile(fileName);
  UpdatePage();
}

void TIxaViewer::Close() {
  FCurrentPreview->CloseDocument();
  FShell.Repaint(*FCurrentPreview);
  // The label and caption would otherwise go on naming the closed report.
  UpdatePage();
}

std::string TIxaViewer::Save(const std::string& fileName, int32_t filterIndex) {
  TIxaIxaFile* doc = FCurrentPreview->Document();
  // An empty name tells the caller that nothing was saved.
  if (doc == nullptr) return {};
  return SaveReport(*doc, fileName, filterIndex, FCurrentPreview->Page());
}

void TIxaViewer::GotoPage(const std::string& entry) {
  // Text that is no number throws here, before the page or the label changes.
  const int32_t n = StrToInt(entry);
  switch (TIxaGotoPage::TargetOf(n, FCurrentPreview->PageCount())) {
    case TIxaGotoPage::TTarget::Last: FCurrentPreview->LastPage(); break;
    case TIxaGotoPage::TTarget::First: FCurrentPreview->FirstPage(); break;
    case TIxaGotoPage::TTarget::Page: FCurrentPreview->SetPage(n); break;
  }
  UpdatePage();
}

void TIxaViewer::Print(const TIxaPrintRun& run, TIxaPrinter::TStatusEvent status) {
  // The destructor clears the printing bit on a throw as well as on return, so that a failed job
  // does not leave the controls in their printing state.
  struct TEnd {
    TIxaViewer& V;
    ~TEnd() {
      V.FViewerMode &= ~vmPrinting;
      V.UpdateControls();
    }
  } end{*this};
  FViewerMode |= vmPrinting;
  UpdateControls();
  FCurrentPreview->SetPrintStatus(std::move(status));
  FCurrentPreview->Print(run);
}

void TIxaViewer::StopClick(const std::function<void(const std::string&)>& report) {
  if (FOnAbort) {
    // An exception from the handler is passed on as text only, so the viewer leaves the generating
    // state even when the abort fails.
    try {
      FOnAbort(*this);
    } catch (const std::exception& e) {
      if (report) report(e.what());
    }
  }
  // Dropped after its call, so that a second stop or a later close does not run it again.
  FOnAbort = nullptr;
  SetGenerating(false);
}

void TIxaViewer::FormClose(const std::function<void(const std::string&)>& report) {
  // Closing during generation counts as a stop and calls the abort handler; otherwise the handler
  // is dropped without a call.
  if (FGenerating) {
    StopClick(report);
    return;
  }
  FOnAbort = nullptr;
  SetGenerating(false);
}

// Keeps the divider off both edges: at a client width of 600, 5 becomes 20, 590 becomes 576 and
// 300 stays.
int32_t TIxaViewer::DividerLimit(int32_t x, int32_t clientWidth) {
  if (x < 20) return 20;
  if (x > clientWidth - 24) return clientWidth - 24;
  return x;
}

}  // namespace ixa
