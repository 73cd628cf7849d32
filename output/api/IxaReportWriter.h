/// \file
/// The front door for writing reports: pages drawn on a canvas in units the
/// producer chooses (points, millimetres, inches), UTF-8 text, colours as
/// 0xRRGGBB, recorded in memory and saved as an IXA file when asked.
///
/// Nothing a call sets leaks into another: every drawing call records the
/// font, pen, brush and alignment it needs itself, so a fill chosen for a
/// table header never shows behind later text or in a bar code, and every
/// page starts from the same defaults. Text has a background only when a call
/// asks for one. Drawing when no page is open, or on the canvas of a page
/// that is no longer the current one, raises an error instead of vanishing;
/// so do bad bar-code data, an unknown paper, a picture no decoder reads and
/// rich text that is not RTF. A writer dropped unsaved leaves nothing behind.
///
/// Boxes are (X, Y, Width, Height) with Y growing down the page from its top
/// left corner; a box covers X up to X + Width. This header compiles as
/// C++17 and names no Windows type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixa {

class TGraphic;
class TIxaCanvas;
class TIxaOutput;
class TIxaRealisedFont;

/// Drawing units. Pixel is 1/dpi inch of a writer made with a resolution.
enum class Unit { Point, Millimetre, Inch, Pixel };

/// Named papers, by the numbers printer drivers know them.
enum class Paper {
  Letter = 1,
  Tabloid = 3,
  Legal = 5,
  Statement = 6,
  Executive = 7,
  A3 = 8,
  A4 = 9,
  A5 = 11,
  B4 = 12,  ///< JIS
  B5 = 13,  ///< JIS
  Folio = 14,
  Envelope10 = 20,
  EnvelopeDL = 27,
  EnvelopeC5 = 28,
  EnvelopeC4 = 30,
  A2 = 66,
  A6 = 70,
  /// Width and length of the page's own (PageSetup::Custom).
  Custom = 256,
};

/// How the page lies.
enum class Orientation { Portrait, Landscape };

/// Printing on one side or both.
enum class Duplex {
  Printer,    ///< as the printer is set up
  Simplex,    ///< one-sided
  LongEdge,   ///< two-sided, turned on the long edge
  ShortEdge,  ///< two-sided, turned on the short edge
};

/// A page's paper and printer settings.
struct PageSetup {
  Paper PaperSize = Paper::A4;
  /// For Paper::Custom: the upright sheet in CustomUnit (not Pixel).
  double CustomWidth = 0;
  double CustomLength = 0;
  Unit CustomUnit = Unit::Millimetre;
  Orientation PageOrientation = Orientation::Portrait;
  /// The printer's paper bin (a Windows bin number: 1 upper, 2 lower,
  /// 4 manual, ...); 0 lets the printer choose.
  int Tray = 0;
  Duplex Sides = Duplex::Printer;
  int Copies = 1;

  /// A custom paper, upright width by length, in unit.
  static PageSetup Custom(double width, double length, Unit unit) {
    PageSetup s;
    s.PaperSize = Paper::Custom;
    s.CustomWidth = width;
    s.CustomLength = length;
    s.CustomUnit = unit;
    return s;
  }
};

/// A font as playback realises it: whole points, as the file stores them.
struct Font {
  std::string Face = "DejaVu Sans";
  int Size = 10;  ///< points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  uint32_t Color = 0x000000;
};

/// In the writer's units.
struct FontMetrics {
  double Ascent = 0;      ///< top of the line to the baseline
  double Descent = 0;     ///< baseline to the bottom of the line
  double LineHeight = 0;  ///< Ascent + Descent: one line of a text box
};

