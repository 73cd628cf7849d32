// Thumbnails: the longer side is the size asked for, the page keeps its
// proportions and what was drawn on it, and a failure leaves no file.
#include "output/IxaThumbnail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "platform/base/IxaErrors.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

class ThumbnailTest : public test::TempDirTest {
 protected:
  // Page 1: A4 portrait with its top half black; page 2: A4 landscape, white.
  std::unique_ptr<TIxaIxaFile> Record() {
    // The recorder works at 100 pixels per inch, so coordinates are hundredths of an inch: the
    // portrait page is about 827 by 1169, and a fill down to 585 covers its upper half.
    TIxaOutput out;
    out.SetDestination(adIxaFile);
    out.SetPixelsPerInchX(100);
    out.SetPixelsPerInchY(100);
    out.IxaPrinterSetup().SetPaperSize(9);
    out.IxaPrinterSetup().SetOrientation(1);
    out.BeginDoc();
    TBrush black;
    black.SetColor(0);
    out.IxaCanvas().SetBrush(black);
    out.IxaCanvas().FillRect(TRect{0, 0, 827, 585});  // 8.27 x 11.69 inches
    // The new orientation is set before NewPage so that page 2 starts with it. Page 1 is already
    // begun and stays portrait, which the expected sizes below depend on.
    out.IxaPrinterSetup().SetOrientation(2);
    out.NewPage();
    out.EndDoc();
    // The caller takes ownership of the recording, so it outlives the local output object.
    return out.ReleaseIxaFile();
  }
  TArgbImage ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return DecodePng(bytes);
  }
};

TEST_F(ThumbnailTest, TheLongerSideIsTheAskedSizeAndTheProportionsStay) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  struct TCase {
    int32_t Page;
    int Size, Width, Height;
  };
  // A4 is 210 x 297 mm.
  for (const TCase& c : {TCase{1, 128, 91, 128}, TCase{1, 256, 181, 256}, TCase{2, 256, 256, 181}, TCase{1, 1, 1, 1},
                         TCase{2, 1024, 1024, 724}}) {
    SCOPED_TRACE("page " + std::to_string(c.Page) + " size " + std::to_string(c.Size));
    const std::string png = FDir + "/thumb.png";
    // Every round writes to the same path, so from the second case on this also needs an existing
    // thumbnail to be replaced.
    WriteThumbnail(*doc, c.Page, c.Size, png);
    const TArgbImage image = ReadPng(png);
    EXPECT_EQ(image.Width, c.Width);
    EXPECT_EQ(image.Height, c.Height);
  }
}

TEST_F(ThumbnailTest, ShowsWhatThePageHolds) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  const std::string png = FDir + "/thumb.png";
  WriteThumbnail(*doc, 1, 256, png);
  const TArgbImage image = ReadPng(png);
  // A wrong height stops the test here, because the pixel positions below only make sense in a
  // picture of 181 by 256.
  ASSERT_EQ(image.Height, 256);
  // The black half ends near row 128 (585/1169 of 256), so rows 60 and 200 lie well clear of the
  // blended edge, and column 90 is the middle. The mask drops the alpha byte, which is checked on
  // its own.
  EXPECT_EQ(image.At(90, 60) & 0xFFFFFF, 0x000000u);   // the black half
  EXPECT_EQ(image.At(90, 200) & 0xFFFFFF, 0xFFFFFFu);  // white paper
  EXPECT_EQ(image.At(90, 200) >> 24, 0xFFu);           // opaque
}

TEST_F(ThumbnailTest, RefusesSizesAndPagesOutsideTheRangeAndWritesNothing) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  struct TCase {
    int32_t Page;
    int Size;
    const char* Message;
  };
  // The sizes sit just past both ends of the range, and the pages just past both ends of a
  // two-page report. The whole message is compared, so its wording is part of the contract.
  for (const TCase& c : {TCase{1, 0, "thumbnail size 0 is outside 1 to 4096"},
                         TCase{1, 4097, "thumbnail size 4097 is outside 1 to 4096"},
                         TCase{3, 128, "page 3 is outside the report's 2 page(s)"},
                         TCase{0, 128, "page 0 is outside the report's 2 page(s)"}}) {
    try {
      WriteThumbnail(*doc, c.Page, c.Size, FDir + "/thumb.png");
      // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const EIxaError& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // The whole directory is checked, not just thumb.png, so a leftover under another name would
  // fail too.
  EXPECT_TRUE(FilesInTempDir().empty());
}

}  // namespace
}  // namespace ixa
