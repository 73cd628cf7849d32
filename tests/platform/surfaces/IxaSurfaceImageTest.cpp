// Every primitive drawn on a small raster page and compared with its
// reference picture in tests/data (surface_*.png).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/IxaImageCompare.h"

namespace ixa {
namespace {

// A negative height asks for the em height, a positive one for the cell height. Escapement counts
// tenths of a degree counterclockwise, so 900 runs straight up. A face name is cut at LF_FACESIZE
// - 1 characters to keep the last element for the terminator.
HFONT MakeFont(const char16_t* face, int32_t height, int32_t weight = FW_NORMAL, int32_t escapement = 0,
               bool italic = false, bool underline = false) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(lf);
}

// Objects made for one drawing, deleted after it (after the stock ones are back).
struct TObjects {
  explicit TObjects(HDC dc) : Dc(dc) {}
  HDC Dc;
  std::vector<HGDIOBJ> Made;
  // Takes ownership and returns the object just selected, not the previous one as SelectObject
  // does. Stock objects go through plain SelectObject, so they don't land in Made.
  HGDIOBJ Select(HGDIOBJ obj) {
    Made.push_back(obj);
    SelectObject(Dc, obj);
    return obj;
  }
  // GDI doesn't delete a pen, brush or font that is still selected, so the stock ones must
  // displace them first.
  ~TObjects() {
    SelectObject(Dc, GetStockObject(SYSTEM_FONT));
    SelectObject(Dc, GetStockObject(BLACK_PEN));
    SelectObject(Dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ h : Made) DeleteObject(h);
  }
};

// Little-endian, lowest byte first, as DIB headers and colour tables are laid out: 0x00FF0000
// becomes 00 00 FF 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

// Builds the 40 bytes of a BITMAPINFOHEADER; a caller with a palette appends its entries behind
// them. A negative height keeps its two's complement bits through the cast, and so still means
// top-down rows.
std::vector<uint8_t> InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours) {
  std::vector<uint8_t> v;
  Put32(v, 40);
  Put32(v, uint32_t(w));
  Put32(v, uint32_t(h));
  Put16(v, 1);
  Put16(v, bits);
  Put32(v, compression);
  Put32(v, 0);
  Put32(v, 2835);
  Put32(v, 2835);
  Put32(v, colours);
  Put32(v, 0);
  return v;
}

void DrawText(HDC dc) {
  TObjects o(dc);
  o.Select(MakeFont(u"Arial", -16));
  TextOutW(dc, 4, 4, u"Arial 16 gjy", 12);
  o.Select(MakeFont(u"Times New Roman", -16, FW_BOLD, 0, true, true));
  SetTextColor(dc, RGB(160, 0, 0));
  SetBkColor(dc, RGB(255, 255, 160));
  TextOutW(dc, 4, 26, u"Times bold", 10);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  o.Select(MakeFont(u"Courier New", -14, FW_NORMAL, 900));
  TextOutW(dc, 140, 110, u"Up 90", 5);
  o.Select(MakeFont(u"Arial", -12));
  // The alignment says which point of the text the coordinates name: here (130, 62) is the right
  // end of the baseline.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOutW(dc, 130, 62, u"right/base", 10);
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  TextOutW(dc, 70, 90, u"centre/bottom", 13);
  // With TA_UPDATECP the coordinates given to TextOutW are ignored. "cp" starts at the current
  // position (4, 100) and moves it on by its width, so "+next" follows directly.
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(dc, 4, 100, nullptr);
  TextOutW(dc, 0, 0, u"cp", 2);
  TextOutW(dc, 0, 0, u"+next", 5);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetBkMode(dc, OPAQUE);
}

