// The layout of every record of the record stream, declared once.
//
// Each record type is a struct that holds its payload's fields and names them
// in file order in its Fields function. Reading, writing, the version
// converter, playback, ixainfo and the tests all walk that one list, so no two
// of them can disagree on a layout. A field visitor has one method per field
// kind; the reader below fills the struct, the writer writes it, and a caller
// that only wants to look at a record reads it and looks at the struct.
//
// To add a record type: give it a number in IxaRecordTypes.h, declare its
// struct here and add it to IXA_RECORD_TYPES; the compiler then asks for a
// Play overload in playback and a description in ixainfo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "format/IxaFieldIO.h"
#include "format/IxaFileRecords.h"
#include "format/IxaRecordTypes.h"
#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// A block of bytes: int32 size, then the bytes.
struct TIxaBlob {
  std::vector<uint8_t> Bytes;
};

// The points of rtPolyDrawType: int16 count, then count pairs of int32 x, y.
// A count of 0 or less has no points; it is kept as stored.
struct TIxaPointList {
  int16_t Count = 0;
  std::vector<TPoint> Points;
};

// The payload of rtPrinterSetup: int32 length, then length bytes of setup
// items (none for a length of 0 or less). The items are the printer setup's
// own business; the record only frames them.
struct TIxaSetupItems {
  int32_t Length = 0;
  std::vector<uint8_t> Bytes;
};

// Fields(r, f) names the fields of r in file order. r is const when writing.
// A colour is an int32 in the file; it has a kind of its own so that a
// reader that shows fields can show it as a colour.
#define IXA_FIELDS(...)                       \
  template <class Record, class Visitor>      \
  static void Fields(Record& r, Visitor& f) { \
    __VA_ARGS__;                              \
  }

#define IXA_RECORD(type, name)           \
  static constexpr uint16_t Type = type; \
  static constexpr const char* Name = name;

struct TIxaSelectObjectRecord {
  IXA_RECORD(rtSelectObject, "rtSelectObject")
  int16_t Index = 0;
  IXA_FIELDS(f.I16(r.Index, "object index"))
};

struct TIxaBeginPageRecord {
  IXA_RECORD(rtBeginPage, "rtBeginPage")
  IXA_FIELDS((void)r, (void)f)
};

struct TIxaEndPageRecord {
  IXA_RECORD(rtEndPage, "rtEndPage")
  IXA_FIELDS((void)r, (void)f)
};

struct TIxaSetTextAlignRecord {
  IXA_RECORD(rtSetTextAlign, "rtSetTextAlign")
  uint16_t Flags = 0;
  IXA_FIELDS(f.U16(r.Flags, "alignment"))
};

// rtMoveTo and rtLineTo: one point.
template <uint16_t RecordType>
struct TIxaPointRecord {
  static constexpr uint16_t Type = RecordType;
  static constexpr const char* Name = RecordType == rtMoveTo ? "rtMoveTo" : "rtLineTo";
  int16_t X = 0;
  int16_t Y = 0;
  IXA_FIELDS(f.I16(r.X, "x"); f.I16(r.Y, "y"))
};
using TIxaMoveToRecord = TIxaPointRecord<rtMoveTo>;
using TIxaLineToRecord = TIxaPointRecord<rtLineTo>;

// rtTextout and rtPTextout: a point and a text. rtPTextout counts its text in
// bytes with 32 bits in every version.
template <uint16_t RecordType>
struct TIxaTextAtRecord {
  static constexpr uint16_t Type = RecordType;
  static constexpr const char* Name = RecordType == rtTextout ? "rtTextout" : "rtPTextout";
  int16_t X = 0;
  int16_t Y = 0;
  std::u16string Text;
  IXA_FIELDS(f.I16(r.X, "x"); f.I16(r.Y, "y"); if constexpr (RecordType == rtTextout) f.String(r.Text, "text");
             else f.CountedText(r.Text, "text"))
};
using TIxaTextoutRecord = TIxaTextAtRecord<rtTextout>;
using TIxaPTextoutRecord = TIxaTextAtRecord<rtPTextout>;

struct TIxaExtTextoutRecord {
  IXA_RECORD(rtExtTextout, "rtExtTextout")
  int16_t X = 0;
  int16_t Y = 0;
  uint16_t Options = 0;
  TRect Clip;
  std::u16string Text;
  IXA_FIELDS(f.I16(r.X, "x"); f.I16(r.Y, "y"); f.U16(r.Options, "options"); f.Rect(r.Clip, "clip rectangle");
             f.CountedText(r.Text, "text"))
};

