// Lists the records of one page as text, read through the document's own
// field readers, so that tests can compare what two documents hold.
#pragma once

#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "platform/IxaStream.h"
#include "platform/IxaText.h"

namespace ixa::test {

inline std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

inline std::vector<std::string> ListPage(TIxaIxaFile& doc, int32_t page) {
  std::vector<std::string> out;
  TStream& s = doc.Stream();
  const int64_t saved = s.Position();
  s.SetPosition(doc.PagePosition(page - 1).Pos);
  auto n = [&](int count) {
    std::string t;
    for (int i = 0; i < count; ++i) t += " " + std::to_string(doc.ReadSmallInt());
    return t;
  };
  auto text = [&](const std::u16string& u) { return " '" + Utf16ToUtf8(u) + "'"; };
  auto blob = [&]() {
    TMemoryStream m;
    const int64_t size = doc.ReadStream(m);
    std::string t = " blob" + std::to_string(size) + ":";
    for (int64_t i = 0; i < m.DataSize(); ++i) t += std::to_string(m.Memory()[i]) + ".";
    return t;
  };
  const bool fullRect = doc.FormatVersion().HasJustifyFullRect();
  for (;;) {
    if (s.Position() >= s.Size()) break;
    const uint16_t type = doc.ReadType();
    std::string line = std::to_string(type);
    switch (type) {
      case rtSelectObject: line += n(1); break;
      case rtBeginPage:
      case rtEndPage: break;
      case rtSetTextAlign: line += " " + std::to_string(doc.ReadWord()); break;
      case rtTextout: line += n(2) + text(doc.ReadString()); break;
      case rtMoveTo:
      case rtLineTo: line += n(2); break;
      case rtPTextout: line += n(2) + text(doc.ReadPChar()); break;
      case rtExtTextout:
        line += n(2) + " " + std::to_string(doc.ReadWord()) + " " + RectText(doc.ReadRect());
        line += text(doc.ReadPChar());
        break;
      case rtTextRect: line += " " + RectText(doc.ReadRect()) + n(2) + text(doc.ReadString()); break;
      case rtFillRect: line += " " + RectText(doc.ReadRect()); break;
      case rtRectangle:
      case rtEllipse: line += n(4); break;
      case rtRoundRect: line += n(6); break;
      case rtDraw: line += n(3) + blob(); break;
      case rtStretchDraw: line += " " + RectText(doc.ReadRect()) + n(1) + blob(); break;
      case rtShadeRect: line += " " + RectText(doc.ReadRect()) + n(1); break;
      case rtSetBkColor: line += " " + std::to_string(doc.ReadLongInt()); break;
      case rtTextJustify: {
        const TRect r = doc.ReadRect();
        line += " " + RectText(r) + n(2) + text(doc.ReadString());
        line += doc.ReadBoolean() ? " end" : " more";
        line += " " + RectText(fullRect ? doc.ReadRect() : r);
        break;
      }
      case rtDrawBitmap: line += n(2) + blob(); break;
      case rtStretchDrawBitmap: line += " " + RectText(doc.ReadRect()) + blob(); break;
      case rtRtfDraw:
        doc.ReadLongInt();
        line += " " + RectText(doc.ReadRect()) + (doc.ReadBoolean() ? " deffont" : " own");
        line += " " + std::to_string(doc.ReadLongInt()) + " " + std::to_string(doc.ReadLongInt()) + blob();
        break;
      case rtDrawCheckBox:
        line += " " + RectText(doc.ReadRect()) + n(1) + " " + std::to_string(doc.ReadLongInt()) + n(1);
        break;
      case rtDrawShapeType:
        line += n(1);
        for (int i = 0; i < 8; ++i) line += " " + std::to_string(doc.ReadLongInt());
        break;
      case rtPolyDrawType: {
        line += n(1);
        const int16_t count = doc.ReadSmallInt();
        line += " n" + std::to_string(count);
        for (int i = 0; i < count; ++i) line += " " + std::to_string(doc.ReadLongInt());
        for (int i = 0; i < count; ++i) line += " " + std::to_string(doc.ReadLongInt());
        break;
      }
      case rtPrint3of9Barcode:
      case rtPrint2of5Barcode:
        line += n(6) + (doc.ReadBoolean() ? " in" : " px") + (doc.ReadBoolean() ? " v" : " h");
        line += text(doc.ReadString());
        break;
      case rtPrinterInfo: {
        const TIxaFilePrinterInfo pi = doc.ReadPrinterInfo();
        line += " orient" + std::to_string(pi.Orientation) + " copies" + std::to_string(pi.Copies);
        break;
      }
      case rtPrinterSetup: {
        const int32_t length = doc.ReadLongInt();
        line += " L" + std::to_string(length);
        for (int32_t i = 0; i < length; ++i) {
          uint8_t b;
          s.ReadBuffer(&b, 1);
          line += "." + std::to_string(b);
        }
        break;
      }
      default: line += " ?"; break;
    }
    out.push_back(line);
    if (type == rtEndPage || line.back() == '?') break;
  }
  s.SetPosition(saved);
  return out;
}

}  // namespace ixa::test
