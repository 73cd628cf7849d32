// Page playback on the recording surface: the calls a played page makes, at
// the device's resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaExportFilter.h"
#include "document/IxaFile.h"
#include "document/IxaRecordHandlers.h"
#include "document/IxaRecordProblems.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/IxaDrawingHelpers.h"

namespace ixa {
namespace {

using TDraw = std::function<void(TIxaIxaFile&)>;

// A finished report recorded at 96 pixels per inch, one page per function.
std::unique_ptr<TIxaIxaFile> Record96(const std::vector<TDraw>& pages) {
  // The resolution is set before recording starts, so that all pages are recorded at 96.
  auto doc = std::make_unique<TIxaIxaFile>();
  doc->SetPixelsPerInchX(96);
  doc->SetPixelsPerInchY(96);
  doc->BeginDoc();
  for (size_t i = 0; i < pages.size(); ++i) {
    // BeginDoc has already opened the first page, so only later ones need NewPage.
    if (i > 0) doc->NewPage();
    pages[i](*doc);
  }
  // Without this the last page would still count as being recorded, and PlayPage would draw
  // nothing for it.
  doc->EndDoc();
  return doc;
}

// The resolution is the same on both axes. The technology matters to tests of rules that differ
// between screen and paper.
std::unique_ptr<TIxaRecordingSurface> Device(int dpi, int technology = DT_RASPRINTER) {
  TDevicePage page;
  page.DpiX = page.DpiY = dpi;
  page.Technology = technology;
  return CreateRecordingSurface(page);
}

// The log lines of one call, without the state that follows the arguments.
std::vector<std::string> Calls(const TIxaRecordingSurface& surface, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : surface.Log()) {
    // The parenthesis keeps a name from matching a longer one that starts the same way.
    if (line.rfind(name + "(", 0) != 0) continue;
    // Cuts after the first ") ", so "LineTo(1200,600) pen=..." becomes "LineTo(1200,600)". A line
    // without that pair is kept whole. Text that itself holds ") " would be cut too early, so the
    // tests avoid it.
    out.push_back(line.substr(0, line.find(") ") == std::string::npos ? line.size() : line.find(") ") + 1));
  }
  return out;
}

// Like Calls, but keeps the state after the arguments, for tests that check which pen, brush or
// font was selected at the call.
std::vector<std::string> Lines(const TIxaRecordingSurface& surface, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : surface.Log())
    if (line.rfind(name + "(", 0) == 0) out.push_back(line);
  return out;
}

TBrush Brush(TColor color, TBrushStyle style) {
  TBrush b;
  b.SetColor(color);
  b.SetStyle(style);
  return b;
}

TPen Pen(TColor color, int width) {
  TPen p;
  p.SetColor(color);
  p.SetWidth(width);
  return p;
}

// From 96 to 600 the factor is 6.25, so 96 gives 600 and 48 gives 300. The same input rectangle
// ends at 126 when filled and at 125 when outlined; the two ways of scaling must stay apart.
TEST(Playback, ScalesPointsFrom96To600AndAddsTheScaledSizeToRectangles) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.MoveTo(96, 48);
    d.LineTo(192, 96);
    d.SetBrush(Brush(RGB(255, 0, 0), bsSolid));
    d.FillRect({10, 10, 20, 20});
    d.Rectangle(10, 10, 20, 20);
  }});
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  EXPECT_EQ(Calls(*surface, "MoveToEx"), std::vector<std::string>{"MoveToEx(600,300)"});
  EXPECT_EQ(Calls(*surface, "LineTo"), std::vector<std::string>{"LineTo(1200,600)"});
  // FillRect: left and top scaled (62.5 -> 63), then the scaled size 63 added.
  EXPECT_EQ(Calls(*surface, "FillRect"), std::vector<std::string>{"FillRect(63,63,126,126)"});
  // Shapes scale every value on its own: 20 -> 125.
  EXPECT_EQ(Calls(*surface, "Rectangle"), std::vector<std::string>{"Rectangle(63,63,125,125)"});
}

