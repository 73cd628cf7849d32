// The recording interface of the report document: every call appends one
// record to the record stream.
#include <cstdio>

#include "format/IxaFieldIO.h"
#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

void TIxaIxaFile::BeginDoc() {
  FPercentDone = 0;
  IxaFileHeader.Name = {'I', 'X', 'A'};
  IxaFileHeader.Key = IxaFileKey;
  IxaFileHeader.Version = IxaFileVersion;
  IxaFileHeader.HeaderLen = 0;
  if (FStream || !FObjects.empty()) Clear();
  NewStream();
  FObjects.clear();
  FLoadedSetupRecord.clear();
  FLoadedSetupWritten.clear();
  FIxaStartPrinterSetup = std::make_unique<TIxaPrinterSetup>();
  FIxaStartPrinterSetup->Assign(&IxaPrinterSetup());
  AddPagePosition(0);
  IxaPrinterSetup().WriteToIxaFile(*this);
  WriteType(rtBeginPage);
  FRunning = true;
}

void TIxaIxaFile::NewPage() {
  WriteType(rtEndPage);
  const int64_t pos = Stream().Position();
  if (pos > INT32_MAX) throw EWriteError("The report is too large for a file");
  AddPagePosition(static_cast<int32_t>(pos));
  IxaPrinterSetup().WriteToIxaFile(*this);
  WriteType(rtBeginPage);
  for (int32_t index : {FCurrFont, FCurrPen, FCurrBrush}) {
    if (index == -1) continue;
    WriteType(rtSelectObject);
    WriteSmallInt(static_cast<int16_t>(index));
  }
}

void TIxaIxaFile::EndDoc() {
  WriteType(rtEndPage);
  IxaFileInfo.Pages = PageCount();
  IxaFileInfo.Objects = static_cast<uint16_t>(FObjects.size());
  SetHeaderDescription(IxaFileHeader, FDescription);
  if (FCreateFile) {
    TFileStream file(FFileName, TFileMode::Create);
    try {
      WriteFile(file, FIxaStartPrinterSetup ? *FIxaStartPrinterSetup : IxaPrinterSetup());
    } catch (...) {
      std::remove(FFileName.c_str());  // a partly written report is no report
      throw;
    }
  } else if (FIxaStartPrinterSetup) {
    IxaPrinterSetup().Assign(FIxaStartPrinterSetup.get());
  }
  FIxaStartPrinterSetup.reset();
  FRunning = false;
  FPercentDone = 100;
}

// ---------------------------------------------------------------- style objects

int32_t TIxaIxaFile::SelectStyle(TIxaIxaFileObjectTypes type, const TIxaLogFont* font, const TIxaLogPen* pen,
                                 const TIxaLogBrush* brush) {
  TStream& stream = Stream();  // refuse before the table changes
  int32_t index = -1;
  for (size_t i = 0; i < FObjects.size() && index < 0; ++i) {
    const TIxaIxaFileObject& o = *FObjects[i];
    if (o.ObjectType != type) continue;
    if ((font && o.FontSame(*font)) || (pen && o.PenSame(*pen)) || (brush && o.BrushSame(*brush))) {
      index = static_cast<int32_t>(i);
    }
  }
  if (index < 0) {
    auto entry = std::make_unique<TIxaIxaFileObject>();
    entry->ObjectType = type;
    if (font) entry->LogFont = *font;
    if (pen) entry->LogPen = *pen;
    if (brush) entry->LogBrush = *brush;
    FObjects.push_back(std::move(entry));
    index = static_cast<int32_t>(FObjects.size()) - 1;
  }
  TIxaFieldWriter out(stream);
  out.U16(rtSelectObject);
  out.I16(static_cast<int16_t>(index));
  return index;
}

void TIxaIxaFile::SetFont(TFont& font) {
  LOGFONTW lf;
  GetObjectW(font.Handle(), sizeof lf, &lf);
  SetLogFont(font, lf);
}