struct TIxaTextRectRecord {
  IXA_RECORD(rtTextRect, "rtTextRect")
  TRect Rect;
  int16_t X = 0;
  int16_t Y = 0;
  std::u16string Text;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.I16(r.X, "x"); f.I16(r.Y, "y"); f.String(r.Text, "text"))
};

// rtFillRect, rtRectangle and rtEllipse: one rectangle. Rectangles and
// ellipses are stored as their two corners, which is the same layout.
template <uint16_t RecordType>
struct TIxaRectRecord {
  static constexpr uint16_t Type = RecordType;
  static constexpr const char* Name = RecordType == rtFillRect    ? "rtFillRect"
                                      : RecordType == rtRectangle ? "rtRectangle"
                                                                  : "rtEllipse";
  TRect Rect;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"))
};
using TIxaFillRectRecord = TIxaRectRecord<rtFillRect>;
using TIxaRectangleRecord = TIxaRectRecord<rtRectangle>;
using TIxaEllipseRecord = TIxaRectRecord<rtEllipse>;

struct TIxaRoundRectRecord {
  IXA_RECORD(rtRoundRect, "rtRoundRect")
  TRect Rect;
  int16_t CornerX = 0;
  int16_t CornerY = 0;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.I16(r.CornerX, "corner x"); f.I16(r.CornerY, "corner y"))
};

struct TIxaDrawRecord {
  IXA_RECORD(rtDraw, "rtDraw")
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Kind = 0;  // informative: the picture's bytes tell what it is
  TIxaBlob Picture;
  IXA_FIELDS(f.I16(r.X, "x"); f.I16(r.Y, "y"); f.I16(r.Kind, "graphic kind"); f.Blob(r.Picture, "picture"))
};

struct TIxaStretchDrawRecord {
  IXA_RECORD(rtStretchDraw, "rtStretchDraw")
  TRect Rect;
  int16_t Kind = 0;
  TIxaBlob Picture;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.I16(r.Kind, "graphic kind"); f.Blob(r.Picture, "picture"))
};

struct TIxaShadeRectRecord {
  IXA_RECORD(rtShadeRect, "rtShadeRect")
  TRect Rect;
  int16_t Shade = 0;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.I16(r.Shade, "shade"))
};

struct TIxaSetBkColorRecord {
  IXA_RECORD(rtSetBkColor, "rtSetBkColor")
  int32_t Color = 0;
  IXA_FIELDS(f.Colour(r.Color, "colour"))
};

// Files of version 1.0 and before have no full rectangle; it reads as the
// line rectangle, which is what playback took in its place.
struct TIxaTextJustifyRecord {
  IXA_RECORD(rtTextJustify, "rtTextJustify")
  TRect Rect;
  int16_t X = 0;
  int16_t Y = 0;
  std::u16string Text;
  uint8_t EndParagraph = 0;  // flags are kept as stored: nonzero is true
  TRect FullRect;
  IXA_FIELDS(f.Rect(r.Rect, "line rectangle"); f.I16(r.X, "x"); f.I16(r.Y, "y"); f.String(r.Text, "text");
             f.Bool(r.EndParagraph, "end of paragraph");
             if (f.Version().HasJustifyFullRect()) f.Rect(r.FullRect, "full rectangle");
             else f.Absent(r.FullRect, r.Rect))
};

struct TIxaDrawBitmapRecord {
  IXA_RECORD(rtDrawBitmap, "rtDrawBitmap")
  int16_t X = 0;
  int16_t Y = 0;
  TIxaBlob Bitmap;
  IXA_FIELDS(f.I16(r.X, "x"); f.I16(r.Y, "y"); f.Blob(r.Bitmap, "bitmap"))
};

struct TIxaStretchDrawBitmapRecord {
  IXA_RECORD(rtStretchDrawBitmap, "rtStretchDrawBitmap")
  TRect Rect;
  TIxaBlob Bitmap;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.Blob(r.Bitmap, "bitmap"))
};

// RecordSize is the payload's size as the producer stored it (the writer
// stores the text's size plus 25); readers take it as it is.
struct TIxaRtfDrawRecord {
  IXA_RECORD(rtRtfDraw, "rtRtfDraw")
  int32_t RecordSize = 0;
  TRect Rect;
  uint8_t SetDefaultFont = 0;
  int32_t StartPos = 0;
  int32_t EndPos = 0;
  TIxaBlob RichText;
  IXA_FIELDS(f.I32(r.RecordSize, "record size"); f.Rect(r.Rect, "rectangle"); f.Bool(r.SetDefaultFont, "default font");
             f.I32(r.StartPos, "start position"); f.I32(r.EndPos, "end position"); f.Blob(r.RichText, "rich text"))
};

