// Page playback: reads a page's records and draws them on a device context at
// the device's resolution, or hands them to the document's export filter.
#include <memory>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaRecordHandlers.h"
#include "document/IxaSpillStream.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/base/IxaMath.h"
#include "printing/IxaPrinterSetup.h"
#include "rendering/IxaBarCodes.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/richtext/IxaRtfDraw.h"
#include "rendering/IxaDrawingHelpers.h"
#include "document/IxaExportFilter.h"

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

// The conversions of one record from file pixels to device pixels.
class TScaler {
 public:
  TScaler(TIxaIxaFile& file, HDC dc) : FFile(file) {
    FDevX = GetDeviceCaps(dc, LOGPIXELSX);
    FDevY = GetDeviceCaps(dc, LOGPIXELSY);
    if (file.HorzScale() != 100) FDevX = MulDiv(FDevX, file.HorzScale(), 100);
    if (file.VertScale() != 100) FDevY = MulDiv(FDevY, file.VertScale(), 100);
  }
  int32_t DevX() const { return FDevX; }
  int32_t DevY() const { return FDevY; }
  int32_t X32(int32_t v) const { return MulDiv(v, FDevX, FFile.PixelsPerInchX()); }
  int32_t Y32(int32_t v) const { return MulDiv(v, FDevY, FFile.PixelsPerInchY()); }
  // The 16-bit fields: read as int16, the result wraps to int16.
  int16_t X(int32_t v) const { return Wrap16(X32(static_cast<int16_t>(v))); }
  int16_t Y(int32_t v) const { return Wrap16(Y32(static_cast<int16_t>(v))); }
  int16_t ReadX() { return X(FFile.ReadSmallInt()); }
  int16_t ReadY() { return Y(FFile.ReadSmallInt()); }
  // Scales the size, not the far edge: a rectangle keeps its scaled width
  // wherever it lies.
  TRect ReadRect() {
    const TRect r = FFile.ReadRect();
    TRect s;
    s.Left = X(r.Left);
    s.Top = Y(r.Top);
    s.Right = Wrap16(s.Left + X(Wrap16(r.Right - r.Left)));
    s.Bottom = Wrap16(s.Top + Y(Wrap16(r.Bottom - r.Top)));
    return s;
  }

 private:
  TIxaIxaFile& FFile;
  int32_t FDevX;
  int32_t FDevY;
};

// Outlines of shapes get a pen whose width is scaled to the device; the
// entry's own pen is selected again afterwards, also when drawing fails.
class TScaledPen {
 public:
  TScaledPen(TIxaIxaFile& file, HDC dc, const TScaler& scale) : FDC(dc) {
    if (file.LastPen() == -1) return;
    FEntry = &file.Objects(file.LastPen());
    if (FEntry->SelectPen == 0) return;
    LOGPEN lp;
    if (GetObjectW(FEntry->SelectPen, sizeof lp, &lp) <= 0) return;
    lp.lopnWidth.X = scale.X32(lp.lopnWidth.X);
    FPen = CreatePenIndirect(lp);
    if (FPen != 0) SelectObject(dc, FPen);
  }
  ~TScaledPen() {
    if (FPen == 0) return;
    SelectObject(FDC, FEntry->SelectPen);
    DeleteObject(FPen);
  }
  TScaledPen(const TScaledPen&) = delete;
  TScaledPen& operator=(const TScaledPen&) = delete;

