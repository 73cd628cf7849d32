// Fonts and text measurement: heights, face resolution, and extents that add up.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

// Gives each test a fresh 600 dpi recording surface and measures through its context. The surface
// is kept as a member because Dc is its handle.
class TextMetrics : public ::testing::Test {
 protected:
  void SetUp() override {
    TDevicePage page;
    page.DpiX = page.DpiY = 600;
    FSurface = CreateRecordingSurface(page);
    Dc = FSurface->Handle();
  }
  // The last font is still selected, so the stock font takes its place before the deletion. The
  // surface is released only afterwards, with the fixture.
  void TearDown() override {
    SelectObject(Dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ h : FMade) DeleteObject(h);
  }
  // Selects a new font and keeps the earlier ones until TearDown, so a test can switch fonts
  // freely.
  void Use(const char16_t* face, int32_t height, int32_t weight = FW_NORMAL, int32_t escapement = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
    FMade.push_back(CreateFontIndirectW(lf));
    SelectObject(Dc, FMade.back());
  }
  int Width(const std::u16string& s) {
    TSize size;
    EXPECT_TRUE(GetTextExtentPoint32W(Dc, s.data(), static_cast<int32_t>(s.size()), &size));
    return size.cx;
  }
  TEXTMETRICW Metrics() {
    TEXTMETRICW tm;
    EXPECT_TRUE(GetTextMetricsW(Dc, &tm));
    return tm;
  }
  HDC Dc = 0;

 private:
  std::unique_ptr<TIxaRecordingSurface> FSurface;
  std::vector<HGDIOBJ> FMade;
};

// A height of -100 sets the em to 100, and the internal leading comes on top. A height of 100 has
// to hold the leading as well, so the letters and their ascent are smaller.
TEST_F(TextMetrics, NegativeHeightIsEmHeightPositiveIsCellHeight) {
  Use(u"Arial", -100);
  const TEXTMETRICW em = Metrics();
  EXPECT_GT(em.tmHeight, 100);
  EXPECT_EQ(em.tmInternalLeading, em.tmHeight - 100);
  EXPECT_EQ(em.tmHeight, em.tmAscent + em.tmDescent);
  Use(u"Arial", 100);
  const TEXTMETRICW cell = Metrics();
  EXPECT_NEAR(cell.tmHeight, 100, 1);
  EXPECT_LT(cell.tmAscent, em.tmAscent);
  // Height 0 is twelve points on this 600 dpi device.
  Use(u"Arial", 0);
  // 12 points are 12 * 600 / 72 = 100 pixels, the same em as -100.
  EXPECT_EQ(Metrics().tmHeight, em.tmHeight);
}

TEST_F(TextMetrics, WindowsFacesLandOnMetricCompatibleFonts) {
  const std::u16string text = u"The quick brown fox";
  Use(u"Arial", -100);
  const int arial = Width(text);
  Use(u"Liberation Sans", -100);
  EXPECT_EQ(Width(text), arial);
  Use(u"Times New Roman", -100);
  const int times = Width(text);
  EXPECT_NE(times, arial);
  Use(u"Liberation Serif", -100);
  EXPECT_EQ(Width(text), times);
  Use(u"Courier New", -100);
  EXPECT_EQ(Width(u"iiii"), Width(u"WWWW"));  // fixed pitch
  Use(u"No Such Face At All", -100);
  EXPECT_GT(Width(text), 0);  // falls back, still measures
}

TEST_F(TextMetrics, CharacterWidthsAddUpToTheString) {
  struct TCase {
    const char16_t* Face;
    int32_t Height;
    std::u16string Text;
  };
  const TCase cases[] = {
      {u"Arial", -100, u"Justified text, measured: AVAWAY!"},
      {u"Times New Roman", -83, u"fi fl ffi office \u00e9t\u00e9"},
      {u"Courier New", -50, u"monospace 0123456789"},
      {u"Arial", -13, u"\u05e9\u05dc\u05d5\u05dd mixed"},
  };
  for (const auto& c : cases) {
    Use(c.Face, c.Height);
    std::vector<int32_t> widths(c.Text.size());
    ASSERT_TRUE(GetTextExtentExPointW(Dc, c.Text.data(), static_cast<int32_t>(c.Text.size()), widths.data()));
    // The sum must equal the whole width, so each entry has to be one character's own advance and
    // not a running total.
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    EXPECT_NEAR(sum, Width(c.Text), 1) << std::string(c.Text.begin(), c.Text.end());
    // No kerning and no ligatures: a string is as wide as its characters.
    int separate = 0;
    for (char16_t ch : c.Text) separate += Width(std::u16string(1, ch));
    // Each character measured alone is rounded to a whole unit, up to half a unit off, and the
    // string once more. For the 20 characters of the Courier New case that allows 20 / 2 + 1 = 11.
    EXPECT_NEAR(separate, Width(c.Text), static_cast<int>(c.Text.size()) / 2 + 1);
  }
}

// Extents are taken along the baseline, so turning the text by 45 degrees must not change them.
TEST_F(TextMetrics, EscapementAndWeightBehave) {
  Use(u"Arial", -100);
  const int plain = Width(u"Rotate me");
  Use(u"Arial", -100, FW_NORMAL, 450);
  EXPECT_EQ(Width(u"Rotate me"), plain);
  Use(u"Arial", -100, FW_BOLD);
  EXPECT_GT(Width(u"Rotate me"), plain);
  EXPECT_EQ(Metrics().tmWeight, FW_BOLD);
}

// One unit becomes three pixels, but the font height is logical as well, so the factor cancels
// out. The font isn't selected again, so the new scale has to reach one already in use.
TEST_F(TextMetrics, ExtentsAreInLogicalUnits) {
  Use(u"Arial", -100);
  const int mmText = Width(u"Logical units");
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 1, 1, nullptr);
  SetViewportExtEx(Dc, 3, 3, nullptr);
  EXPECT_EQ(Width(u"Logical units"), mmText);
  SetMapMode(Dc, MM_TEXT);
}

}  // namespace
}  // namespace ixa
