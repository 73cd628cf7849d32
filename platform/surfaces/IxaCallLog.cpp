// The text of the call log. Everything here only describes; nothing draws.
#include "platform/surfaces/IxaCallLog.h"

#include <cstdio>
#include <string_view>

#include "platform/dc/IxaDC.h"
#include "platform/text/IxaFontEngine.h"

namespace ixa {

namespace {

// Logs longer than this keep their first lines only.
constexpr size_t kMaxLogLines = 1 << 21;

// The parts of the state a call acted on: the parts named, then the mapping.
enum : unsigned {
  // One bit each, so that a call can name several at once: lsPen | lsMap is 258. The order of the
  // output is fixed by StateText, not by the order in which they are combined.
  lsFont = 1,
  lsPen = 2,
  lsBrush = 4,
  lsColor = 8,
  lsAlign = 16,
  lsBk = 32,
  lsFill = 64,
  lsCp = 128,
  lsMap = 256
};

std::string Num(int64_t v) { return std::to_string(v); }

std::string ColorText(COLORREF color) {
  char buf[16];
  // A COLORREF keeps red in its lowest byte, while the text puts red first: 0x0000FF is written as
  // #ff0000.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return buf;
}

std::string QuotedText(const char16_t* text, size_t count) {
  // A null pointer and an empty text stay apart in the log: null without quotes, and a pair of
  // quotes with nothing between them.
  if (!text) return "null";
  const std::string utf8 = Utf16ToUtf8WithOffsets(std::u16string_view(text, count), nullptr);
  std::string out = "\"";
  // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count
  // as control characters. They pass unchanged, while a tab becomes \x09 and a line break cannot
  // split a log line.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* MapModeName(int64_t mode) {
  static const char* kNames[] = {"?",           "MM_TEXT",      "MM_LOMETRIC",
                                 "MM_HIMETRIC", "MM_LOENGLISH", "MM_HIENGLISH",
                                 "MM_TWIPS",    "MM_ISOTROPIC", "MM_ANISOTROPIC"};
  // Mode numbers begin at 1, so entry 0 is free to stand for anything out of range.
  return mode >= 1 && mode <= 8 ? kNames[mode] : kNames[0];
}

std::string XformText(const XFORM& x) {
  char buf[160];
  // %g keeps six significant digits, so matrices that differ only beyond those look the same in
  // the log. Six such values fit easily into the buffer.
  std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g,%g,%g)", x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
  return buf;
}

std::string OptionsText(uint32_t options) {
  std::string s;
  if (options & ETO_OPAQUE) s = "opaque";
  if (options & ETO_CLIPPED) s += s.empty() ? "clipped" : "+clipped";
  // Bits without a name are kept as one decimal number: both named options with a further bit of
  // 16 give opaque+clipped+16, and no bits at all give 0.
  const uint32_t other = options & ~(ETO_OPAQUE | ETO_CLIPPED);
  if (other) s += (s.empty() ? "" : "+") + std::to_string(other);
  return s.empty() ? "0" : s;
}

std::string FontText(const TFontObject* f) {
  if (!f) return "none";
  const LOGFONTW& lf = f->Log;
  // A face name may fill the whole array without a terminating zero, so the length is limited by
  // LF_FACESIZE.
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  std::string s = Utf16ToUtf8WithOffsets(std::u16string_view(lf.lfFaceName, n), nullptr) + "/" +
                  std::to_string(lf.lfHeight) + "/" + std::to_string(lf.lfWeight);
  // Attributes appear only when set, so a plain font stays short: Arial/-12/400, but
  // Arial/-12/700/i for bold italic.
  if (lf.lfItalic) s += "/i";
  if (lf.lfUnderline) s += "/u";
  if (lf.lfStrikeOut) s += "/s";
  // The angle is printed as stored, in tenths of a degree: 900 is a quarter turn.
  if (lf.lfEscapement) s += "/esc=" + std::to_string(lf.lfEscapement);
  return s;
}

std::string PenText(const TPenObject* p) {
  if (!p) return "none";
  static const char* kStyles[] = {"solid", "dash",        "dot",       "dashdot",  "dashdotdot",
                                  "null",  "insideframe", "userstyle", "alternate"};
  const uint32_t style = p->Style();
  // The table follows the numbers of the PS_ styles from 0 to 8; a style of 9 would read style9
  // instead of running past its end.
  const std::string name = style < 9 ? kStyles[style] : "style" + std::to_string(style);
  // Only X is printed, because a LOGPEN does not use the Y of its width.
  return name + "/" + std::to_string(p->Log.lopnWidth.X) + "/" + ColorText(p->Log.lopnColor);
}

std::string BrushText(const TBrushObject* b) {
  if (!b) return "none";
  static const char* kHatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
  switch (b->Log.lbStyle) {
    case BS_SOLID: return "solid/" + ColorText(b->Log.lbColor);
    case BS_NULL: return "null";
    case BS_HATCHED:
      // The hatch is an index into the names, so it is tested first; an unknown one gives a
      // question mark but still shows its colour.
      return std::string("hatch:") + (b->Log.lbHatch < 6 ? kHatches[b->Log.lbHatch] : "?") + "/" +
             ColorText(b->Log.lbColor);
    case BS_PATTERN: {
      // A coloured tile is described by its size alone, such as 16x16; only a brush without one
      // has its pattern rows written out.
      if (b->Tile)
        return "pattern:" + std::to_string(b->Tile->Width) + "x" + std::to_string(b->Tile->Height) + "/colour";
      std::string s = "pattern:";
      char buf[4];
      for (uint8_t row : b->Pattern) {
        // Two hex digits for each row, so rows 0xAA and 0x55 add aa55. The buffer has room for the
        // digits and the terminating zero.
        std::snprintf(buf, sizeof buf, "%02x", row);
        s += buf;
      }
      return s;
    }
    default: return "style" + std::to_string(b->Log.lbStyle);
  }
}

// The state parts named; brush: the one the call fills with, when not the selected one.
std::string StateText(const TDCState& S, unsigned parts, const TBrushObject* brush = nullptr) {
  // FillRect brings its own brush, which need not be the selected one. The other callers pass none
  // and get the brush in the state.
  if (!brush) brush = S.Brush.get();
  std::string s;
  auto add = [&s](const std::string& part) {
    if (!s.empty()) s += ' ';
    s += part;
  };
  if (parts & lsFont) add("font=" + FontText(S.Font.get()));
  if (parts & lsPen) add("pen=" + PenText(S.Pen.get()));
  // This block can add bits to parts, so it has to stay ahead of the colour and background tests
  // that read them.
  if (parts & lsBrush) {
    add("brush=" + BrushText(brush));
    // Hatches and patterns paint with the context's colours too.
    if (brush && brush->Log.lbStyle == BS_PATTERN) parts |= lsColor | lsBk;
    // A hatch has its own line colour, already in BrushText, so only the background is added; a
    // pattern needs the text colour as well.
    if (brush && brush->Log.lbStyle == BS_HATCHED) parts |= lsBk;
  }
  if (parts & lsColor) add("color=" + ColorText(S.TextColor));
  if (parts & lsAlign) add("align=" + std::to_string(S.TextAlign));
  if (parts & lsBk) add(std::string("bk=") + (S.BkMode == OPAQUE ? "opaque/" : "transparent/") + ColorText(S.BkColor));
  if (parts & lsFill) add(std::string("fill=") + (S.PolyFillMode == WINDING ? "winding" : "alternate"));
  if (parts & lsCp) add("cp=(" + std::to_string(S.CurrentPos.X) + "," + std::to_string(S.CurrentPos.Y) + ")");
  if (parts & lsMap) {
    std::string m = std::string("map=") + MapModeName(S.MapMode);
    // In the fixed mapping modes with both origins at zero, the mode's name says everything. The
    // isotropic and anisotropic modes depend on their extents, so those are always shown.
    if (S.WindowOrg != TPoint{} || S.ViewportOrg != TPoint{} || S.MapMode == MM_ISOTROPIC ||
        S.MapMode == MM_ANISOTROPIC) {
      m += " win=(" + std::to_string(S.WindowOrg.X) + "," + std::to_string(S.WindowOrg.Y) + "," +
           std::to_string(S.WindowExt.cx) + "," + std::to_string(S.WindowExt.cy) + ")";
      m += " vp=(" + std::to_string(S.ViewportOrg.X) + "," + std::to_string(S.ViewportOrg.Y) + "," +
           std::to_string(S.ViewportExt.cx) + "," + std::to_string(S.ViewportExt.cy) + ")";
    }
    add(m);
    // The world transform has an effect only in advanced graphics mode, so it is left out
    // otherwise.
    if (S.GraphicsMode == GM_ADVANCED) add("xform=" + XformText(S.World));
    // The mix mode applies to pens and brushes, so it is shown only when one of them was named,
    // and only when it is not the usual R2_COPYPEN.
    if (S.Rop2 != R2_COPYPEN && (parts & (lsPen | lsBrush))) add("rop=" + std::to_string(S.Rop2));
    if (S.Clipped) {
      std::string c = "clip=";
      // An empty clip list with Clipped set lets nothing through, the opposite of no clipping, so
      // it is spelled out.
      if (S.Clip.empty()) c += "empty";
      for (size_t i = 0; i < S.Clip.size(); ++i) {
        const auto& r = S.Clip[i];
        if (i) c += "+";
        c += "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
             std::to_string(r.Bottom) + "]";
      }
      add(c);
    }
    // Only the number of clip paths is logged, so two different paths can give the same line.
    if (!S.ClipPaths.empty()) add("clippaths=" + std::to_string(S.ClipPaths.size()));
  }
  return s;
}

// The first n values, comma-separated.
std::string Values(const TIxaDCCall& call, size_t n, size_t from = 0) {
  std::string s;
  // Reads from up to from + n - 1 without a bounds check, so callers must ask only for values that
  // the kind of call fills in. Values(call, 2, 4) gives values 4 and 5.
  for (size_t i = from; i < from + n; ++i) s += (i > from ? "," : "") + Num(call.Values[i]);
  return s;
}

std::string Points(const TPoint* points, size_t count) {
  std::string s;
  // Gives (1,2),(3,4) for two points and an empty text for none.
  for (size_t i = 0; i < count; ++i) s += (i ? ",(" : "(") + Num(points[i].X) + "," + Num(points[i].Y) + ")";
  return s;
}

std::string TextLine(const TDCState& S, const TIxaDCCall& call) {
  const int64_t* v = call.Values;
  // With TA_UPDATECP text starts at the current position instead of the given x and y, so only
  // then does that position belong in the line.
  const bool updateCp = (S.TextAlign & TA_UPDATECP) != 0;
  std::string line;
  if (call.Kind == TIxaDCCall::ckTextOut) {
    line = "TextOutW(" + Num(v[0]) + "," + Num(v[1]) + "," + QuotedText(call.Text, call.Count);
  } else {
    line = "ExtTextOutW(" + Num(v[0]) + "," + Num(v[1]) + "," + OptionsText(uint32_t(v[2])) + ",";
    const TRect* r = call.Rect;
    line += r ? "(" + Num(r->Left) + "," + Num(r->Top) + "," + Num(r->Right) + "," + Num(r->Bottom) + ")"
              : std::string("null");
    line += "," + QuotedText(call.Text, call.Count);
    // One advance is read for each UTF-16 unit of the text, not for each visible character.
    if (call.Dx && call.Count > 0) {
      line += ",dx=[";
      for (size_t i = 0; i < call.Count; ++i) line += (i ? "," : "") + Num(call.Dx[i]);
      line += "]";
    }
  }
  return line + ") " + StateText(S, lsFont | lsColor | lsAlign | lsBk | (updateCp ? unsigned(lsCp) : 0u) | lsMap);
}

// Turns one call into one line: its arguments first, then, for drawing calls, the parts of the
// state that decide how the result looks. Pointers such as Transform and Points are used without a
// test, so the caller must set those that the kind needs.
std::string Line(const TDCState& S, const TIxaDCCall& call) {
  using K = TIxaDCCall;
  const int64_t* v = call.Values;
  switch (call.Kind) {
    case K::ckSelectObject:
      // The object is read from the state and not from the call, so the line shows what is
      // selected at the moment Called runs.
      if (call.Which == OBJ_BITMAP)
        return S.Bitmap ? "SelectObject(bitmap=" + Num(S.Bitmap->Width()) + "x" + Num(S.Bitmap->Height()) + ")"
                        : std::string("SelectObject(bitmap=default)");
      // Any object other than a bitmap, font or pen is taken for a brush. A pattern brush also
      // brings the text and background colours inside the parentheses, through StateText.
      return "SelectObject(" +
             StateText(S, call.Which == OBJ_FONT  ? lsFont
                          : call.Which == OBJ_PEN ? lsPen
                                                  : lsBrush) +
             ")";
    case K::ckSelectPalette: return "SelectPalette(" + Num(v[0]) + ")";
    case K::ckRealizePalette: return "RealizePalette()";
    case K::ckSaveDC: return "SaveDC()=" + Num(v[0]);
    case K::ckRestoreDC: return "RestoreDC(" + Num(v[0]) + ")";
    case K::ckSetTextAlign: return "SetTextAlign(" + Num(v[0]) + ")";
    case K::ckSetBkMode: return std::string("SetBkMode(") + (v[0] == OPAQUE ? "opaque" : "transparent") + ")";
    case K::ckSetBkColor: return "SetBkColor(" + ColorText(COLORREF(v[0])) + ")";
    case K::ckSetTextColor: return "SetTextColor(" + ColorText(COLORREF(v[0])) + ")";
    case K::ckSetROP2: return "SetROP2(" + Num(v[0]) + ")";
    case K::ckSetStretchBltMode: return "SetStretchBltMode(" + Num(v[0]) + ")";
    case K::ckSetPolyFillMode:
      return std::string("SetPolyFillMode(") + (v[0] == ALTERNATE ? "alternate" : "winding") + ")";
    case K::ckSetMapMode: return std::string("SetMapMode(") + MapModeName(v[0]) + ")";
    case K::ckSetWindowExt: return "SetWindowExtEx(" + Values(call, 2) + ")";
    case K::ckSetViewportExt: return "SetViewportExtEx(" + Values(call, 2) + ")";
    case K::ckSetWindowOrg: return "SetWindowOrgEx(" + Values(call, 2) + ")";
    case K::ckSetViewportOrg: return "SetViewportOrgEx(" + Values(call, 2) + ")";
    case K::ckSetGraphicsMode:
      return std::string("SetGraphicsMode(") + (v[0] == GM_ADVANCED ? "advanced" : "compatible") + ")";
    case K::ckSetWorldTransform: return "SetWorldTransform" + XformText(*call.Transform);
    case K::ckModifyWorldTransform: return "ModifyWorldTransform(" + Num(v[0]) + ")" + XformText(*call.Transform);
    case K::ckSetLogicalResolution: return "SetLogicalResolution(" + Values(call, 2) + ")";
    case K::ckIntersectClipRect: return "IntersectClipRect(" + Values(call, 4) + ")";
    case K::ckExcludeClipRect: return "ExcludeClipRect(" + Values(call, 4) + ")";
    case K::ckResetClipRegion: return "ResetClipRegion()";
    case K::ckTextOut:
    case K::ckExtTextOut: return TextLine(S, call);
    case K::ckMoveTo: return "MoveToEx(" + Values(call, 2) + ")";
    case K::ckLineTo:
      // The start of the line is not an argument of LineTo, so it is taken from the state's
      // current position.
      return "LineTo(" + Values(call, 2) + ") from=(" + Num(S.CurrentPos.X) + "," + Num(S.CurrentPos.Y) + ") " +
             StateText(S, lsPen | lsMap);
    case K::ckShape: {
      static const char* kNames[] = {"Rectangle", "RoundRect", "Ellipse", "Arc", "Chord", "Pie"};
      // Used as an index, so the names must stand in the order of TIxaDC's shape constants; the
      // test for shArc and above also relies on arc, chord and pie coming last.
      const int kind = call.Which;
      std::string args = Values(call, 4);
      // A rectangle or ellipse prints four values, a rounded rectangle two more and an arc, chord
      // or pie four more, eight in all.
      if (kind == TIxaDC::shRoundRect) args += "," + Values(call, 2, 4);
      if (kind >= TIxaDC::shArc) args += "," + Values(call, 4, 4);
      // An arc is an open line and fills nothing, so its brush is left out.
      return std::string(kNames[kind]) + "(" + args + ") " +
             StateText(S, (kind == TIxaDC::shArc ? lsPen : lsPen | lsBrush) | lsMap);
    }
    case K::ckPoly: {
      static const char* kNames[] = {"Polygon", "Polyline", "PolylineTo", "PolyBezier", "PolyBezierTo"};
      // Of these five only the polygon is filled, so the others name just the pen.
      const unsigned parts = call.Which == TIxaDC::pkPolygon ? (lsPen | lsBrush | lsFill) : lsPen;
      return std::string(kNames[call.Which]) + "(" + Points(call.Points, call.Count) + ") " +
             StateText(S, parts | lsMap);
    }
    case K::ckPolyPolygon: {
      std::string args;
      // All polygons lie one after another in Points, and k is where the next begins. With counts
      // of 3 and 4, the first takes points 0 to 2 and the second 3 to 6.
      size_t k = 0;
      for (size_t i = 0; i < call.Count; ++i) {
        const size_t n = size_t(call.Counts[i]);
        args += (i ? ",[" : "[") + Points(call.Points + k, n) + "]";
        k += n;
      }
      return "PolyPolygon(" + args + ") " + StateText(S, lsPen | lsBrush | lsFill | lsMap);
    }
    case K::ckFillRect: return "FillRect(" + Values(call, 4) + ") " + StateText(S, lsBrush | lsMap, call.Brush);
    case K::ckGradientFill:
      return "GradientFill(" + Num(v[0]) + ",vertices=" + Num(v[1]) + ",indices=" + Num(v[2]) + ") " +
             StateText(S, lsMap);
    case K::ckSetPixel:
      return "SetPixelV(" + Values(call, 2) + "," + ColorText(COLORREF(v[2])) + ") " + StateText(S, lsMap);
    case K::ckBeginPath: return "BeginPath()";
    case K::ckEndPath: return "EndPath()";
    case K::ckAbortPath: return "AbortPath()";
    case K::ckCloseFigure: return "CloseFigure()";
    case K::ckDrawPath: {
      // Bit 1 fills and bit 2 strokes, so 3 is StrokeAndFillPath. The brush and fill mode are
      // named only with the first, the pen only with the second.
      const bool fill = (call.Which & 1) != 0, stroke = (call.Which & 2) != 0;
      return std::string(fill && stroke ? "StrokeAndFillPath()"
                         : fill         ? "FillPath()"
                                        : "StrokePath()") +
             " " + StateText(S, (fill ? unsigned(lsBrush | lsFill) : 0u) | (stroke ? unsigned(lsPen) : 0u) | lsMap);
    }
    case K::ckSelectClipPath: return "SelectClipPath(" + Num(v[0]) + ")";
    case K::ckStretchDIBits:
      // Uses twelve values: 0 to 7, then 8 and 9 with labels, then 10 and 11. The stretch mode has
      // no bit of its own among the state parts, so it is added by hand.
      return "StretchDIBits(" + Values(call, 8) + ",bits=" + Num(v[8]) + ",header=" + Num(v[9]) + "," +
             Values(call, 2, 10) + ") stretch=" + Num(S.StretchMode) + " " + StateText(S, lsMap);
    case K::ckStretchArgb:
      return "StretchArgbPixels(" + Values(call, 4) + "," + Num(v[4]) + "x" + Num(v[5]) +
             ") stretch=" + Num(S.StretchMode) + " " + StateText(S, lsMap);
    case K::ckBitBlt:
      // The source stands where the Win32 call has it, between the target's four values and the
      // last three, and is shown only as present or null.
      return "BitBlt(" + Values(call, 4) + "," + (call.Which ? "dc" : "null") + "," + Values(call, 3, 4) + ") " +
             StateText(S, lsMap);
  }
  // A kind without a case gives an empty text, which Called still stores, so the number of lines
  // keeps matching the calls.
  return {};
}

}  // namespace

void TIxaCallLog::Called(const TIxaDC& dc, const TIxaDCCall& call) {
  // The text is made at once, because the state and the arrays behind the call may change
  // afterwards. Past 2097152 lines nothing is formatted or stored, and no mark shows that the log
  // was cut.
  if (FLines.size() < kMaxLogLines) FLines.push_back(Line(dc.State(), call));
}

void TIxaCallLog::Add(std::string line) {
  // Shares the list and the limit with Called, so added lines keep their place among the calls.
  if (FLines.size() < kMaxLogLines) FLines.push_back(std::move(line));
}

void TIxaCallLog::AddPage(const TDevicePage& page) {
  char buf[200];
  // Sizes use %g, so whole inches have no decimals: a letter page reads 8.5x11in. snprintf cuts a
  // longer text to the buffer instead of writing past it.
  std::snprintf(buf, sizeof buf, "StartPage(%gx%gin,%dx%ddpi,margins=%g/%g/%g/%g,tech=%d)", page.WidthInches,
                page.HeightInches, page.DpiX, page.DpiY, page.MarginLeft, page.MarginTop, page.MarginRight,
                page.MarginBottom, page.Technology);
  Add(buf);
}

}  // namespace ixa
