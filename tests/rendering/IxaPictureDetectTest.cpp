#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/base/IxaErrors.h"
#include "platform/graphics/IxaGraphics.h"
#include "rendering/IxaPictureDetect.h"
#include "tests/support/BmpWriter.h"

namespace ixa {
namespace {

using test::StreamOf;
using test::WithGraphicHeader;

// A graphic kind that loads when the stream holds its accepted first byte at
// the position it is asked to load from; records every attempt.
class TFakeGraphic : public TGraphic {
 public:
  TFakeGraphic(std::string kind, int accepts, std::vector<std::string>& tried)
      : FKind(std::move(kind)), FAccepts(accepts), FTried(tried) {}
  void LoadFromStream(TStream& stream) override {
    FTried.push_back(FKind + "@" + std::to_string(stream.Position()));
    uint8_t first = 0;
    const bool got = stream.Read(&first, 1) == 1;
    stream.Seek(5, soFromCurrent);  // a loader that fails part way leaves the position anywhere
    if (!got || first != FAccepts) throw EIxaError("not " + FKind);
  }
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return false; }
  void Draw(HDC, const TRect&) const override {}
  const std::string& Kind() const { return FKind; }

 private:
  std::string FKind;
  int FAccepts;
  std::vector<std::string>& FTried;
};

struct TDetector {
  std::vector<std::string> Tried;
  TIxaGraphicMakers Makers;
  explicit TDetector(int accepts) {
    const auto maker = [this, accepts](const char* kind) {
      return [this, accepts, kind] { return std::make_unique<TFakeGraphic>(kind, accepts, Tried); };
    };
    Makers = {maker("bitmap"), maker("metafile"), maker("icon"), maker("png"), maker("gif"), maker("jpeg")};
  }
  std::string Detect(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream = StreamOf(bytes);
    auto graphic = GraphicFromStreamWith(stream, Makers);
    return graphic ? static_cast<TFakeGraphic&>(*graphic).Kind() : "none";
  }
};

std::vector<uint8_t> Emf() {
  std::vector<uint8_t> b(120, 0);
  PutLE32(b.data(), 1);
  PutLE32(b.data() + 40, 0x464D4520);
  return b;
}

std::vector<uint8_t> Placeable() {
  std::vector<uint8_t> b(40, 0);
  PutLE32(b.data(), 0x9AC6CDD7);
  PutLE16(b.data() + 10, 1000);
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= GetLE16(b.data() + i);
  PutLE16(b.data() + 20, sum);
  return b;
}

TEST(GraphicFromStream, TriesOnlyTheKindsItsBytesSuggestThenTheDecoders) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    int Accepts;
    std::string Expected;
    std::vector<std::string> Tried;
  };
  std::vector<uint8_t> bm(20, 0);
  bm[0] = 'B';
  bm[1] = 'M';
  bm[2] = 20;  // the file size: not an icon directory's type word
  std::vector<uint8_t> icon = {0, 0, 1, 0, 1, 0, 0, 0};
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 7, 7};  // second word 0x4E50: no icon
  const TCase cases[] = {
      {"bitmap", bm, 'B', "bitmap", {"bitmap@0"}},
      // A "BM" that the bitmap kind refuses goes on to the decoders (an icon
      // test does not apply: its second word is not below 2).
      {"refused bitmap", bm, 0x89, "none", {"bitmap@0", "png@0", "gif@0", "jpeg@0"}},
      {"enhanced metafile", Emf(), 1, "metafile", {"metafile@0"}},
      {"placeable metafile", Placeable(), 0xD7, "metafile", {"metafile@0"}},
      // The EMF header's second word is 0: it is also taken for an icon directory.
      {"refused metafile", Emf(), 0x55, "none", {"metafile@0", "icon@0", "png@0", "gif@0", "jpeg@0"}},
      {"icon", icon, 0, "icon", {"icon@0"}},
      {"png", png, 0x89, "png", {"png@0"}},
      {"gif", png, 0x47 /* not at 0 */, "none", {"png@0", "gif@0", "jpeg@0"}},
      {"after graphic header", WithGraphicHeader(bm), 'B', "bitmap", {"bitmap@8"}},
      {"png after graphic header", WithGraphicHeader(png), 0x89, "png", {"png@8"}},
      {"empty", {}, 0, "none", {"png@0", "gif@0", "jpeg@0"}},
  };
  for (const TCase& c : cases) {
    TDetector d(c.Accepts);
    EXPECT_EQ(d.Detect(c.Bytes), c.Expected) << c.Name;
    EXPECT_EQ(d.Tried, c.Tried) << c.Name;
  }
}

TEST(GraphicFromStream, GraphicHeaderWithTheWrongSizeIsPartOfThePicture) {
  std::vector<uint8_t> bytes = WithGraphicHeader({'B', 'M', 0, 0});
  PutLE32(bytes.data() + 4, 3);  // not the size of what follows
  TMemoryStream stream = StreamOf(bytes);
  EXPECT_EQ(SkipGraphicHeader(stream), 0);
  EXPECT_EQ(stream.Position(), 0);
  bytes = WithGraphicHeader({'B', 'M', 0, 0});
  TMemoryStream good = StreamOf(bytes);
  good.SetPosition(5);
  EXPECT_EQ(SkipGraphicHeader(good), 8);
  EXPECT_EQ(good.Position(), 8);
}

TEST(GraphicFromStream, ProbesNeedEnoughBytesAndLeaveThePosition) {
  std::vector<uint8_t> emf = Emf();
  emf.resize(100);  // exactly 100 bytes: not more than 100
  TMemoryStream shortEmf = StreamOf(emf);
  EXPECT_FALSE(IsEnhMetafileStream(shortEmf));
  emf.resize(101);
  TMemoryStream longEmf = StreamOf(emf);
  EXPECT_TRUE(IsEnhMetafileStream(longEmf));
  EXPECT_EQ(longEmf.Position(), 0);

  std::vector<uint8_t> wmf = Placeable();
  TMemoryStream goodWmf = StreamOf(wmf);
  EXPECT_TRUE(IsPlaceableMetafileStream(goodWmf));
  wmf[20] ^= 1;  // checksum off
  TMemoryStream badWmf = StreamOf(wmf);
  EXPECT_FALSE(IsPlaceableMetafileStream(badWmf));
  wmf = Placeable();
  wmf.resize(22);
  TMemoryStream shortWmf = StreamOf(wmf);
  EXPECT_FALSE(IsPlaceableMetafileStream(shortWmf));

  TMemoryStream icon = StreamOf({0, 0, 1, 0, 3, 0});
  icon.SetPosition(0);
  EXPECT_TRUE(IsIconStream(icon));
  TMemoryStream cursor = StreamOf({0, 0, 2, 0, 3, 0});
  EXPECT_FALSE(IsIconStream(cursor));
  TMemoryStream bm = StreamOf({'B', 'M'});
  EXPECT_TRUE(IsBitmapStream(bm));
  bm.SetPosition(2);
  EXPECT_FALSE(IsBitmapStream(bm));
}

}  // namespace
}  // namespace ixa
