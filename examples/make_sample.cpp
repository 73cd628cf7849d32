// Records the demonstration report: several pages of different paper sizes
// and orientations showing everything a report can hold (text in several
// fonts, sizes, colours and angles, justified paragraphs, lines, shapes,
// shading, check boxes, a bitmap, PNG and JPEG pictures, rich text and both
// bar codes), drawn through the output controller's canvas.
//
//   make_sample OUTPUT.ixa [PICTURE_FOLDER]
//
// The PNG and JPEG pictures are read from PICTURE_FOLDER (the folder of this
// source file by default: logo.png and photo.jpg).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/streams/IxaStream.h"
#include "printing/IxaPrinterSetup.h"
#include "rendering/IxaBitmapDrawing.h"

using namespace ixa;

namespace {

// Paper numbers and orientations as the printer setup stores them.
constexpr int32_t kLetter = 1, kLegal = 5, kA4 = 9, kA5 = 11;
constexpr int32_t kPortrait = 1, kLandscape = 2;

// Recorded at 96 pixels per inch whatever the screen: sizes below count in it.
constexpr int32_t kPpi = 96;

TFont MakeFont(const std::u16string& name, int size, TColor color, TFontStyles style = 0) {
  TFont font;
  font.SetPixelsPerInch(kPpi);
  font.SetName(name);
  font.SetSize(size);
  font.SetColor(color);
  font.SetStyle(style);
  return font;
}

void UseFont(TIxaCanvas& c, const std::u16string& name, int size, TColor color, TFontStyles style = 0) {
  c.SetFont(MakeFont(name, size, color, style));
}

void UseBrush(TIxaCanvas& c, TColor color, TBrushStyle style = bsSolid) {
  TBrush brush;
  brush.SetColor(color);
  brush.SetStyle(style);
  c.SetBrush(brush);
}

void UsePen(TIxaCanvas& c, TColor color, int width, TPenStyle style = psSolid) {
  TPen pen;
  pen.SetColor(color);
  pen.SetWidth(width);
  pen.SetStyle(style);
  c.SetPen(pen);
}

void Heading(TIxaCanvas& c, int32_t x, int32_t y, const std::u16string& text) {
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);  // no text background
  UseFont(c, u"Arial", 16, RGB(0x1E, 0x3C, 0x8C), fsBold);
  c.Textout(x, y, text);
}

void PageFooter(TIxaCanvas& c, int32_t width, int32_t bottom, int page) {
  UsePen(c, RGB(0x80, 0x80, 0x80), 1);
  c.MoveTo(48, bottom - 40);
  c.LineTo(width - 48, bottom - 40);
  UseFont(c, u"Arial", 8, RGB(0x60, 0x60, 0x60));
  c.SetTextAlign(TA_RIGHT);
  c.Textout(width - 48, bottom - 34, u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + page)));
  c.SetTextAlign(TA_LEFT | TA_TOP);
}

// A 24-bit bottom-up BMP file: a colour wheel of squares.
std::vector<uint8_t> MakeBitmap(int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t bits = static_cast<uint32_t>(stride * h);
  std::vector<uint8_t> b(54 + bits, 0);
  auto put16 = [&](size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, bits);
  put32(38, 3780);  // 96 dpi
  put32(42, 3780);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &b[54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
      const bool check = ((x / 12) + (y / 12)) % 2 == 0;
      p[0] = static_cast<uint8_t>(255 * x / w);        // blue
      p[1] = static_cast<uint8_t>(check ? 200 : 80);   // green
      p[2] = static_cast<uint8_t>(255 - 255 * y / h);  // red
    }
  }
  return b;
}

// A picture file loaded by its own class, which records the file's bytes.
template <class TPicture>
std::unique_ptr<TGraphic> LoadPicture(const std::string& fileName) {
  TFileStream file(fileName, TFileMode::OpenRead);
  auto picture = std::make_unique<TPicture>();
  picture->LoadFromStream(file);
  if (picture->Empty()) throw EIxaError("No picture in " + fileName);
  return picture;
}

// A setting counts as chosen (and goes to the printer) only once it has
// changed the value the setup holds; the first page's Letter portrait is the
// setup's own starting value, so each is chosen through a change.
void SetPaper(TIxaOutput& out, int32_t paper, int32_t orientation) {
  TIxaPrinterSetup& setup = out.IxaPrinterSetup();
  setup.SetPaperSize(paper + 1);
  setup.SetPaperSize(paper);
  setup.SetOrientation(orientation == kPortrait ? kLandscape : kPortrait);
  setup.SetOrientation(orientation);
}