void TIxaIxaFile::SetLogFont(const TFont& font, const LOGFONTW& logFont) {
  TIxaLogFont f;
  f.Color = font.Color();
  f.Size = static_cast<uint16_t>(font.Size());
  f.Italic = logFont.lfItalic;
  f.Underline = logFont.lfUnderline;
  f.StrikeOut = logFont.lfStrikeOut;
  f.Escapement = static_cast<uint16_t>(logFont.lfEscapement);
  f.Weight = static_cast<uint16_t>(logFont.lfWeight);
  f.CharSet = logFont.lfCharSet;
  f.OutPrecision = logFont.lfOutPrecision;
  f.ClipPrecision = logFont.lfClipPrecision;
  f.Quality = logFont.lfQuality;
  f.PitchAndFamily = logFont.lfPitchAndFamily;
  SetLogFontName(f, font.Name());
  FCurrFont = SelectStyle(aotFont, &f, nullptr, nullptr);
}

void TIxaIxaFile::SetPen(const TPen& pen) {
  TIxaLogPen p;
  p.Color = pen.Color();
  p.Style = pen.Style();
  p.Width = static_cast<uint16_t>(pen.Width());
  p.Mode = pen.Mode();
  FCurrPen = SelectStyle(aotPen, nullptr, &p, nullptr);
}

void TIxaIxaFile::SetBrush(const TBrush& brush) {
  TIxaLogBrush b;
  b.Color = brush.Color();
  b.Style = brush.Style();
  FCurrBrush = SelectStyle(aotBrush, nullptr, nullptr, &b);
}

// ---------------------------------------------------------------- drawing calls

void TIxaIxaFile::SetTextAlign(uint16_t flags) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtSetTextAlign);
  out.U16(flags);
}

void TIxaIxaFile::Textout(int32_t x, int32_t y, std::u16string_view text) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtTextout);
  out.Low16(x);
  out.Low16(y);
  out.String(text);
}

void TIxaIxaFile::MoveTo(int32_t x, int32_t y) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtMoveTo);
  out.Low16(x);
  out.Low16(y);
}

void TIxaIxaFile::LineTo(int32_t x, int32_t y) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtLineTo);
  out.Low16(x);
  out.Low16(y);
}

void TIxaIxaFile::PTextout(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtPTextout);
  out.Low16(x);
  out.Low16(y);
  WritePChar(text, count);
}

void TIxaIxaFile::ExtTextout(int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text,
                             uint16_t count) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtExtTextout);
  out.Low16(x);
  out.Low16(y);
  out.U16(options);
  out.Rect(rect);
  WritePChar(text, count);
}

void TIxaIxaFile::TextRect(const TRect& rect, int32_t x, int32_t y, std::u16string_view text) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtTextRect);
  out.Rect(rect);
  out.Low16(x);
  out.Low16(y);
  out.String(text);
}

void TIxaIxaFile::FillRect(const TRect& rect) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtFillRect);
  out.Rect(rect);
}

void TIxaIxaFile::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtRectangle);
  for (int32_t v : {x1, y1, x2, y2}) out.Low16(v);
}

void TIxaIxaFile::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtRoundRect);
  for (int32_t v : {x1, y1, x2, y2, x3, y3}) out.Low16(v);
}

void TIxaIxaFile::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtEllipse);
  for (int32_t v : {x1, y1, x2, y2}) out.Low16(v);
}

void TIxaIxaFile::WriteGraphic(uint16_t recType, const TRect* rect, int32_t x, int32_t y, const TGraphic& graphic) {
  TStream& stream = Stream();
  TMemoryStream picture;
  graphic.SaveToStream(picture);
  if (picture.DataSize() == 0) return;
  TIxaFieldWriter out(stream);
  out.U16(recType);
  if (rect) {
    out.Rect(*rect);
  } else {
    out.Low16(x);
    out.Low16(y);
  }
  out.I16(static_cast<int16_t>(graphic.RecordKind()));
  out.Blob(picture);
}