/// A rectangle: its top left corner and its size, in the writer's units.
struct Box {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

/// How a text box places its lines.
enum class Align { Left, Centre, Right, Justify };

/// Options of ReportCanvas::Text.
struct TextOptions {
  /// Painted behind the text; none by default.
  std::optional<uint32_t> Background = std::nullopt;
};

/// Options of ReportCanvas::TextBox.
struct TextBoxOptions {
  Align Alignment = Align::Left;
  /// Breaks lines at spaces to fit the box; without it, each paragraph (text
  /// between line feeds) is one line.
  bool Wrap = true;
  /// Lines that would pass the box's bottom are not drawn (they are left for
  /// the next box, see TextFit), and a line wider than the box is cut at its
  /// edges. Without it every line is drawn.
  bool Clip = true;
  /// Text that does not fit ends in "…" instead of being cut.
  bool Ellipsis = false;
  /// Line pitch as a multiple of the font's line height.
  double LineSpacing = 1.0;
  /// Painted behind the box; none by default.
  std::optional<uint32_t> Background = std::nullopt;
};

/// What a text box drew.
struct TextFit {
  /// Bytes of the text drawn (or passed over: the spaces and the line feed at
  /// a break); the caller continues with text.substr(Used) in the next box.
  std::size_t Used = 0;
  int Lines = 0;
  double Height = 0;  ///< of the lines drawn
  bool Complete = false;  ///< the whole text was drawn
};

/// What rich text drew; continue with the same RTF and Next as the start.
struct RichTextFit {
  int Next = 0;  ///< first character not drawn
  bool Complete = false;
};

/// Dotted shades of black on white, darkest first.
enum class Shade { VeryDark, Dark, MediumDark, Medium, MediumLight, Light };

/// The bar code symbologies: Code 39 (digits, A to Z, space, - . $ / + %)
/// and Interleaved 2 of 5 (digits).
enum class BarcodeKind { Code39, Interleaved2of5 };

/// Options of ReportCanvas::Barcode.
struct BarcodeOptions {
  BarcodeKind Kind = BarcodeKind::Code39;
  uint32_t Color = 0x000000;
  /// Wide elements are this many times the narrow ones (2 to 3).
  double Ratio = 2.5;
  /// Bars lie flat and the code reads top to bottom.
  bool Vertical = false;
};

/// Options of the pictures fitted into a box.
struct PictureOptions {
  /// Fitted into the box, keeping the aspect ratio, centred; false stretches
  /// it to the box.
  bool KeepAspect = true;
};

class ReportWriter;

/// The canvas of one page. It is valid until the next NewPage or Save; using
/// it afterwards raises an error.
class ReportCanvas {
 public:
  ReportCanvas(const ReportCanvas&) = delete;
  ReportCanvas& operator=(const ReportCanvas&) = delete;
  ~ReportCanvas();

  /// \name Settings of this canvas (they start from the defaults on every page)
  /// @{

  /// The font of later text calls; a size outside 1 to 1638 pt or an empty
  /// face raises an error.
  void SetFont(const Font& font);
  /// The same with a face, a size in points and a style; not underlined, in
  /// the current colour.
  void SetFont(std::string_view face, int points, bool bold = false, bool italic = false);
  /// The font later text calls use.
  const Font& CurrentFont() const { return FFont; }
  /// The colour of later text (the current font's colour).
  void SetTextColor(uint32_t rgb);
  /// The outline of later shapes and lines; width in the writer's units, 0
  /// the thinnest line the device draws.
  void SetPen(uint32_t rgb, double width = 0);
  /// The inside of later rectangles, ellipses and rounded rectangles; never
  /// text, lines or bar codes. NoFill (the default) leaves it as it is.
  void SetFill(uint32_t rgb);
  /// Later shapes are not filled (the default).
  void NoFill();
  /// @}

  /// \name Text
  /// @{

  /// One line of text in the current font; x, y is its top left corner.
  void Text(double x, double y, std::string_view utf8, const TextOptions& options = {});
  /// Lines broken to fit the box and aligned in it; see TextBoxOptions. The
  /// result says how much was drawn, so that the rest can go into the next box.
  TextFit TextBox(const Box& box, std::string_view utf8, const TextBoxOptions& options = {});
  /// Width of the text in the current font, in the writer's units.
  double TextWidth(std::string_view utf8) const;
  /// The current font's ascent, descent and line height.
  FontMetrics Metrics() const;
  /// @}

  /// \name Shapes (pen and fill as set)
  /// @{

  /// A line from x1, y1 to x2, y2 in the current pen.
  void Line(double x1, double y1, double x2, double y2);
  /// A rectangle outlined in the pen and filled with the fill, if any.
  void Rectangle(const Box& box);
  /// The same with rounded corners of the radius given.
  void RoundRectangle(const Box& box, double cornerRadius);
  /// The ellipse the box encloses.
  void Ellipse(const Box& box);
  /// A solid area in rgb, whatever the pen and fill.
  void FillRectangle(const Box& box, uint32_t rgb);
  /// A dotted shade of black on white.
  void ShadeRectangle(const Box& box, Shade shade);
  /// A frame in rgb with a check mark inside when checked.
  void CheckBox(const Box& box, bool checked, uint32_t rgb = 0x000000);
  /// @}

  /// \name Pictures (BMP, PNG, JPEG, GIF, ICO, EMF, WMF)
  /// Data no decoder reads, or a file that cannot be read, raises an error.
  /// @{

  /// A picture file at its own size (raster pictures at 96 pixels an inch),
  /// its top left corner at x, y.
  void Picture(double x, double y, const std::string& path);
  /// The same from the bytes of a picture file.
  void PictureBytes(double x, double y, const void* data, std::size_t size);
  /// A picture file fitted into the box (see PictureOptions).
  void Picture(const Box& box, const std::string& path, const PictureOptions& options = {});
  /// The same from the bytes of a picture file.
  void PictureBytes(const Box& box, const void* data, std::size_t size, const PictureOptions& options = {});
  /// @}

