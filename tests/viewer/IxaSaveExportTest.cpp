// Save with the viewer's export filters registered: the IXA type gives the
// report back as it was read, the others go through the conversion
// ixaconvert uses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/IxaFile.h"
#include "output/IxaGraphicExportFilter.h"
#include "tests/support/PdfPages.h"
#include "viewer/IxaSaveFilter.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an exception.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir);
    Doc.LoadFromFile(Sample);
  }
  void TearDown() override { fs::remove_all(Dir); }

  const std::string Sample = IXA_SOURCE_DIR "/examples/sample.ixa";
  fs::path Dir = fs::temp_directory_path() / ("ixa-save-export-" + std::to_string(getpid()));
  // BuildSaveFilter() and SaveReport() are not handed these filters, yet offer and use them, so
  // creating them is what makes them known. The member keeps them alive for the whole test.
  std::vector<std::unique_ptr<TIxaGraphicExportFilter>> Filters = CreateGraphicExportFilters();
  TIxaIxaFile Doc;
};

TEST_F(SaveExportTest, SaveOffersTheFiltersAfterTheIxaType) {
  EXPECT_EQ(BuildSaveFilter(),
            "Ixa File (*.ixa)|*.ixa|PDF File (*.pdf)|*.pdf|PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|"
            "PostScript File (*.ps)|*.ps");
  // Type numbers count from 1 in the order of the filter string: 1 is IXA, 2 PDF, 3 PNG, 4 SVG and
  // 5 PostScript. Changing the type swaps only the extension.
  EXPECT_EQ(SaveTypeChangeName("/tmp/report.ixa", 2), "/tmp/report.pdf");
  EXPECT_EQ(SaveTypeChangeName("/tmp/report.pdf", 5), "/tmp/report.ps");
  for (const auto& f : Filters) EXPECT_TRUE(f->IsGraphicExport());
}

TEST_F(SaveExportTest, TheIxaTypeGivesTheFileBackByteForByte) {
  // The type wins over the name: type 1 turns copy.pdf into copy.ixa, so callers must use the
  // returned path.
  const std::string written = SaveReport(Doc, (Dir / "copy.pdf").string(), 1, 1);
  EXPECT_EQ(written, (Dir / "copy.ixa").string());
  EXPECT_EQ(Bytes(written), Bytes(Sample));
}

TEST_F(SaveExportTest, PdfAndPostScriptHoldEveryPage) {
  if (!test::HavePdfInfo()) GTEST_SKIP() << "pdfinfo is not installed";
  const fs::path pdf = Dir / "report.pdf";
  // The last argument is the page on view. It is 3 here, but these formats take the whole report
  // and still hold 4 pages.
  EXPECT_EQ(SaveReport(Doc, pdf.string(), 2, 3), pdf.string());
  EXPECT_EQ(test::PdfPageCount(pdf.string()), 4);
  SaveReport(Doc, (Dir / "report.ps").string(), 5, 3);
  const std::string ps = Bytes(Dir / "report.ps");
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 4"), std::string::npos);
}

// Page 2 of the sample is A4 landscape: 1754 x 1240 pixels at 150 dpi.
TEST_F(SaveExportTest, PngAndSvgHoldThePageOnView) {
  SaveReport(Doc, (Dir / "page.png").string(), 3, 2);
  const std::string png = Bytes(Dir / "page.png");
  // A PNG starts with an 8-byte signature, then the length and name of its header chunk, 4 bytes
  // each. Width and height follow at 16 and 20, most significant byte first, so 24 bytes must be
  // there.
  ASSERT_GT(png.size(), 24u);
  auto be32 = [&](size_t at) {
    // The casts to uint8_t keep bytes of 0x80 and above from turning negative where char is
    // signed.
    return (uint32_t{uint8_t(png[at])} << 24) | (uint32_t{uint8_t(png[at + 1])} << 16) |
           (uint32_t{uint8_t(png[at + 2])} << 8) | uint8_t(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1754u);
  EXPECT_EQ(be32(20), 1240u);
  SaveReport(Doc, (Dir / "page.svg").string(), 4, 2);
  EXPECT_NE(Bytes(Dir / "page.svg").find("<svg"), std::string::npos);
  // One file for each of the two saves: no other page was written beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);
}

// The target folder does not exist. The export has to report that by throwing, and must not create
// the folder on the way.
TEST_F(SaveExportTest, AFailedExportLeavesNoFile) {
  EXPECT_ANY_THROW(SaveReport(Doc, (Dir / "missing" / "report.pdf").string(), 2, 1));
  EXPECT_FALSE(fs::exists(Dir / "missing"));
}

}  // namespace
}  // namespace ixa
