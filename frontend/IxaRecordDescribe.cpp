#include "frontend/IxaRecordDescribe.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "format/IxaFieldIO.h"
#include "format/IxaRecordCodec.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

std::string Quoted(const std::u16string& text) {
  std::string s = Utf16ToUtf8(text);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return "\"" + s + "\"";
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

std::string Point(int32_t x, int32_t y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

std::string Bytes(const TIxaBlob& blob) { return " data=" + std::to_string(blob.Bytes.size()) + " bytes"; }

// One line of details per record type, from the decoded record.
std::string Details(const TIxaSelectObjectRecord& r) { return "object=" + std::to_string(r.Index); }
std::string Details(const TIxaBeginPageRecord&) { return ""; }
std::string Details(const TIxaEndPageRecord&) { return ""; }
std::string Details(const TIxaSetTextAlignRecord& r) { return "flags=" + std::to_string(r.Flags); }
template <uint16_t T>
std::string Details(const TIxaTextAtRecord<T>& r) {
  return Point(r.X, r.Y) + " " + Quoted(r.Text);
}
template <uint16_t T>
std::string Details(const TIxaPointRecord<T>& r) {
  return Point(r.X, r.Y);
}
std::string Details(const TIxaSetBkColorRecord& r) { return "color=" + Hex(static_cast<uint32_t>(r.Color)); }
std::string Details(const TIxaExtTextoutRecord& r) {
  return Point(r.X, r.Y) + " options=" + std::to_string(r.Options) + " clip=" + RectText(r.Clip) + " " + Quoted(r.Text);
}
std::string Details(const TIxaTextRectRecord& r) {
  return RectText(r.Rect) + " at " + Point(r.X, r.Y) + " " + Quoted(r.Text);
}
template <uint16_t T>
std::string Details(const TIxaRectRecord<T>& r) {
  return RectText(r.Rect);
}
std::string Details(const TIxaRoundRectRecord& r) {
  return RectText(r.Rect) + " corner=" + Point(r.CornerX, r.CornerY);
}
std::string Details(const TIxaDrawRecord& r) {
  return Point(r.X, r.Y) + " kind=" + std::to_string(r.Kind) + Bytes(r.Picture);
}
std::string Details(const TIxaStretchDrawRecord& r) {
  return RectText(r.Rect) + " kind=" + std::to_string(r.Kind) + Bytes(r.Picture);
}
std::string Details(const TIxaShadeRectRecord& r) { return RectText(r.Rect) + " shade=" + std::to_string(r.Shade); }
std::string Details(const TIxaTextJustifyRecord& r, TIxaFormatVersion v) {
  std::string d = RectText(r.Rect) + " at " + Point(r.X, r.Y) + " " + Quoted(r.Text);
  d += r.EndParagraph ? " end-of-paragraph" : "";
  if (v.HasJustifyFullRect()) d += " full=" + RectText(r.FullRect);
  return d;
}
std::string Details(const TIxaDrawBitmapRecord& r) { return Point(r.X, r.Y) + Bytes(r.Bitmap); }
std::string Details(const TIxaStretchDrawBitmapRecord& r) { return RectText(r.Rect) + Bytes(r.Bitmap); }
std::string Details(const TIxaRtfDrawRecord& r) {
  return RectText(r.Rect) + (r.SetDefaultFont ? " default-font" : "") + " range=" + std::to_string(r.StartPos) + ".." +
         std::to_string(r.EndPos) + Bytes(r.RichText);
}
std::string Details(const TIxaDrawCheckBoxRecord& r) {
  return RectText(r.Rect) + " style=" + std::to_string(r.Style) + " color=" + Hex(static_cast<uint32_t>(r.Color)) +
         " thickness=" + std::to_string(r.Thickness);
}
std::string Details(const TIxaDrawShapeTypeRecord& r) {
  std::string d = "shape=" + std::to_string(r.Shape);
  for (int i = 0; i < 4; ++i) d += " " + Point(r.X[i], r.Y[i]);
  return d;
}
std::string Details(const TIxaPolyDrawTypeRecord& r) {
  return "kind=" + std::to_string(r.Kind) + " points=" + std::to_string(r.Points.Count);
}
template <uint16_t T>
std::string Details(const TIxaBarcodeRecord<T>& r) {
  return Point(r.Left, r.Top) + " size=" + std::to_string(r.Width) + "x" + std::to_string(r.Height) +
         " narrow=" + std::to_string(r.NarrowWidth) + " wide=" + std::to_string(r.WideWidth) +
         (r.Inches ? " inches" : "") + (r.Vertical ? " vertical" : "") + " " + Quoted(r.BarData);
}
std::string Details(const TIxaPrinterInfoRecord&) { return ""; }
std::string Details(const TIxaPrinterSetupRecord& r) { return "length=" + std::to_string(r.Setup.Length); }

template <class R>
std::string Details(const R& r, TIxaFormatVersion) {
  return Details(r);
}

}  // namespace

TIxaRecordSummary DescribeRecord(TIxaFieldReader& in, TIxaFormatVersion v, TIxaRecordDetail detail) {
  const bool full = detail == TIxaRecordDetail::Full;
  TIxaRecordSummary r;
  r.Offset = in.Offset();
  r.Type = in.U16("record type");
  if (full) r.Name = RecordTypeName(r.Type);
  const bool known = ForRecordType(r.Type, [&](auto type) {
    using R = typename decltype(type)::type;
    const R record = ReadRecord<R>(in, v);
    if constexpr (std::is_same_v<R, TIxaSelectObjectRecord>) r.ObjectIndex = record.Index;
    if (full) r.Details = Details(record, v);
  });
  if (!known) {
    r.Known = false;
    r.Name = "unknown";
    r.Details = "type " + std::to_string(r.Type);
  }
  return r;
}

}  // namespace ixa
