/*
 * Maps the save dialog's file types to names and writers. The report's own type has index 1, so
 * the export filter at position n of the registered list, counted from 0, has index n + 2;
 * BuildSaveFilter keeps the list's order, on which the other functions rely. An export first
 * writes the whole report to a temporary stream, from which the filter then makes its file.
 */
#include "viewer/IxaSaveFilter.h"

#include <cstdio>
#include <memory>

#include "document/IxaExportFilter.h"
#include "document/IxaFile.h"
#include "document/IxaPagedList.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

// Gives null for an index outside the list and when there is no list; SaveTypeChangeName then
// keeps the name, while SaveReport throws.
TIxaExportFilter* FilterAt(int32_t index) {
  const std::vector<TIxaExportFilter*>* filters = ExportFilters();
  if (filters == nullptr || index < 0 || index >= static_cast<int32_t>(filters->size())) return nullptr;
  return (*filters)[index];
}

size_t NameStart(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string BuildSaveFilter() {
  std::string filter = IxaFileFilter;
  if (const std::vector<TIxaExportFilter*>* filters = ExportFilters())
    for (const TIxaExportFilter* f : *filters)
      filter += "|" + Utf16ToUtf8(f->DisplayName()) + "|" + Utf16ToUtf8(f->FileExtension());
  return filter;
}

std::string ExtractFileExt(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  // A dot in a folder name starts no extension: "/a.b/c" gives none, "/a.b/c.txt" gives ".txt".
  if (dot == std::string::npos || dot < NameStart(fileName)) return {};
  return fileName.substr(dot);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  return fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size()) + ext;
}

std::string SaveDialogName(const std::string& documentFileName) {
  // A name that ends in a slash has a folder but no base name, so it is treated like an empty one.
  if (documentFileName.empty() || NameStart(documentFileName) == documentFileName.size()) return "IxaFile.ixa";
  return ChangeFileExt(documentFileName, ".ixa");
}

std::string SaveTypeChangeName(const std::string& fileName, int32_t filterIndex) {
  if (filterIndex <= 1) return ChangeFileExt(fileName, ".ixa");
  const TIxaExportFilter* filter = FilterAt(filterIndex - 2);
  if (filter == nullptr) return fileName;
  std::string ext = ExtractFileExt(fileName);
  std::string patterns = Utf16ToUtf8(filter->FileExtension());
  // With a semicolon after the last pattern too, the search below matches whole extensions:
  // "*.htm;" is not found in "*.html;".
  if (patterns.empty() || patterns.back() != ';') patterns += ';';
  if (patterns.find("*" + ext + ";") == std::string::npos) {
    const size_t dot = patterns.find('.');
    if (dot == std::string::npos) return fileName;
    // For "*.jpg;*.jpeg;" the dot is at 1 and the first semicolon at 5, so the four characters
    // ".jpg" are taken.
    ext = patterns.substr(dot, patterns.find(';') - dot);
  }
  return ChangeFileExt(fileName, ext);
}

std::string SaveReport(TIxaIxaFile& doc, const std::string& fileName, int32_t filterIndex, int32_t currentPage) {
  if (filterIndex <= 1) {
    const std::string name = ChangeFileExt(fileName, ".ixa");
    doc.SaveToFile(name);
    return name;
  }
  TIxaExportFilter* filter = FilterAt(filterIndex - 2);
  if (filter == nullptr) throw EIxaError("No export filter for this file type");
  const TIxaStream* records = doc.RecordStream();
  // A report larger than a spill stream keeps in memory (one read in place
  // from its file, too) is copied through a file, not into memory.
  const bool spilled = records != nullptr && records->DataSize() > records->MaxMemUsage();
  std::string tempName;
  TIxaRemoveOnSignal removeOnSignal;
  std::unique_ptr<TStream> copy;
  if (spilled) {
    tempName = MakeTempFileName("Ixa", &removeOnSignal);
    copy = std::make_unique<TFileStream>(tempName, TFileMode::Create);
  } else {
    copy = std::make_unique<TMemoryStream>();
  }
  // Cleans up on a throw as well as on return, and closes the stream before removing its file.
  // Being declared after removeOnSignal, it is destroyed first, so that guard still exists while
  // the file is removed.
  struct TRemove {
    std::unique_ptr<TStream>& Copy;
    const std::string& Name;
    ~TRemove() {
      Copy.reset();
      if (!Name.empty()) std::remove(Name.c_str());
    }
  } remove{copy, tempName};
  doc.SaveToStream(*copy);
  filter->GenerateToFile(*copy, fileName, currentPage);
  return fileName;
}

}  // namespace ixa
