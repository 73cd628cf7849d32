// What the zoom tests share: a report with one page per record type, the
// report fixtures, a page drawn at a resolution and a zoom as ixaconvert draws
// it, and a count of the pixels two pages differ in.
//
// A page played with HorzScale = VertScale = Z on a device of D pixels per
// inch must be the page played at 100 % on a device of D * Z / 100: the same
// pixel grid, the same resolution for every record.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/PictureWriters.h"

namespace ixa::test {

struct TRecordTypeCase {
  const char* Name;  // the record type the page shows
  std::function<void(TIxaIxaFile&)> Draw;
};

inline TFont ZoomCaseFont(int size, const char16_t* name = u"Arial") {
  TFont font;
  font.SetName(name);
  font.SetSize(size);
  return font;
}

inline TPen ZoomCasePen(TPenStyle style, int width) {
  TPen pen;
  pen.SetColor(0x00802000);
  pen.SetStyle(style);
  pen.SetWidth(width);
  return pen;
}

inline TBrush ZoomCaseBrush(TColor color, TBrushStyle style = bsSolid) {
  TBrush brush;
  brush.SetColor(color);
  brush.SetStyle(style);
  return brush;
}

// A 24-bit BMP file of w x h pixels in colour bands; pixelsPerMeter 0 states
// no resolution, so the report's resolution applies.
inline TBytes ZoomCaseBmp(int w, int h, int32_t pixelsPerMeter) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rows[y][x] = ((x / 4) % 2 ? 0xFF0000u : 0x0000FFu) ^ ((y / 4) % 2 ? 0x00FF00u : 0u);
  TDibSpec header;
  header.Width = w;
  header.Height = h;
  header.XPelsPerMeter = header.YPelsPerMeter = pixelsPerMeter;
  return MakeBmp(header, {}, MakeDibRows(rows, 24, false));
}

inline TMemoryStream ZoomCaseStream(const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

inline TMemoryStream ZoomCaseStream(const TBytes& bytes) {
  return ZoomCaseStream(std::string(bytes.begin(), bytes.end()));
}

// Every record type that draws, each alone on a page (with the style records
// it needs), recorded at 96 pixels per inch.
inline std::vector<TRecordTypeCase> EveryRecordTypeCases() {
  return {
      {"rtTextout",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(14);
         d.SetFont(f);
         d.Textout(40, 40, u"Textout at 14 points");
       }},
      {"rtSetTextAlign and rtPTextout",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(12, u"Times New Roman");
         d.SetFont(f);
         d.SetTextAlign(TA_RIGHT | TA_BASELINE);
         const std::u16string text = u"PTextout, right-aligned";
         d.PTextout(400, 60, text.c_str(), static_cast<int32_t>(text.size()));
       }},
      {"rtExtTextout",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(16);
         d.SetFont(f);
         d.SetBkColor(0x0080FFFF);
         const std::u16string text = u"ExtTextout clipped and opaque";
         d.ExtTextout(30, 30, ETO_CLIPPED | ETO_OPAQUE, TRect{20, 20, 200, 60}, text.c_str(),
                      static_cast<uint16_t>(text.size()));
       }},
      {"rtTextRect",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(11);
         d.SetFont(f);
         d.SetBrush(ZoomCaseBrush(0x00E0E0FF));
         d.TextRect(TRect{30, 30, 160, 52}, 34, 32, u"TextRect cut at its right edge");
       }},
      {"rtMoveTo and rtLineTo with a dashed pen",
       [](TIxaIxaFile& d) {
         d.SetPen(ZoomCasePen(psDash, 1));
         d.MoveTo(20, 20);
         d.LineTo(400, 30);
         d.SetPen(ZoomCasePen(psSolid, 3));
         d.MoveTo(20, 60);
         d.LineTo(300, 200);
       }},
      {"rtFillRect",
       [](TIxaIxaFile& d) {
         d.SetBrush(ZoomCaseBrush(0x0000A0FF));
         d.FillRect(TRect{25, 35, 181, 97});
       }},
      {"rtRectangle, rtRoundRect, rtEllipse",
       [](TIxaIxaFile& d) {
         d.SetPen(ZoomCasePen(psSolid, 2));
         d.SetBrush(ZoomCaseBrush(0x00FFE0C0));
         d.Rectangle(20, 20, 121, 81);
         d.RoundRect(140, 20, 261, 81, 20, 20);
         d.SetPen(ZoomCasePen(psDot, 1));
         d.Ellipse(280, 20, 401, 121);
       }},
      {"rtDraw and rtStretchDraw",
       [](TIxaIxaFile& d) {
         TPngSpec image;
         image.Width = 37;
         image.Height = 23;
         for (int i = 0; i < image.Width * image.Height; ++i)
           image.Samples.insert(image.Samples.end(), {uint32_t(i * 7 % 256), uint32_t(i * 3 % 256), 128u});
         TMemoryStream bytes = ZoomCaseStream(WritePng(image));
         TPngImage png;
         png.LoadFromStream(bytes);
         d.Draw(20, 20, png);
         d.StretchDraw(TRect{100, 20, 251, 95}, png);
       }},
      {"rtShadeRect",
       [](TIxaIxaFile& d) {
         d.ShadeRect(TRect{20, 20, 140, 80}, spMedium);
         d.ShadeRect(TRect{160, 20, 280, 80}, spLight);
       }},
      {"rtTextJustify",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(10);
         d.SetFont(f);
         d.TextJustify(TRect{20, 20, 300, 40}, 20, 22, u"Justified words spread over the line", false,
                       TRect{20, 20, 300, 80});
       }},
      {"rtDrawBitmap with the report's resolution",
       [](TIxaIxaFile& d) {
         TMemoryStream bmp = ZoomCaseStream(ZoomCaseBmp(60, 40, 0));
         d.DrawBitmap(30, 30, bmp);
       }},
      {"rtDrawBitmap with a resolution of its own",
       [](TIxaIxaFile& d) {
         // 3780 pixels per metre: 96 per inch.
         TMemoryStream bmp = ZoomCaseStream(ZoomCaseBmp(60, 40, 3780));
         d.DrawBitmap(30, 30, bmp);
         TMemoryStream fine = ZoomCaseStream(ZoomCaseBmp(96, 48, 7559));  // 192 per inch
         d.DrawBitmap(130, 30, fine);
       }},
      {"rtStretchDrawBitmap",
       [](TIxaIxaFile& d) {
         TMemoryStream bmp = ZoomCaseStream(ZoomCaseBmp(60, 40, 3780));
         d.StretchDrawBitmap(TRect{20, 20, 219, 119}, bmp);
       }},
      {"rtRtfDraw",
       [](TIxaIxaFile& d) {
         TFont f = ZoomCaseFont(10);
         d.SetFont(f);
         TMemoryStream rtf = ZoomCaseStream(std::string(
             "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
             "{\\colortbl;\\red200\\green0\\blue0;}"
             "\\pard\\fs24 Rich text: \\b bold\\b0 , \\i italic\\i0 , \\cf1 red\\cf0 .\\par"
             "\\pard\\qc\\f1\\fs32 A centred larger line.\\par}"));
         d.RtfDraw(TRect{30, 30, 500, 200}, rtf, 0, -1, true);
       }},
      {"rtDrawCheckBox",
       [](TIxaIxaFile& d) {
         d.DrawCheckBox(TRect{20, 20, 60, 60}, acsCheck, 0x00008000, 3);
         d.DrawCheckBox(TRect{80, 20, 120, 60}, acsCross, 0x000000C0, 2);
       }},
      {"rtDrawShapeType",
       [](TIxaIxaFile& d) {
         d.SetPen(ZoomCasePen(psSolid, 2));
         d.SetBrush(ZoomCaseBrush(0x00C0FFC0));
         d.DrawShapeType(dtPie, 20, 20, 180, 180, 180, 100, 100, 20);
         d.DrawShapeType(dtArc, 200, 20, 360, 180, 360, 100, 280, 20);
       }},
      {"rtPolyDrawType",
       [](TIxaIxaFile& d) {
         d.SetPen(ZoomCasePen(psDashDot, 1));
         d.SetBrush(ZoomCaseBrush(0x00FFC0FF));
         const TPoint star[] = {{100, 20}, {130, 110}, {40, 50}, {160, 50}, {70, 110}};
         d.PolyDrawType(pkPolygon, star);
         const TPoint line[] = {{200, 20}, {260, 90}, {320, 30}};
         d.PolyDrawType(pkPolyline, line);
       }},
      {"rtPrint3of9Barcode and rtPrint2of5Barcode in thousandths of an inch",
       [](TIxaIxaFile& d) {
         d.SetBrush(ZoomCaseBrush(0x00000000));
         d.Print3of9Barcode(20, 20, 0, 60, 15, 40, true, false, u"ZOOM-1");
         d.Print2of5Barcode(20, 120, 0, 60, 15, 40, true, false, u"123456");
       }},
      {"rtPrint3of9Barcode in pixels, vertical",
       [](TIxaIxaFile& d) {
         d.SetBrush(ZoomCaseBrush(0x00000000));
         d.Print3of9Barcode(20, 20, 60, 0, 2, 5, false, true, u"AB12");
       }},
  };
}

