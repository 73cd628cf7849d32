// Owning holders of C library objects.
//
// TOwned<T> releases its object with the library's own call when it goes out
// of scope, so that an early return or an exception between making an object
// and the end of its use leaks nothing. Each library's holder header (Cairo,
// Pango, CUPS) declares the release of its types and defines it out of line,
// beside the library's headers: a header can hold an owned object without
// bringing the library's headers to everyone who includes it.
#pragma once

#include <memory>

namespace ixa {

template <class T>
struct TRelease {
  void operator()(T* object) const noexcept;
};

template <class T>
using TOwned = std::unique_ptr<T, TRelease<T>>;

}  // namespace ixa
