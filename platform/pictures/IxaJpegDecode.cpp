// libjpeg reports fatal errors through error_exit, which must not return; we
// leave through longjmp back into DecodeJpegRows. Everything that function
// touches after setjmp lives in a heap block reached through an unchanged
// pointer, and no C++ object with a destructor is created between setjmp
// and the library calls, so the jump skips nothing that needs cleaning up.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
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
  if (info->image_width == 0 || info->image_height == 0 || pixels > job->MaxPixels) {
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
  jpeg_start_decompress(info);
  job->Width = info->output_width;
  job->Height = info->output_height;
  job->Components = info->output_components;
  const size_t stride = static_cast<size_t>(job->Width) * static_cast<size_t>(job->Components);
  job->Samples.resize(stride * job->Height);  // within the checked size
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = job->Samples.data() + stride * info->output_scanline;
    if (jpeg_read_scanlines(info, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(info);
  return true;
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

}  // namespace

TArgbImage DecodeJpeg(std::span<const uint8_t> data, int64_t maxPixels) {
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) throw EInvalidGraphic("JPEG: signature missing");
  auto job = std::make_unique<TJpegJob>();
  std::memset(&job->Info, 0, sizeof job->Info);
  job->Info.err = jpeg_std_error(&job->Error.Public);
  job->Error.Public.error_exit = ErrorExit;
  job->Error.Public.output_message = OutputMessage;
  job->Error.Message[0] = 0;
  job->Progress.progress_monitor = LimitScans;
  job->MaxPixels = maxPixels;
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
  if (job->TooLarge) CheckImageSize(width, height, maxPixels, "JPEG");
  if (!ok) throw EInvalidGraphic(std::string("JPEG: ") + job->Error.Message);

  TArgbImage image = MakeArgbImage(job->Width, job->Height, maxPixels, "JPEG");
  const uint8_t* s = job->Samples.data();
  for (uint32_t& pixel : image.Pixels) {
    switch (job->Components) {
      case 1: pixel = OpaqueArgb(s[0], s[0], s[0]); break;
      case 3: pixel = OpaqueArgb(s[0], s[1], s[2]); break;
      default: pixel = CmykToArgb(s, job->Inverted); break;
    }
    s += job->Components;
  }
  return image;
}

}  // namespace ixa
