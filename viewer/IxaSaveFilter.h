// The save dialog's file types: the report's own format first, then every
// registered export filter; and the file name that follows a type change.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

class TIxaIxaFile;

inline constexpr const char* IxaFileFilter = "Ixa File (*.ixa)|*.ixa";
inline constexpr const char* OpenFileFilter = "Ixa File (*.ixa)|*.ixa|All Files (*.*)|*.*";

// "Ixa File (*.ixa)|*.ixa", then "|NAME|PATTERNS" per export filter.
std::string BuildSaveFilter();

// fileName with its extension (the part after the last dot of the file-name
// part) replaced by ext, which carries its dot; ext is added when there is none.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
// The extension, with its dot; empty when there is none.
std::string ExtractFileExt(const std::string& fileName);

// The name the save dialog proposes first, when the IXA type is chosen: the
// report's own file (its folder and base name) with the extension .ixa, or
// "IxaFile.ixa" for a report that came from no file.
std::string SaveDialogName(const std::string& documentFileName);

// The name to put in the save dialog when the user picks the file type at
// filterIndex (1-based): the IXA type gives .ixa; a filter keeps a name whose
// extension it lists and otherwise gives its first. An index with no filter
// behind it leaves the name as it is.
std::string SaveTypeChangeName(const std::string& fileName, int32_t filterIndex);

// Saves the document as the user chose: filterIndex 1 (or less) writes an IXA
// file with the extension .ixa; another hands a copy of the report to the
// export filter at filterIndex − 2. The copy is in memory, or in a temporary
// file when the report itself has spilled to disk; it is gone afterwards.
// Gives the name written for an IXA file, fileName otherwise.
std::string SaveReport(TIxaIxaFile& doc, const std::string& fileName, int32_t filterIndex, int32_t currentPage);

}  // namespace ixa
