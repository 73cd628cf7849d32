// What the viewer remembers of a report between runs: the window's size, the
// zoom, the view mode and the page last looked at, one small file per report
// under $XDG_STATE_HOME/ixaprint/viewer (else ~/.local/state/…). The files
// are the user's own and may be damaged or edited: reading takes what it
// understands and ignores the rest, writing replaces a file only once it is
// whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ixa {

struct TIxaViewerState {
  int32_t Page = 1;
  // The zoom list's entry (TIxaZoom); −1 for a free zoom of Zoom percent.
  int32_t ZoomMode = 2;  // az100
  int32_t Zoom = 100;
  bool Continuous = false;
  bool Thumbnails = false;
  // The window; 0 × 0 keeps the default size.
  int32_t Width = 0;
  int32_t Height = 0;
  bool Maximized = true;
  friend bool operator==(const TIxaViewerState&, const TIxaViewerState&) = default;
};

// Reads what text says of the report named file; a file about another report
// (a hash collision) gives nothing, as do text without a "file=" line and
// text longer than ViewerStateMaxBytes. Values out of range, unknown keys and
// lines without '=' are skipped; defaults holds what they leave unset.
std::optional<TIxaViewerState> ParseViewerState(std::string_view text, const std::string& file,
                                                const TIxaViewerState& defaults = {});
// The text ParseViewerState reads back.
std::string FormatViewerState(const TIxaViewerState& state, const std::string& file);

inline constexpr size_t ViewerStateMaxBytes = 16 * 1024;

// The state file of a report (its absolute name); with an empty name, the
// file of the view options a report without a state of its own starts with.
// Empty when there is no home folder.
std::string ViewerStateFile(const std::string& file);
// Nothing when there is no state file or it says nothing usable.
std::optional<TIxaViewerState> LoadViewerState(const std::string& file, const TIxaViewerState& defaults = {});
// False when the file could not be written; the old one then stays.
bool SaveViewerState(const std::string& file, const TIxaViewerState& state);

}  // namespace ixa