  /// Rich text: an RTF document into the box, from character `from`; what
  /// the document leaves unset comes from the current font. Text that is not
  /// RTF, or is cut short, raises an error.
  RichTextFit RichText(const Box& box, std::string_view rtf, int from = 0);

  /// A bar code, with the bars filling the box's height (its width when
  /// vertical) and their widths chosen so that the code spans the box.
  /// Invalid data raises an error naming the character.
  void Barcode(const Box& box, std::string_view data, const BarcodeOptions& options = {});
  /// A Code 39 bar code in rgb.
  void Barcode39(const Box& box, std::string_view data, uint32_t rgb = 0x000000);

  /// The canvas underneath, for everything not offered here. What is set
  /// through it may show in later calls of this canvas until the next page.
  TIxaCanvas& Native();

 private:
  friend class ReportWriter;
  struct TState;
  ReportCanvas(ReportWriter& writer, int page);
  TIxaCanvas& Open() const;
  void UseFont(const Font& font);
  void UsePen(uint32_t rgb, int32_t width, bool clear);
  void UseBrush(std::optional<uint32_t> rgb);
  void UseAlign(uint16_t flags);
  void DrawPicture(const Box* box, double x, double y, const std::string& what, const void* data, std::size_t size,
                   const PictureOptions& options);

  ReportWriter& FWriter;
  TIxaCanvas* FCanvas;  // the writer's, the same for every page
  int FPage;
  Font FFont;
  uint32_t FPenColor = 0x000000;
  double FPenWidth = 0;
  std::optional<uint32_t> FFill;
  std::unique_ptr<TState> FState;
};

/// Records a report page by page and saves it as an IXA file. Each page is
/// drawn on the ReportCanvas NewPage gives.
class ReportWriter {
 public:
  /// Drawing units are 1/dpi inch (Unit::Pixel), as in the first versions
  /// of this writer.
  ReportWriter(std::string_view description, int dpi);
  /// Drawing units chosen once; the file records at `resolution` dots an
  /// inch, to which every length is rounded.
  explicit ReportWriter(std::string_view description = {}, Unit units = Unit::Point, int resolution = 600);
  /// An unsaved recording is dropped with its temporary files.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  /// The setup of pages begun without one (A4 portrait unless changed).
  void SetDefaultPage(const PageSetup& setup);
  /// Begins the next page, the first on the first call, with the default
  /// setup, and gives its canvas, which starts from the defaults.
  ReportCanvas& NewPage();
  /// The same with the page's own setup. An unknown paper, or a tray, copies
  /// or size outside its range, raises an error and begins no page.
  ReportCanvas& NewPage(const PageSetup& setup);
  /// Pages begun so far.
  int PageCount() const { return FPages; }
  /// Ends the recording and writes it to path, whole or not at all. No page
  /// can be added afterwards; saving again writes the same report.
  void Save(const std::string& path);

  /// The writer's units.
  Unit Units() const { return FUnits; }
  /// Width of text in the font, and the font's metrics, in the writer's
  /// units, from the fonts playback draws with.
  double TextWidth(std::string_view utf8, const Font& font) const;
  /// The font's ascent, descent and line height in the writer's units.
  FontMetrics Metrics(const Font& font) const;
  /// A length in the writer's units in the file's dots; one beyond the
  /// file's 16-bit coordinates raises an error.
  int32_t ToDotsX(double v) const;
  /// \copydoc ToDotsX
  int32_t ToDotsY(double v) const;
  /// Dots of the file in the writer's units.
  double FromDots(double dots) const { return dots / FScale; }

 private:
  friend class ReportCanvas;
  void Init(std::string_view description, int dpi, Unit units);
  void Apply(const PageSetup& setup);
  // Valid until the next call.
  TIxaRealisedFont& Realise(const Font& font) const;
  int32_t ToDots(double v, const char* what) const;

  /// The font measured last: a page measures in few fonts many times.
  mutable std::optional<Font> FMeasuredFont;
  mutable std::shared_ptr<TIxaRealisedFont> FMeasured;
  // The picture drawn last, and the bytes it was decoded from.
  std::string FPictureBytes;
  std::unique_ptr<TGraphic> FPicture;
  std::unique_ptr<TIxaOutput> FOutput;
  /// Every page's canvas, so that one kept from an earlier page can refuse.
  std::vector<std::unique_ptr<ReportCanvas>> FCanvases;
  std::unique_ptr<PageSetup> FDefaultPage;
  Unit FUnits = Unit::Point;
  int FResolution = 600;
  double FScale = 1;  ///< dots per unit
  int FPages = 0;
  bool FSaved = false;
};

}  // namespace ixa
