// Page playback: reads a page's records and draws them on a device context at
// the device's resolution, or hands them to the document's export filter.
// Each record is decoded by the record codec and played by one function of
// TPagePlayer, which scales it and makes one report operation of it.
#include <memory>
#include <optional>
#include <vector>

#include "document/IxaExportFilter.h"
#include "document/IxaFile.h"
#include "document/IxaRecordHandlers.h"
#include "document/IxaRecordProblems.h"
#include "document/IxaSpillStream.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordCursor.h"
#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "printing/IxaPrinterSetup.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/IxaDCPainter.h"
#include "rendering/IxaDrawingHelpers.h"

namespace ixa {
namespace {

struct THandlerEntry {
  int16_t RecType;
  TIxaRecordHandler Handler;
};

std::vector<THandlerEntry>& RecordHandlers() {
  static std::vector<THandlerEntry> handlers;
  return handlers;
}

int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }

// The conversions of a page's records from file pixels to device pixels.
class TScaler {
 public:
  TScaler(const TIxaIxaFile& file, HDC dc) : FFile(file) {
    FDevX = GetDeviceCaps(dc, LOGPIXELSX);
    FDevY = GetDeviceCaps(dc, LOGPIXELSY);
    if (file.HorzScale() != 100) FDevX = MulDiv(FDevX, file.HorzScale(), 100);
    if (file.VertScale() != 100) FDevY = MulDiv(FDevY, file.VertScale(), 100);
  }
  int32_t DevX() const { return FDevX; }
  int32_t DevY() const { return FDevY; }
  // The resolution a page played at a zoom is drawn at; none at 100 %.
  TSize ZoomedResolution() const {
    if (FFile.HorzScale() == 100 && FFile.VertScale() == 100) return {};
    return {FDevX, FDevY};
  }
  int32_t X32(int32_t v) const { return MulDiv(v, FDevX, FFile.PixelsPerInchX()); }
  int32_t Y32(int32_t v) const { return MulDiv(v, FDevY, FFile.PixelsPerInchY()); }
  // The 16-bit fields: read as int16, the result wraps to int16.
  int16_t X(int32_t v) const { return Wrap16(X32(static_cast<int16_t>(v))); }
  int16_t Y(int32_t v) const { return Wrap16(Y32(static_cast<int16_t>(v))); }
  // Scales the size, not the far edge: a rectangle keeps its scaled width
  // wherever it lies.
  TRect Rect(const TRect& r) const {
    TRect s;
    s.Left = X(r.Left);
    s.Top = Y(r.Top);
    s.Right = Wrap16(s.Left + X(Wrap16(r.Right - r.Left)));
    s.Bottom = Wrap16(s.Top + Y(Wrap16(r.Bottom - r.Top)));
    return s;
  }
  // Both corners of a shape, each on its own.
  TRect Corners(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }

 private:
  const TIxaIxaFile& FFile;
  int32_t FDevX;
  int32_t FDevY;
};

TMemoryStream BlobStream(const TIxaBlob& blob) {
  TMemoryStream stream;
  stream.WriteBuffer(blob.Bytes.data(), static_cast<int64_t>(blob.Bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// Plays records of one document onto one device context, or into the
// document's export filter while it exports.
class TPagePlayer {
 public:
  TPagePlayer(TIxaIxaFile& doc, HDC dc, int32_t page)
      : FDoc(doc),
        FDC(dc),
        FScale(doc, dc),
        FResolution(dc, FScale.ZoomedResolution()),
        FFilter(doc.Exporting() && doc.ExportFilter() && !doc.ExportFilter()->IsGraphicExport() ? doc.ExportFilter()
                                                                                                : nullptr),
        FPainter(dc),
        FOps(FFilter ? static_cast<TIxaReportOperations&>(*FFilter) : FPainter),
        FIn(doc.RecordReader()),
        FPage(page) {
    FState.PixelsPerInchX = FScale.DevX();
    FState.PixelsPerInchY = FScale.DevY();
    // A bitmap that states no resolution has the report's; the zoom is in
    // the device context's resolution already.
    FState.BitmapPixelsPerInch = FDoc.PixelsPerInchX();
    FState.ShapePenScale = TIxaPlayState::TPenScale{FScale.DevX(), FDoc.PixelsPerInchX()};
    FOps.UpdateState(FState);
  }

  // Plays the record whose type word, read at offset at of the record
  // stream, has just been read. False when the record cannot be read to its
  // end, so that nothing after it on the page can be found.
  bool PlayRecord(uint16_t type, int64_t at) {
    FAt = at;
    bool readable = true;
    const bool known = ForRecordType(type, [&](auto record) {
      using R = typename decltype(record)::type;
      std::optional<R> fields;
      try {
        fields.emplace(ReadRecord<R>(FIn, FDoc.FormatVersion()));
      } catch (const EIxaFileError& e) {
        Report(e.what(), true);
        readable = false;
        return;
      }
      Play(*fields);
    });
    if (!known) PlayCustom(type);
    return readable;
  }

  // A page whose records, from start, ran out at end before its end record.
  void ReportMissingEnd(int64_t start, int64_t end) {
    Report(FIn.DamagedText(MissingPageEndProblem(FDoc, FPage, start, end)), false);
  }

 private:
  // Hands a damaged record to the document's handler. Without one, a record
  // that could not be played raises its error as it always did; what was
  // only ever passed over (a custom type, a page without its end) still is.
  void Report(const std::string& message, bool raise) {
    if (FDoc.OnDamagedRecord()) {
      FDoc.OnDamagedRecord()(FPage, message);
    } else if (raise) {
      throw EIxaFileError(message);
    }
  }

  bool Painting() const { return FFilter == nullptr; }

  // The style entry last selected of a kind, made for the device; null when
  // none is selected.
  TIxaIxaFileObject* Selected(int32_t index) {
    if (index == -1) return nullptr;
    TIxaIxaFileObject& entry = FDoc.Objects(index);
    entry.CreateObject(FScale.DevY());
    return &entry;
  }
  void StateFont(const TIxaIxaFileObject* entry) {
    FState.Font = entry ? entry->Font.get() : nullptr;
    FState.LogFont = entry ? &entry->LogFont : nullptr;
    FState.FontHandle = entry ? entry->SelectFont.Handle() : 0;
  }
  void StatePen(const TIxaIxaFileObject* entry) {
    FState.Pen = entry ? entry->Pen.get() : nullptr;
    FState.PenHandle = entry ? entry->SelectPen.Handle() : 0;
  }
  void StateBrush(const TIxaIxaFileObject* entry) {
    FState.Brush = entry ? entry->Brush.get() : nullptr;
    FState.BrushHandle = entry ? entry->SelectBrush.Handle() : 0;
    const TBrush* brush = FState.Brush;
    FState.BrushBkColor = brush ? ColorToRGB(brush->Color()) : 0;
    FState.BrushBkOpaque = brush && brush->Style() == bsSolid;
  }
  // The pen last selected, as it was made on the device, for a shape's
  // outline: one selected before this play began is taken up into the state
  // too; one not made since has no outline pen of its own.
  void SelectedPen() {
    TIxaIxaFileObject* entry = FDoc.LastPen() == -1 ? nullptr : &FDoc.Objects(FDoc.LastPen());
    if ((entry ? entry->SelectPen.Handle() : 0) != FState.PenHandle) {
      StatePen(entry);
      FOps.UpdateState(FState);
    }
  }
  // The brush or font last selected, for an operation that draws with it:
  // one selected before this play began is taken up into the state too.
  TIxaIxaFileObject* SelectedBrush() {
    TIxaIxaFileObject* entry = Selected(FDoc.LastBrush());
    if ((entry ? entry->Brush.get() : nullptr) != FState.Brush) {
      StateBrush(entry);
      FOps.UpdateState(FState);
    }
    return entry;
  }
  TIxaIxaFileObject* SelectedFont() {
    TIxaIxaFileObject* entry = Selected(FDoc.LastFont());
    if ((entry ? entry->Font.get() : nullptr) != FState.Font) {
      StateFont(entry);
      FOps.UpdateState(FState);
    }
    return entry;
  }

  void Play(const TIxaSelectObjectRecord& r) {
    if (const auto problem = StyleIndexProblem(FDoc, FAt, r.Index)) {
      Report(FIn.DamagedText(*problem), true);
      return;
    }
    TIxaIxaFileObject& entry = FDoc.Objects(r.Index);
    entry.CreateObject(FScale.DevY());
    switch (entry.ObjectType) {
      case aotBrush:
        StateBrush(&entry);
        FOps.UpdateBrush(FState);
        FDoc.SetLastBrush(r.Index);
        break;
      case aotFont:
        StateFont(&entry);
        FOps.UpdateFont(FState);
        FDoc.SetLastFont(r.Index);
        break;
      case aotPen:
        StatePen(&entry);
        FOps.UpdatePen(FState);
        FDoc.SetLastPen(r.Index);
        break;
      case aotNone: break;
    }
  }

  void Play(const TIxaBeginPageRecord&) {}
  void Play(const TIxaEndPageRecord&) {}
  void Play(const TIxaSetTextAlignRecord& r) { FOps.SetTextAlign(r.Flags); }
  void Play(const TIxaTextoutRecord& r) { FOps.Textout(FScale.X(r.X), FScale.Y(r.Y), r.Text); }
  void Play(const TIxaMoveToRecord& r) { FOps.MoveTo(FScale.X(r.X), FScale.Y(r.Y)); }
  void Play(const TIxaLineToRecord& r) { FOps.LineTo(FScale.X(r.X), FScale.Y(r.Y)); }

  void Play(const TIxaPTextoutRecord& r) {
    FOps.PTextout(FScale.X(r.X), FScale.Y(r.Y), r.Text.c_str(), static_cast<int32_t>(r.Text.size()));
  }

  void Play(const TIxaExtTextoutRecord& r) {
    const TRect clip = FScale.Rect(r.Clip);
    // The operation counts in 16 bits; a longer text from a foreign producer
    // is still drawn whole on a device.
    if (Painting() && r.Text.size() > UINT16_MAX) {
      ExtTextOutW(FDC, FScale.X(r.X), FScale.Y(r.Y), r.Options, &clip, r.Text.data(),
                  static_cast<uint32_t>(r.Text.size()), nullptr);
      return;
    }
    FOps.ExtTextout(FScale.X(r.X), FScale.Y(r.Y), r.Options, clip, r.Text.c_str(),
                    static_cast<uint16_t>(r.Text.size()));
  }

  void Play(const TIxaTextRectRecord& r) {
    const TRect rect = FScale.Rect(r.Rect);
    SelectedBrush();
    FOps.TextRect(rect, FScale.X(r.X), FScale.Y(r.Y), r.Text);
  }

  void Play(const TIxaFillRectRecord& r) {
    TRect rect = FScale.Rect(r.Rect);
    if (IsDisplayDC(FDC)) {
      if (rect.Left >= rect.Right) rect.Right = rect.Left + 1;
      if (rect.Top >= rect.Bottom) rect.Bottom = rect.Top + 1;
    }
    if (SelectedBrush()) FOps.FillRect(rect);
  }

  // Rectangles and ellipses: both corners, outlined with the scaled pen.
  template <uint16_t Type>
  void Play(const TIxaRectRecord<Type>& r) {
    const TRect c = FScale.Corners(r.Rect);
    SelectedPen();
    if constexpr (Type == rtRectangle)
      FOps.Rectangle(c.Left, c.Top, c.Right, c.Bottom);
    else
      FOps.Ellipse(c.Left, c.Top, c.Right, c.Bottom);
  }

  void Play(const TIxaRoundRectRecord& r) {
    const TRect c = FScale.Corners(r.Rect);
    const int32_t x3 = FScale.X(r.CornerX);
    const int32_t y3 = FScale.Y(r.CornerY);
    SelectedPen();
    FOps.RoundRect(c.Left, c.Top, c.Right, c.Bottom, x3, y3);
  }

  // Both picture records draw stretched: the picture's own pixels count as
  // file pixels.
  void Play(const TIxaDrawRecord& r) {
    const int32_t x = FScale.X(r.X);
    const int32_t y = FScale.Y(r.Y);
    const std::shared_ptr<const TGraphic> graphic = SharedGraphicFromBytes(r.Picture.Bytes);
    if (!graphic) return;
    FOps.StretchDraw({x, y, x + FScale.X32(graphic->Width()), y + FScale.Y32(graphic->Height())}, *graphic);
  }

  void Play(const TIxaStretchDrawRecord& r) {
    const TRect rect = FScale.Rect(r.Rect);
    const std::shared_ptr<const TGraphic> graphic = SharedGraphicFromBytes(r.Picture.Bytes);
    if (graphic) FOps.StretchDraw(rect, *graphic);
  }

  void Play(const TIxaShadeRectRecord& r) {
    FOps.ShadeRect(FScale.Rect(r.Rect), static_cast<TIxaShadePercent>(static_cast<uint8_t>(r.Shade)));
  }

  void Play(const TIxaSetBkColorRecord& r) { FOps.SetBkColor(r.Color); }

  void Play(const TIxaTextJustifyRecord& r) {
    if (FDoc.LastFont() == -1) return;
    FOps.TextJustify(FScale.Rect(r.Rect), FScale.X(r.X), FScale.Y(r.Y), r.Text, r.EndParagraph != 0,
                     FScale.Rect(r.FullRect));
  }

  void Play(const TIxaDrawBitmapRecord& r) {
    TMemoryStream blob = BlobStream(r.Bitmap);
    FOps.DrawBitmap(FScale.X(r.X), FScale.Y(r.Y), blob);
  }

  void Play(const TIxaStretchDrawBitmapRecord& r) {
    TMemoryStream blob = BlobStream(r.Bitmap);
    FOps.StretchDrawBitmap(FScale.Rect(r.Rect), blob);
  }

  void Play(const TIxaRtfDrawRecord& r) {
    const TRect rect = FScale.Rect(r.Rect);
    if (!SelectedFont()) return;
    TMemoryStream blob = BlobStream(r.RichText);
    FOps.RtfDraw(rect, blob, r.StartPos, r.EndPos, r.SetDefaultFont != 0);
  }

  void Play(const TIxaDrawCheckBoxRecord& r) {
    FOps.DrawCheckBox(FScale.Rect(r.Rect), static_cast<TIxaCheckStyle>(static_cast<uint8_t>(r.Style)), r.Color,
                      FScale.X(r.Thickness));
  }

  // Stored as x1..x4, y1..y4; drawn as (x1, y1) .. (x4, y4).
  void Play(const TIxaDrawShapeTypeRecord& r) {
    int32_t x[4];
    int32_t y[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = Wrap16(FScale.X32(r.X[i]));
      y[i] = Wrap16(FScale.Y32(r.Y[i]));
    }
    SelectedPen();
    FOps.DrawShapeType(static_cast<TIxaDrawType>(static_cast<uint8_t>(r.Shape)), x[0], y[0], x[1], y[1], x[2], y[2],
                       x[3], y[3]);
  }

  void Play(const TIxaPolyDrawTypeRecord& r) {
    std::vector<TPoint> points;
    points.reserve(r.Points.Points.size());
    for (const TPoint& p : r.Points.Points) points.push_back({FScale.X32(p.X), FScale.Y32(p.Y)});
    SelectedPen();
    FOps.PolyDrawType(static_cast<uint8_t>(r.Kind), points);
  }

  template <uint16_t Type>
  void Play(const TIxaBarcodeRecord<Type>& r) {
    int32_t narrow = r.NarrowWidth;
    int32_t wide = r.WideWidth;
    // Element widths in thousandths of an inch are the printer's to convert.
    const bool inches = r.Inches != 0;
    const bool vertical = r.Vertical != 0;
    if (!(inches && !IsDisplayDC(FDC))) {
      narrow = vertical ? FScale.Y(narrow) : FScale.X(narrow);
      wide = vertical ? FScale.Y(wide) : FScale.X(wide);
    }
    if (!SelectedBrush()) return;
    auto print =
        Type == rtPrint3of9Barcode ? &TIxaReportOperations::Print3of9Barcode : &TIxaReportOperations::Print2of5Barcode;
    (FOps.*print)(FScale.X(r.Left), FScale.Y(r.Top), FScale.X(r.Width), FScale.Y(r.Height), narrow, wide, inches,
                  vertical, r.BarData);
  }

  void Play(const TIxaPrinterInfoRecord& r) { FDoc.IxaFilePrinterInfo = r.Info(); }

  void Play(const TIxaPrinterSetupRecord& r) {
    try {
      FDoc.ReadSetupRecord(FDoc.IxaPrinterSetup(), r, FAt);
    } catch (const EIxaFileError& e) {
      Report(e.what(), true);
    }
  }

  // A record type the format leaves to applications: the handler reads its
  // payload from the record stream, which stands just behind the type word.
  // Without a handler it is a record without payload: only its type word is
  // passed over and the next record is read as usual. It is still reported,
  // once: a player that is strict about damage refuses it.
  void PlayCustom(uint16_t type) {
    if (const TIxaRecordHandler* found = FindRecordHandler(static_cast<int16_t>(type))) {
      // A copy: the handler may change the registry while it runs.
      const TIxaRecordHandler handler = *found;
      handler(FDC, FDoc);
      return;
    }
    Report(FIn.DamagedText(UnknownRecordProblem(FDoc, FAt, type)), false);
  }

  TIxaIxaFile& FDoc;
  HDC FDC;
  TScaler FScale;
  // A zoom is a resolution: while the page plays, the device context reports
  // the zoomed one, so that whatever converts points, inches or a picture's
  // own resolution into pixels (rich text, pictures, bar codes in inches,
  // dashes) draws as on a device of that resolution.
  TIxaLogicalResolution FResolution;
  TIxaExportFilter* FFilter;
  TIxaDCPainter FPainter;
  TIxaReportOperations& FOps;
  // What the operations draw with, handed to FOps whenever it changes.
  TIxaPlayState FState;
  TIxaFieldReader FIn;
  int32_t FPage;
  int64_t FAt = 0;  // where the record being played starts in the record stream
};

// What a page leaves on the device context and in the style table is undone,
// and the record stream is put back, also when a record fails.
class TPageCleanup {
 public:
  TPageCleanup(TIxaIxaFile& doc, HDC dc, TStream& stream) : FDoc(doc), FDC(dc), FStream(stream) {
    FSaved = stream.Position();
  }
  ~TPageCleanup() {
    SelectObject(FDC, GetStockObject(SYSTEM_FONT));
    SelectObject(FDC, GetStockObject(NULL_BRUSH));
    SelectObject(FDC, GetStockObject(BLACK_PEN));
    for (int32_t i = 0; i < FDoc.ObjectCount(); ++i) FDoc.Objects(i).DeleteObject();
    try {
      FStream.SetPosition(FSaved);
    } catch (...) {
      // A stream that cannot seek back has failed already; the error that
      // brought us here is the one to report.
    }
  }
  TPageCleanup(const TPageCleanup&) = delete;
  TPageCleanup& operator=(const TPageCleanup&) = delete;

 private:
  TIxaIxaFile& FDoc;
  HDC FDC;
  TStream& FStream;
  int64_t FSaved;
};

}  // namespace

void RegisterRecordHandler(int16_t recType, TIxaRecordHandler handler) {
  RecordHandlers().push_back({recType, std::move(handler)});
}

bool UnregisterRecordHandler(int16_t recType) {
  auto& handlers = RecordHandlers();
  for (auto it = handlers.begin(); it != handlers.end(); ++it) {
    if (it->RecType == recType) {
      handlers.erase(it);
      return true;
    }
  }
  return false;
}

const TIxaRecordHandler* FindRecordHandler(int16_t recType) {
  for (const THandlerEntry& entry : RecordHandlers())
    if (entry.RecType == recType) return &entry.Handler;
  return nullptr;
}

void TIxaIxaFile::PlayPage(HDC dc, int32_t page) {
  const int32_t n = PageCount();
  if (n <= 0) return;
  // The page being recorded is never played.
  if (FRunning && !(n >= 2 && page >= 1 && page <= n - 1)) return;
  TStream& stream = Stream();
  const auto [start, limit] = PageRecordRange(page);
  TPageCleanup cleanup(*this, dc, stream);
  TPagePlayer player(*this, dc, page);
  TIxaFieldReader in = RecordReader();
  TIxaRecordCursor records(in, FormatVersion(), start, limit, TIxaRecordTail::Ends);
  while (records.More()) {
    if (FStopPlayback && FStopPlayback()) return;
    records.Next();
    if (records.AtPageEnd()) return;
    if (!player.PlayRecord(records.Type(), records.At())) return;
  }
  player.ReportMissingEnd(start, limit);
}

std::pair<int64_t, int64_t> TIxaIxaFile::PageRecordRange(int32_t page) {
  const int64_t start = PagePosition(page - 1).Pos;
  // A page ends with its end record, or at the start of the next page; one
  // cut short ends with the stream.
  const int64_t size = Stream().Size();
  const int64_t next = page < PageCount() ? PagePosition(page).Pos : size;
  return {start, next > start && next < size ? next : size};
}

void TIxaIxaFile::PlayRecord(int32_t recType, HDC dc) {
  TPagePlayer player(*this, dc, 0);
  player.PlayRecord(static_cast<uint16_t>(recType), Stream().Position() - 2);
}

}  // namespace ixa
