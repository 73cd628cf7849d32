/*
 * Loads libcups at run time and looks up its functions by name, once per process. A failure is
 * first kept as text, then thrown by Cups() as EPrinter, so callers get a complete table or an
 * exception.
 */
#include "platform/printers/IxaCupsLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/base/IxaErrors.h"

namespace ixa {

namespace {

// The library's soname: the ABI the declarations above are compiled against.
constexpr const char* kCupsLibrary = "libcups.so.2";

struct TLoaded {
  TIxaCupsCalls Calls;
  std::string Error;  // empty: loaded
};

TLoaded Load() {
  TLoaded loaded;
  // Never closed: handles and jobs of libcups may live until the exit.
  void* handle = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror() clears it, so its one result serves both the test and the text.
    const char* why = dlerror();
    loaded.Error = std::string("cannot load ") + kCupsLibrary + ", which printing to CUPS needs: " +
                   (why != nullptr ? why : "unknown reason");
    return loaded;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Error keeps the first missing name; later ones are still looked up but do not replace it.
#define IXA_CUPS_RESOLVE(name)                                                                                 \
  loaded.Calls.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                               \
  if (loaded.Calls.name == nullptr && loaded.Error.empty())                                                    \
    loaded.Error = std::string(kCupsLibrary) + " has no function " #name ", which printing to CUPS needs";
  IXA_CUPS_FUNCTIONS(IXA_CUPS_RESOLVE)
#undef IXA_CUPS_RESOLVE
#pragma GCC diagnostic pop
  return loaded;
}

}  // namespace

const TIxaCupsCalls& Cups() {
  // A failed load is kept as well: later calls throw the same message without trying again.
  static const TLoaded loaded = Load();
  if (!loaded.Error.empty()) throw EPrinter(loaded.Error);
  return loaded.Calls;
}

}  // namespace ixa