// The scaled value is cut to 16 bits, not clamped: 37500 - 65536 = -28036, and -37500 + 65536 =
// 28036.
TEST(Playback, SixteenBitFieldsWrapAfterScaling) {
  auto doc = Record96({[](TIxaIxaFile& d) { d.MoveTo(6000, -6000); }});
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  // 37500 and -37500 do not fit 16 bits.
  EXPECT_EQ(Calls(*surface, "MoveToEx"), std::vector<std::string>{"MoveToEx(-28036,28036)"});
}

TEST(Playback, TextRectangleIsOpaqueExactlyWhenTheBrushIsNotClear) {
  struct TCase {
    const char* Name;
    // An int rather than the enum, so that -1 can stand for the case where SetBrush is not called
    // at all.
    int BrushStyle;  // -1: no brush selected
    const char* Options;
  };
  const TCase cases[] = {{"clear brush", bsClear, "clipped"},
                         {"solid brush", bsSolid, "opaque+clipped"},
                         {"hatched brush", bsCross, "opaque+clipped"},
                         {"no brush", -1, "clipped"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = Record96({[&](TIxaIxaFile& d) {
      if (c.BrushStyle >= 0) d.SetBrush(Brush(RGB(0, 0, 255), static_cast<TBrushStyle>(c.BrushStyle)));
      d.TextRect({0, 0, 96, 48}, 10, 10, u"Hi");
    }});
    // The same resolution as the recording, so the coordinates stay as they are and only the
    // options differ between the cases.
    auto surface = Device(96);
    doc->PlayPage(surface->Handle(), 1);
    EXPECT_EQ(Calls(*surface, "ExtTextOutW"),
              std::vector<std::string>{std::string("ExtTextOutW(10,10,") + c.Options + ",(0,0,96,48),\"Hi\")"});
  }
}

// The options come from the record alone: clipped stays clipped on printer and screen, with no
// opaque added as TextRect may do. The doubled resolution turns 96 into 192 and 192 into 384.
TEST(Playback, ExtendedTextKeepsItsOptionsOnEveryDevice) {
  const std::u16string text = u"Abc";
  auto doc = Record96({[&](TIxaIxaFile& d) { d.ExtTextout(96, 96, ETO_CLIPPED, {0, 0, 192, 192}, text.c_str(), 3); }});
  for (int technology : {DT_RASPRINTER, DT_RASDISPLAY}) {
    auto surface = Device(192, technology);
    doc->PlayPage(surface->Handle(), 1);
    EXPECT_EQ(Calls(*surface, "ExtTextOutW"),
              std::vector<std::string>{"ExtTextOutW(192,192,clipped,(0,0,384,384),\"Abc\")"});
  }
}

TEST(Playback, EmptyFillRectangleFillsOnePixelOnScreenAndNothingOnPaper) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.SetBrush(Brush(RGB(0, 0, 0), bsSolid));
    // Left and right are both 5, so the width is zero while the height is 4.
    d.FillRect({5, 5, 5, 9});
  }});
  auto screen = Device(96, DT_RASDISPLAY);
  doc->PlayPage(screen->Handle(), 1);
  // On screen the right edge moves from 5 to 6, so a thin line does not vanish.
  EXPECT_EQ(Calls(*screen, "FillRect"), std::vector<std::string>{"FillRect(5,5,6,9)"});
  auto printer = Device(96, DT_RASPRINTER);
  doc->PlayPage(printer->Handle(), 1);
  const auto fills = Calls(*printer, "FillRect");
  // On paper it makes no difference whether the call is left out or made with an empty rectangle,
  // so both are accepted.
  EXPECT_TRUE(fills.empty() || fills == std::vector<std::string>{"FillRect(5,5,5,9)"});
}

// A page that selects no brush must not fill with whatever the device context happens to hold; the
// call is left out altogether.
TEST(Playback, FillRectangleWithoutBrushDrawsNothing) {
  auto doc = Record96({[](TIxaIxaFile& d) { d.FillRect({5, 5, 50, 50}); }});
  auto surface = Device(96);
  doc->PlayPage(surface->Handle(), 1);
  EXPECT_TRUE(Calls(*surface, "FillRect").empty());
}

