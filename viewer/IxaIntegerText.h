// Whole numbers typed into the viewer's dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/IxaErrors.h"

namespace ixa {

// Text that should have been a number.
class EConvertError : public EIxaError {
 public:
  using EIxaError::EIxaError;
};

// Optional sign and decimal digits, nothing else; raises EConvertError with
// "'TEXT' is not a valid integer value" for anything else, also for a value
// beyond 32 bits and for empty text.
int32_t StrToInt(const std::string& text);

// text without the spaces at its end.
std::string TrimTrailing(const std::string& text);
// True for empty text and text of spaces only.
bool IsBlank(const std::string& text);

}  // namespace ixa