void DrawShapes(HDC dc) {
  TObjects o(dc);
  o.Select(CreatePen(PS_SOLID, 3, RGB(0, 0, 200)));
  o.Select(CreateSolidBrush(RGB(255, 200, 200)));
  Rectangle(dc, 5, 5, 55, 45);
  Ellipse(dc, 65, 5, 115, 45);
  RoundRect(dc, 125, 5, 155, 45, 16, 16);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 5, 55, 45, 95);
  Ellipse(dc, 55, 55, 95, 95);
  // Without a pen only the fill is drawn, so this rectangle shows where the interior ends.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Rectangle(dc, 105, 55, 155, 95);
  // PS_INSIDEFRAME keeps all 6 units of the line within the bounding box, where a solid pen would
  // straddle its edge.
  o.Select(CreatePen(PS_INSIDEFRAME, 6, RGB(0, 140, 0)));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 5, 105, 75, 155);
  // FillRect below takes this brush from Made.back(), so nothing else may be added to Made in
  // between.
  o.Select(CreateSolidBrush(RGB(40, 40, 40)));
  SetPixelV(dc, 100, 130, RGB(255, 0, 0));
  FillRect(dc, TRect{110, 110, 150, 150}, static_cast<HBRUSH>(o.Made.back()));
}

// The last four numbers are two points that fix the start and end directions from the centre of
// the box; they needn't lie on the ellipse. Arcs run counterclockwise by default: the first pie
// has its centre at (40, 40), starts towards (75, 40) and ends towards (40, 5).
void DrawArcs(HDC dc) {
  TObjects o(dc);
  o.Select(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  o.Select(CreateSolidBrush(RGB(180, 220, 255)));
  Pie(dc, 5, 5, 75, 75, 75, 40, 40, 5);         // east to north: one quarter
  Chord(dc, 85, 5, 155, 75, 155, 40, 85, 40);   // east to west: the upper half
  Arc(dc, 5, 85, 75, 155, 40, 155, 75, 120);    // south to east: three quarters
  Pie(dc, 85, 85, 155, 155, 120, 85, 120, 85);  // equal radials: the whole ellipse
}

void DrawPolygons(HDC dc) {
  TObjects o(dc);
  o.Select(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  o.Select(CreateSolidBrush(RGB(255, 160, 0)));
  const TPoint star[5] = {{40, 5}, {62, 70}, {5, 30}, {75, 30}, {18, 70}};
  Polygon(dc, star, 5);
  // The second star is the first moved 80 to the right. The default alternate mode leaves the
  // pentagon in the middle empty, winding mode fills it, so the pair shows both rules.
  SetPolyFillMode(dc, WINDING);
  const TPoint star2[5] = {{120, 5}, {142, 70}, {85, 30}, {155, 30}, {98, 70}};
  Polygon(dc, star2, 5);
  o.Select(CreatePen(PS_SOLID, 4, RGB(0, 100, 200)));
  const TPoint zig[5] = {{10, 90}, {40, 140}, {70, 90}, {100, 140}, {130, 90}};
  Polyline(dc, zig, 5);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // One Bezier segment: the outer points are its ends, the inner two its controls. Each further
  // segment would take three more points.
  const TPoint curve[4] = {{10, 150}, {50, 100}, {100, 200}, {150, 150}};
  PolyBezier(dc, curve, 4);
}

void DrawPens(HDC dc) {
  TObjects o(dc);
  // Width 0 gives a line one pixel wide, and GDI keeps dash patterns only for such thin pens. The
  // rows run from y = 10 to y = 60, the last staying blank for PS_NULL.
  const uint32_t styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
  int y = 10;
  for (uint32_t style : styles) {
    o.Select(CreatePen(style, 0, RGB(0, 0, 0)));
    MoveToEx(dc, 10, y, nullptr);
    LineTo(dc, 150, y);
    y += 10;
  }
  o.Select(CreatePen(PS_SOLID, 5, RGB(200, 0, 0)));
  MoveToEx(dc, 10, 80, nullptr);
  LineTo(dc, 150, 140);
  o.Select(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
  MoveToEx(dc, 10, 150, nullptr);
  LineTo(dc, 150, 150);
  // R2_NOP leaves the destination as it is, so the line at y = 155 must not appear in the picture.
  SetROP2(dc, R2_NOP);
  MoveToEx(dc, 10, 155, nullptr);
  LineTo(dc, 150, 155);
  SetROP2(dc, R2_COPYPEN);
}

void DrawBrushes(HDC dc) {
  TObjects o(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // The six hatch styles are numbered 0 to 5 and fill a grid of three columns: style 4 goes to
  // column 1, row 1, at (57, 45).
  for (uint32_t hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
    o.Select(CreateHatchBrush(hatch, RGB(0, 0, 180)));
    const int x = 5 + int(hatch % 3) * 52, y = 5 + int(hatch / 3) * 40;
    Rectangle(dc, x, y, x + 48, y + 36);
  }
  // Monochrome patterns: 0 bits in the text colour, 1 bits in the background.
  const uint8_t rows[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  // Rows of a bitmap given to CreateBitmap are padded to 16 bits, hence the zero after each
  // pattern byte. Four rows of 0xF0 and four of 0x0F make a chequerboard of 4 x 4 squares.
  const HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
  o.Made.push_back(bits);
  const HBRUSH pattern = CreatePatternBrush(bits);
  o.Made.push_back(pattern);
  SetTextColor(dc, RGB(200, 0, 0));
  SetBkColor(dc, RGB(255, 255, 0));
  FillRect(dc, TRect{5, 90, 75, 150}, pattern);
  // The same fill again, so that the reference also fixes what the background mode does to a
  // pattern brush.
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, TRect{85, 90, 155, 150}, pattern);
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, 0);
  SetBkColor(dc, RGB(255, 255, 255));
}

void DrawBitmaps(HDC dc) {
  // 24 bits, bottom-up, 4 x 2: bottom row red green blue white, top row black.
  std::vector<uint8_t> header = InfoHeader(4, 2, 24, BI_RGB, 0);
  // Pixels are stored blue, green, red. Four of them take 12 bytes, already a multiple of four, so
  // the rows need no padding. The call returns the number of scan lines.
  std::vector<uint8_t> bits = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 5, 5, 70, 70, 0, 0, 4, 2, bits, header, DIB_RGB_COLORS, SRCCOPY), 2);
  // 8 bits RLE, top-down is not allowed for RLE; 3 x 3 bottom-up with a 3-colour table.
  std::vector<uint8_t> rle = InfoHeader(3, 3, 8, BI_RLE8, 3);
  for (uint32_t c : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) Put32(rle, c);
  // Pairs of count and palette index; 0, 0 ends a row and 0, 1 the bitmap. The rows go upwards:
  // red at the bottom, then green, then blue at the top.
  const std::vector<uint8_t> runs = {3, 0, 0, 0, 3, 1, 0, 0, 3, 2, 0, 1};
  EXPECT_EQ(StretchDIBits(dc, 85, 5, 70, 70, 0, 0, 3, 3, runs, rle, DIB_RGB_COLORS, SRCCOPY), 3);
  // 1 bit, top-down, mirrored into the destination.
  std::vector<uint8_t> mono = InfoHeader(8, -2, 1, BI_RGB, 2);
  Put32(mono, 0x00000000u);
  Put32(mono, 0x00FFFFFFu);
  // One byte holds the eight pixels and three pad the row to 32 bits. The width of -70 draws from
  // x = 75 back to 5, so the white left half of the top row ends up on the right.
  const std::vector<uint8_t> monoBits = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 75, 85, -70, 30, 0, 0, 8, 2, monoBits, mono, DIB_RGB_COLORS, SRCCOPY), 2);
  // ARGB pixels with transparency over a line.
  MoveToEx(dc, 85, 120, nullptr);
  LineTo(dc, 155, 120);
  // The line at y = 120 runs through the middle of the destination, so the opaque, clear and half
  // transparent pixels can be told apart by what they let through.
  const uint32_t argb[4] = {0xFFFF0000u, 0x00000000u, 0x80000080u, 0xFF00FF00u};
  EXPECT_TRUE(StretchArgbPixels(dc, 85, 90, 70, 60, argb, 2, 2, 2));
}

