/*
 * Composes the message texts the exceptions carry; read, write, open and create failures share the
 * base EStreamError, so one handler can catch them all.
 */
#include "platform/base/IxaErrors.h"

namespace ixa {

// Index -1 reads "List index out of bounds (-1)".
EListError::EListError(long long index) : EIxaError("List index out of bounds (" + std::to_string(index) + ")") {}

EReadError::EReadError() : EStreamError("Stream read error") {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : EStreamError("Cannot open file \"" + fileName + "\". " + reason) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : EStreamError("Cannot create file \"" + fileName + "\". " + reason) {}

EAbstractError::EAbstractError() : EIxaError("Abstract Error") {}

}  // namespace ixa