void TIxaIxaFile::Draw(int32_t x, int32_t y, const TGraphic& graphic) { WriteGraphic(rtDraw, nullptr, x, y, graphic); }

void TIxaIxaFile::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  WriteGraphic(rtStretchDraw, &rect, 0, 0, graphic);
}

void TIxaIxaFile::DrawBitmap(int32_t x, int32_t y, TStream& stream) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtDrawBitmap);
  out.Low16(x);
  out.Low16(y);
  out.Blob(stream);
}

void TIxaIxaFile::StretchDrawBitmap(const TRect& rect, TStream& stream) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtStretchDrawBitmap);
  out.Rect(rect);
  out.Blob(stream);
}

void TIxaIxaFile::ShadeRect(const TRect& rect, TIxaShadePercent shade) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtShadeRect);
  out.Rect(rect);
  out.I16(static_cast<int16_t>(shade));
}

void TIxaIxaFile::SetBkColor(int32_t bkColor) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtSetBkColor);
  out.I32(bkColor);
}

void TIxaIxaFile::TextJustify(const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                              const TRect& fullRect) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtTextJustify);
  out.Rect(rect);
  out.Low16(x);
  out.Low16(y);
  out.String(text);
  out.Bool(endParagraph);
  out.Rect(fullRect);
}

void TIxaIxaFile::RtfDraw(const TRect& rect, TStream& stream, int32_t startPos, int32_t endPos, bool setDefFont) {
  TIxaFieldWriter out = RecordWriter();
  const int64_t size = stream.Size();
  if (size > INT32_MAX - 25) throw EWriteError("Rich text too large for a report record");
  out.U16(rtRtfDraw);
  out.I32(static_cast<int32_t>(size + 25));  // the payload's size: this field, rect, flag, positions, count
  out.Rect(rect);
  out.Bool(setDefFont);
  out.I32(startPos);
  out.I32(endPos);
  out.Blob(stream);
}

void TIxaIxaFile::DrawCheckBox(const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtDrawCheckBox);
  out.Rect(rect);
  out.I16(static_cast<int16_t>(checkStyle));
  out.I32(color);
  out.Low16(thickness);
}

void TIxaIxaFile::DrawShapeType(TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                int32_t y3, int32_t x4, int32_t y4) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtDrawShapeType);
  out.I16(static_cast<int16_t>(dt));
  for (int32_t v : {x1, x2, x3, x4, y1, y2, y3, y4}) out.I32(v);
}

void TIxaIxaFile::PolyDrawType(uint8_t kind, std::span<const TPoint> points) {
  TIxaFieldWriter out = RecordWriter();
  if (points.size() > INT16_MAX) throw EWriteError("Too many points for a report record");
  out.U16(rtPolyDrawType);
  out.I16(kind);
  out.I16(static_cast<int16_t>(points.size()));
  for (const TPoint& p : points) {
    out.I32(p.X);
    out.I32(p.Y);
  }
}

void TIxaIxaFile::WriteBarcode(uint16_t recType, int32_t left, int32_t top, int32_t width, int32_t height,
                               int32_t narrowWidth, int32_t wideWidth, bool inches, bool vertical,
                               std::u16string_view barData) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(recType);
  for (int32_t v : {left, top, width, height, narrowWidth, wideWidth}) out.Low16(v);
  out.Bool(inches);
  out.Bool(vertical);
  out.String(barData);
}

void TIxaIxaFile::Print3of9Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                   int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  WriteBarcode(rtPrint3of9Barcode, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

void TIxaIxaFile::Print2of5Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                   int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  WriteBarcode(rtPrint2of5Barcode, left, top, width, height, narrowWidth, wideWidth, inches, vertical, barData);
}

void TIxaIxaFile::WritePrinterInfo(const TIxaFilePrinterInfo& pi) {
  TIxaFieldWriter out = RecordWriter();
  out.U16(rtPrinterInfo);
  out.Record(pi);
}

}  // namespace ixa