TEST(Playback, ShapeOutlinesGetScaledPensAndLinesDoNot) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.SetPen(Pen(RGB(0, 0, 255), 2));
    d.Ellipse(0, 0, 96, 96);
    d.MoveTo(0, 0);
    d.LineTo(96, 0);
  }});
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  // The pen is part of the logged state, so this needs Lines and not Calls.
  const auto ellipse = Lines(*surface, "Ellipse");
  ASSERT_EQ(ellipse.size(), 1u);
  EXPECT_NE(ellipse[0].find("pen=solid/13/#0000ff"), std::string::npos) << ellipse[0];  // MulDiv(2, 600, 96)
  const auto line = Lines(*surface, "LineTo");
  ASSERT_EQ(line.size(), 1u);
  // The line keeps the recorded width of 2 although its end points are scaled. The ellipse was
  // drawn first, so its wider pen must not remain selected for the line.
  EXPECT_NE(line[0].find("pen=solid/2/#0000ff"), std::string::npos) << line[0];
}

// A zoom of 50 percent makes the 96 dpi device count as 48, so position 96 becomes 48. The 12
// point font becomes 12 * 48 / 72 = 8 pixels, logged as -8 because GDI gives character heights as
// negative numbers.
TEST(Playback, ZoomScalesTheDeviceResolutionAndFontHeights) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    TFont font;
    font.SetName(u"Arial");
    font.SetSize(12);
    d.SetFont(font);
    d.Textout(96, 96, u"x");
  }});
  doc->SetHorzScale(50);
  doc->SetVertScale(50);
  auto surface = Device(96, DT_RASDISPLAY);
  doc->PlayPage(surface->Handle(), 1);
  const auto text = Lines(*surface, "TextOutW");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].rfind("TextOutW(48,48,\"x\") font=Arial/-8/", 0), 0u) << text[0];
}

TEST(Playback, LeavesStockObjectsSelectedAndTheStreamWhereItWas) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.SetPen(Pen(RGB(1, 2, 3), 3));
    d.SetBrush(Brush(RGB(4, 5, 6), bsSolid));
    d.Rectangle(0, 0, 10, 10);
  }});
  // Any position other than the start or the end would do; it shows that playback saves and
  // restores the position instead of rewinding.
  doc->Stream().SetPosition(3);
  auto surface = Device(300);
  const HDC dc = surface->Handle();
  doc->PlayPage(dc, 1);
  EXPECT_EQ(doc->Stream().Position(), 3);
  // The caller's device context must not keep objects the document owns, because they are deleted
  // once the page is done.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // The pen was the first style added, so its index in the object table is 0.
  EXPECT_EQ(doc->LastPen(), 0);
  EXPECT_EQ(doc->Objects(0).SelectPen.Handle(), 0u);  // unrealised again
}

