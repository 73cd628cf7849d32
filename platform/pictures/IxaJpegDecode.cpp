// libjpeg reports fatal errors through error_exit, which must not return; we
// leave through longjmp back into DecodeJpegRows. Everything that function
// touches after setjmp lives in a heap block reached through an unchanged
// pointer, and no C++ object with a destructor is created between setjmp
// and the library calls, so the jump skips nothing that needs cleaning up.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

namespace {

// Progressive files may hold any number of scans; a hostile one makes each
// cost a pass over the whole picture.
constexpr int KMaxScans = 500;

struct TJpegErrorManager {
  jpeg_error_mgr Public;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

struct TJpegJob {
  jpeg_decompress_struct Info;
  TJpegErrorManager Error;
  jpeg_progress_mgr Progress;
  bool Created = false;
  int64_t MaxPixels = 0;
  TArgbSize Want;  // reduced decoding: rows go into Sink as they come
  std::optional<TArgbRowSink> Sink;
  std::vector<uint32_t> Argb;
  bool TooLarge = false;
  // Filled by DecodeJpegRows.
  std::vector<uint8_t> Samples;  // components per pixel, row after row
  unsigned Width = 0, Height = 0;
  int Components = 0;
  bool Cmyk = false;
  bool Inverted = false;
};

void ErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegErrorManager*>(info->err);
  (*info->err->format_message)(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Warnings (damaged data that the library works round) are not printed.
void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > KMaxScans) {
    std::snprintf(reinterpret_cast<TJpegErrorManager*>(info->err)->Message, JMSG_LENGTH_MAX, "more than %d scans",
                  KMaxScans);
    std::longjmp(reinterpret_cast<TJpegErrorManager*>(info->err)->Jump, 1);
  }
}

uint32_t CmykToArgb(const uint8_t* p, bool inverted) {
  // Adobe writers store the inks inverted (0 = full ink), others plainly.
  const int c = inverted ? p[0] : 255 - p[0];
  const int m = inverted ? p[1] : 255 - p[1];
  const int y = inverted ? p[2] : 255 - p[2];
  const int k = inverted ? p[3] : 255 - p[3];
  auto mix = [k](int v) { return static_cast<uint8_t>((v * k + 127) / 255); };
  return OpaqueArgb(mix(c), mix(m), mix(y));
}

// Gives false with job->Error.Message set when the library fails.
bool ReadJpegHeader(TJpegJob* const job, const uint8_t* data, size_t size) {
  if (setjmp(job->Error.Jump)) return false;
  jpeg_create_decompress(&job->Info);
  job->Created = true;
  jpeg_mem_src(&job->Info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&job->Info, TRUE);
  return true;
}

uint32_t SampleToArgb(const uint8_t* s, int components, bool inverted) {
  switch (components) {
    case 1: return OpaqueArgb(s[0], s[0], s[0]);
    case 3: return OpaqueArgb(s[0], s[1], s[2]);
    default: return CmykToArgb(s, inverted);
  }
}

// Gives false with job->Error.Message set when the library fails.
bool DecodeJpegRows(TJpegJob* const job, const uint8_t* data, size_t size) {
  if (setjmp(job->Error.Jump)) return false;
  jpeg_decompress_struct* info = &job->Info;
  jpeg_create_decompress(info);
  job->Created = true;
  info->progress = &job->Progress;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  jpeg_read_header(info, TRUE);
  const int64_t pixels = static_cast<int64_t>(info->image_width) * info->image_height;
  const bool reduce = job->Want.Width > 0 && job->Want.Height > 0 &&
                      (unsigned(job->Want.Width) < info->image_width || unsigned(job->Want.Height) < info->image_height);
  // Reduced, what is read through may be larger than what is kept.
  if (info->image_width == 0 || info->image_height == 0 || pixels > (reduce ? KMaxImagePixels : job->MaxPixels)) {
    job->TooLarge = true;
    return false;
  }
  switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE: info->out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK:
      info->out_color_space = JCS_CMYK;
      job->Cmyk = true;
      job->Inverted = info->saw_Adobe_marker;
      break;
    default: info->out_color_space = JCS_RGB; break;
  }
  if (reduce) {
    // The library's scaled decoding, as far as it keeps the size wanted.
    for (unsigned denom = 8; denom > 1; denom /= 2) {
      if ((info->image_width + denom - 1) / denom >= unsigned(job->Want.Width) &&
          (info->image_height + denom - 1) / denom >= unsigned(job->Want.Height)) {
        info->scale_num = 1;
        info->scale_denom = denom;
        break;
      }
    }
  }
  jpeg_start_decompress(info);
  job->Width = info->output_width;
  job->Height = info->output_height;
  job->Components = info->output_components;
  const size_t stride = static_cast<size_t>(job->Width) * static_cast<size_t>(job->Components);
  if (reduce) {
    job->Sink.emplace(int(job->Width), int(job->Height),
                      ReducedArgbSize(int(job->Width), int(job->Height), job->Want.Width, job->Want.Height));
    job->Samples.resize(stride);
    job->Argb.resize(job->Width);
    while (info->output_scanline < info->output_height) {
      const int y = int(info->output_scanline);
      JSAMPROW row = job->Samples.data();
      if (jpeg_read_scanlines(info, &row, 1) != 1) break;
      const uint8_t* sample = job->Samples.data();
      for (unsigned x = 0; x < job->Width; ++x, sample += job->Components)
        job->Argb[x] = SampleToArgb(sample, job->Components, job->Inverted);
      job->Sink->Row(y, job->Argb.data());
    }
    jpeg_finish_decompress(info);
    return true;
  }
  job->Samples.resize(stride * job->Height);  // within the checked size
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = job->Samples.data() + stride * info->output_scanline;
    if (jpeg_read_scanlines(info, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(info);
  return true;
}


}  // namespace

TArgbSize JpegSize(std::span<const uint8_t> data) {
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) throw EInvalidGraphic("JPEG: signature missing");
  auto job = std::make_unique<TJpegJob>();
  std::memset(&job->Info, 0, sizeof job->Info);
  job->Info.err = jpeg_std_error(&job->Error.Public);
  job->Error.Public.error_exit = ErrorExit;
  job->Error.Public.output_message = OutputMessage;
  job->Error.Message[0] = 0;
  const bool ok = ReadJpegHeader(job.get(), data.data(), data.size());
  const unsigned long width = job->Info.image_width, height = job->Info.image_height;
  if (job->Created) jpeg_destroy_decompress(&job->Info);
  if (!ok) throw EInvalidGraphic(std::string("JPEG: ") + job->Error.Message);
  CheckImageSize(width, height, KMaxImagePixels, "JPEG");
  return {static_cast<int>(width), static_cast<int>(height)};
}

