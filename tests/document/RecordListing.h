// Lists the records of one page as text, read through the document's own
// field readers, so that tests can compare what two documents hold.
#pragma once

#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"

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
    // One field per statement: the order of reading is the order of the
    // fields (operands of + are evaluated in no fixed order).
    auto add = [&](const std::string& t) { line += t; };
    auto rect = [&]() { add(" " + RectText(doc.ReadRect())); };
    auto word = [&]() { add(" " + std::to_string(doc.ReadWord())); };
    auto longInt = [&]() { add(" " + std::to_string(doc.ReadLongInt())); };
    auto flag = [&](const char* yes, const char* no) { add(doc.ReadBoolean() ? yes : no); };
    switch (type) {
      case rtSelectObject: add(n(1)); break;
      case rtBeginPage:
      case rtEndPage: break;
      case rtSetTextAlign: word(); break;
      case rtTextout:
        add(n(2));
        add(text(doc.ReadString()));
        break;
      case rtMoveTo:
      case rtLineTo: add(n(2)); break;
      case rtPTextout:
        add(n(2));
        add(text(doc.ReadPChar()));
        break;
      case rtExtTextout:
        add(n(2));
        word();
        rect();
        add(text(doc.ReadPChar()));
        break;
      case rtTextRect:
        rect();
        add(n(2));
        add(text(doc.ReadString()));
        break;
      case rtFillRect: rect(); break;
      case rtRectangle:
      case rtEllipse: add(n(4)); break;
      case rtRoundRect: add(n(6)); break;
      case rtDraw:
        add(n(3));
        add(blob());
        break;
      case rtStretchDraw:
        rect();
        add(n(1));
        add(blob());
        break;
      case rtShadeRect:
        rect();
        add(n(1));
        break;
      case rtSetBkColor: longInt(); break;
      case rtTextJustify: {
        const TRect r = doc.ReadRect();
        add(" " + RectText(r));
        add(n(2));
        add(text(doc.ReadString()));
        flag(" end", " more");
        add(" " + RectText(fullRect ? doc.ReadRect() : r));
        break;
      }
      case rtDrawBitmap:
        add(n(2));
        add(blob());
        break;
      case rtStretchDrawBitmap:
        rect();
        add(blob());
        break;
      case rtRtfDraw:
        doc.ReadLongInt();
        rect();
        flag(" deffont", " own");
        longInt();
        longInt();
        add(blob());
        break;
      case rtDrawCheckBox:
        rect();
        add(n(1));
        longInt();
        add(n(1));
        break;
      case rtDrawShapeType:
        add(n(1));
        for (int i = 0; i < 8; ++i) longInt();
        break;
      case rtPolyDrawType: {
        add(n(1));
        const int16_t count = doc.ReadSmallInt();
        add(" n" + std::to_string(count));
        for (int i = 0; i < 2 * count; ++i) longInt();
        break;
      }
      case rtPrint3of9Barcode:
      case rtPrint2of5Barcode:
        add(n(6));
        flag(" in", " px");
        flag(" v", " h");
        add(text(doc.ReadString()));
        break;
      case rtPrinterInfo: {
        const TIxaFilePrinterInfo pi = doc.ReadPrinterInfo();
        add(" orient" + std::to_string(pi.Orientation) + " copies" + std::to_string(pi.Copies));
        break;
      }
      case rtPrinterSetup: {
        const int32_t length = doc.ReadLongInt();
        add(" L" + std::to_string(length));
        for (int32_t i = 0; i < length; ++i) {
          uint8_t b;
          s.ReadBuffer(&b, 1);
          add("." + std::to_string(b));
        }
        break;
      }
      default: add(" ?"); break;
    }
    out.push_back(line);
    if (type == rtEndPage || line.back() == '?') break;
  }
  s.SetPosition(saved);
  return out;
}

}  // namespace ixa::test