// A record that fails stops the page, but what the page selected and realised
// is undone (no handle is left behind) and the stream is put back, as after a
// page that played through.
TEST(Playback, ADamagedRecordStillLeavesStockObjectsAndTheStreamWhereItWas) {
  struct TCase {
    const char* Name;
    // Writes a bad record straight into the stream, past the checks that the normal drawing
    // methods could make.
    TDraw Damage;
  };
  // The page has three objects, a pen, a brush and a font, so index 7 does not exist. The string
  // claims 0x7FFFFFF0 bytes, far more than the stream holds.
  const TCase cases[] = {
      {"selects an object the table lacks",
       [](TIxaIxaFile& d) {
         d.WriteType(rtSelectObject);
         d.WriteSmallInt(7);
       }},
      {"holds a string longer than the stream",
       [](TIxaIxaFile& d) {
         d.WriteType(rtTextout);
         d.WriteSmallInt(1);
         d.WriteSmallInt(1);
         d.WriteLongInt(0x7FFFFFF0);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = Record96({[&](TIxaIxaFile& d) {
      // All three kinds of style are selected and used before the damage, so there are handles to
      // give back when the page fails.
      d.SetPen(Pen(RGB(1, 2, 3), 3));
      d.SetBrush(Brush(RGB(4, 5, 6), bsSolid));
      d.Rectangle(0, 0, 10, 10);
      TFont font;
      font.SetName(u"Arial");
      d.SetFont(font);
      d.Textout(0, 0, u"x");
      c.Damage(d);
    }});
    doc->Stream().SetPosition(3);
    auto surface = Device(300);
    const HDC dc = surface->Handle();
    // Counted after the surface exists, so its own handles are in the count and only those left by
    // playback would change it.
    const size_t handles = GdiHandleCount();
    // The kind of error depends on the damage, so any exception will do; what matters is the state
    // checked after it.
    EXPECT_ANY_THROW(doc->PlayPage(dc, 1));
    EXPECT_EQ(GdiHandleCount(), handles);
    EXPECT_EQ(doc->Stream().Position(), 3);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(doc->Objects(0).SelectPen.Handle(), 0u);
    EXPECT_EQ(doc->Objects(1).SelectBrush.Handle(), 0u);
  }
}

// Page 2 is played without page 1 and sets no brush itself, so the green brush can only come from
// what the document carried over when the new page was begun.
TEST(Playback, PagesAfterTheFirstStartWithTheStylesThatWereCurrent) {
  auto doc = Record96({[](TIxaIxaFile& d) { d.SetBrush(Brush(RGB(0, 128, 0), bsSolid)); },
                       [](TIxaIxaFile& d) {
                         d.FillRect({0, 0, 10, 10});
                       }});
  auto surface = Device(96);
  doc->PlayPage(surface->Handle(), 2);
  const auto fills = Lines(*surface, "FillRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NE(fills[0].find("brush=solid/#008000"), std::string::npos) << fills[0];
}

// Pages count from 1, so with a single page both 0 and 2 are outside.
TEST(Playback, PageOutsideTheReportIsAListError) {
  auto doc = Record96({[](TIxaIxaFile&) {}});
  auto surface = Device(96);
  EXPECT_THROW(doc->PlayPage(surface->Handle(), 2), EListError);
  EXPECT_THROW(doc->PlayPage(surface->Handle(), 0), EListError);
}

TEST(Playback, ThePageBeingRecordedIsNeverPlayed) {
  TIxaIxaFile doc;
  doc.SetPixelsPerInchX(96);
  doc.SetPixelsPerInchY(96);
  doc.BeginDoc();
  doc.MoveTo(1, 1);
  doc.NewPage();
  doc.MoveTo(2, 2);
  auto surface = Device(96);
  // Playing the unfinished page is not an error: it draws nothing, while the finished page 1 plays
  // even before EndDoc.
  doc.PlayPage(surface->Handle(), 2);
  EXPECT_TRUE(Calls(*surface, "MoveToEx").empty());
  doc.PlayPage(surface->Handle(), 1);
  EXPECT_EQ(Calls(*surface, "MoveToEx"), std::vector<std::string>{"MoveToEx(1,1)"});
  doc.EndDoc();
}

// Covers the reading position after foreign records. Type 61 is skipped as a bare type word, so
// the next word read is type 60; its handler then consumes its own value, and MoveTo follows.
TEST(Playback, CustomRecordsGoToTheirHandlerAndUnknownOnesAreSkipped) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.WriteType(61);  // unregistered, no payload
    d.WriteType(60);
    d.WriteSmallInt(48);
    d.MoveTo(96, 96);
  }});
  std::vector<int> seen;
  RegisterRecordHandler(60, [&](HDC dc, TIxaIxaFile& file) {
    // The handler must read exactly its payload. If it left the 48 in the stream, playback would
    // take it for the next record type.
    const int16_t v = file.ReadSmallInt();
    seen.push_back(v);
    MoveToEx(dc, v, v, nullptr);
  });
  auto surface = Device(96);
  doc->PlayPage(surface->Handle(), 1);
  // Registration is not tied to the document, and the handler refers to the local vector, so it
  // has to be removed before the test ends. The second call returns false because nothing is
  // registered any more.
  EXPECT_TRUE(UnregisterRecordHandler(60));
  EXPECT_FALSE(UnregisterRecordHandler(60));
  EXPECT_EQ(seen, std::vector<int>{48});
  EXPECT_EQ(Calls(*surface, "MoveToEx"), (std::vector<std::string>{"MoveToEx(48,48)", "MoveToEx(96,96)"}));
}