// One page per case, in order.
inline std::unique_ptr<TIxaIxaFile> RecordEveryType() {
  auto doc = std::make_unique<TIxaIxaFile>();
  doc->SetPixelsPerInchX(96);
  doc->SetPixelsPerInchY(96);
  doc->BeginDoc();
  bool first = true;
  for (const TRecordTypeCase& c : EveryRecordTypeCases()) {
    if (!first) doc->NewPage();
    first = false;
    c.Draw(*doc);
  }
  doc->EndDoc();
  return doc;
}

// The report fixtures that load: the sample and the loadable files of the
// load tests, old format versions included.
inline std::vector<std::string> ZoomFixtureFiles() {
  std::vector<std::string> files{std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa"};
  std::vector<std::string> more;
  for (const char* dir : {"/fuzz/corpus/load", "/tests/data/load-fuzz"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(IXA_SOURCE_DIR) + dir)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".ixa" && (name.rfind("seed-", 0) == 0 || name.rfind("loads-", 0) == 0))
        more.push_back(entry.path().string());
    }
  std::sort(more.begin(), more.end());
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// A page as ixaconvert draws it into a PNG: dpi pixels per inch, the paper
// scaled by zoom percent and played at that zoom.
inline std::unique_ptr<TIxaRasterSurface> PlayedPage(TIxaIxaFile& doc, int32_t page, int dpi, int zoom) {
  const TDevicePage layout = ExportDevicePage(doc, page, dpi, zoom);
  auto surface = CreateRasterSurface(layout);
  surface->StartPage(layout);
  doc.SetHorzScale(zoom);
  doc.SetVertScale(zoom);
  doc.PlayPage(surface->Handle(), page);
  surface->EndPage();
  doc.SetHorzScale(100);
  doc.SetVertScale(100);
  return surface;
}

// Pixels whose largest channel difference exceeds tolerance; -1 when the
// sizes differ.
inline int DifferingPixels(const TIxaRasterSurface& a, const TIxaRasterSurface& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int differing = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.Pixels()[y * a.StridePixels() + x];
      const uint32_t q = b.Pixels()[y * b.StridePixels() + x];
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      if (worst > tolerance) ++differing;
    }
  return differing;
}

}  // namespace ixa::test
