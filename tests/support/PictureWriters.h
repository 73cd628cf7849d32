// Writers of small PNG, GIF and JPEG files for the decoder tests, through
// the same libraries the decoders use (their encoders), into memory.
#pragma once

#include <cstdio>  // before jpeglib.h, which needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/support/BmpWriter.h"

namespace ixa::test {

struct TPngSpec {
  int Width = 0;
  int Height = 0;
  int ColorType = PNG_COLOR_TYPE_RGB;
  int BitDepth = 8;
  bool Interlaced = false;
  // Samples per pixel as the colour type has them (16-bit ones as values to
  // 65535), top row first: Width * Height * channels values.
  std::vector<uint32_t> Samples;
  std::vector<png_color> Palette;
  std::vector<uint8_t> PaletteAlpha;  // tRNS for palette pictures
  bool HasTransparentColour = false;  // tRNS for grey / RGB pictures
  png_color_16 TransparentColour{};
};

inline void PngWriteToVector(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<TBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Test fixtures only: libpng's default error handling (longjmp to abort) is
// enough, the inputs are ours.
inline TBytes WritePng(const TPngSpec& s) {
  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToVector, nullptr);
  png_set_IHDR(png, info, s.Width, s.Height, s.BitDepth, s.ColorType,
               s.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.Palette.empty()) png_set_PLTE(png, info, s.Palette.data(), static_cast<int>(s.Palette.size()));
  if (!s.PaletteAlpha.empty())
    png_set_tRNS(png, info, s.PaletteAlpha.data(), static_cast<int>(s.PaletteAlpha.size()), nullptr);
  if (s.HasTransparentColour) png_set_tRNS(png, info, nullptr, 0, &s.TransparentColour);
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const bool wide = s.BitDepth == 16;
  if (s.BitDepth < 8) png_set_packing(png);  // we give one byte per sample
  const size_t rowBytes = static_cast<size_t>(s.Width) * channels * (wide ? 2 : 1);
  std::vector<TBytes> rows(s.Height, TBytes(rowBytes));
  for (int y = 0; y < s.Height; ++y)
    for (int i = 0; i < s.Width * channels; ++i) {
      const uint32_t v = s.Samples[static_cast<size_t>(y) * s.Width * channels + i];
      if (wide) {
        rows[y][2 * i] = static_cast<uint8_t>(v >> 8);
        rows[y][2 * i + 1] = static_cast<uint8_t>(v);
      } else {
        rows[y][i] = static_cast<uint8_t>(v);
      }
    }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A large 8-bit grey PNG written row by row, so that a picture of any size
// costs one row of memory: value(x, y) gives each pixel.
template <class Value>
inline TBytes WriteLargeGreyPng(int width, int height, bool interlaced, Value value) {
  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToVector, nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  TBytes row(static_cast<size_t>(width));
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = value(x, y);
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// 8-bit RGBA through the simplified writer.
inline TBytes WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  TBytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("png write failed");
  out.resize(size);
  return out;
}

struct TGifSpec {
  int ScreenWidth = 0, ScreenHeight = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlaced = false;
  std::vector<GifColorType> Colours;  // a power of two entries
  bool LocalMap = false;
  int Transparent = -1;
  std::vector<uint8_t> Indexes;  // Width * Height, top row first
};

inline int GifWriteToVector(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<TBytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

inline TBytes WriteGif(const TGifSpec& s) {
  TBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWriteToVector, &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(s.Colours.size()), s.Colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.ScreenWidth, s.ScreenHeight, 8, 0, s.LocalMap ? nullptr : map);
  if (s.Transparent >= 0) {
    const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(s.Transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, s.Left, s.Top, s.Width, s.Height, s.Interlaced, s.LocalMap ? map : nullptr);
  std::vector<int> order;
  if (s.Interlaced) {
    for (int start : {0, 4, 2, 1})
      for (int y = start; y < s.Height; y += start == 0 ? 8 : (start == 4 ? 8 : (start == 2 ? 4 : 2)))
        order.push_back(y);
  } else {
    for (int y = 0; y < s.Height; ++y) order.push_back(y);
  }
  for (int y : order) {
    std::vector<GifPixelType> line(s.Indexes.begin() + y * s.Width, s.Indexes.begin() + (y + 1) * s.Width);
    EGifPutLine(gif, line.data(), s.Width);
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return out;
}

struct TJpegSpec {
  int Width = 0, Height = 0;
  int Components = 3;  // 1 grey, 3 RGB, 4 CMYK (written with the Adobe marker)
  bool Progressive = false;
  std::vector<uint8_t> Samples;  // Width * Height * Components
};

inline TBytes WriteJpeg(const TJpegSpec& s) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = s.Width;
  info.image_height = s.Height;
  info.input_components = s.Components;
  info.in_color_space = s.Components == 1 ? JCS_GRAYSCALE : (s.Components == 3 ? JCS_RGB : JCS_CMYK);
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (s.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<uint8_t*>(s.Samples.data()) + static_cast<size_t>(info.next_scanline) * s.Width * s.Components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TBytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

}  // namespace ixa::test