// ---- Page 1, Letter portrait: text.
void TextPage(TIxaCanvas& c) {
  const int32_t w = 816, h = 1056;
  UseFont(c, u"Arial", 24, RGB(0x1E, 0x3C, 0x8C), fsBold);
  c.SetTextAlign(TA_CENTER);
  c.Textout(w / 2, 56, u"IxaPrint Demonstration Report");
  c.SetTextAlign(TA_LEFT | TA_TOP);
  UseFont(c, u"Times New Roman", 12, RGB(0, 0, 0), fsItalic);
  c.Textout(48, 104, u"Every kind of drawing a stored report can hold, on pages of different sizes.");

  Heading(c, 48, 150, u"Fonts, sizes and colours");
  struct TSample {
    const char16_t* Face;
    int Size;
    TColor Color;
    TFontStyles Style;
    const char16_t* Text;
  };
  const TSample samples[] = {
      {u"Arial", 8, RGB(0, 0, 0), 0, u"Arial 8 point regular"},
      {u"Arial", 12, RGB(0xC0, 0, 0), fsBold, u"Arial 12 point bold red"},
      {u"Times New Roman", 14, RGB(0, 0x80, 0), fsItalic, u"Times New Roman 14 point italic green"},
      {u"Courier New", 11, RGB(0, 0, 0xC0), fsUnderline, u"Courier New 11 point underlined blue"},
      {u"Times New Roman", 18, RGB(0x80, 0, 0x80), fsBold | fsItalic, u"Times 18 bold italic purple"},
  };
  int32_t y = 184;
  for (const TSample& s : samples) {
    UseFont(c, s.Face, s.Size, s.Color, s.Style);
    c.Textout(64, y, s.Text);
    y += s.Size * 2 + 6;
  }
  // Counted and extended text output.
  UseFont(c, u"Arial", 10, RGB(0x40, 0x40, 0x40));
  const std::u16string counted = u"Counted text output draws exactly these characters.";
  c.PTextOut(64, y, counted.c_str(), static_cast<int32_t>(counted.size()));
  y += 24;
  const std::u16string clipped = u"Extended text output, clipped to its frame: the end of this line is cut off";
  const TRect clip{64, y, 420, y + 18};
  UseBrush(c, RGB(0xE6, 0xF0, 0xFF));
  c.FillRect(clip);
  c.ExtTextout(66, y + 1, ETO_CLIPPED, clip, clipped.c_str(), static_cast<uint16_t>(clipped.size()));
  // A clear brush again: text is drawn without a background from here on.
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);

  // Angles.
  Heading(c, 520, 150, u"Angles");
  const struct {
    int Angle;
    int32_t X, Y;
    const char16_t* Text;
  } turned[] = {{0, 600, 360, u"0 degrees"},
                {30, 600, 330, u"30 degrees"},
                {60, 560, 330, u"60 degrees"},
                {90, 530, 340, u"90 degrees"}};
  UseFont(c, u"Arial", 11, RGB(0xA0, 0x30, 0), fsBold);
  for (const auto& t : turned) {
    c.SetFontAngle(t.Angle);
    c.Textout(t.X, t.Y, t.Text);
  }
  UseFont(c, u"Arial", 11, RGB(0, 0, 0));
  c.SetFontAngle(0);

  // Justified paragraphs: each line is justified between the margins, the
  // last line of a paragraph keeps its natural spacing.
  Heading(c, 48, 420, u"Justified paragraphs");
  UseFont(c, u"Times New Roman", 11, RGB(0, 0, 0));
  const std::vector<std::vector<std::u16string>> paragraphs = {
      {u"A report stored in an IXA file is a device-independent recording of its pages.",
       u"Coordinates are kept in the pixels of the resolution at which the report was",
       u"recorded and are scaled to the printer when the pages are played, so the same",
       u"file prints alike on every device."},
      {u"Each page carries its own printer setup: paper, orientation, bin and duplex mode",
       u"travel with the page, and the print driver applies them where they change from", u"one page to the next."},
  };
  const TRect lineRect{72, 0, 744, 0};
  y = 456;
  for (const auto& paragraph : paragraphs) {
    for (size_t i = 0; i < paragraph.size(); ++i) {
      const bool last = i + 1 == paragraph.size();
      TRect r = lineRect;
      r.Top = y;
      r.Bottom = y + 18;
      c.TextJustify(r, r.Left, y, paragraph[i], last, r);
      y += 19;
    }
    y += 12;
  }

  // Lines of several widths and styles.
  Heading(c, 48, 700, u"Lines");
  const TColor colors[] = {RGB(0, 0, 0), RGB(0xC0, 0, 0), RGB(0, 0x80, 0), RGB(0, 0, 0xC0)};
  for (int i = 0; i < 4; ++i) {
    UsePen(c, colors[i], i + 1);
    c.MoveTo(64, 740 + i * 18);
    c.LineTo(360, 740 + i * 18);
  }
  const TPenStyle styles[] = {psDash, psDot, psDashDot, psDashDotDot};
  for (int i = 0; i < 4; ++i) {
    UsePen(c, RGB(0x30, 0x30, 0x30), 1, styles[i]);
    c.MoveTo(420, 740 + i * 18);
    c.LineTo(744, 740 + i * 18);
  }
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);
  UsePen(c, RGB(0, 0, 0), 1);
  PageFooter(c, w, h, 1);
}

