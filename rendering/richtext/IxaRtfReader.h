// Reads rich text (RTF) into a document model. Input that is not rich text
// is taken as plain Windows-1252 text, as a rich edit control takes it.
// Malformed input never fails: the reader recovers where it can and otherwise
// stops with what it has read so far. Memory stays proportional to the input.
#pragma once

#include <string_view>

#include "rendering/richtext/IxaRtfDocument.h"

namespace ixa {

struct TIxaRtfReaderLimits {
  int MaxDepth = 200;    // deeper groups are skipped whole
  int MaxTabStops = 32;  // per paragraph, as a rich edit control keeps
};

TIxaRtfDocument ReadRtf(std::string_view bytes, const TIxaRtfReaderLimits& limits = {});

}  // namespace ixa
