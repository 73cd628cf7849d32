// The whole picture comes from libpng's simplified reader; a reduced one from
// its row reader, whose errors leave through longjmp back into
// ReadPngRows. Everything that function touches after setjmp lives in a heap
// block reached through an unchanged pointer, and no C++ object with a
// destructor is created between setjmp and the library calls.
#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

namespace {

// Deflate expands at most 1032-fold and a row holds at least one bit per
// pixel, so a picture larger than this cannot come from the data; refusing it
// keeps allocations proportional to the input.
constexpr int64_t KPngPixelsPerByte = 1032 * 8 * 2;
constexpr int64_t KPngSlackPixels = 1 << 20;

// Frees what the simplified reader holds, also when we leave by an exception.
struct TPngImageGuard {
  png_image* Image;
  ~TPngImageGuard() { png_image_free(Image); }
};

struct TPngRowJob {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::span<const uint8_t> Data;
  size_t Position = 0;
  char Message[200] = "";
  int64_t MaxPixels = 0;
  TArgbSize Want;
  bool TooLarge = false;
  unsigned Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;      // one row as libpng gives it
  std::vector<uint32_t> Argb;     // the same row premultiplied
  std::optional<TArgbRowSink> Sink;
  ~TPngRowJob() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

void PngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<TPngRowJob*>(png_get_error_ptr(png));
  std::snprintf(job->Message, sizeof job->Message, "%s", message ? message : "unreadable data");
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t count) {
  auto* job = static_cast<TPngRowJob*>(png_get_io_ptr(png));
  if (count > job->Data.size() - job->Position) png_error(png, "data cut short");
  std::memcpy(out, job->Data.data() + job->Position, count);
  job->Position += count;
}

// Gives false with job->Message set when the library fails.
bool ReadPngRows(TPngRowJob* const job) {
  if (setjmp(png_jmpbuf(job->Png))) return false;
  png_structp png = job->Png;
  png_infop info = job->Info;
  png_set_read_fn(png, job, PngRead);
  png_read_info(png, info);
  job->Width = png_get_image_width(png, info);
  job->Height = png_get_image_height(png, info);
  const int64_t pixels = int64_t(job->Width) * job->Height;
  if (job->Width == 0 || job->Height == 0 || job->Width > INT32_MAX || job->Height > INT32_MAX ||
      pixels > job->MaxPixels) {
    job->TooLarge = true;
    return false;
  }
  // 8-bit RGBA, straight alpha, in sRGB as the simplified reader gives it.
  png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(job->Width) * 4) png_error(png, "unexpected row layout");
  job->Rgba.resize(size_t(job->Width) * 4);
  job->Argb.resize(job->Width);
  // The last of the seven passes holds every odd row whole: those rows are
  // enough for an interlaced picture reduced to half its height (or less),
  // which is what it is reduced to at the least, and no pass needs the rows
  // of another kept.
  const bool interlaced = passes > 1;
  TArgbSize want = ReducedArgbSize(int(job->Width), int(job->Height), job->Want.Width, job->Want.Height);
  if (interlaced) want.Height = std::max(1, std::min(want.Height, int(job->Height / 2)));
  job->Sink.emplace(int(job->Width), int(job->Height), want);
  for (int pass = 0; pass < passes; ++pass) {
    for (unsigned y = 0; y < job->Height; ++y) {
      png_read_row(png, job->Rgba.data(), nullptr);
      if (pass != passes - 1 || (interlaced && y % 2 == 0)) continue;
      const uint8_t* p = job->Rgba.data();
      for (unsigned x = 0; x < job->Width; ++x, p += 4) job->Argb[x] = PremultipliedArgb(p[3], p[0], p[1], p[2]);
      job->Sink->Row(int(y), job->Argb.data());
    }
  }
  return true;
}

TArgbImage DecodeReducedPng(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) {
  auto job = std::make_unique<TPngRowJob>();
  job->Data = data;
  job->MaxPixels = std::min<int64_t>(KMaxImagePixels, int64_t(data.size()) * KPngPixelsPerByte + KPngSlackPixels);
  job->Want = want;
  job->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), PngError, PngWarning);
  if (!job->Png) throw std::bad_alloc();
  job->Info = png_create_info_struct(job->Png);
  if (!job->Info) throw std::bad_alloc();
  if (!ReadPngRows(job.get())) {
    if (job->TooLarge) CheckImageSize(job->Width, job->Height, job->MaxPixels, "PNG");
    throw EInvalidGraphic(std::string("PNG: ") + job->Message);
  }
  CheckImageSize(job->Sink->Out().Width, job->Sink->Out().Height, maxPixels, "PNG");
  return job->Sink->Finish();
}

}  // namespace

TArgbSize PngSize(std::span<const uint8_t> data) {
  if (!HasPngSignature(data)) throw EInvalidGraphic("PNG: signature missing");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  TPngImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw EInvalidGraphic(std::string("PNG: ") + image.message);
  const int64_t proportional = static_cast<int64_t>(data.size()) * KPngPixelsPerByte + KPngSlackPixels;
  CheckImageSize(image.width, image.height, std::min(KMaxImagePixels, proportional), "PNG");
  return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

bool HasPngSignature(std::span<const uint8_t> data) {
  static constexpr uint8_t KSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), KSignature, 8) == 0;
}

// The simplified reader keeps libpng's setjmp/longjmp error handling inside
// libpng, so no C++ frame is ever jumped over.
TArgbImage DecodePng(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) {
  if (!HasPngSignature(data)) throw EInvalidGraphic("PNG: signature missing");
  if (want.Width > 0 && want.Height > 0) {
    const TArgbSize size = PngSize(data);
    const TArgbSize out = ReducedArgbSize(size.Width, size.Height, want.Width, want.Height);
    if (out.Width < size.Width || out.Height < size.Height) return DecodeReducedPng(data, maxPixels, out);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  TPngImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw EInvalidGraphic(std::string("PNG: ") + image.message);
  const int64_t proportional = static_cast<int64_t>(data.size()) * KPngPixelsPerByte + KPngSlackPixels;
  CheckImageSize(image.width, image.height, std::min(maxPixels, proportional), "PNG");
  // 16-bit files without colour-space chunks are sRGB in practice; without
  // the flag libpng takes them as linear and brightens them.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_RGBA;  // 8 bits a channel, straight alpha, sRGB
  TArgbImage result = MakeArgbImage(image.width, image.height, maxPixels, "PNG");
  // The rows are written into the pixel buffer as bytes and turned into
  // premultiplied words in place.
  auto* bytes = reinterpret_cast<uint8_t*>(result.Pixels.data());
  if (!png_image_finish_read(&image, nullptr, bytes, static_cast<png_int_32>(image.width * 4), nullptr))
    throw EInvalidGraphic(std::string("PNG: ") + image.message);
  for (uint32_t& pixel : result.Pixels) {
    const auto* p = reinterpret_cast<const uint8_t*>(&pixel);
    pixel = PremultipliedArgb(p[3], p[0], p[1], p[2]);
  }
  return result;
}

}  // namespace ixa