struct TIxaDrawCheckBoxRecord {
  IXA_RECORD(rtDrawCheckBox, "rtDrawCheckBox")
  TRect Rect;
  int16_t Style = 0;
  int32_t Color = 0;
  int16_t Thickness = 0;
  IXA_FIELDS(f.Rect(r.Rect, "rectangle"); f.I16(r.Style, "check style"); f.Colour(r.Color, "colour");
             f.I16(r.Thickness, "thickness"))
};

// All four x values come first, then the four y values.
struct TIxaDrawShapeTypeRecord {
  IXA_RECORD(rtDrawShapeType, "rtDrawShapeType")
  int16_t Shape = 0;
  int32_t X[4] = {};
  int32_t Y[4] = {};
  IXA_FIELDS(f.I16(r.Shape, "shape"); for (auto& x : r.X) f.I32(x, "x"); for (auto& y : r.Y) f.I32(y, "y"))
};

struct TIxaPolyDrawTypeRecord {
  IXA_RECORD(rtPolyDrawType, "rtPolyDrawType")
  int16_t Kind = 0;
  TIxaPointList Points;
  IXA_FIELDS(f.I16(r.Kind, "poly kind"); f.Points(r.Points, "points"))
};

// The two bar codes share their layout.
template <uint16_t RecordType>
struct TIxaBarcodeRecord {
  static constexpr uint16_t Type = RecordType;
  static constexpr const char* Name = RecordType == rtPrint3of9Barcode ? "rtPrint3of9Barcode" : "rtPrint2of5Barcode";
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Width = 0;
  int16_t Height = 0;
  int16_t NarrowWidth = 0;
  int16_t WideWidth = 0;
  uint8_t Inches = 0;
  uint8_t Vertical = 0;
  std::u16string BarData;
  IXA_FIELDS(f.I16(r.Left, "x"); f.I16(r.Top, "y"); f.I16(r.Width, "width"); f.I16(r.Height, "height");
             f.I16(r.NarrowWidth, "narrow width"); f.I16(r.WideWidth, "wide width"); f.Bool(r.Inches, "inches");
             f.Bool(r.Vertical, "vertical"); f.String(r.BarData, "bar data"))
};
using TIxa3of9BarcodeRecord = TIxaBarcodeRecord<rtPrint3of9Barcode>;
using TIxa2of5BarcodeRecord = TIxaBarcodeRecord<rtPrint2of5Barcode>;

// Kept as its bytes, so that a converted file holds what the old one did.
struct TIxaPrinterInfoRecord {
  IXA_RECORD(rtPrinterInfo, "rtPrinterInfo")
  std::array<uint8_t, TIxaFilePrinterInfo::ByteSize> Bytes{};
  TIxaFilePrinterInfo Info() const { return DecodeRecord<TIxaFilePrinterInfo>(Bytes); }
  static TIxaPrinterInfoRecord From(const TIxaFilePrinterInfo& info) { return {EncodeRecord(info)}; }
  IXA_FIELDS(f.FixedBytes(r.Bytes, "printer information"))
};

struct TIxaPrinterSetupRecord {
  IXA_RECORD(rtPrinterSetup, "rtPrinterSetup")
  TIxaSetupItems Setup;
  IXA_FIELDS(f.SetupItems(r.Setup, "printer setup"))
};

#undef IXA_RECORD

// Every record type of the format, once.
#define IXA_RECORD_TYPES(X)                                                                                         \
  X(TIxaSelectObjectRecord)                                                                                         \
  X(TIxaBeginPageRecord) X(TIxaEndPageRecord) X(TIxaSetTextAlignRecord) X(TIxaTextoutRecord) X(TIxaMoveToRecord)    \
      X(TIxaLineToRecord) X(TIxaPTextoutRecord) X(TIxaExtTextoutRecord) X(TIxaTextRectRecord) X(TIxaFillRectRecord) \
          X(TIxaRectangleRecord) X(TIxaRoundRectRecord) X(TIxaEllipseRecord) X(TIxaDrawRecord)                      \
              X(TIxaStretchDrawRecord) X(TIxaShadeRectRecord) X(TIxaSetBkColorRecord) X(TIxaTextJustifyRecord)      \
                  X(TIxaDrawBitmapRecord) X(TIxaStretchDrawBitmapRecord) X(TIxaRtfDrawRecord)                       \
                      X(TIxaDrawCheckBoxRecord) X(TIxaDrawShapeTypeRecord) X(TIxaPolyDrawTypeRecord)                \
                          X(TIxa3of9BarcodeRecord) X(TIxa2of5BarcodeRecord) X(TIxaPrinterInfoRecord)                \
                              X(TIxaPrinterSetupRecord)