void DrawExtText(HDC dc) {
  TObjects o(dc);
  o.Select(MakeFont(u"Arial", -20));
  SetBkColor(dc, RGB(200, 230, 255));
  const TRect clip{10, 10, 90, 30};
  // ETO_OPAQUE fills the rectangle with the background colour, and ETO_CLIPPED cuts the text to
  // it. The text starts at x = 5, left of the rectangle, so it is cut at both ends.
  ExtTextOutW(dc, 5, 12, ETO_CLIPPED | ETO_OPAQUE, &clip, u"Clipped text here", 17, nullptr);
  const TRect box{10, 40, 150, 70};
  ExtTextOutW(dc, 15, 45, ETO_OPAQUE, &box, u"Opaque", 6, nullptr);
  // Given advances replace the font's own: the characters start at x = 5, 35, 65, 95 and 125.
  const int32_t dx[5] = {30, 30, 30, 30, 30};
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, 5, 80, 0, nullptr, u"Wide!", 5, dx);
  SetBkMode(dc, OPAQUE);
  // A clip set on the context limits text too.
  IntersectClipRect(dc, 0, 120, 80, 160);
  // Taking out the middle leaves two strips, x from 0 to 30 and from 50 to 80, and the text shows
  // only there.
  ExcludeClipRect(dc, 30, 120, 50, 160);
  TextOutW(dc, 5, 125, u"Clip region", 11);
  ResetClipRegion(dc);
}

