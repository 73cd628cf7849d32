#include "frontend/IxaRecordDescribe.h"

#include <cstdio>
#include <string>

#include "format/IxaFieldIO.h"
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

std::string Point(TIxaFieldReader& in) {
  const int16_t x = in.I16("x");
  const int16_t y = in.I16("y");
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

}  // namespace

const char* RecordTypeName(uint16_t type) {
  switch (type) {
    case rtSelectObject: return "rtSelectObject";
    case rtBeginPage: return "rtBeginPage";
    case rtEndPage: return "rtEndPage";
    case rtSetTextAlign: return "rtSetTextAlign";
    case rtTextout: return "rtTextout";
    case rtMoveTo: return "rtMoveTo";
    case rtLineTo: return "rtLineTo";
    case rtPTextout: return "rtPTextout";
    case rtExtTextout: return "rtExtTextout";
    case rtTextRect: return "rtTextRect";
    case rtFillRect: return "rtFillRect";
    case rtRectangle: return "rtRectangle";
    case rtRoundRect: return "rtRoundRect";
    case rtEllipse: return "rtEllipse";
    case rtDraw: return "rtDraw";
    case rtStretchDraw: return "rtStretchDraw";
    case rtShadeRect: return "rtShadeRect";
    case rtSetBkColor: return "rtSetBkColor";
    case rtTextJustify: return "rtTextJustify";
    case rtDrawBitmap: return "rtDrawBitmap";
    case rtStretchDrawBitmap: return "rtStretchDrawBitmap";
    case rtRtfDraw: return "rtRtfDraw";
    case rtDrawCheckBox: return "rtDrawCheckBox";
    case rtDrawShapeType: return "rtDrawShapeType";
    case rtPolyDrawType: return "rtPolyDrawType";
    case rtPrint3of9Barcode: return "rtPrint3of9Barcode";
    case rtPrint2of5Barcode: return "rtPrint2of5Barcode";
    case rtPrinterInfo: return "rtPrinterInfo";
    case rtPrinterSetup: return "rtPrinterSetup";
    default: return "";
  }
}

TIxaRecordSummary DescribeRecord(TIxaFieldReader& in, TIxaFormatVersion v) {
  TIxaRecordSummary r;
  r.Offset = in.Offset();
  r.Type = in.U16("record type");
  r.Name = RecordTypeName(r.Type);
  std::string& d = r.Details;
  auto blob = [&](const char* what) {
    const int32_t n = in.I32("data block size");
    in.Skip(in.Count(n, 1, what), what);
    d += " data=" + std::to_string(n) + " bytes";
  };
  switch (r.Type) {
    case rtBeginPage:
    case rtEndPage: break;
    case rtSelectObject:
      r.ObjectIndex = in.I16("object index");
      d = "object=" + std::to_string(r.ObjectIndex);
      break;
    case rtSetTextAlign: d = "flags=" + std::to_string(in.U16("alignment")); break;
    case rtTextout: d = Point(in); d += " " + Quoted(in.String(v, "text")); break;
    case rtMoveTo:
    case rtLineTo: d = Point(in); break;
    case rtSetBkColor: d = "color=" + Hex(static_cast<uint32_t>(in.I32("colour"))); break;
    case rtPTextout: d = Point(in); d += " " + Quoted(in.CountedText(v, "text")); break;
    case rtExtTextout: {
      d = Point(in);
      d += " options=" + std::to_string(in.U16("options"));
      d += " clip=" + RectText(in.Rect("clip rectangle"));
      d += " " + Quoted(in.CountedText(v, "text"));
      break;
    }
    case rtTextRect: {
      d = RectText(in.Rect("rectangle"));
      d += " at " + Point(in);
      d += " " + Quoted(in.String(v, "text"));
      break;
    }
    case rtFillRect:
    case rtRectangle:
    case rtEllipse: d = RectText(in.Rect("rectangle")); break;
    case rtRoundRect: {
      d = RectText(in.Rect("rectangle"));
      d += " corner=" + Point(in);
      break;
    }
    case rtDraw: d = Point(in); d += " kind=" + std::to_string(in.I16("graphic kind")); blob("picture"); break;
    case rtStretchDraw:
      d = RectText(in.Rect("rectangle"));
      d += " kind=" + std::to_string(in.I16("graphic kind"));
      blob("picture");
      break;
    case rtShadeRect: d = RectText(in.Rect("rectangle")); d += " shade=" + std::to_string(in.I16("shade")); break;
    case rtTextJustify: {
      d = RectText(in.Rect("line rectangle"));
      d += " at " + Point(in);
      d += " " + Quoted(in.String(v, "text"));
      d += in.Bool("end of paragraph") ? " end-of-paragraph" : "";
      if (v.HasJustifyFullRect()) d += " full=" + RectText(in.Rect("full rectangle"));
      break;
    }
    case rtDrawBitmap: d = Point(in); blob("bitmap"); break;
    case rtStretchDrawBitmap: d = RectText(in.Rect("rectangle")); blob("bitmap"); break;
    case rtRtfDraw: {
      in.I32("record size");
      d = RectText(in.Rect("rectangle"));
      d += in.Bool("default font") ? " default-font" : "";
      const int32_t start = in.I32("start position");
      const int32_t end = in.I32("end position");
      d += " range=" + std::to_string(start) + ".." + std::to_string(end);
      blob("rich text");
      break;
    }
    case rtDrawCheckBox: {
      d = RectText(in.Rect("rectangle"));
      d += " style=" + std::to_string(in.I16("check style"));
      d += " color=" + Hex(static_cast<uint32_t>(in.I32("colour")));
      d += " thickness=" + std::to_string(in.I16("thickness"));
      break;
    }
    case rtDrawShapeType: {
      d = "shape=" + std::to_string(in.I16("shape"));
      // All four x values come first, then the four y values.
      int32_t x[4];
      for (int32_t& value : x) value = in.I32("x");
      for (int i = 0; i < 4; ++i) {
        const int32_t y = in.I32("y");
        d += " (" + std::to_string(x[i]) + "," + std::to_string(y) + ")";
      }
      break;
    }
    case rtPolyDrawType: {
      d = "kind=" + std::to_string(in.I16("poly kind"));
      const int16_t n = in.I16("point count");
      d += " points=" + std::to_string(n);
      if (n > 0) in.Skip(in.Count(n, 8, "points") * 8, "points");
      break;
    }
    case rtPrint3of9Barcode:
    case rtPrint2of5Barcode: {
      d = Point(in);
      const int16_t w = in.I16("width");
      const int16_t h = in.I16("height");
      d += " size=" + std::to_string(w) + "x" + std::to_string(h);
      d += " narrow=" + std::to_string(in.I16("narrow width"));
      d += " wide=" + std::to_string(in.I16("wide width"));
      d += in.Bool("inches") ? " inches" : "";
      d += in.Bool("vertical") ? " vertical" : "";
      d += " " + Quoted(in.String(v, "bar data"));
      break;
    }
    case rtPrinterInfo: in.Skip(static_cast<int64_t>(TIxaFilePrinterInfo::ByteSize), "printer information"); break;
    case rtPrinterSetup: {
      const int32_t length = in.I32("printer setup length");
      if (length > 0) in.Skip(length, "printer setup");
      d = "length=" + std::to_string(length);
      break;
    }
    default:
      r.Known = false;
      r.Name = "unknown";
      d = "type " + std::to_string(r.Type);
  }
  return r;
}

}  // namespace ixa
