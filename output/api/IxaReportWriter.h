// The front door for writing reports: pages drawn on a canvas with UTF-8
// text, recorded in memory and saved as an IXA file when asked. Drawing
// when no page is open (before the first NewPage or after Save) raises an
// error instead of vanishing, and a writer dropped unsaved leaves nothing
// behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ixa {

class TIxaCanvas;
class TIxaOutput;

struct PageSetup {
  // A DMPAPER code (9 is A4, 1 Letter); 0 keeps the paper of the page
  // before, or the printer's default on the first page.
  int PaperSize = 0;
  bool Landscape = false;
};

// Colours are 0xRRGGBB.
class ReportCanvas {
 public:
  void SetFont(std::string_view face, int points, bool bold = false, bool italic = false);
  void SetTextColor(uint32_t rgb);
  void SetPen(uint32_t rgb, int width = 1);
  // Fills shapes with rgb; NoFill leaves their inside as it is.
  void SetFill(uint32_t rgb);
  void NoFill();

  // x, y is the text's top left corner, unless the alignment was changed
  // through Native().
  void Text(int x, int y, std::string_view utf8);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // A Code 39 bar code with narrow and wide bars of the given widths.
  void Barcode39(int left, int top, int width, int height, std::string_view data, int narrow = 2, int wide = 5);

  // The canvas underneath, for everything not offered here; raises the
  // same error as drawing when no page is open.
  TIxaCanvas& Native();

 private:
  friend class ReportWriter;
  explicit ReportCanvas(TIxaOutput& output) : FOutput(output) {}
  TIxaCanvas& Open();

  TIxaOutput& FOutput;
  const char* FClosedReason = "no page is open yet; call NewPage first";
};

class ReportWriter {
 public:
  // Drawing units are 1/dpi inch.
  explicit ReportWriter(std::string_view description = {}, int dpi = 96);
  // An unsaved recording is dropped with its temporary files.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Begins the next page, the first on the first call, and gives its canvas.
  ReportCanvas& NewPage(const PageSetup& setup = {});
  int PageCount() const { return FPages; }
  // Ends the recording and writes it to path, whole or not at all. No page
  // can be added afterwards; saving again writes the same report.
  void Save(const std::string& path);

 private:
  void Apply(const PageSetup& setup);

  std::unique_ptr<TIxaOutput> FOutput;
  ReportCanvas FCanvas;
  int FPages = 0;
  bool FSaved = false;
};

}  // namespace ixa
