// What the programs that play a report (ixaconvert, IxaPrint) do with a
// record ixainfo --check would call damaged: never pass it in silence.
#pragma once

#include <string>

namespace ixa {

class TIxaIxaFile;

// The option that turns the warnings into a failure.
inline constexpr const char* StrictOption = "--strict";

// From now on every damaged record doc meets in playback is one warning on
// standard error, "PROGRAM: warning: FILE: page N: MESSAGE", and playback
// goes on without it; when strict, the first one fails the run instead with
// an EIxaFileError that names the page.
void ReportDamagedRecords(TIxaIxaFile& doc, const std::string& program, const std::string& fileName, bool strict);

}  // namespace ixa
