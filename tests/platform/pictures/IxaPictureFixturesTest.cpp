// Every file kept under tests/data/pictures/<kind>/ (what the fuzz targets
// found, and the seeds they started from) goes through its decoder and is
// drawn: each either decodes or is refused with EInvalidGraphic, never more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/metafiles/IxaMetafile.h"
#include "platform/pictures/IxaDibDecode.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Fixtures(const std::string& kind) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(IXA_TEST_DATA) / "pictures" / kind;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

std::unique_ptr<TIxaRecordingSurface> Recording() {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  return CreateRecordingSurface(page);
}

// Decodes (or refuses) and draws; gives whether it decoded.
bool Exercise(const std::string& kind, std::span<const uint8_t> data, HDC dc) {
  TArgbImage image;
  try {
    if (kind == "dib") {
      // The fuzz target's layout: header length (2 bytes), flags, header, bits.
      if (data.size() < 3) return false;
      const size_t headerSize = (data[0] | (data[1] << 8)) % (data.size() - 3 + 1);
      const auto rest = data.subspan(3);
      TDibDecodeOptions options;
      options.AlphaIn32BitRgb = data[2] & 1;
      StretchDIBits(dc, 0, 0, 40, 40, 0, 0, 8, 8, rest.subspan(headerSize), rest.first(headerSize), DIB_RGB_COLORS,
                    SRCCOPY);
      image = DecodeDib(rest.first(headerSize), rest.subspan(headerSize), options);
    } else if (kind == "metafile") {
      ReadMetafileHeader(data);
      PlayMetafile(dc, data, {10, 10, 300, 200});
      return true;
    } else if (kind == "png") {
      image = DecodePng(data);
    } else if (kind == "gif") {
      image = DecodeGif(data);
    } else if (kind == "jpeg") {
      image = DecodeJpeg(data);
    } else if (kind == "icon") {
      image = DecodeIcon(data);
    } else if (kind == "bmp") {
      image = DecodeBmpFile(data);
    }
  } catch (const EInvalidGraphic&) {
    return false;
  }
  StretchArgbPixels(dc, 0, 0, 50, 50, image.Pixels.data(), image.Width, image.Height, image.Width);
  return true;
}

class PictureFixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(PictureFixtures, DecodeOrAreRefusedCleanly) {
  const auto files = Fixtures(GetParam());
  ASSERT_FALSE(files.empty()) << "no fixtures for " << GetParam();
  auto surface = Recording();
  int decoded = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto data = ReadFile(file);
    EXPECT_NO_THROW(decoded += Exercise(GetParam(), data, surface->Handle()) ? 1 : 0);
    surface->ClearLog();
  }
  // The seeds among them are sound pictures.
  EXPECT_GT(decoded, 0);
}

INSTANTIATE_TEST_SUITE_P(All, PictureFixtures, ::testing::Values("dib", "metafile", "png", "gif", "jpeg", "icon"),
                         [](const auto& testInfo) { return testInfo.param; });

}  // namespace
}  // namespace ixa