// ---- Page 2, A4 landscape: shapes, shading and check boxes.
void ShapesPage(TIxaCanvas& c) {
  const int32_t w = 1123, h = 794;
  UseFont(c, u"Arial", 20, RGB(0x1E, 0x3C, 0x8C), fsBold);
  c.Textout(48, 40, u"Shapes, shading and check boxes (A4 landscape)");

  Heading(c, 48, 96, u"Shapes");
  UsePen(c, RGB(0, 0, 0x80), 2);
  UseBrush(c, RGB(0xFF, 0xE0, 0x80));
  c.Rectangle(64, 136, 184, 216);
  c.RoundRect(208, 136, 328, 216, 30, 30);
  UseBrush(c, RGB(0xB0, 0xE0, 0xB0));
  c.Ellipse(352, 136, 472, 216);
  UseBrush(c, RGB(0xE0, 0xB0, 0xE0), bsDiagCross);
  c.Chord(496, 136, 616, 216, 616, 176, 496, 176);
  UseBrush(c, RGB(0xA0, 0xC0, 0xFF));
  c.Pie(640, 136, 760, 216, 760, 136, 760, 216);
  c.Arc(784, 136, 904, 216, 904, 176, 784, 176);
  const std::vector<TPoint> star = {{964, 136}, {980, 170}, {1016, 172}, {988, 194}, {998, 228},
                                    {964, 208}, {930, 228}, {940, 194},  {912, 172}, {948, 170}};
  UseBrush(c, RGB(0xFF, 0xD7, 0x00));
  c.Polygon(star);
  UsePen(c, RGB(0xC0, 0, 0), 3);
  const std::vector<TPoint> zigzag = {{64, 290}, {124, 250}, {184, 290}, {244, 250}, {304, 290}, {364, 250}};
  c.Polyline(zigzag);

  Heading(c, 48, 330, u"Shading");
  UseFont(c, u"Arial", 9, RGB(0, 0, 0));
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);
  const char16_t* names[] = {u"None", u"Very dark", u"Dark", u"Medium dark", u"Medium", u"Medium light", u"Light"};
  UsePen(c, RGB(0, 0, 0), 1);
  for (int i = 0; i <= 6; ++i) {
    const int32_t x = 64 + i * 140;
    c.SetBkColor(static_cast<int32_t>(RGB(0xFF, 0xFF, 0xFF)));
    c.ShadeRect({x, 370, x + 120, 430}, static_cast<TIxaShadePercent>(i));
    c.Rectangle(x, 370, x + 121, 431);
    c.Textout(x, 436, names[i]);
  }

  Heading(c, 48, 490, u"Check boxes");
  UseFont(c, u"Arial", 11, RGB(0, 0, 0));
  struct TBox {
    TIxaCheckStyle Style;
    TColor Color;
    int Thickness;
    const char16_t* Label;
  };
  const TBox boxes[] = {{acsCheck, RGB(0, 0x80, 0), 3, u"Checked"},
                        {acsCross, RGB(0xC0, 0, 0), 2, u"Crossed"},
                        {acsCheck, RGB(0, 0, 0), 1, u"Thin check"}};
  for (int i = 0; i < 3; ++i) {
    const int32_t x = 64 + i * 220;
    UsePen(c, RGB(0, 0, 0), 1);
    c.Rectangle(x, 530, x + 25, 555);
    c.DrawCheckBox({x + 3, 533, x + 21, 551}, boxes[i].Style, boxes[i].Color, boxes[i].Thickness);
    c.Textout(x + 36, 534, boxes[i].Label);
  }
  // Text in a rectangle, opaque on a coloured brush and transparent on a clear one.
  UseBrush(c, RGB(0xFF, 0xF0, 0xC0));
  c.TextRect({64, 600, 464, 630}, 72, 606, u"Text in a rectangle on a coloured background");
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);
  c.TextRect({520, 600, 920, 630}, 528, 606, u"Text in a rectangle, transparent");
  PageFooter(c, w, h, 2);
}

