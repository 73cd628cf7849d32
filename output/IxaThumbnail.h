// A page of a report as a small picture, for file managers and the like: a
// PNG whose longer side is exactly the size asked for, written atomically.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

class TIxaIxaFile;

// The largest thumbnail side we draw; the freedesktop sizes end at 1024.
inline constexpr int kMaxThumbnailSize = 4096;

// How long drawing a thumbnail's page may take. A file manager waits for
// every thumbnail; a page that takes longer (thousands of pictures) is
// written as far as it was drawn by then.
inline constexpr double kThumbnailSeconds = 3.0;

// Draws page (1-based) of doc fitted into size x size pixels, keeping its
// paper's proportions, and writes it as PNG to output. Pictures are decoded
// no larger than they are drawn. Gives false when the page was drawn in part
// only (kThumbnailSeconds ran out). Throws EIxaError for a size outside
// 1..kMaxThumbnailSize or a page the report does not have.
bool WriteThumbnail(TIxaIxaFile& doc, int32_t page, int size, const std::string& output);

}  // namespace ixa