// Calls visit(std::type_identity<R>{}) with the struct of a record type and
// gives true; false for a type the format does not define.
template <class Visit>
bool ForRecordType(uint16_t type, Visit&& visit) {
  switch (type) {
#define IXA_RECORD_CASE(R) \
  case R::Type: visit(std::type_identity<R>{}); return true;
    IXA_RECORD_TYPES(IXA_RECORD_CASE)
#undef IXA_RECORD_CASE
  }
  return false;
}

// The name of a record type ("rtTextout"), or "" for one the format does not
// define.
const char* RecordTypeName(uint16_t type);

// Reads a record's payload (its type word already read) in the layout of the
// given version, through the bounded field reader.
class TIxaRecordReader {
 public:
  TIxaRecordReader(TIxaFieldReader& in, TIxaFormatVersion version) : FIn(in), FVersion(version) {}

  TIxaFormatVersion Version() const { return FVersion; }
  void I16(int16_t& v, std::string_view what) { v = FIn.I16(what); }
  void U16(uint16_t& v, std::string_view what) { v = FIn.U16(what); }
  void I32(int32_t& v, std::string_view what) { v = FIn.I32(what); }
  void Colour(int32_t& v, std::string_view what) { v = FIn.I32(what); }
  void Bool(uint8_t& v, std::string_view what) { v = FIn.U8(what); }
  void Rect(TRect& v, std::string_view what) { v = FIn.Rect(what); }
  void String(std::u16string& v, std::string_view what) { v = FIn.String(FVersion, what); }
  void CountedText(std::u16string& v, std::string_view what) { v = FIn.CountedText(FVersion, what); }
  void Blob(TIxaBlob& v, std::string_view what);
  void Points(TIxaPointList& v, std::string_view what);
  template <size_t N>
  void FixedBytes(std::array<uint8_t, N>& v, std::string_view what) {
    FIn.Read(v.data(), static_cast<int64_t>(N), what);
  }
  void SetupItems(TIxaSetupItems& v, std::string_view what);
  // A field this version does not store takes the value it stands for.
  template <class T>
  void Absent(T& field, const T& value) {
    field = value;
  }

 private:
  TIxaFieldReader& FIn;
  TIxaFormatVersion FVersion;
};

// Writes records in the current layout.
class TIxaRecordWriter {
 public:
  explicit TIxaRecordWriter(TIxaFieldWriter& out) : FOut(out) {}

  TIxaFormatVersion Version() const { return {IxaFileVersion}; }
  void I16(int16_t v, std::string_view) { FOut.I16(v); }
  void U16(uint16_t v, std::string_view) { FOut.U16(v); }
  void I32(int32_t v, std::string_view) { FOut.I32(v); }
  void Colour(int32_t v, std::string_view) { FOut.I32(v); }
  void Bool(uint8_t v, std::string_view) { FOut.U8(v); }
  void Rect(const TRect& v, std::string_view) { FOut.Rect(v); }
  void String(const std::u16string& v, std::string_view) { FOut.String(v); }
  void CountedText(const std::u16string& v, std::string_view) { FOut.CountedText(v); }
  void Blob(const TIxaBlob& v, std::string_view);
  void Points(const TIxaPointList& v, std::string_view);
  template <size_t N>
  void FixedBytes(const std::array<uint8_t, N>& v, std::string_view) {
    FOut.Bytes(v.data(), static_cast<int64_t>(N));
  }
  void SetupItems(const TIxaSetupItems& v, std::string_view);
  template <class T>
  void Absent(const T&, const T&) {}

 private:
  TIxaFieldWriter& FOut;
};

template <class R>
R ReadRecord(TIxaFieldReader& in, TIxaFormatVersion version) {
  R record;
  TIxaRecordReader reader(in, version);
  R::Fields(record, reader);
  return record;
}

// Writes the type word and the payload.
template <class R>
void WriteRecord(TIxaFieldWriter& out, const R& record) {
  out.U16(R::Type);
  TIxaRecordWriter writer(out);
  R::Fields(record, writer);
}

}  // namespace ixa