 private:
  HDC FDC;
  TIxaIxaFileObject* FEntry = nullptr;
  HPEN FPen = 0;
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
  const int64_t saved = stream.Position();
  stream.SetPosition(PagePosition(page - 1).Pos);
  const int64_t size = stream.Size();
  // A page cut short ends with the stream; a type word needs two bytes.
  while (stream.Position() + 2 <= size) {
    const uint16_t recType = ReadType();
    if (recType == rtEndPage) break;
    PlayRecord(recType, dc);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  for (auto& object : FObjects) object->DeleteObject();
  stream.SetPosition(saved);
}

void TIxaIxaFile::PlayRecord(int32_t recType, HDC dc) {
  TScaler scale(*this, dc);
  TIxaExportFilter* const filter =
      (FExporting && FExportFilter && !FExportFilter->IsGraphicExport()) ? FExportFilter : nullptr;

  switch (recType) {
    case rtSelectObject: {
      const int16_t index = ReadSmallInt();
      TIxaIxaFileObject& entry = Objects(index);
      entry.CreateObject(scale.DevY());
      switch (entry.ObjectType) {
        case aotBrush:
          if (filter) {
            filter->SetBrush(*entry.Brush);
          } else {
            SelectObject(dc, entry.SelectBrush);
            ixa::SetBkColor(dc, ColorToRGB(entry.Brush->Color()));
            SetBkMode(dc, entry.Brush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
          }
          FLastBrush = index;
          break;
        case aotFont:
          if (filter) {
            filter->SetLogFont(*entry.Font, entry.LogFont);
          } else {
            SelectObject(dc, entry.SelectFont);
            SetTextColor(dc, ColorToRGB(entry.Font->Color()));
          }
          FLastFont = index;
          break;
        case aotPen:
          if (filter)
            filter->SetPen(*entry.Pen);
          else
            SelectObject(dc, entry.SelectPen);
          FLastPen = index;
          break;
        case aotNone:
          break;
      }
      break;
    }
    case rtBeginPage:
    case rtEndPage:
      break;
    case rtSetTextAlign: {
      const uint16_t flags = ReadWord();
      if (filter)
        filter->SetTextAlign(flags);
      else
        ixa::SetTextAlign(dc, flags);
      break;
    }
    case rtTextout: {
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      const std::u16string text = ReadString();
      if (filter)
        filter->Textout(x, y, text);
      else
        TextOutW(dc, x, y, text.data(), static_cast<int32_t>(text.size()));
      break;
    }
    case rtMoveTo:
    case rtLineTo: {
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      if (recType == rtMoveTo) {
        if (filter)
          filter->MoveTo(x, y);
        else
          MoveToEx(dc, x, y, nullptr);
      } else {
        if (filter)
          filter->LineTo(x, y);
        else
          ixa::LineTo(dc, x, y);
      }
      break;
    }
    case rtPTextout: {
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      const std::u16string text = ReadPChar();
      if (filter)
        filter->PTextout(x, y, text.c_str(), static_cast<int32_t>(text.size()));
      else
        TextOutW(dc, x, y, text.data(), static_cast<int32_t>(text.size()));
      break;
    }
    case rtExtTextout: {
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      const uint16_t options = ReadWord();
      const TRect rect = scale.ReadRect();
      const std::u16string text = ReadPChar();
      if (filter)
        filter->ExtTextout(x, y, options, rect, text.c_str(), static_cast<uint16_t>(text.size()));
      else
        ExtTextOutW(dc, x, y, options, &rect, text.data(), static_cast<uint32_t>(text.size()), nullptr);
      break;
    }
    case rtTextRect: {
      const TRect rect = scale.ReadRect();
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      const std::u16string text = ReadString();
      uint32_t options = ETO_CLIPPED;
      if (FLastBrush != -1) {
        TIxaIxaFileObject& entry = Objects(FLastBrush);
        entry.CreateObject(scale.DevY());
        if (entry.Brush && entry.Brush->Style() != bsClear) options |= ETO_OPAQUE;
      }
      if (filter)
        filter->TextRect(rect, x, y, text);
      else
        ExtTextOutW(dc, x, y, options, &rect, text.data(), static_cast<uint32_t>(text.size()), nullptr);
      break;
    }
    case rtFillRect: {
      TRect rect = scale.ReadRect();
      if (IsDisplayDC(dc)) {
        if (rect.Left >= rect.Right) rect.Right = rect.Left + 1;
        if (rect.Top >= rect.Bottom) rect.Bottom = rect.Top + 1;
      }
      if (FLastBrush != -1) {
        TIxaIxaFileObject& entry = Objects(FLastBrush);
        entry.CreateObject(scale.DevY());
        if (filter)
          filter->FillRect(rect);
        else
          ixa::FillRect(dc, rect, entry.SelectBrush);
      }
      break;
    }
    case rtRectangle:
    case rtRoundRect:
    case rtEllipse: {
      const int32_t x1 = scale.ReadX();
      const int32_t y1 = scale.ReadY();
      const int32_t x2 = scale.ReadX();
      const int32_t y2 = scale.ReadY();
      int32_t x3 = 0, y3 = 0;
      if (recType == rtRoundRect) {
        x3 = scale.ReadX();
        y3 = scale.ReadY();
      }
      if (filter) {
        if (recType == rtRectangle) filter->Rectangle(x1, y1, x2, y2);
        if (recType == rtRoundRect) filter->RoundRect(x1, y1, x2, y2, x3, y3);
        if (recType == rtEllipse) filter->Ellipse(x1, y1, x2, y2);
      } else {
        TScaledPen pen(*this, dc, scale);
        if (recType == rtRectangle) ixa::Rectangle(dc, x1, y1, x2, y2);
        if (recType == rtRoundRect) ixa::RoundRect(dc, x1, y1, x2, y2, x3, y3);
        if (recType == rtEllipse) ixa::Ellipse(dc, x1, y1, x2, y2);
      }
      break;
    }
    case rtDraw:
    case rtStretchDraw: {
      TRect rect;
      int32_t x = 0, y = 0;
      if (recType == rtDraw) {
        x = scale.ReadX();
        y = scale.ReadY();
      } else {
        rect = scale.ReadRect();
      }
      ReadSmallInt();  // the picture kind: the bytes tell what it is
      TMemoryStream blob;
      ReadStream(blob);
      blob.SetPosition(0);
      std::unique_ptr<TGraphic> graphic = GraphicFromStream(blob);
      if (!graphic) break;
      if (recType == rtDraw) {
        // The picture's own pixels count as file pixels.
        rect = {x, y, x + scale.X32(graphic->Width()), y + scale.Y32(graphic->Height())};
      }
      if (filter)
        filter->StretchDraw(rect, *graphic);
      else
        StretchDrawGraphicDC(dc, rect, *graphic);
      break;
    }
    case rtShadeRect: {
      const TRect rect = scale.ReadRect();
      const auto shade = static_cast<TIxaShadePercent>(static_cast<uint8_t>(ReadSmallInt()));
      if (filter)
        filter->ShadeRect(rect, shade);
      else
        ShadeRectDC(dc, rect, shade);
      break;
    }
    case rtSetBkColor: {
      const int32_t color = ReadLongInt();
      if (filter)
        filter->SetBkColor(color);
      else
        ixa::SetBkColor(dc, static_cast<COLORREF>(color));
      break;
    }
    case rtTextJustify: {
      const TRect rect = scale.ReadRect();
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      const std::u16string text = ReadString();
      const bool endParagraph = ReadBoolean();
      const TRect fullRect = FormatVersion().HasJustifyFullRect() ? scale.ReadRect() : rect;
      if (FLastFont == -1) break;
      if (filter)
        filter->TextJustify(rect, x, y, text, endParagraph, fullRect);
      else
        TextJustifyDC(dc, rect, x, y, text, endParagraph, fullRect);
      break;
    }
    case rtDrawBitmap:
    case rtStretchDrawBitmap: {
      TRect rect;
      int32_t x = 0, y = 0;
      if (recType == rtDrawBitmap) {
        x = scale.ReadX();
        y = scale.ReadY();
      } else {
        rect = scale.ReadRect();
      }
      TMemoryStream blob;
      ReadStream(blob);
      blob.SetPosition(0);
      if (filter) {
        if (recType == rtDrawBitmap)
          filter->DrawBitmap(x, y, blob);
        else
          filter->StretchDrawBitmap(rect, blob);
        break;
      }
      TIxaBitmap bitmap;
      bitmap.LoadFromStream(blob);
      if (recType == rtDrawBitmap) {
        // The file's resolution corrected for the zoom.
        bitmap.SetPixelsPerInch(MulDiv(PixelsPerInchX(), 100, VertScale()));
        bitmap.Draw(dc, x, y);
      } else {
        bitmap.SetPixelsPerInch(PixelsPerInchX());
        bitmap.StretchDraw(dc, rect);
      }
      break;
    }
    case rtRtfDraw: {
      ReadLongInt();  // the payload size
      const TRect rect = scale.ReadRect();
      const bool setDefaultFont = ReadBoolean();
      const int32_t startPos = ReadLongInt();
      const int32_t endPos = ReadLongInt();
      TMemoryStream blob;
      ReadStream(blob);
      blob.SetPosition(0);
      if (FLastFont == -1) break;
      TIxaIxaFileObject& entry = Objects(FLastFont);
      entry.CreateObject(scale.DevY());
      if (filter) {
        filter->RtfDraw(rect, blob, startPos, endPos, setDefaultFont);
        break;
      }
      TIxaRtfDraw rtf;
      if (entry.Font) rtf.SetFont(*entry.Font);
      rtf.SetDefaultFont = setDefaultFont;
      rtf.SetHandle(dc);
      rtf.SetRangeStart(startPos);
      rtf.SetRangeEnd(endPos);
      rtf.SetPixelsPerInchX(scale.DevX());
      rtf.SetPixelsPerInchY(scale.DevY());
      rtf.SetOutRect(rect);
      rtf.LoadFromStream(blob);
      rtf.Print();
      break;
    }
    case rtDrawCheckBox: {
      const TRect rect = scale.ReadRect();
      const auto style = static_cast<TIxaCheckStyle>(static_cast<uint8_t>(ReadSmallInt()));
      const TColor color = ReadLongInt();
      const int32_t thickness = scale.ReadX();
      if (filter)
        filter->DrawCheckBox(rect, style, color, thickness);
      else
        DrawCheckBoxDC(dc, rect, style, color, thickness);
      break;
    }
    case rtDrawShapeType: {
      const auto shape = static_cast<TIxaDrawType>(static_cast<uint8_t>(ReadSmallInt()));
      int32_t v[8];
      for (int i = 0; i < 4; ++i) v[i] = Wrap16(scale.X32(ReadLongInt()));
      for (int i = 4; i < 8; ++i) v[i] = Wrap16(scale.Y32(ReadLongInt()));
      // Stored as x1..x4, y1..y4; drawn as (x1, y1) .. (x4, y4).
      if (filter) {
        filter->DrawShapeType(shape, v[0], v[4], v[1], v[5], v[2], v[6], v[3], v[7]);
      } else {
        TScaledPen pen(*this, dc, scale);
        DrawShapeTypeDC(dc, shape, v[0], v[4], v[1], v[5], v[2], v[6], v[3], v[7]);
      }
      break;
    }
    case rtPolyDrawType: {
      const auto kind = static_cast<uint8_t>(ReadSmallInt());
      const int16_t count = ReadSmallInt();
      std::vector<TPoint> points;
      if (count > 0) {
        points.reserve(static_cast<size_t>(count));  // at most 32767 points
        for (int16_t i = 0; i < count; ++i) {
          TPoint p;
          p.X = scale.X32(ReadLongInt());
          p.Y = scale.Y32(ReadLongInt());
          points.push_back(p);
        }
      }
      if (filter) {
        filter->PolyDrawType(kind, points);
      } else {
        TScaledPen pen(*this, dc, scale);
        PolyDrawTypeDC(dc, kind, points);
      }
      break;
    }
    case rtPrint3of9Barcode:
    case rtPrint2of5Barcode: {
      std::unique_ptr<TIxaBarCode> painter;
      if (recType == rtPrint3of9Barcode)
        painter = std::make_unique<TIxa3of9BarCode>();
      else
        painter = std::make_unique<TIxa2of5BarCode>();
      const int32_t x = scale.ReadX();
      const int32_t y = scale.ReadY();
      painter->SetWidth(scale.ReadX());
      painter->SetHeight(scale.ReadY());
      painter->SetNarrowWidth(ReadSmallInt());
      painter->SetWideWidth(ReadSmallInt());
      painter->SetWidthInInches_1000(ReadBoolean());
      painter->SetVertical(ReadBoolean());
      const std::u16string barData = ReadString();
      if (!(painter->WidthInInches_1000() && !IsDisplayDC(dc))) {
        if (painter->Vertical()) {
          painter->SetNarrowWidth(scale.Y(painter->NarrowWidth()));
          painter->SetWideWidth(scale.Y(painter->WideWidth()));
        } else {
          painter->SetNarrowWidth(scale.X(painter->NarrowWidth()));
          painter->SetWideWidth(scale.X(painter->WideWidth()));
        }
      }
      if (FLastBrush == -1) break;
      TIxaIxaFileObject& entry = Objects(FLastBrush);
      entry.CreateObject(scale.DevY());
      if (filter) {
        auto print = recType == rtPrint3of9Barcode ? &TIxaExportFilter::Print3of9Barcode
                                                   : &TIxaExportFilter::Print2of5Barcode;
        (filter->*print)(x, y, painter->Width(), painter->Height(), painter->NarrowWidth(), painter->WideWidth(),
                         painter->WidthInInches_1000(), painter->Vertical(), barData);
      } else {
        painter->PrintDC(dc, entry.SelectBrush, x, y, barData);
      }
      break;
    }
    case rtPrinterInfo:
      IxaFilePrinterInfo = ReadPrinterInfo();
      break;
    case rtPrinterSetup:
      IxaPrinterSetup().ReadFromIxaFile(*this);
      break;
    default:
      if (const TIxaRecordHandler* found = FindRecordHandler(static_cast<int16_t>(recType))) {
        // A copy: the handler may change the registry while it runs.
        const TIxaRecordHandler handler = *found;
        handler(dc, *this);
      }
      break;
  }
}

}  // namespace ixa
