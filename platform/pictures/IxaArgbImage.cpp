/*
 * Makes size-checked pixel images and shrinks a picture while its rows arrive. The TArgbRowSink
 * constructor settles on one of two paths, and an empty FColumn marks the first for later calls:
 * at full size Row copies straight into the image, otherwise it adds to per-channel sums. FlushRow
 * turns those sums into one output row once a picture row belongs to a different one. Finish has
 * to come last, since it moves the image out.
 */
#include "platform/pictures/IxaArgbImage.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace ixa {

void CheckImageSize(int64_t width, int64_t height, int64_t maxPixels, const char* what) {
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic(std::string(what) + ": empty or negative size (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  // Each factor is below 2^31 here, so the product fits 64 bits.
  if (width > INT_MAX || height > INT_MAX || width * height > maxPixels)
    throw EInvalidGraphic(std::string(what) + ": picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large (limit " + std::to_string(maxPixels) + " pixels)");
}

TArgbImage MakeArgbImage(int64_t width, int64_t height, int64_t maxPixels, const char* what) {
  CheckImageSize(width, height, maxPixels, what);
  TArgbImage image;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Pixels.assign(static_cast<size_t>(width * height), 0u);
  return image;
}

TArgbSize ReducedArgbSize(int width, int height, int wantWidth, int wantHeight) {
  if (wantWidth <= 0 || wantHeight <= 0) return {width, height};
  // std::clamp needs an upper bound no lower than its lower one, hence the max with 1. The sides
  // are limited separately: 500 x 50 wanted from 200 x 100 gives 200 x 50.
  return {std::clamp(wantWidth, 1, std::max(width, 1)), std::clamp(wantHeight, 1, std::max(height, 1))};
}

TArgbRowSink::TArgbRowSink(int width, int height, TArgbSize out)
    : FWidth(width), FHeight(height), FOut(ReducedArgbSize(width, height, out.Width, out.Height)) {
  FImage = MakeArgbImage(FOut.Width, FOut.Height, int64_t(FOut.Width) * FOut.Height, "picture");
  if (FOut.Width == FWidth && FOut.Height == FHeight) return;
  FColumn.resize(static_cast<size_t>(FWidth));
  FColumnCount.assign(static_cast<size_t>(FOut.Width), 0);
  for (int x = 0; x < FWidth; ++x) {
    // Five columns into two give 0, 0, 0, 1, 1 and counts of 3 and 2. FOut is never wider than the
    // picture, so no count stays 0 and FlushRow has a divisor.
    FColumn[static_cast<size_t>(x)] = static_cast<int>(int64_t(x) * FOut.Width / FWidth);
    ++FColumnCount[static_cast<size_t>(FColumn[static_cast<size_t>(x)])];
  }
  FSums.assign(static_cast<size_t>(FOut.Width) * 4, 0);
  FFilled.assign(static_cast<size_t>(FOut.Height), false);
}

void TArgbRowSink::Row(int y, const uint32_t* pixels) {
  if (y < 0 || y >= FHeight) return;
  if (FColumn.empty()) {
    std::memcpy(&FImage.At(0, y), pixels, size_t(FWidth) * 4);
    return;
  }
  const int row = static_cast<int>(int64_t(y) * FOut.Height / FHeight);
  // Coming back to an output row already flushed would overwrite it, not add to it, so its picture
  // rows have to arrive together.
  if (row != FRow) {
    FlushRow();
    FRow = row;
  }
  for (int x = 0; x < FWidth; ++x) {
    const uint32_t p = pixels[x];
    uint64_t* sum = &FSums[size_t(FColumn[size_t(x)]) * 4];
    sum[0] += p & 0xFF;
    sum[1] += (p >> 8) & 0xFF;
    sum[2] += (p >> 16) & 0xFF;
    sum[3] += p >> 24;
  }
  ++FRowsIn;
}

void TArgbRowSink::FlushRow() {
  if (FRow < 0 || FRowsIn == 0) return;
  uint32_t* out = &FImage.At(0, FRow);
  for (int x = 0; x < FOut.Width; ++x) {
    // Counts only the rows that came, so left-out rows do not darken the mean. Adding n / 2 rounds
    // to nearest: 7 over 2 gives 4.
    const uint64_t n = uint64_t(FColumnCount[size_t(x)]) * FRowsIn;
    uint64_t* sum = &FSums[size_t(x) * 4];
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) {
      v |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
      sum[c] = 0;
    }
    out[x] = v;
  }
  FFilled[size_t(FRow)] = true;
  FRowsIn = 0;
}

TArgbImage TArgbRowSink::Finish() {
  if (!FColumn.empty()) {
    FlushRow();
    // Rows the picture gave nothing to (left out, or a picture cut short)
    // repeat the nearest row above them that has pixels.
    int from = -1;
    for (int y = 0; y < FOut.Height; ++y) {
      if (FFilled[size_t(y)])
        from = y;
      else if (from >= 0)
        std::memcpy(&FImage.At(0, y), &FImage.At(0, from), size_t(FOut.Width) * 4);
    }
  }
  return std::move(FImage);
}

}  // namespace ixa
