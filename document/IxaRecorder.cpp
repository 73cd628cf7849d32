// The recording interface of the report document: every call appends one
// record to the record stream.
#include <cstdio>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "format/IxaFieldIO.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

// Leftovers of an earlier report go first, then the stream, the first page position and the
// opening records are set up in that order. The stream has to exist before the setup record and
// the type word can be written to it.
void TIxaIxaFile::BeginDoc() {
  FPercentDone = 0;
  IxaFileHeader.Name = {'I', 'X', 'A'};
  IxaFileHeader.Key = IxaFileKey;
  IxaFileHeader.Version = IxaFileVersion;
  IxaFileHeader.HeaderLen = 0;
  if (FStream || !FObjects.empty()) Clear();
  NewStream();
  // From here on RecordOffsetText words its positions as offsets of the record stream, since no
  // file backs them.
  FRecordStreamFileStart = -1;
  FObjects.clear();
  FLoadedSetupRecord.clear();
  FLoadedSetupWritten.clear();
  // A copy of the shared printer setup as it is now. The setup may change between pages, and
  // EndDoc needs the values the report started with.
  FIxaStartPrinterSetup = std::make_unique<TIxaPrinterSetup>();
  FIxaStartPrinterSetup->Assign(&IxaPrinterSetup());
  // Page 1 starts at 0, ahead of its setup record, so that going to a page's position meets the
  // setup before the begin-page record.
  AddPagePosition(0);
  IxaPrinterSetup().WriteToIxaFile(*this);
  WriteType(rtBeginPage);
  FRunning = true;
}

// Ends the current page and opens the next one with the setup in force now, which may differ from
// that of the page before.
void TIxaIxaFile::NewPage() {
  WriteType(rtEndPage);
  // Taken after the end-of-page record and before the setup record: the former belongs to the old
  // page, the latter to the new one. Page positions are 32-bit, hence the check before the cast.
  const int64_t pos = Stream().Position();
  if (pos > INT32_MAX) throw EWriteError("The report is too large for a file");
  AddPagePosition(static_cast<int32_t>(pos));
  IxaPrinterSetup().WriteToIxaFile(*this);
  WriteType(rtBeginPage);
  // Repeats the selected styles, so that a page played on its own does not depend on selections
  // made on earlier pages. The indexes point at entries already in the table, so nothing is added
  // to it; -1 means that no such style has been selected.
  for (int32_t index : {FCurrFont, FCurrPen, FCurrBrush})
    if (index != -1) Write(TIxaSelectObjectRecord{.Index = static_cast<int16_t>(index)});
}

// Closes the last page, fills in the counts and the description, and then either writes the file
// or restores the printer setup. The counts must be set before WriteFile runs. If writing throws,
// the lines at the end are not reached: FRunning stays true and the saved setup is kept.
void TIxaIxaFile::EndDoc() {
  WriteType(rtEndPage);
  IxaFileInfo.Pages = PageCount();
  IxaFileInfo.Objects = static_cast<uint16_t>(FObjects.size());
  SetHeaderDescription(IxaFileHeader, FDescription);
  if (FCreateFile) {
    // Opened outside the try block: when the file cannot be created at all, nothing has been
    // written and RemovePartialFile is not called on that name.
    TFileStream file(FFileName, TFileMode::Create);
    try {
      WriteFile(file, FIxaStartPrinterSetup ? *FIxaStartPrinterSetup : IxaPrinterSetup());
    } catch (...) {
      RemovePartialFile(FFileName);  // a partly written report is no report
      throw;
    }
  } else if (FIxaStartPrinterSetup) {
    // Without a file to write, the shared setup gets back the values saved by BeginDoc, undoing
    // what was changed between pages.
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
  // The caller passes one description, matching type, and null for the other two. The search stops
  // at the first equal entry, so selecting the same pen twice gives two select records but one
  // table entry.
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
    // New entries go at the end, because records already written refer to the earlier ones by
    // index. With 11 entries in the table, the new one gets index 11.
    FObjects.push_back(std::move(entry));
    index = static_cast<int32_t>(FObjects.size()) - 1;
  }
  TIxaFieldWriter out(stream);
  WriteRecord(out, TIxaSelectObjectRecord{.Index = static_cast<int16_t>(index)});
  return index;
}