// A record type with no layout and no handler is its type word alone: with a
// damaged-record handler it is one warning naming type and offset, and the
// page goes on with the next record.
TEST(Playback, AnUnregisteredTypeIsOneWarningAndTheRecordsAfterItArePlayed) {
  int64_t at = -1;
  auto doc = Record96({[&](TIxaIxaFile& d) {
    TFont font;
    font.SetName(u"Arial");
    d.SetFont(font);
    // Taken just before the type word is written, so it is the offset the warning has to name.
    at = d.Stream().Position();
    d.WriteType(77);
    d.Textout(96, 96, u"after");
  }});
  std::vector<std::string> warnings;
  doc->SetOnDamagedRecord(
      [&](int32_t page, const std::string& message) { warnings.push_back(std::to_string(page) + ": " + message); });
  auto surface = Device(96);
  doc->PlayPage(surface->Handle(), 1);
  EXPECT_EQ(Calls(*surface, "TextOutW"), std::vector<std::string>{"TextOutW(96,96,\"after\")"});
  EXPECT_EQ(warnings,
            std::vector<std::string>{"1: IXA record stream is damaged: " + UnknownRecordProblem(*doc, at, 77)});
  // The expected text above comes from the same helper that could be wrong, so the type and the
  // offset are also looked for directly.
  EXPECT_NE(warnings.front().find("type 77"), std::string::npos);
  EXPECT_NE(warnings.front().find("offset " + std::to_string(at)), std::string::npos);
}

// Logs what playback hands over.
class TLoggingFilter : public TIxaExportFilter {
 public:
  // One line per call, in the order received. Coordinates are logged as they arrive, which shows
  // that they are already scaled.
  std::vector<std::string> Log;
  void SetBrush(const TBrush&) override { Log.push_back("SetBrush"); }
  void SetPen(const TPen&) override { Log.push_back("SetPen"); }
  void SetLogFont(const TFont&, const TIxaLogFont&) override { Log.push_back("SetLogFont"); }
  void MoveTo(int32_t x, int32_t y) override { Log.push_back("MoveTo " + Pair(x, y)); }
  void LineTo(int32_t x, int32_t y) override { Log.push_back("LineTo " + Pair(x, y)); }
  void FillRect(const TRect& r) override {
    Log.push_back("FillRect " + Pair(r.Left, r.Top) + " " + Pair(r.Right, r.Bottom));
  }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Log.push_back("Rectangle " + Pair(x1, y1) + " " + Pair(x2, y2));
  }
  void Textout(int32_t x, int32_t y, std::u16string_view) override { Log.push_back("Textout " + Pair(x, y)); }

 private:
  static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
};

// The filter gets the same numbers as the drawing calls in the scaling test, including 126 against
// 125 for the two rectangles, while none of the checked calls reach the surface.
TEST(Playback, ExportingHandsScaledRecordsToTheFilterInsteadOfDrawing) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.SetBrush(Brush(RGB(0, 0, 0), bsSolid));
    d.SetPen(Pen(RGB(0, 0, 0), 1));
    d.MoveTo(96, 48);
    d.LineTo(192, 96);
    d.FillRect({10, 10, 20, 20});
    d.Rectangle(10, 10, 20, 20);
  }});
  TLoggingFilter filter;
  doc->SetExportFilter(&filter);
  doc->SetExporting(true);
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  const std::vector<std::string> expected = {
      "SetBrush", "SetPen", "MoveTo 600,300", "LineTo 1200,600", "FillRect 63,63 126,126", "Rectangle 63,63 125,125"};
  EXPECT_EQ(filter.Log, expected);
  EXPECT_TRUE(Calls(*surface, "MoveToEx").empty());
  EXPECT_TRUE(Calls(*surface, "Rectangle").empty());
  EXPECT_EQ(doc->LastBrush(), 0);  // the bookkeeping goes on as when drawing
}