TArgbImage DecodeJpeg(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) {
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) throw EInvalidGraphic("JPEG: signature missing");
  auto job = std::make_unique<TJpegJob>();
  std::memset(&job->Info, 0, sizeof job->Info);
  job->Info.err = jpeg_std_error(&job->Error.Public);
  job->Error.Public.error_exit = ErrorExit;
  job->Error.Public.output_message = OutputMessage;
  job->Error.Message[0] = 0;
  job->Progress.progress_monitor = LimitScans;
  job->MaxPixels = maxPixels;
  job->Want = want;
  // The allocation of the rows may throw past the library's frames only in
  // between its calls, never from inside one.
  bool ok = false;
  try {
    ok = DecodeJpegRows(job.get(), data.data(), data.size());
  } catch (...) {
    if (job->Created) jpeg_destroy_decompress(&job->Info);
    throw;
  }
  const unsigned long width = job->Info.image_width, height = job->Info.image_height;
  if (job->Created) jpeg_destroy_decompress(&job->Info);
  if (job->TooLarge) CheckImageSize(width, height, job->Want.Width > 0 ? KMaxImagePixels : maxPixels, "JPEG");
  if (!ok) throw EInvalidGraphic(std::string("JPEG: ") + job->Error.Message);
  if (job->Sink) {
    CheckImageSize(job->Sink->Out().Width, job->Sink->Out().Height, maxPixels, "JPEG");
    return job->Sink->Finish();
  }

  TArgbImage image = MakeArgbImage(job->Width, job->Height, maxPixels, "JPEG");
  const uint8_t* s = job->Samples.data();
  for (uint32_t& pixel : image.Pixels) {
    pixel = SampleToArgb(s, job->Components, job->Inverted);
    s += job->Components;
  }
  return image;
}

}  // namespace ixa
