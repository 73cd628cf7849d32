/*
 * Works out the state folder's path without creating it; a separate call makes a path's folders
 * from the top down.
 */
#include "platform/base/IxaUserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ixa {

std::string UserStateHome() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  // An empty or relative HOME counts as unset.
  if (home == nullptr || home[0] != '/') {
    const struct passwd* pw = ::getpwuid(::getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state";
}

bool MakeOwnerFolders(const std::string& path) {
  // Searching from 1 skips the root slash: /a/b makes /a, then, at npos, the whole /a/b.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace ixa
