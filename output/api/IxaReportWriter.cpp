#include "output/api/IxaReportWriter.h"

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "platform/base/IxaErrors.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

// 0xRRGGBB to the framework's colour, red in the lowest byte.
TColor ColorOf(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

}  // namespace

// ---- ReportCanvas

TIxaCanvas& ReportCanvas::Open() {
  // The canvas underneath would drop such a call without a word.
  if (FClosedReason) throw EIxaError(std::string("cannot draw: ") + FClosedReason);
  return FOutput.IxaCanvas();
}

TIxaCanvas& ReportCanvas::Native() { return Open(); }

void ReportCanvas::SetFont(std::string_view face, int points, bool bold, bool italic) {
  TIxaCanvas& c = Open();
  TFont font;
  font.SetPixelsPerInch(c.PixelsPerInchY());
  font.SetName(Utf8ToUtf16(face));
  font.SetSize(points);
  font.SetColor(c.Font().Color());
  font.SetStyle(static_cast<TFontStyles>((bold ? fsBold : 0) | (italic ? fsItalic : 0)));
  c.SetFont(font);
}

void ReportCanvas::SetTextColor(uint32_t rgb) {
  TIxaCanvas& c = Open();
  TFont font;
  font.Assign(c.Font());
  font.SetColor(ColorOf(rgb));
  c.SetFont(font);
}

void ReportCanvas::SetPen(uint32_t rgb, int width) {
  TIxaCanvas& c = Open();
  TPen pen;
  pen.SetColor(ColorOf(rgb));
  pen.SetWidth(width);
  c.SetPen(pen);
}

void ReportCanvas::SetFill(uint32_t rgb) {
  TIxaCanvas& c = Open();
  TBrush brush;
  brush.SetColor(ColorOf(rgb));
  brush.SetStyle(bsSolid);
  c.SetBrush(brush);
}

void ReportCanvas::NoFill() {
  TIxaCanvas& c = Open();
  TBrush brush;
  brush.SetStyle(bsClear);
  c.SetBrush(brush);
}

void ReportCanvas::Text(int x, int y, std::string_view utf8) { Open().Textout(x, y, Utf8ToUtf16(utf8)); }

void ReportCanvas::Line(int x1, int y1, int x2, int y2) {
  TIxaCanvas& c = Open();
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

void ReportCanvas::Rectangle(int left, int top, int right, int bottom) { Open().Rectangle(left, top, right, bottom); }

void ReportCanvas::Ellipse(int left, int top, int right, int bottom) { Open().Ellipse(left, top, right, bottom); }

void ReportCanvas::Barcode39(int left, int top, int width, int height, std::string_view data, int narrow, int wide) {
  Open().Print3of9Barcode(left, top, width, height, narrow, wide, false, false, Utf8ToUtf16(data));
}

// ---- ReportWriter

ReportWriter::ReportWriter(std::string_view description, int dpi)
    : FOutput(std::make_unique<TIxaOutput>()), FCanvas(*FOutput) {
  if (dpi < 10 || dpi > 2400) throw EIxaError("resolution " + std::to_string(dpi) + " dpi is outside 10 to 2400");
  // No file name: the document stays in memory until Save.
  FOutput->SetDestination(adIxaFile);
  FOutput->SetDescription(Utf8ToUtf16(description));
  FOutput->SetPixelsPerInchX(dpi);
  FOutput->SetPixelsPerInchY(dpi);
}

ReportWriter::~ReportWriter() {
  if (FPages == 0 || FSaved) return;
  try {
    FOutput->Abort();
  } catch (...) {
    // Dropping the document below still removes its spill file.
  }
}

void ReportWriter::Apply(const PageSetup& setup) {
  TIxaPrinterSetup& s = FOutput->IxaPrinterSetup();
  if (setup.PaperSize != 0) s.SetPaperSize(setup.PaperSize);
  s.SetOrientation(setup.Landscape ? 2 : 1);
}

ReportCanvas& ReportWriter::NewPage(const PageSetup& setup) {
  if (FSaved) throw EIxaError("cannot add a page: the report was saved");
  if (setup.PaperSize < 0) throw EIxaError("paper size " + std::to_string(setup.PaperSize) + " is not a paper");
  Apply(setup);
  if (FPages == 0)
    FOutput->BeginDoc();
  else
    FOutput->NewPage();
  ++FPages;
  FCanvas.FClosedReason = nullptr;
  return FCanvas;
}

void ReportWriter::Save(const std::string& path) {
  if (FPages == 0) throw EIxaError("cannot save " + path + ": the report has no page");
  if (!FSaved) {
    FCanvas.FClosedReason = "the report was saved";
    FOutput->EndDoc();
    FSaved = true;
  }
  TIxaAtomicFile out(path);
  FOutput->IxaFile()->SaveToFile(out.TempName());
  out.Commit();
}

}  // namespace ixa
