/*
 * Keeps the view settings of each report as key=value lines in a small text file. Loading finds
 * the path from the report's name, reads a bounded amount and parses it over the caller's
 * defaults; saving formats the state and swaps the file in as a whole. The "file=" line ties a
 * state to its report, because the file's own name is only a hash. An empty report name stands for
 * the shared defaults and takes the same path through the code.
 */
#include "viewer/IxaViewerState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/base/IxaUserFolders.h"
#include "platform/streams/IxaAtomicFile.h"
#include "viewer/IxaZoom.h"
#include "viewer/IxaZoomSteps.h"

namespace ixa {

namespace {

// The whole text must be one number in range: "12a", " 5", "+5", an empty text and a value too big
// for int32_t all give nothing.
std::optional<int32_t> Number(std::string_view text, int32_t low, int32_t high) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<bool> Flag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

// One line's key and value into state; what it does not understand, it skips.
void Apply(std::string_view key, std::string_view value, TIxaViewerState& state) {
  // A value that failed to parse leaves the field as it was, so the default or an earlier line's
  // value stands.
  auto set = [](auto& field, auto parsed) {
    if (parsed) field = *parsed;
  };
  if (key == "page") set(state.Page, Number(value, 1, INT32_MAX));
  else if (key == "zoom-mode") set(state.ZoomMode, Number(value, -1, ZoomModeCount - 1));
  else if (key == "zoom") set(state.Zoom, Number(value, FreeZoomMin, FreeZoomMax));
  else if (key == "continuous") set(state.Continuous, Flag(value));
  else if (key == "thumbnails") set(state.Thumbnails, Flag(value));
  else if (key == "width") set(state.Width, Number(value, 0, 65535));
  else if (key == "height") set(state.Height, Number(value, 0, 65535));
  else if (key == "maximized") set(state.Maximized, Flag(value));
}


}  // namespace

// The "file=" line may stand anywhere, so values are collected first and dropped if the name is
// wrong or never comes. When a key is repeated, its last valid value wins.
std::optional<TIxaViewerState> ParseViewerState(std::string_view text, const std::string& file,
                                                const TIxaViewerState& defaults) {
  if (text.size() > ViewerStateMaxBytes) return std::nullopt;
  TIxaViewerState state = defaults;
  bool named = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A file edited on another system may end its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Splits at the first '=', so a report name that itself holds '=' comes back whole.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "file") {
      if (value != file) return std::nullopt;
      named = true;
    } else {
      Apply(key, value, state);
    }
  }
  if (!named) return std::nullopt;
  return state;
}

std::string FormatViewerState(const TIxaViewerState& s, const std::string& file) {
  // A name holding a line break could not be read back: such a report gets
  // no state of its own.
  std::string text = "file=" + file + "\n";
  text += "page=" + std::to_string(s.Page) + "\n";
  text += "zoom-mode=" + std::to_string(s.ZoomMode) + "\n";
  text += "zoom=" + std::to_string(s.Zoom) + "\n";
  text += std::string("continuous=") + (s.Continuous ? "1" : "0") + "\n";
  text += std::string("thumbnails=") + (s.Thumbnails ? "1" : "0") + "\n";
  text += "width=" + std::to_string(s.Width) + "\n";
  text += "height=" + std::to_string(s.Height) + "\n";
  text += std::string("maximized=") + (s.Maximized ? "1" : "0") + "\n";
  return text;
}

std::string ViewerStateFile(const std::string& file) {
  const std::string home = UserStateHome();
  // An empty path makes both loading and saving give up before they touch the disk.
  if (home.empty() || file.find('\n') != std::string::npos) return {};
  if (file.empty()) return home + "/ixaprint/viewer/defaults";
  // FNV-1a: a short, stable name; the file= line tells collisions apart.
  uint64_t hash = 14695981039346656037ull;
  // The unsigned char matters: a signed one would extend the sign of bytes above 127 and give
  // other names. The product wraps modulo 2^64, as the hash needs.
  for (const unsigned char c : file) hash = (hash ^ c) * 1099511628211ull;
  // Sixteen hex digits and the terminating null.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return home + "/ixaprint/viewer/" + name;
}

std::optional<TIxaViewerState> LoadViewerState(const std::string& file, const TIxaViewerState& defaults) {
  const std::string path = ViewerStateFile(file);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit, so that a file that is too long arrives too long and is refused
  // by ParseViewerState instead of being cut and half believed.
  std::string text(ViewerStateMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseViewerState(text, file, defaults);
}

bool SaveViewerState(const std::string& file, const TIxaViewerState& state) {
  const std::string path = ViewerStateFile(file);
  if (path.empty() || !MakeOwnerFolders(path.substr(0, path.rfind('/')))) return false;
  try {
    TIxaAtomicFile out(path);
    {
      // The inner block closes the stream before Commit, so the temporary file is complete by
      // then.
      std::ofstream stream(out.TempName(), std::ios::binary | std::ios::trunc);
      stream << FormatViewerState(state, file);
      // Flushing brings a late write error, such as a full disk, into the stream's state before it
      // is tested. Returning here skips Commit.
      stream.flush();
      if (!stream) return false;
    }
    out.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ixa
