/*
 * Checks the table entry that describes a font, pen or brush in three roles: realised as GDI
 * objects, compared by value, and stored in a stream. CreateObject turns the logical record into a
 * device handle plus a Font, Pen or Brush object, and the tests query GDI itself about the result.
 * DeleteObject undoes that. Write and Read carry the kind word and the record belonging to it.
 */
#include "document/IxaStyleObject.h"

#include <gtest/gtest.h>

#include "format/IxaFieldIO.h"
#include "platform/base/IxaEndian.h"
#include "platform/dc/IxaGdi.h"
#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

// Size is in points and Color is a COLORREF, so 0x0000FF is red. The fields not set here keep
// their defaults, so two entries built with equal arguments compare as the same font.
std::unique_ptr<TIxaIxaFileObject> FontEntry(uint16_t size, uint16_t weight,
                                             std::u16string_view name = u"Liberation Sans") {
  auto o = std::make_unique<TIxaIxaFileObject>();
  o->ObjectType = aotFont;
  o->LogFont.Size = size;
  o->LogFont.Weight = weight;
  o->LogFont.Color = 0x0000FF;
  SetLogFontName(o->LogFont, name);
  return o;
}

TEST(IxaFileObject, FontHeightFollowsTheDeviceResolution) {
  struct Case {
    // Height is -(size * ppi / 72): 12 points at 600 ppi give -100, at 96 ppi -16. The minus sign
    // tells GDI to match the character height instead of the cell height.
    int ppi;
    int32_t height;
  } cases[] = {{600, -100}, {96, -16}, {48, -8}, {300, -50}};
  for (const Case& c : cases) {
    auto entry = FontEntry(12, 400);
    TIxaIxaFileObject& o = *entry;
    o.CreateObject(c.ppi);
    ASSERT_NE(o.SelectFont.Handle(), 0u);
    LOGFONTW lf;
    ASSERT_EQ(GetObjectW(o.SelectFont.Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.ppi;
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Liberation Sans");
    ASSERT_TRUE(o.Font);
    EXPECT_EQ(o.Font->Height(), c.height);
    EXPECT_EQ(o.Font->Color(), 0x0000FF);
    EXPECT_EQ(o.Font->Name(), u"Liberation Sans");
  }
}

TEST(IxaFileObject, BoldFromWeight600) {
  struct Case {
    uint16_t weight;
    // The pair 599 and 600 pins the threshold: fsBold is a yes or no taken from the numeric
    // weight.
    bool bold;
  } cases[] = {{0, false}, {400, false}, {500, false}, {599, false}, {600, true}, {700, true}, {900, true}};
  for (const Case& c : cases) {
    auto entry = FontEntry(10, c.weight);
    TIxaIxaFileObject& o = *entry;
    o.CreateObject(96);
    EXPECT_EQ((o.Font->Style() & fsBold) != 0, c.bold) << c.weight;
    LOGFONTW lf;
    GetObjectW(o.SelectFont.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, c.weight);  // the surface font keeps the weight itself
  }
}

TEST(IxaFileObject, RealisedObjectsLiveUntilDeleteObject) {
  TIxaIxaFileObject pen;
  pen.ObjectType = aotPen;
  // Colour, style, width and mode in that order; style 1 must come out as PS_DASH.
  pen.LogPen = {0x00FF0000, 1, 5, 4};
  pen.CreateObject(600);
  ASSERT_TRUE(pen.Pen);
  ASSERT_NE(pen.SelectPen.Handle(), 0u);
  LOGPEN lp;
  ASSERT_GT(GetObjectW(pen.SelectPen.Handle(), sizeof lp, &lp), 0);
  EXPECT_EQ(lp.lopnWidth.X, 5);  // file pixels: playback scales per shape
  EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, PS_DASH);
  // Kept aside because DeleteObject resets the wrapper's handle to 0, and the old value is needed
  // afterwards to ask GDI about it.
  const HPEN first = pen.SelectPen.Handle();
  pen.CreateObject(600);  // realised already: nothing new
  EXPECT_EQ(pen.SelectPen.Handle(), first);
  pen.DeleteObject();
  EXPECT_FALSE(pen.Pen);
  EXPECT_EQ(pen.SelectPen.Handle(), 0u);
  // GetObjectType gives 0 for a handle that is no longer valid, so this proves the GDI pen itself
  // was freed and not merely forgotten by the wrapper.
  EXPECT_EQ(GetObjectType(first), 0);

  TIxaIxaFileObject brush;
  brush.ObjectType = aotBrush;
  brush.LogBrush = {0x00336699, 0};
  brush.CreateObject(96);
  ASSERT_NE(brush.SelectBrush.Handle(), 0u);
  LOGBRUSH lb;
  ASSERT_GT(GetObjectW(brush.SelectBrush.Handle(), sizeof lb, &lb), 0);
  EXPECT_EQ(lb.lbColor, 0x00336699u);
  brush.DeleteObject();
  EXPECT_EQ(brush.SelectBrush.Handle(), 0u);
  EXPECT_FALSE(brush.Brush);

  // An entry left without a type realises nothing, and CreateObject accepts it quietly.
  TIxaIxaFileObject none;
  none.CreateObject(96);
  EXPECT_FALSE(none.Font || none.Pen || none.Brush);
}

TEST(IxaFileObject, Comparisons) {
  const auto entry = FontEntry(10, 400, u"Serif");
  const TIxaIxaFileObject& a = *entry;
  TIxaLogFont same = a.LogFont;
  same.Name[10] = u'x';  // beyond the terminator: not part of the name
  EXPECT_TRUE(a.FontSame(same));
  // Face names are compared with case, unlike the way Windows looks up fonts.
  EXPECT_FALSE(a.FontSame(FontEntry(10, 400, u"serif")->LogFont));
  EXPECT_FALSE(a.FontSame(FontEntry(11, 400, u"Serif")->LogFont));
  // Weights must match exactly, although 400 and 401 both realise as not bold.
  EXPECT_FALSE(a.FontSame(FontEntry(10, 401, u"Serif")->LogFont));

  TIxaIxaFileObject p;
  // ObjectType is left unset here: the comparison looks at the pen record alone.
  p.LogPen = {1, 2, 3, 4};
  EXPECT_TRUE(p.PenSame(TIxaLogPen{1, 2, 3, 4}));
  EXPECT_FALSE(p.PenSame(TIxaLogPen{1, 2, 3, 5}));
  TIxaIxaFileObject b;
  b.LogBrush = {7, 1};
  EXPECT_TRUE(b.BrushSame(TIxaLogBrush{7, 1}));
  EXPECT_FALSE(b.BrushSame(TIxaLogBrush{7, 0}));
}

TEST(IxaFileObject, FileFormOfEveryKind) {
  TMemoryStream s;
  auto fontEntry = FontEntry(9, 700, u"Mono");
  TIxaIxaFileObject& font = *fontEntry;
  TIxaIxaFileObject pen;
  pen.ObjectType = aotPen;
  pen.LogPen = {0x10, 2, 3, 4};
  TIxaIxaFileObject brush;
  brush.ObjectType = aotBrush;
  brush.LogBrush = {0x20, 5};
  TIxaIxaFileObject none;
  font.Write(s);
  pen.Write(s);
  brush.Write(s);
  none.Write(s);
  // Each term is the 2-byte kind word plus its record. The entries therefore start at 0, 84, 94
  // and 101, and the total is 103 bytes.
  EXPECT_EQ(s.DataSize(), (2 + 82) + (2 + 8) + (2 + 5) + 2);
  EXPECT_EQ(GetLE16(s.Memory()), 1);
  EXPECT_EQ(GetLE16(s.Memory() + 84), 2);
  EXPECT_EQ(GetLE16(s.Memory() + 94), 3);
  EXPECT_EQ(GetLE16(s.Memory() + 101), 0);  // no type: the kind word 0 alone

  s.SetPosition(0);
  TIxaIxaFileObject r1, r2, r3, r4;
  r1.Read(s);
  r2.Read(s);
  r3.Read(s);
  r4.Read(s);
  EXPECT_EQ(r1.ObjectType, aotFont);
  EXPECT_EQ(r1.LogFont, font.LogFont);
  EXPECT_EQ(r2.ObjectType, aotPen);
  EXPECT_EQ(r2.LogPen, pen.LogPen);
  EXPECT_EQ(r3.ObjectType, aotBrush);
  EXPECT_EQ(r3.LogBrush, brush.LogBrush);
  EXPECT_EQ(r4.ObjectType, aotNone);
  // Ending exactly at the end shows that each Read took just the bytes its kind calls for; one
  // byte too many or too few would have shifted the entries after it.
  EXPECT_EQ(s.Position(), s.DataSize());

  TMemoryStream cut;
  // 40 bytes hold the font kind word and 38 of the 82 record bytes, so the data ends inside the
  // face name and Read must throw instead of returning a partial font.
  cut.WriteBuffer(s.Memory(), 40);
  cut.SetPosition(0);
  TIxaIxaFileObject r5;
  EXPECT_THROW(r5.Read(cut), EIxaFileError);
}

}  // namespace
}  // namespace ixa