// ---- Page 3, Legal portrait: pictures and rich text.
void PicturesPage(TIxaCanvas& c, const std::string& pictures) {
  const int32_t w = 816, h = 1344;
  UseFont(c, u"Arial", 20, RGB(0x1E, 0x3C, 0x8C), fsBold);
  c.Textout(48, 40, u"Pictures and rich text (Legal portrait)");
  Heading(c, 48, 96, u"A device-independent bitmap");
  const std::vector<uint8_t> bmp = MakeBitmap(96, 72);
  TMemoryStream bitmap;
  bitmap.Write(bmp.data(), static_cast<int64_t>(bmp.size()));
  bitmap.SetPosition(0);
  c.DrawBitmap(64, 136, &bitmap);
  bitmap.SetPosition(0);
  c.StretchDrawBitmap({200, 136, 392, 280}, &bitmap);

  Heading(c, 48, 320, u"PNG and JPEG pictures");
  const std::unique_ptr<TGraphic> png = LoadPicture<TPngImage>(pictures + "/logo.png");
  const std::unique_ptr<TGraphic> jpeg = LoadPicture<TJPEGImage>(pictures + "/photo.jpg");
  c.Draw(64, 360, png.get());
  c.StretchDraw({256, 360, 496, 510}, jpeg.get());
  c.Draw(528, 360, jpeg.get());

  Heading(c, 48, 560, u"Rich text");
  UseFont(c, u"Times New Roman", 12, RGB(0, 0, 0));
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
      "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green96\\blue0;}"
      "\\f0\\fs24 Rich text keeps its own formatting: \\b bold\\b0 , \\i italic\\i0 , "
      "\\cf1 red\\cf0  and \\cf2 green\\cf0  words, and \\f1 another typeface\\f0 .\\par "
      "\\qc A centred second paragraph.\\par "
      "\\qr\\fs32 A larger, right-aligned line.\\par }";
  TMemoryStream rich;
  rich.Write(rtf.data(), static_cast<int64_t>(rtf.size()));
  rich.SetPosition(0);
  c.RtfDraw({64, 600, 752, 760}, &rich, 0, -1, true);
  PageFooter(c, w, h, 3);
}

// ---- Page 4, A5 landscape: bar codes.
void BarcodePage(TIxaOutput& out, TIxaCanvas& c) {
  const int32_t w = 794, h = 559;
  UseFont(c, u"Arial", 18, RGB(0x1E, 0x3C, 0x8C), fsBold);
  c.Textout(40, 32, u"Bar codes (A5 landscape)");
  UseFont(c, u"Arial", 10, RGB(0, 0, 0));
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);
  c.Textout(40, 84, u"Code 39: IXA-2026");
  c.Textout(40, 220, u"Interleaved 2 of 5: 0123456789");
  // Bars are filled with the brush. Element widths in thousandths of an
  // inch: the same on every printer.
  UseBrush(c, RGB(0, 0, 0));
  c.Print3of9Barcode(40, 104, 0, 80, 15, 40, true, false, u"IXA-2026");
  c.Print2of5Barcode(40, 240, 0, 80, 15, 40, true, false, u"0123456789");
  // The device's printer information travels with the report too.
  if (TIxaIxaFile* doc = out.IxaFile()) {
    TIxaFilePrinterInfo info;
    out.IxaPrinterSetup().GetPrintInfo(info);
    doc->WritePrinterInfo(info);
  }
  UseBrush(c, RGB(0xFF, 0xFF, 0xFF), bsClear);
  PageFooter(c, w, h, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT.ixa [PICTURE_FOLDER]\n");
    return 2;
  }
  std::string pictures = argc > 2 ? argv[2] : std::string(IXA_EXAMPLES_DIR);
  try {
    TIxaOutput out;
    out.SetDestination(adIxaFile);
    out.SetFileName(argv[1]);
    out.SetDescription(u"IxaPrint demonstration report");
    out.SetPixelsPerInchX(kPpi);
    out.SetPixelsPerInchY(kPpi);
    SetPaper(out, kLetter, kPortrait);
    out.BeginDoc();
    TIxaCanvas& c = out.IxaCanvas();
    TextPage(c);
    SetPaper(out, kA4, kLandscape);
    out.NewPage();
    ShapesPage(c);
    SetPaper(out, kLegal, kPortrait);
    out.NewPage();
    PicturesPage(c, pictures);
    SetPaper(out, kA5, kLandscape);
    out.NewPage();
    BarcodePage(out, c);
    out.EndDoc();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