void TIxaIxaFile::SetFont(TFont& font) {
  // GDI is asked for the font's description, which RecordedLogFont turns into the form that is
  // compared and stored in the style table.
  LOGFONTW lf;
  GetObjectW(font.Handle(), sizeof lf, &lf);
  SetLogFont(font, RecordedLogFont(font, lf));
}

// The description holds all of the font that is recorded.
void TIxaIxaFile::SetLogFont(const TFont&, const TIxaLogFont& logFont) {
  // The index is kept for NewPage, which selects the font again on the next page; SetPen and
  // SetBrush do the same with theirs. If SelectStyle throws, the previous selection stays.
  FCurrFont = SelectStyle(aotFont, &logFont, nullptr, nullptr);
}

void TIxaIxaFile::SetPen(const TPen& pen) {
  TIxaLogPen p;
  p.Color = pen.Color();
  p.Style = pen.Style();
  // The style table holds 16 bits of the width, so 70000 would be kept as 4464.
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

// A state handed over records the style selected; the resolution is the
// player's, not the report's.
void TIxaIxaFile::UpdateState(const TIxaPlayState&) {}

// The state already carries the font's description, so GDI is not asked again as in SetFont; pen
// and brush descriptions are rebuilt from their objects.
void TIxaIxaFile::UpdateFont(const TIxaPlayState& state) { SetLogFont(*state.Font, *state.LogFont); }

void TIxaIxaFile::UpdatePen(const TIxaPlayState& state) { SetPen(*state.Pen); }

void TIxaIxaFile::UpdateBrush(const TIxaPlayState& state) { SetBrush(*state.Brush); }

// ---------------------------------------------------------------- drawing calls

namespace {

// What the format keeps of an Integer coordinate: its low 16 bits.
int16_t Low16(int32_t v) { return static_cast<int16_t>(v); }

// All of the stream, from its start.
TIxaBlob StreamBytes(TStream& stream) {
  // The size is checked before any memory is taken. The caller's stream is read from its start
  // wherever it stood, and its position is not put back.
  const int64_t size = stream.Size();
  if (size > INT32_MAX) throw EWriteError("Data too large for a report record");
  TIxaBlob blob;
  blob.Bytes.resize(static_cast<size_t>(size));
  stream.SetPosition(0);
  stream.ReadBuffer(blob.Bytes.data(), static_cast<int64_t>(blob.Bytes.size()));
  return blob;
}

}  // namespace

template <class R>
void TIxaIxaFile::Write(const R& record) {
  // The drawing calls below end here, and the type of the record selects the WriteRecord that puts
  // it on the stream. NewPage can use this template above its definition because both are in the
  // same source file.
  TIxaFieldWriter out = RecordWriter();
  WriteRecord(out, record);
}

void TIxaIxaFile::SetTextAlign(uint16_t flags) { Write(TIxaSetTextAlignRecord{.Flags = flags}); }

void TIxaIxaFile::Textout(int32_t x, int32_t y, std::u16string_view text) {
  // Coordinates outside the signed 16-bit range wrap: an x of 40000 is recorded as -25536.
  Write(TIxaTextoutRecord{.X = Low16(x), .Y = Low16(y), .Text = std::u16string(text)});
}

void TIxaIxaFile::MoveTo(int32_t x, int32_t y) { Write(TIxaMoveToRecord{.X = Low16(x), .Y = Low16(y)}); }

void TIxaIxaFile::LineTo(int32_t x, int32_t y) { Write(TIxaLineToRecord{.X = Low16(x), .Y = Low16(y)}); }

namespace {
std::u16string CountedText(const char16_t* text, int32_t count) {
  // A null pointer or a count of zero or less gives an empty text, and the record is still
  // written. Otherwise exactly count characters are taken, embedded zeros included, so the caller
  // must have that many.
  return count > 0 && text ? std::u16string(text, static_cast<size_t>(count)) : std::u16string();
}
}  // namespace

void TIxaIxaFile::PTextout(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  Stream();  // refuse before the text is copied
  Write(TIxaPTextoutRecord{.X = Low16(x), .Y = Low16(y), .Text = CountedText(text, count)});
}

void TIxaIxaFile::ExtTextout(int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text,
                             uint16_t count) {
  Stream();
  Write(TIxaExtTextoutRecord{
      .X = Low16(x), .Y = Low16(y), .Options = options, .Clip = rect, .Text = CountedText(text, count)});
}

void TIxaIxaFile::TextRect(const TRect& rect, int32_t x, int32_t y, std::u16string_view text) {
  Write(TIxaTextRectRecord{.Rect = rect, .X = Low16(x), .Y = Low16(y), .Text = std::u16string(text)});
}

void TIxaIxaFile::FillRect(const TRect& rect) { Write(TIxaFillRectRecord{.Rect = rect}); }

void TIxaIxaFile::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Write(TIxaRectangleRecord{.Rect = {x1, y1, x2, y2}});
}