// Logs the play state each update hands over.
class TStateFilter : public TIxaExportFilter {
 public:
  // One line per update, with the styles known at that moment.
  std::vector<std::string> Log;
  void UpdateState(const TIxaPlayState& s) override { Log.push_back("state " + Describe(s)); }
  void UpdateFont(const TIxaPlayState& s) override { Log.push_back("font " + Describe(s)); }
  void UpdatePen(const TIxaPlayState& s) override { Log.push_back("pen " + Describe(s)); }
  void UpdateBrush(const TIxaPlayState& s) override { Log.push_back("brush " + Describe(s)); }
  void TextRect(const TRect&, int32_t, int32_t, std::u16string_view) override { Log.push_back("TextRect"); }

 private:
  // Adds only the parts that are set, so a line grows as styles are selected and an unset style is
  // not dereferenced.
  static std::string Describe(const TIxaPlayState& s) {
    std::string out = std::to_string(s.PixelsPerInchX) + "x" + std::to_string(s.PixelsPerInchY);
    if (s.BitmapPixelsPerInch) out += " bitmaps " + std::to_string(*s.BitmapPixelsPerInch);
    if (s.Font && s.LogFont) out += " size " + std::to_string(s.LogFont->Size);
    if (s.Pen) out += " width " + std::to_string(s.Pen->Width());
    if (s.Brush) out += " colour " + std::to_string(s.Brush->Color());
    return out;
  }
};

// Each selection reaches the sink as an update that carries the resolution
// and every style selected so far, in the order the records come.
TEST(Playback, EveryStyleSelectionHandsTheSinkThePlayState) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    TFont font;
    font.SetName(u"Arial");
    font.SetSize(12);
    d.SetFont(font);
    d.SetPen(Pen(RGB(0, 0, 0), 2));
    d.SetBrush(Brush(RGB(0, 0, 9), bsSolid));
    d.TextRect({10, 10, 20, 20}, 10, 10, u"x");
  }});
  TStateFilter filter;
  doc->SetExportFilter(&filter);
  doc->SetExporting(true);
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  // Written through RGB so that the expectation follows its byte order instead of repeating a
  // number.
  const std::string blue = std::to_string(RGB(0, 0, 9));
  // The device resolution is 600 while the one for bitmaps stays at the recorded 96. Font size 12
  // and pen width 2 are handed over unscaled, so a sink has to scale them by these resolutions
  // itself. The first line comes before any selection and has no style.
  const std::vector<std::string> expected = {
      "state 600x600 bitmaps 96",
      "font 600x600 bitmaps 96 size 12",
      "pen 600x600 bitmaps 96 size 12 width 2",
      "brush 600x600 bitmaps 96 size 12 width 2 colour " + blue,
      "TextRect",
  };
  EXPECT_EQ(filter.Log, expected);
}

// With this flag the filter is bypassed even though exporting is on: the page goes to the surface,
// scaled from 96,48 to 600,300.
TEST(Playback, AGraphicExportFilterReceivesNothingAndThePageIsDrawn) {
  auto doc = Record96({[](TIxaIxaFile& d) { d.MoveTo(96, 48); }});
  TLoggingFilter filter;
  filter.SetIsGraphicExport(true);
  doc->SetExportFilter(&filter);
  doc->SetExporting(true);
  auto surface = Device(600);
  doc->PlayPage(surface->Handle(), 1);
  EXPECT_TRUE(filter.Log.empty());
  EXPECT_EQ(Calls(*surface, "MoveToEx"), std::vector<std::string>{"MoveToEx(600,300)"});
}

TEST(Playback, AStringLongerThanTheStreamFailsWithAReadErrorAndAllocatesNothing) {
  auto doc = Record96({[](TIxaIxaFile& d) {
    d.WriteType(rtTextout);
    d.WriteSmallInt(1);
    d.WriteSmallInt(1);
    d.WriteLongInt(0x7FFFFFF0);  // the string's byte count: far beyond the end
  }});
  auto surface = Device(96);
  // The length has to be checked against the stream before memory is reserved for it. An attempt
  // to allocate about 2 GB that failed would throw another type and fail the test.
  EXPECT_THROW(doc->PlayPage(surface->Handle(), 1), EReadError);
  EXPECT_TRUE(Calls(*surface, "TextOutW").empty());
}

}  // namespace
}  // namespace ixa
