// A picture of every kind drawn through the canvas into a report file keeps
// its bytes: the file holds the picture file exactly as it was loaded, and
// playing the saved and loaded report draws the same pixels as drawing the
// picture straight onto the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "document/IxaFile.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordCursor.h"
#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/TestPrinterFixture.h"

namespace ixa {
namespace {

using test::TBytes;

// One resolution serves the recording, both raster pages and the direct canvas, so a coordinate
// means the same pixel on every path and the two pages can be compared pixel for pixel.
constexpr int kDpi = 96;

// A file that can't be opened gives an empty vector rather than an error; the test's first
// assertion catches that.
TBytes FileBytes(const std::string& relative) {
  std::ifstream in(std::string(IXA_TEST_DATA) + "/pictures/" + relative, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit bitmap with a gradient, so that any re-encoding or resampling shows.
TBytes GradientBmp() {
  test::TDibSpec s;
  s.Width = 7;
  s.Height = 5;
  s.BitCount = 24;
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < s.Height; ++y) {
    std::vector<uint32_t> row;
    // The factors keep each channel within a byte: at x = 6, y = 4 they give 216, 240 and 75, so
    // no channel spills into its neighbour.
    for (int x = 0; x < s.Width; ++x)
      row.push_back(static_cast<uint32_t>((x * 36) << 16 | (y * 60) << 8 | (255 - x * 30)));
    rows.push_back(row);
  }
  return test::MakeBmpFile(test::MakeDibHeader(s), test::MakeDibRows(rows, 24, false));
}

// Make returns a graphic with nothing loaded yet, and File the bytes to load into it. RecordKind
// is the number expected both from the loaded picture and in its stored records.
struct TPictureCase {
  const char* Name;
  std::function<std::unique_ptr<TGraphic>()> Make;
  std::function<TBytes()> File;
  int RecordKind;
};

// PNG, JPEG and GIF share kind 3 and both metafiles kind 2, so the kind alone does not tell these
// formats apart; the byte comparison does.
const TPictureCase kCases[] = {
    {"Bmp", [] { return std::make_unique<TBitmap>(); }, GradientBmp, 1},
    {"Png", [] { return std::make_unique<TPngImage>(); }, [] { return FileBytes("png/seed-rgba16.png"); }, 3},
    {"PngPalette", [] { return std::make_unique<TPngImage>(); },
     [] { return FileBytes("png/seed-palette2-adam7-trns.png"); }, 3},
    {"Jpeg", [] { return std::make_unique<TJPEGImage>(); }, [] { return FileBytes("jpeg/seed-j11.jpg"); }, 3},
    {"Gif", [] { return std::make_unique<TGIFImage>(); },
     [] { return FileBytes("gif/seed-interlaced-transparent.gif"); }, 3},
    {"Icon", [] { return std::make_unique<TIcon>(); }, [] { return FileBytes("icon/seed-dib32-and-png.ico"); }, 0},
    {"Emf", [] { return std::make_unique<TMetafile>(); },
     [] { return FileBytes("metafile/seed-shapes-clip-transform.emf"); }, 2},
    {"Wmf", [] { return std::make_unique<TMetafile>(); }, [] { return FileBytes("metafile/seed-placeable.wmf"); }, 2},
};

// What a producer draws: the picture at its own size and stretched.
void DrawPictures(TIxaCanvas& canvas, const TGraphic& picture) {
  // Two calls leave two records, which the test expects in this order. The second rectangle is 83
  // by 51 pixels.
  canvas.Draw(12, 10, &picture);
  canvas.StretchDraw({100, 20, 183, 71}, &picture);
}

// Two inches by one at 96 dpi is 192 by 96 pixels, enough for the stretched picture, which ends at
// x 183, y 71. The page is returned started, and the caller ends it.
std::unique_ptr<TIxaRasterSurface> Page() {
  TDevicePage page;
  page.WidthInches = 2;
  page.HeightInches = 1;
  page.DpiX = page.DpiY = kDpi;
  auto surface = CreateRasterSurface(page);
  surface->StartPage(page);
  return surface;
}

struct TRecordedPicture {
  int Kind;
  TBytes Bytes;
  friend bool operator==(const TRecordedPicture&, const TRecordedPicture&) = default;
};

// The picture records of the first page, in order.
std::vector<TRecordedPicture> RecordedPictures(TIxaIxaFile& doc) {
  std::vector<TRecordedPicture> pictures;
  TStream& s = doc.Stream();
  TIxaFieldReader in(s, TIxaFieldReader::TSource::RecordStream);
  // Page positions count from 0 here, while PlayPage counts from 1.
  TIxaRecordCursor records(in, doc.FormatVersion(), doc.PagePosition(0).Pos);
  while (records.Next()) {
    const bool known = records.Read([&](const auto& record) {
      using R = std::decay_t<decltype(record)>;
      // The lambda is instantiated for every record type, and only these two branches may name
      // Kind and Picture; other records are read and passed over.
      if constexpr (std::is_same_v<R, TIxaDrawRecord> || std::is_same_v<R, TIxaStretchDrawRecord>)
        pictures.push_back({record.Kind, record.Picture.Bytes});
    });
    // An unknown record ends the walk too, so the list may then be short and the test's comparison
    // fails.
    if (records.AtPageEnd() || !known) break;
  }
  return pictures;
}

class PictureRecording : public TestPrinterFixture, public ::testing::WithParamInterface<TPictureCase> {
 protected:
  void TearDown() override {
    std::remove(FName.c_str());
    TestPrinterFixture::TearDown();
  }
  // The process id keeps test processes running at the same time from overwriting or removing each
  // other's report.
  std::string FName = ::testing::TempDir() + "ixa_picture_recording_" + std::to_string(::getpid()) + ".ixa";
};

TEST_P(PictureRecording, KeepsTheBytesAndDrawsTheSamePixels) {
  const TPictureCase& c = GetParam();
  const TBytes file = c.File();
  ASSERT_FALSE(file.empty());
  TMemoryStream source = test::StreamOf(file);
  const std::unique_ptr<TGraphic> picture = c.Make();
  picture->LoadFromStream(source);
  ASSERT_FALSE(picture->Empty());

  // The picture saves exactly what it loaded.
  TMemoryStream saved;
  picture->SaveToStream(saved);
  EXPECT_EQ(TBytes(saved.Memory(), saved.Memory() + saved.DataSize()), file);
  EXPECT_EQ(picture->RecordKind(), c.RecordKind);

  {
    // The output is destroyed at the end of this block, before the report is loaded back from
    // disk.
    TIxaOutput out;
    out.SetDestination(adIxaFile);
    out.SetFileName(FName);
    out.SetPixelsPerInchX(kDpi);
    out.SetPixelsPerInchY(kDpi);
    out.BeginDoc();
    DrawPictures(out.IxaCanvas(), *picture);
    out.EndDoc();
  }
  TIxaIxaFile loaded;
  loaded.LoadFromFile(FName);
  ASSERT_EQ(loaded.PageCount(), 1);
  // Both records must hold the whole file: stretching changes the target rectangle, not the stored
  // bytes.
  const TRecordedPicture expected{c.RecordKind, file};
  EXPECT_EQ(RecordedPictures(loaded), (std::vector<TRecordedPicture>{expected, expected}));

  const auto played = Page();
  loaded.PlayPage(played->Handle(), 1);
  played->EndPage();

  const auto direct = Page();
  TIxaCanvas canvas;
  canvas.SetPixelsPerInchX(kDpi);
  canvas.SetPixelsPerInchY(kDpi);
  canvas.SetHandle(direct->Handle());
  DrawPictures(canvas, *picture);
  // The canvas lets go of the surface's handle before the page is ended.
  canvas.SetHandle(0);
  direct->EndPage();

  ASSERT_EQ(played->Width(), direct->Width());
  ASSERT_EQ(played->Height(), direct->Height());
  int differing = 0, inked = 0;
  for (int y = 0; y < direct->Height(); ++y)
    for (int x = 0; x < direct->Width(); ++x) {
      // Rows are StridePixels apart, which need not equal the width.
      const size_t at = static_cast<size_t>(y) * direct->StridePixels() + x;
      differing += played->Pixels()[at] != direct->Pixels()[at] ? 1 : 0;
      // The mask drops the top byte, so any pixel whose lower 24 bits are not all set counts as
      // ink.
      inked += (direct->Pixels()[at] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
  EXPECT_EQ(differing, 0) << c.Name;
  // Two blank pages would also match, so this makes sure that the equal pixels show a picture.
  EXPECT_GT(inked, 50) << c.Name << ": the picture drew nothing";
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PictureRecording, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace ixa
