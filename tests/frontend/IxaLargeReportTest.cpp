// Reports that are large where it hurts: huge pictures, a picture drawn
// again and again, a page of thousands of metafiles, a record stream larger
// than the spill stream keeps in memory. Each program runs as a child under
// an address-space limit, so that a program that needs more memory than the
// limit fails the test rather than the machine; and the thumbnailer, which
// a file manager runs on every report it shows, with a TMPDIR it must not
// need.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "format/IxaRecordTypes.h"
#include "tests/document/IxaTestWriter.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MetafileWriter.h"
#include "tests/support/PictureWriters.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long long kMiB = 1024 * 1024;

// The report's pixels per inch; a 7.5 x 9.8 inch frame at 1/2 inch margins.
constexpr int16_t kPpi = 96;

class LargeReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = MakeScratchDir("ixa-large");
    ASSERT_FALSE(FDir.empty());
    FTmp = Path("tmp");
    fs::create_directory(FTmp);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(FTmp, fs::perms::owner_all, ec);
    fs::remove_all(FDir, ec);
  }
  std::string Path(const std::string& name) const { return FDir + "/" + name; }

  void WriteFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // One page that draws picture into each rectangle (l, t, r, b, file pixels).
  static Bytes PictureReport(const Bytes& picture, const std::vector<std::array<int16_t, 4>>& rects) {
    FileSpec f;
    f.PpiX = f.PpiY = kPpi;
    RecordWriter records(f.Version);
    f.Pages.push_back(0);
    records.U16(rtBeginPage);
    for (const auto& r : rects) {
      records.U16(rtStretchDraw);
      records.Rect(r[0], r[1], r[2], r[3]);
      records.I16(0);
      records.Blob(picture);
    }
    records.U16(rtEndPage);
    f.Records = records.Data();
    return BuildFile(f);
  }

  // A program of ours as a file manager or a user runs it, within limit
  // bytes of address space, with its TMPDIR our private folder.
  ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                    unsigned long long limit) const {
    RunOptions o;
    o.timeoutSeconds = 120;
    o.addressSpaceLimit = limit;
    o.tmpDir = FTmp.c_str();
    return RunProgram(BinDir() + "/" + program, args, o);
  }

  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FTmp)) names.push_back(e.path().filename().string());
    return names;
  }

  std::string FDir;
  std::string FTmp;
};

// Reads a PNG with libpng alone: the grey value of the pixel at (x, y)
// given as fractions of the width and height.
int GreyAt(const std::string& file, double fx, double fy) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return -1;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  const auto x = static_cast<size_t>(fx * image.width), y = static_cast<size_t>(fy * image.height);
  return pixels[y * image.width + x];
}

// Dark on the left half, light on the right: a picture reduced or drawn
// whole shows the same two halves.
uint8_t Halves(int x, int width) { return x < width / 2 ? 0x30 : 0xD0; }

