// Exceptions of the platform layer. Every failure carries its message text;
// the classes let callers tell the kinds apart where that matters.
#pragma once

#include <stdexcept>
#include <string>

namespace ixa {

class EIxaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list index outside 0..Count-1.
class EListError : public EIxaError {
 public:
  explicit EListError(long long index);
  using EIxaError::EIxaError;
};

class EStreamError : public EIxaError {
 public:
  using EIxaError::EIxaError;
};

// Fewer bytes could be read than were asked for.
class EReadError : public EStreamError {
 public:
  EReadError();
  using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
 public:
  EWriteError();
  using EStreamError::EStreamError;
};

class EFOpenError : public EStreamError {
 public:
  EFOpenError(const std::string& fileName, const std::string& reason);
};

class EFCreateError : public EStreamError {
 public:
  EFCreateError(const std::string& fileName, const std::string& reason);
};

// An abstract operation that a class did not override.
class EAbstractError : public EIxaError {
 public:
  EAbstractError();
};

class EOutOfResources : public EIxaError {
 public:
  using EIxaError::EIxaError;
};

// Failures of the printer or the spooler.
class EPrinter : public EIxaError {
 public:
  using EIxaError::EIxaError;
};

}  // namespace ixa