void DrawMapping(HDC dc) {
  TObjects o(dc);
  // Logical units of 1/100 inch on a 96 dpi page, origin moved.
  SetMapMode(dc, MM_ANISOTROPIC);
  // The extents count only in a scalable mode, so the mode is set first. 100 units become 96
  // pixels: the rectangle of 100 x 50 covers 96 x 48 pixels from (10, 10).
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
  SetViewportOrgEx(dc, 10, 10, nullptr);
  o.Select(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  o.Select(CreateSolidBrush(RGB(120, 200, 120)));
  Rectangle(dc, 0, 0, 100, 50);
  o.Select(MakeFont(u"Arial", -25));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 5, 60, u"One inch", 8);
  SetMapMode(dc, MM_TEXT);
  // MM_TEXT resets the scale but not the origin, which would otherwise shift the block below.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // A double-buffered block: drawn off-screen, copied in.
  const HDC mem = CreateCompatibleDC(dc);
  // Made from the page's context, because a new memory context holds a monochrome bitmap and one
  // compatible with it would be monochrome too.
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
  const HGDIOBJ old = SelectObject(mem, bitmap);
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(mem, TRect{0, 0, 40, 40}, blue);
  SelectObject(mem, GetStockObject(WHITE_BRUSH));
  Ellipse(mem, 5, 5, 35, 35);
  EXPECT_TRUE(BitBlt(dc, 110, 110, 40, 40, mem, 0, 0, SRCCOPY));
  // A bitmap can't be deleted while it is selected, so the first one goes back before the
  // clean-up.
  SelectObject(mem, old);
  DeleteObject(blue);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// Name serves as test name and as part of the reference's file name, so it must be unique and hold
// only letters, digits or underscores.
struct TCase {
  const char* Name;
  std::function<void(HDC)> Draw;
};

// Found by googletest through the namespace of TCase; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

class SurfaceImage : public ::testing::TestWithParam<TCase> {};

// 160/96 inch at 96 dpi makes a page of 160 x 160 pixels, which the coordinates above are laid out
// for. Each case gets its own surface, so modes and colours one drawing leaves set don't reach the
// next. The comparison waits until EndPage has finished the page.
TEST_P(SurfaceImage, MatchesReference) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  page.WidthInches = page.HeightInches = 160 / 96.0;
  page.Technology = DT_RASDISPLAY;
  auto surface = CreateRasterSurface(page);
  surface->StartPage(page);
  GetParam().Draw(surface->Handle());
  surface->EndPage();
  test::ExpectMatchesReference(*surface, std::string("surface_") + GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, SurfaceImage,
    ::testing::Values(TCase{"text", DrawText}, TCase{"shapes", DrawShapes}, TCase{"arcs", DrawArcs},
                      TCase{"polygons", DrawPolygons}, TCase{"pens", DrawPens}, TCase{"brushes", DrawBrushes},
                      TCase{"bitmaps", DrawBitmaps}, TCase{"exttext", DrawExtText}, TCase{"mapping", DrawMapping}),
    [](const ::testing::TestParamInfo<TCase>& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace ixa