// A 14000 x 14000 grey PNG (a few hundred KB) in a 7.5 x 9.8 inch frame: it
// decodes to 784 MB whole, to a few MB at the size any of our outputs draws
// it. Every program draws it within 512 MiB of address space.
TEST_F(LargeReportTest, AHugePictureIsDecodedAtTheSizeItIsDrawn) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's runtime needs more address space than the limit";
  constexpr int kSide = 14000;
  const Bytes png = WriteLargeGreyPng(kSide, kSide, false, [](int x, int) { return Halves(x, kSide); });
  WriteFile("huge.ixa", PictureReport(png, {{48, 48, 48 + 720, 48 + 941}}));
  const std::string in = Path("huge.ixa");
  struct TCase {
    std::string Program;
    std::vector<std::string> Args;
    std::string Output;
  };
  const std::vector<TCase> cases = {
      {"ixa-thumbnailer", {"-s", "256", in, Path("t.png")}, "t.png"},
      {"ixaconvert", {"--dpi", "48", in, Path("p.png")}, "p.png"},
      {"ixaconvert", {in, Path("p.pdf")}, "p.pdf"},
      {"ixaconvert", {in, Path("p.ps")}, "p.ps"},
      {"ixaconvert", {in, Path("p.svg")}, "p.svg"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Program + " " + c.Output);
    const ProgramResult r = Run(c.Program, c.Args, 512 * kMiB);
    EXPECT_EQ(r.status, 0) << r.err << " signal " << r.signal;
    EXPECT_LT(r.maxRssKiB, static_cast<long>(512 * 1024));
    EXPECT_TRUE(fs::exists(Path(c.Output)));
  }
  // The picture is there, both halves, in the raster outputs and in the PDF.
  for (const char* name : {"t.png", "p.png"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(GreyAt(Path(name), 0.3, 0.5), 0x60);
    EXPECT_GT(GreyAt(Path(name), 0.6, 0.5), 0xA0);
  }
  ASSERT_EQ(std::system(("pdftoppm -r 20 -png -singlefile '" + Path("p.pdf") + "' '" + Path("pdf") + "'").c_str()), 0);
  EXPECT_LT(GreyAt(Path("pdf.png"), 0.3, 0.5), 0x60);
  EXPECT_GT(GreyAt(Path("pdf.png"), 0.6, 0.5), 0xA0);
  // The PDF keeps as much of the picture as 600 dpi shows: 7.5 inches of it.
  std::istringstream list(CommandOutput("pdfimages -list '" + Path("p.pdf") + "'"));
  std::string line;
  std::getline(list, line);
  std::getline(list, line);
  std::getline(list, line);
  int page = 0, num = 0, width = 0, height = 0;
  std::string type;
  std::istringstream(line) >> page >> num >> type >> width >> height;
  EXPECT_EQ(width, 720 * 600 / kPpi) << line;
  EXPECT_NEAR(height, 941 * 600 / kPpi, 1) << line;
}

// The same 8000 x 8000 PNG ten times on one page: one decoded copy and one
// image in the PDF, not ten held until the page is written.
TEST_F(LargeReportTest, APictureDrawnTenTimesIsHeldOnce) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's runtime needs more address space than the limit";
  constexpr int kSide = 8000;
  const Bytes png = WriteLargeGreyPng(kSide, kSide, false, [](int x, int) { return Halves(x, kSide); });
  std::vector<std::array<int16_t, 4>> rects;
  for (int i = 0; i < 10; ++i) {
    const auto at = static_cast<int16_t>(48 + 40 * i);
    rects.push_back({at, at, static_cast<int16_t>(at + 480), static_cast<int16_t>(at + 480)});
  }
  WriteFile("ten.ixa", PictureReport(png, rects));
  for (const char* out : {"ten.pdf", "ten.ps"}) {
    SCOPED_TRACE(out);
    const ProgramResult r = Run("ixaconvert", {Path("ten.ixa"), Path(out)}, 512 * kMiB);
    EXPECT_EQ(r.status, 0) << r.err << " signal " << r.signal;
    EXPECT_LT(r.maxRssKiB, static_cast<long>(512 * 1024));
    EXPECT_TRUE(TempFiles().empty());
  }
  // Ten uses of one image object.
  std::istringstream list(CommandOutput("pdfimages -list '" + Path("ten.pdf") + "'"));
  std::string line;
  std::map<std::string, int> objects;
  int uses = 0;
  for (int n = 0; std::getline(list, line); ++n) {
    if (n < 2) continue;
    std::istringstream fields(line);
    std::string field, object;
    for (int i = 0; i < 11 && fields >> field; ++i) object = field;  // the 11th column: the object number
    ++objects[object];
    ++uses;
  }
  EXPECT_EQ(uses, 10);
  EXPECT_EQ(objects.size(), 1u);
}

