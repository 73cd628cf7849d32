#include "platform/surfaces/IxaPngEncode.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// What the callbacks report back across libpng, which knows nothing of C++.
struct TPngWriteState {
  const TByteSink* Sink = nullptr;
  std::exception_ptr Error;
  char Message[200] = {};
};

void WriteData(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<TPngWriteState*>(png_get_io_ptr(png));
  try {
    (*state->Sink)(data, length);
    return;
  } catch (...) {
    state->Error = std::current_exception();
  }
  // Outside the handler: libpng leaves by longjmp.
  png_error(png, "the output refused the data");
}

void FlushData(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<TPngWriteState*>(png_get_error_ptr(png));
  std::strncpy(state->Message, message, sizeof state->Message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

bool AllOpaque(const uint32_t* pixels, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// Only plain data lives in this frame, so libpng's longjmp skips no destructor.
bool WriteRows(png_structp png, png_infop info, const uint32_t* pixels, int width, int height, int stride, bool opaque,
               int dpiX, int dpiY, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Pages are mostly paper, where the row above predicts nearly every row.
  // The fastest deflate after the "up" filter writes a page about twice as
  // fast as the default level without filters (which spends its time in
  // long runs of white); files with photographs grow about a quarter.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  if (dpiX > 0 && dpiY > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(dpiX / 0.0254)),
                 static_cast<png_uint_32>(std::lround(dpiY / 0.0254)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = pixels + static_cast<size_t>(y) * stride;
    uint8_t* out = row;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = in[x];
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (!opaque && a != 0xFF && a != 0) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      *out++ = static_cast<uint8_t>(r);
      *out++ = static_cast<uint8_t>(g);
      *out++ = static_cast<uint8_t>(b);
      if (!opaque) *out++ = static_cast<uint8_t>(a);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void EncodePng(const uint32_t* pixels, int width, int height, int stridePixels, const TByteSink& sink, int dpiX,
               int dpiY) {
  if (width < 1 || height < 1 || stridePixels < width) throw EIxaError("Could not write the PNG image: no pixels");
  TPngWriteState state;
  state.Sink = &sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &OnError, &OnWarning);
  if (png == nullptr) throw EOutOfResources("Not enough memory to write a PNG image");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw EOutOfResources("Not enough memory to write a PNG image");
  }
  png_set_write_fn(png, &state, &WriteData, &FlushData);
  const bool opaque = AllOpaque(pixels, width, height, stridePixels);
  std::vector<uint8_t> row(static_cast<size_t>(width) * (opaque ? 3 : 4));
  const bool ok = WriteRows(png, info, pixels, width, height, stridePixels, opaque, dpiX, dpiY, row.data());
  png_destroy_write_struct(&png, &info);
  if (state.Error) std::rethrow_exception(state.Error);
  if (!ok) throw EIxaError(std::string("Could not write the PNG image: ") + state.Message);
}

}  // namespace ixa
