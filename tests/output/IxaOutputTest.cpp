// The output controller and its canvas: destinations, job titles, page
// offsets, recording, and the canvas's font, pen and brush bookkeeping.
#include "output/IxaOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/surfaces/IxaSurface.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestPrinterFixture.h"

namespace ixa {
namespace {

class OutputTest : public TestPrinterFixture {
 protected:
  std::vector<TTestPrinterDef> Printers() override {
    TTestPrinterDef def = OfficeTestPrinter("Office");
    // In hundredths of a millimetre: 25.4 / 4 = 6.35 mm. At 600 dpi that is the 150 pixels the
    // offset test counts with.
    for (TPrinterPaper& paper : def.Caps.Papers) paper.MarginLeft = paper.MarginTop = 635;  // a quarter inch
    return {def};
  }
  void TearDown() override {
    // These are globals, so a value left here would move the pages of the next test; the hook also
    // refers to a local variable of the test that set it, gone by now.
    PageOffsetX = PageOffsetY = 0;
    FixupPageHook = nullptr;
    TestPrinterFixture::TearDown();
  }
};

TEST_F(OutputTest, APrinterJobWithoutDescriptionIsUntitled) {
  TIxaOutput out;
  out.BeginDoc();
  out.EndDoc();
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_EQ(Log->Jobs[0].Title, "Untitled Report");
  EXPECT_TRUE(Log->Jobs[0].Finished);
  EXPECT_EQ(out.LoadPercent(), 100.0f);
  // The job is over, and the canvas has let go of the printer's device context.
  EXPECT_EQ(out.IxaCanvas().Handle(), 0u);
}

TEST_F(OutputTest, FixupPutsTheOriginOnThePapersCornerMovedByThePageOffset) {
  // The second case goes both ways: 30 moves the origin from -150 to -90, and -15, which is 15/300
  // inch or 30 pixels, moves it to -180.
  struct TCase {
    int32_t OffsetX, OffsetY;
    TPoint Origin;
  };
  // 600 dpi, quarter-inch margins: -150; 30/300 inch of offset is 60 pixels.
  for (const TCase& c : {TCase{0, 0, {-150, -150}}, TCase{30, -15, {-90, -180}}}) {
    PageOffsetX = c.OffsetX;
    PageOffsetY = c.OffsetY;
    int hookCalls = 0;
    // Runs once for each page, from BeginDoc for the first and from NewPage for the next, and
    // finds the mapping mode already set.
    FixupPageHook = [&](HDC dc) {
      ++hookCalls;
      EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    };
    TIxaOutput out;
    out.SetDescription(u"Offsets");
    out.BeginDoc();
    TPoint origin;
    GetViewportOrgEx(out.Handle(), &origin);
    EXPECT_EQ(origin, c.Origin);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(out.PixelsPerInchX(), 600);
    out.NewPage();
    EXPECT_EQ(hookCalls, 2);
    out.EndDoc();
  }
}

TEST_F(OutputTest, AbortCancelsAPrinterJob) {
  TIxaOutput out;
  out.BeginDoc();
  out.IxaCanvas().Textout(10, 10, u"gone");
  out.Abort();
  ASSERT_EQ(Log->Jobs.size(), 1u);
  EXPECT_TRUE(Log->Jobs[0].Cancelled);
  EXPECT_FALSE(Log->Jobs[0].Finished);
}

TEST_F(OutputTest, NoWhereDrawsAndRecordsNothing) {
  TIxaOutput out;
  out.SetDestination(adNoWhere);
  out.BeginDoc();
  // There is neither a device nor a document behind this canvas, and drawing on it must still be
  // possible.
  TIxaCanvas& c = out.IxaCanvas();
  c.Rectangle(0, 0, 10, 10);
  out.NewPage();
  TPen pen;
  pen.SetWidth(4);
  c.SetPen(pen);
  EXPECT_EQ(c.LogPen().lopnWidth.X, 4);  // the description still follows
  out.EndDoc();
  EXPECT_TRUE(Log->Jobs.empty());
  EXPECT_EQ(out.IxaFile(), nullptr);
}

TEST_F(OutputTest, FileJobRecordsPagesWithTheirSetupAndWritesTheFile) {
  const std::string name = ::testing::TempDir() + "ixa_out_test.ixa";
  std::remove(name.c_str());
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.SetFileName(name);
  out.SetDescription(u"Two pages");
  out.SetPixelsPerInchX(96);
  out.SetPixelsPerInchY(96);
  out.BeginDoc();
  out.IxaCanvas().Textout(10, 10, u"one");
  // The size of the stream stands for what is recorded: if it does not change, the call recorded
  // nothing.
  const int64_t before = out.IxaFile()->Stream().Size();
  out.EndPage();  // nothing for a file destination
  EXPECT_EQ(out.IxaFile()->Stream().Size(), before);
  // Changed between the pages, so it holds from the page that NewPage starts; page 2 is read back
  // with orientation 2.
  out.IxaPrinterSetup().SetOrientation(2);
  out.NewPage();
  out.IxaCanvas().Textout(10, 10, u"two");
  out.EndDoc();
  ASSERT_NE(out.IxaFile(), nullptr);
  EXPECT_FALSE(out.IxaFile()->Running());

  // Read from disk into a document of its own, so that the checks see what the file holds and not
  // what the job still has in memory.
  TIxaIxaFile loaded;
  loaded.LoadFromFile(name);
  EXPECT_EQ(loaded.PageCount(), 2);
  EXPECT_EQ(loaded.Description(), u"Two pages");
  EXPECT_EQ(loaded.PixelsPerInchX(), 96);
  TIxaPrinterSetup second;
  loaded.GetPagePrinterInfo(second, 2);
  EXPECT_EQ(second.Orientation(), 2);
  std::remove(name.c_str());
}

TEST_F(OutputTest, AbortOnAFileJobCompletesTheRecordingAndANewJobFreesTheOld) {
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.BeginDoc();
  out.IxaCanvas().Textout(1, 1, u"x");
  // For a file job Abort throws nothing away: recording stops and the page drawn so far stays.
  out.Abort();
  ASSERT_NE(out.IxaFile(), nullptr);
  EXPECT_FALSE(out.IxaFile()->Running());
  EXPECT_EQ(out.IxaFile()->PageCount(), 1);
  out.BeginDoc();
  out.NewPage();
  out.NewPage();
  out.EndDoc();
  EXPECT_EQ(out.IxaFile()->PageCount(), 3);  // only the second job's pages
}

TEST_F(OutputTest, PreviewRecordsWithoutWritingAFile) {
  TIxaOutput out;
  out.SetDestination(adPreview);
  out.SetFileName(::testing::TempDir() + "never_written.ixa");
  out.BeginDoc();
  out.IxaCanvas().Textout(1, 1, u"x");
  out.EndDoc();
  ASSERT_NE(out.IxaFile(), nullptr);
  EXPECT_FALSE(out.IxaFile()->CreateFile());
  // The file name is set but must not be used: a null from fopen shows that no file was made.
  EXPECT_EQ(std::fopen((::testing::TempDir() + "never_written.ixa").c_str(), "rb"), nullptr);
}

TEST_F(OutputTest, WritingTheSetupCopiesIt) {
  TIxaOutput out;
  TIxaPrinterSetup mine;
  mine.SetOrientation(2);
  mine.SetCopies(3);
  out.SetIxaPrinterSetup(mine);
  // Changes the original after the copy; the output must keep the 2 it was given.
  mine.SetOrientation(1);
  EXPECT_EQ(out.IxaPrinterSetup().Orientation(), 2);
  EXPECT_EQ(out.IxaPrinterSetup().Copies(), 3);
  EXPECT_TRUE(out.IxaPrinterSetup().IsSet(psOrientation));
}

// ---- The canvas

std::unique_ptr<TIxaRecordingSurface> Device(int dpi) {
  TDevicePage page;
  page.DpiX = page.DpiY = dpi;
  return CreateRecordingSurface(page);
}

// Picks the log lines of one call. The bracket is part of the match, so that asking for Polyline
// would not also return PolylineTo.
std::vector<std::string> Lines(const TIxaRecordingSurface& s, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : s.Log())
    if (line.rfind(name + "(", 0) == 0) out.push_back(line);
  return out;
}

TEST(Canvas, FontHeightsFollowTheCanvasResolutionAndAngles) {
  TIxaCanvas c;
  c.SetPixelsPerInchY(600);
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(10);
  c.SetFont(font);
  // 10 * 600 / 72 is 83.3, rounded to 83. The minus sign asks the font mapper for the height of
  // the characters and not of the cell.
  EXPECT_EQ(c.LogFont().lfHeight, -83);  // MulDiv(10, 600, 72)
  c.SetFontAngle(90);
  // In tenths of a degree: 90 * 10. Setting the angle must leave the height as it was.
  EXPECT_EQ(c.LogFont().lfEscapement, 900);
  EXPECT_EQ(c.LogFont().lfHeight, -83);
}

TEST(Canvas, DrawsOnItsDeviceContextForThePrinter) {
  auto surface = Device(96);
  TIxaCanvas c;
  c.SetHandle(surface->Handle());
  TBrush brush;
  brush.SetColor(RGB(0, 0, 255));
  c.SetBrush(brush);
  const TPoint triangle[] = {{0, 0}, {10, 0}, {5, 8}};
  c.Polygon(triangle);
  c.TextRect({0, 0, 50, 20}, 2, 2, u"on");
  brush.SetStyle(bsClear);
  c.SetBrush(brush);
  c.TextRect({0, 0, 50, 20}, 2, 2, u"off");
  const auto polygons = Lines(*surface, "Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].rfind("Polygon((0,0),(10,0),(5,8)) pen=solid/", 0), 0u) << polygons[0];
  EXPECT_NE(polygons[0].find("brush=solid/#0000ff"), std::string::npos) << polygons[0];
  const auto texts = Lines(*surface, "ExtTextOutW");
  ASSERT_EQ(texts.size(), 2u);
  // A solid brush fills the rectangle behind the text, hence opaque; with the clear brush only the
  // clipping to the rectangle is left.
  EXPECT_EQ(texts[0].rfind("ExtTextOutW(2,2,opaque+clipped,(0,0,50,20),\"on\")", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("ExtTextOutW(2,2,clipped,(0,0,50,20),\"off\")", 0), 0u) << texts[1];
}

TEST(Canvas, ReleasingTheHandleGoesBackToStockObjects) {
  auto surface = Device(96);
  const HDC dc = surface->Handle();
  TIxaCanvas c;
  c.SetHandle(dc);
  TPen pen;
  pen.SetColor(RGB(255, 0, 0));
  pen.SetWidth(5);
  c.SetPen(pen);
  c.FillRect({0, 0, 4, 4});
  EXPECT_NE(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  c.SetHandle(0);
  // GDI does not free a pen or brush that is still selected into a device context, so the stock
  // objects have to be back before the canvas can delete its own.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(c.Pen().Color(), 0);
  EXPECT_EQ(c.Brush().Style(), bsClear);
}

// What a canvas printing directly makes for its device (font, pen, brush, a
// picture's palette) goes with it, also when an exception ends the drawing.
TEST(Canvas, AnExceptionThatEndsTheDrawingLeavesNoHandleBehind) {
  auto surface = Device(96);
  test::TDibSpec eightBits;
  eightBits.Width = 8;
  eightBits.Height = 1;
  eightBits.BitCount = 8;
  eightBits.ClrUsed = 5;  // a palette of five colours
  // Five colours of 4 bytes make the 20 bytes of palette, and eight pixels of one byte make a row
  // of 8, which needs no padding to a multiple of 4.
  TMemoryStream bitmap = test::StreamOf(test::MakeBmp(eightBits, test::TBytes(20, 0x40), test::TBytes(8, 1)));
  // Counted when the surface and the bitmap exist, so that the difference later is the canvas's
  // alone.
  const size_t handles = GdiHandleCount();
  try {
    // Lives inside the try block, so its destructor has run by the time the handles are counted
    // again.
    TIxaCanvas c;
    c.SetHandle(surface->Handle());
    TFont font;
    font.SetName(u"Arial");
    c.SetFont(font);
    TPen pen;
    pen.SetWidth(3);
    c.SetPen(pen);
    TBrush brush;
    brush.SetColor(RGB(0, 0, 255));
    c.SetBrush(brush);
    c.Rectangle(0, 0, 20, 20);
    c.TextRect({0, 0, 50, 20}, 2, 2, u"on");
    c.StretchDrawBitmap({0, 0, 16, 2}, &bitmap);
    // Without this the last check would also hold for a canvas that never made a handle.
    EXPECT_GT(GdiHandleCount(), handles);
    throw std::runtime_error("the producer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GdiHandleCount(), handles);
}

// Printing directly, a change of style selects the canvas's own device
// object; a brush sets the background as its description on the device has
// it (a clear brush's colour is 0 there), and only a solid one is opaque.
TEST(Canvas, StylesPrintedDirectlySelectTheCanvasObjectsAndTheBrushsBackground) {
  struct TCase {
    const char* Name;
    TColor Color;
    TBrushStyle Style;
    COLORREF BkColor;
    int BkMode;
  };
  // Not a colour value itself: ColorToRGB turns it into the one that the device is to get.
  const TColor buttonFace = static_cast<TColor>(0xFF00000F);  // a system colour
  const TCase cases[] = {
      {"solid", RGB(0, 0, 255), bsSolid, RGB(0, 0, 255), OPAQUE},
      {"solid in a system colour", buttonFace, bsSolid, ColorToRGB(buttonFace), OPAQUE},
      {"hatched", RGB(0, 128, 0), bsCross, RGB(0, 128, 0), TRANSPARENT},
      {"clear", RGB(255, 0, 0), bsClear, 0, TRANSPARENT},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto surface = Device(96);
    const HDC dc = surface->Handle();
    TIxaCanvas c;
    c.SetHandle(dc);
    TFont font;
    font.SetName(u"Arial");
    font.SetColor(RGB(1, 2, 3));
    c.SetFont(font);
    TPen pen;
    pen.SetWidth(2);
    c.SetPen(pen);
    TBrush brush;
    brush.SetColor(k.Color);
    brush.SetStyle(k.Style);
    c.SetBrush(brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), c.SelectFont());
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), c.SelectPen());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c.SelectBrush());
    EXPECT_EQ(GetBkColor(dc), k.BkColor);
    EXPECT_EQ(GetBkMode(dc), k.BkMode);
  }
}

TEST_F(OutputTest, ChangingTheFontOnAFileCanvasRecordsTheSelectionTwice) {
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.BeginDoc();
  const int64_t before = out.IxaFile()->Stream().Size();
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(14);
  out.IxaCanvas().SetFont(font);
  // Two select records: a type word and an index each.
  EXPECT_EQ(out.IxaFile()->Stream().Size() - before, 8);
  // The font itself goes into the document's object table, and the stream gets just the two
  // selections, 2 * (2 + 2) = 8 bytes.
  EXPECT_EQ(out.IxaFile()->ObjectCount(), 1);
  out.IxaCanvas().SetFont(font);  // an equal font changes nothing
  EXPECT_EQ(out.IxaFile()->Stream().Size() - before, 8);
  out.EndDoc();
}

TEST_F(OutputTest, EmptyPicturesAndStreamsRecordNothing) {
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.BeginDoc();
  const int64_t before = out.IxaFile()->Stream().Size();
  TMemoryStream empty;
  // Each call gets an empty stream or a null pointer, and neither may leave a record, not even one
  // without data.
  out.IxaCanvas().DrawBitmap(0, 0, &empty);
  out.IxaCanvas().StretchDrawBitmap({0, 0, 1, 1}, nullptr);
  out.IxaCanvas().RtfDraw({0, 0, 1, 1}, &empty, 0, -1, false);
  out.IxaCanvas().Draw(0, 0, nullptr);
  EXPECT_EQ(out.IxaFile()->Stream().Size(), before);
  out.EndDoc();
}

}  // namespace
}  // namespace ixa