void TIxaIxaFile::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  // The corner sizes are cut to 16 bits here, while the rectangle is handed to the record as it
  // is.
  Write(TIxaRoundRectRecord{.Rect = {x1, y1, x2, y2}, .CornerX = Low16(x3), .CornerY = Low16(y3)});
}

void TIxaIxaFile::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Write(TIxaEllipseRecord{.Rect = {x1, y1, x2, y2}});
}

TIxaBlob TIxaIxaFile::GraphicBytes(const TGraphic& graphic) {
  Stream();  // refuse before the picture is saved
  TMemoryStream picture;
  // The picture is saved to memory first, because its length must be known before the record is
  // written.
  graphic.SaveToStream(picture);
  if (picture.DataSize() > INT32_MAX) throw EWriteError("Data too large for a report record");
  TIxaBlob blob;
  blob.Bytes.assign(picture.Memory(), picture.Memory() + picture.DataSize());
  return blob;
}

void TIxaIxaFile::Draw(int32_t x, int32_t y, const TGraphic& graphic) {
  TIxaBlob picture = GraphicBytes(graphic);
  // A graphic that saves to nothing leaves no record. GraphicBytes has by then already asked for
  // the stream, so a document that refuses recording does so for an empty graphic too.
  if (picture.Bytes.empty()) return;
  Write(TIxaDrawRecord{
      .X = Low16(x), .Y = Low16(y), .Kind = static_cast<int16_t>(graphic.RecordKind()), .Picture = std::move(picture)});
}

void TIxaIxaFile::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  TIxaBlob picture = GraphicBytes(graphic);
  if (picture.Bytes.empty()) return;
  Write(TIxaStretchDrawRecord{
      .Rect = rect, .Kind = static_cast<int16_t>(graphic.RecordKind()), .Picture = std::move(picture)});
}

void TIxaIxaFile::DrawBitmap(int32_t x, int32_t y, TStream& stream) {
  Stream();
  // Unlike Draw, this writes a record even when the stream is empty; its bitmap then has no bytes.
  Write(TIxaDrawBitmapRecord{.X = Low16(x), .Y = Low16(y), .Bitmap = StreamBytes(stream)});
}

void TIxaIxaFile::StretchDrawBitmap(const TRect& rect, TStream& stream) {
  Stream();
  Write(TIxaStretchDrawBitmapRecord{.Rect = rect, .Bitmap = StreamBytes(stream)});
}

void TIxaIxaFile::ShadeRect(const TRect& rect, TIxaShadePercent shade) {
  Write(TIxaShadeRectRecord{.Rect = rect, .Shade = static_cast<int16_t>(shade)});
}

void TIxaIxaFile::SetBkColor(int32_t bkColor) { Write(TIxaSetBkColorRecord{.Color = bkColor}); }

