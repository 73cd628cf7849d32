// A page of a report as a small picture, for file managers and the like: a
// PNG whose longer side is exactly the size asked for, written atomically.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

class TIxaIxaFile;

// The largest thumbnail side we draw; the freedesktop sizes end at 1024.
inline constexpr int kMaxThumbnailSize = 4096;

// Draws page (1-based) of doc fitted into size x size pixels, keeping its
// paper's proportions, and writes it as PNG to output. Throws EIxaError for
// a size outside 1..kMaxThumbnailSize or a page the report does not have.
void WriteThumbnail(TIxaIxaFile& doc, int32_t page, int size, const std::string& output);

}  // namespace ixa