// Too little memory for even one reduced picture: a clean failure, exit 1
// with a message, nothing left in TMPDIR or beside the output.
TEST_F(LargeReportTest, RunningOutOfMemoryIsACleanFailure) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's runtime needs more address space than the limit";
  constexpr int kSide = 12000;
  const Bytes png = WriteLargeGreyPng(kSide, kSide, false, [](int x, int) { return Halves(x, kSide); });
  WriteFile("big.ixa", PictureReport(png, {{48, 48, 48 + 720, 48 + 941}}));
  fs::create_directory(Path("out"));
  // Enough to start and load, not enough for the picture's 106 MB at 600 dpi.
  const ProgramResult r = Run("ixaconvert", {Path("big.ixa"), Path("out/big.pdf")}, 100 * kMiB);
  EXPECT_EQ(r.status, 1) << r.err << " signal " << r.signal;
  EXPECT_NE(r.err.find("memory"), std::string::npos) << r.err;
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_TRUE(fs::is_empty(Path("out")));
}

// A report larger than the spill stream keeps in memory, thumbnailed with a
// TMPDIR that does not exist and with an empty one: the record stream is
// read where it lies, and nothing is written but the thumbnail.
TEST_F(LargeReportTest, TheThumbnailerWritesNothingButItsThumbnail) {
  FileSpec f;
  f.PpiX = f.PpiY = kPpi;
  f.Fonts = {{u"Arial", 12, 400}};
  RecordWriter records(f.Version);
  // 40 pages of 400 lines: some 800 KB of records.
  for (int page = 1; page <= 40; ++page) {
    f.Pages.push_back(static_cast<int32_t>(records.Data().size()));
    records.U16(rtBeginPage);
    records.U16(rtSelectObject);
    records.I16(0);
    for (int line = 0; line < 400; ++line) {
      records.U16(rtTextout);
      records.I16(48);
      records.I16(static_cast<int16_t>(48 + line * 2));
      records.String(u"The quick brown fox jumps over the lazy dog.");
    }
    records.U16(rtEndPage);
  }
  f.Records = records.Data();
  const Bytes report = BuildFile(f);
  ASSERT_GT(report.size(), 600'000u);
  WriteFile("long.ixa", report);
  for (const std::string& tmp : {FTmp, Path("missing")}) {
    SCOPED_TRACE(tmp);
    fs::remove(Path("t.png"));
    RunOptions o;
    o.tmpDir = tmp.c_str();
    const ProgramResult r = RunProgram(BinDir() + "/ixa-thumbnailer", {Path("long.ixa"), Path("t.png")}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(Path("t.png")));
    EXPECT_TRUE(TempFiles().empty());
  }
  // From a pipe the report is read as before, through the spill stream.
  const ProgramResult r = RunProgram("/bin/sh", {"-c", "cat '" + Path("long.ixa") + "' | TMPDIR='" + FTmp + "' '" +
                                                            BinDir() + "/ixa-thumbnailer' /dev/stdin '" +
                                                            Path("pipe.png") + "'"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("pipe.png")));
  EXPECT_TRUE(TempFiles().empty());
}

// Page 1 draws the same small metafile 20,000 times: the thumbnailer stops
// drawing when its time is up and writes what it has.
TEST_F(LargeReportTest, TheThumbnailerDrawsWithinItsTime) {
  TEmfWriter emf(5000, 5000);
  // A star of lines, drawn again and again.
  for (int i = 0; i < 200; ++i) {
    emf.Add(27, {static_cast<uint32_t>(250), static_cast<uint32_t>(250)});               // EMR_MOVETOEX
    emf.Add(54, {static_cast<uint32_t>((i * 37) % 500), static_cast<uint32_t>((i * 91) % 500)});  // EMR_LINETO
  }
  const Bytes metafile = emf.Bytes();
  std::vector<std::array<int16_t, 4>> rects(20000, std::array<int16_t, 4>{48, 48, 768, 768});
  WriteFile("many.ixa", PictureReport(metafile, rects));
  RunOptions o;
  o.tmpDir = FTmp.c_str();
  o.timeoutSeconds = 30;  // against a run without end, not a measure of speed
  const ProgramResult r = RunProgram(BinDir() + "/ixa-thumbnailer", {Path("many.ixa"), Path("t.png")}, o);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("drawn in part"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Path("t.png")));
  EXPECT_LT(GreyAt(Path("t.png"), 0.4, 0.3), 0xF0);  // some lines are there
}

}  // namespace
}  // namespace ixa::test
