/*
 * Turns a stored description of a font, pen or brush into drawing objects and back into its file
 * form. ObjectType picks the branch in CreateObject, DeleteObject, Write and Read, so it must
 * agree with the description that is filled in. Realising yields two things per entry: a graphics
 * object and a separate handle for selection into a device context. Read and the recorder's
 * comparisons touch only the descriptions, never the realised objects.
 */
#include "document/IxaStyleObject.h"

#include "format/IxaFieldIO.h"
#include "format/IxaRecordTypes.h"
#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

// Height, width and orientation of logFont are not kept: CreateObject works the height out again
// from Size for its own device.
TIxaLogFont RecordedLogFont(const TFont& font, const LOGFONTW& logFont) {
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
  return f;
}

// An entry already realised keeps the resolution of its first call; to change it, call
// DeleteObject first.
void TIxaIxaFileObject::CreateObject(int pixelsPerInchY) {
  switch (ObjectType) {
    case aotBrush: {
      if (Brush) return;
      Brush = std::make_unique<TBrush>();
      Brush->SetColor(LogBrush.Color);
      Brush->SetStyle(static_cast<TBrushStyle>(LogBrush.Style));
      LOGBRUSH lb;
      // The selectable brush is rebuilt from the description read back from Brush, so it has a
      // handle of its own. If that description cannot be read, the holder gets 0.
      SelectBrush = TIxaGdiObject(GetObjectW(Brush->Handle(), sizeof lb, &lb) > 0 ? CreateBrushIndirect(lb) : 0);
      break;
    }
    case aotFont: {
      if (Font) return;
      Font = std::make_unique<TFont>();
      LOGFONTW lf;
      // Points become device pixels, 72 points to the inch: size 12 at 96 pixels per inch gives
      // -16. The minus sign asks for character height rather than cell height.
      lf.lfHeight = -MulDiv(LogFont.Size, pixelsPerInchY, 72);
      lf.lfWidth = 0;
      lf.lfEscapement = LogFont.Escapement;
      lf.lfOrientation = 0;
      lf.lfWeight = LogFont.Weight;
      lf.lfItalic = LogFont.Italic;
      lf.lfUnderline = LogFont.Underline;
      lf.lfStrikeOut = LogFont.StrikeOut;
      lf.lfCharSet = LogFont.CharSet;
      lf.lfOutPrecision = LogFont.OutPrecision;
      lf.lfClipPrecision = LogFont.ClipPrecision;
      lf.lfQuality = LogFont.Quality;
      lf.lfPitchAndFamily = LogFont.PitchAndFamily;
      const std::u16string name = LogFontName(LogFont);
      std::copy(name.begin(), name.end(), lf.lfFaceName);  // at most 31 units: terminated
      // Two fonts are created from one description, so SelectFont and Font do not share a handle.
      SelectFont = TIxaGdiObject(CreateFontIndirectW(lf));
      Font->SetHandle(CreateFontIndirectW(lf));
      Font->SetName(name);
      Font->SetPixelsPerInch(pixelsPerInchY);
      Font->SetColor(LogFont.Color);
      Font->SetSize(LogFont.Size);
      Font->SetHeight(lf.lfHeight);
      Font->SetPitch(TFontPitch::fpDefault);
      TFontStyles style = 0;
      if (LogFont.Italic != 0) style |= fsItalic;
      if (LogFont.Underline != 0) style |= fsUnderline;
      if (LogFont.StrikeOut != 0) style |= fsStrikeOut;
      if (LogFont.Weight >= BoldFromWeight) style |= fsBold;
      Font->SetStyle(style);
      break;
    }
    case aotPen: {
      if (Pen) return;
      Pen = std::make_unique<TPen>();
      Pen->SetColor(LogPen.Color);
      Pen->SetWidth(LogPen.Width);
      Pen->SetMode(static_cast<TPenMode>(LogPen.Mode));
      Pen->SetStyle(static_cast<TPenStyle>(LogPen.Style));
      LOGPEN lp;
      SelectPen = TIxaGdiObject(GetObjectW(Pen->Handle(), sizeof lp, &lp) > 0 ? CreatePenIndirect(lp) : 0);
      break;
    }
    case aotNone: break;
  }
}

// Frees only the kind ObjectType names now, so the type must not change between CreateObject and
// this call. Afterwards the entry can be realised again.
void TIxaIxaFileObject::DeleteObject() {
  switch (ObjectType) {
    case aotBrush:
      Brush.reset();
      SelectBrush.Reset();
      break;
    case aotFont:
      Font.reset();
      SelectFont.Reset();
      break;
    case aotPen:
      Pen.reset();
      SelectPen.Reset();
      break;
    case aotNone: break;
  }
}

// Compares the encoded fields rather than the structs, so padding cannot make equal fonts differ.
// The names are compared separately, as strings.
bool TIxaIxaFileObject::FontSame(const TIxaLogFont& lf) const {
  std::array<uint8_t, TIxaLogFont::FixedPartSize> mine{}, theirs{};
  TIxaBytePut a(mine.data(), mine.size());
  TIxaBytePut b(theirs.data(), theirs.size());
  EncodeFixedPart(LogFont, a);
  EncodeFixedPart(lf, b);
  return mine == theirs && LogFontName(LogFont) == LogFontName(lf);
}

bool TIxaIxaFileObject::PenSame(const TIxaLogPen& lp) const { return EncodeRecord(LogPen) == EncodeRecord(lp); }

bool TIxaIxaFileObject::BrushSame(const TIxaLogBrush& lb) const { return EncodeRecord(LogBrush) == EncodeRecord(lb); }

void TIxaIxaFileObject::Write(TStream& str) const {
  TIxaFieldWriter out(str);
  switch (ObjectType) {
    case aotBrush:
      out.U16(okBrush);
      out.Record(LogBrush);
      break;
    case aotFont:
      out.U16(okFont);
      out.Record(LogFont);
      break;
    case aotPen:
      out.U16(okPen);
      out.Record(LogPen);
      break;
    case aotNone:
      // The table's count includes this entry, so it must take a place in the
      // file; a kind word 0 alone reads back as an entry of no type again.
      out.U16(okNone);
      break;
  }
}

// The record is read before ObjectType is set, so a read that throws leaves the entry's type and
// description as they were.
void TIxaIxaFileObject::Read(TStream& str) {
  TIxaFieldReader in(str, TIxaFieldReader::TSource::File);
  switch (in.U16("style object kind")) {
    case okFont:
      LogFont = in.Record<TIxaLogFont>("font description");
      ObjectType = aotFont;
      break;
    case okPen:
      LogPen = in.Record<TIxaLogPen>("pen description");
      ObjectType = aotPen;
      break;
    case okBrush:
      LogBrush = in.Record<TIxaLogBrush>("brush description");
      ObjectType = aotBrush;
      break;
    default: break;
  }
}

}  // namespace ixa