void TIxaIxaFile::TextJustify(const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                              const TRect& fullRect) {
  // Nothing is laid out here: the text goes in unsplit, with both rectangles and the paragraph
  // flag, and the spacing is left to whoever plays the record.
  Write(TIxaTextJustifyRecord{.Rect = rect,
                              .X = Low16(x),
                              .Y = Low16(y),
                              .Text = std::u16string(text),
                              .EndParagraph = endParagraph,
                              .FullRect = fullRect});
}

void TIxaIxaFile::RtfDraw(const TRect& rect, TStream& stream, int32_t startPos, int32_t endPos, bool setDefFont) {
  Stream();
  const int64_t size = stream.Size();
  // Leaves room for the 25 bytes added below, so that the sum still fits the 32-bit size field.
  if (size > INT32_MAX - 25) throw EWriteError("Rich text too large for a report record");
  // The 25 bytes are 4 for this field, 8 for the rect, 1 for the flag, 8 for the two positions and
  // 4 for the count. Rich text of 1000 bytes gives a size of 1025.
  Write(TIxaRtfDrawRecord{.RecordSize = static_cast<int32_t>(size + 25),  // this field, rect, flag, positions, count
                          .Rect = rect,
                          .SetDefaultFont = setDefFont,
                          .StartPos = startPos,
                          .EndPos = endPos,
                          .RichText = StreamBytes(stream)});
}

void TIxaIxaFile::DrawCheckBox(const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness) {
  Write(TIxaDrawCheckBoxRecord{
      .Rect = rect, .Style = static_cast<int16_t>(checkStyle), .Color = color, .Thickness = Low16(thickness)});
}

void TIxaIxaFile::DrawShapeType(TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                int32_t x4, int32_t y4) {
  // The four points are regrouped by axis: (10,20) and (30,40) followed by two zero points become
  // X = 10, 30, 0, 0 and Y = 20, 40, 0, 0.
  Write(TIxaDrawShapeTypeRecord{.Shape = static_cast<int16_t>(dt), .X = {x1, x2, x3, x4}, .Y = {y1, y2, y3, y4}});
}

void TIxaIxaFile::PolyDrawType(uint8_t kind, std::span<const TPoint> points) {
  Stream();
  // The count is a signed 16-bit field: 32767 points still fit, while 32768 would be recorded as a
  // negative count. An empty span is recorded with count 0.
  if (points.size() > INT16_MAX) throw EWriteError("Too many points for a report record");
  Write(TIxaPolyDrawTypeRecord{
      .Kind = kind,
      .Points = {.Count = static_cast<int16_t>(points.size()), .Points = {points.begin(), points.end()}}});
}

namespace {
template <class R>
R BarcodeRecord(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth, int32_t wideWidth,
                bool inches, bool vertical, std::u16string_view barData) {
  // Serves both barcode records, which must declare these fields under the same names and in this
  // order for the designated initializers to compile. R alone decides which kind of barcode is
  // recorded.
  return R{.Left = Low16(left),
           .Top = Low16(top),
           .Width = Low16(width),
           .Height = Low16(height),
           .NarrowWidth = Low16(narrowWidth),
           .WideWidth = Low16(wideWidth),
           .Inches = inches,
           .Vertical = vertical,
           .BarData = std::u16string(barData)};
}
}  // namespace

void TIxaIxaFile::Print3of9Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                   int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Write(BarcodeRecord<TIxa3of9BarcodeRecord>(left, top, width, height, narrowWidth, wideWidth, inches, vertical,
                                             barData));
}

void TIxaIxaFile::Print2of5Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                   int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData) {
  Write(BarcodeRecord<TIxa2of5BarcodeRecord>(left, top, width, height, narrowWidth, wideWidth, inches, vertical,
                                             barData));
}

// Converted by From before it is written. Neither BeginDoc nor NewPage calls this, so the record
// stands where the caller puts it.
void TIxaIxaFile::WritePrinterInfo(const TIxaFilePrinterInfo& pi) { Write(TIxaPrinterInfoRecord::From(pi)); }

}  // namespace ixa
