/// \file
/// The front door for reading reports: open a report file, ask how many pages
/// it has, and turn pages into PDF, PNG, SVG or PostScript files. Names are
/// UTF-8; every failure is an EIxaError (platform/base/IxaErrors.h) that says
/// what went wrong and where. Damaged records are warnings a caller can read,
/// or errors when the report is opened strict. The classes underneath keep
/// their own names and stay reachable for what this door leaves out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ixa {

class TIxaIxaFile;

/// The formats Report::Convert writes.
enum class ReportFormat { Pdf, Png, Svg, PostScript };

/// Options of Report::Convert.
struct ConvertOptions {
  /// 1-based, in output order; empty means every page.
  std::vector<int> Pages = {};
  /// Raster resolution of PNG, device resolution of the others, 10 to 2400;
  /// 0 means 150 for PNG and 600 for the rest.
  int Dpi = 0;
  int Zoom = 100;  ///< percent
};

/// A record playback could not use (a style index outside the table, a type
/// the format lacks, a record cut short) and passed over.
struct Damage {
  int Page = 0;         ///< 1-based
  int64_t Offset = -1;  ///< of the record in the file; -1 when not known
  std::string Message;  ///< names the page's record and its offset
};

/// Options of opening a report.
struct OpenOptions {
  /// Every page is checked on opening, and the first damaged record raises
  /// an error naming the page and the offset; so does one met converting.
  bool Strict = false;
};

/// A report file, loaded: its pages converted to other formats, its damage listed.
class Report {
 public:
  /// Loads the report at path; an unreadable or damaged file raises an error
  /// naming the file, the section and the offset.
  explicit Report(const std::string& path, const OpenOptions& options = {});
  ~Report();
  Report(Report&&) noexcept;
  Report& operator=(Report&&) noexcept;
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  /// Pages in the report.
  int PageCount() const;
  /// The report's description (its title), UTF-8.
  std::string Description() const;

  /// PDF and PostScript put every chosen page in output; PNG and SVG write a
  /// file per page, with "-NNN" (the page) before the extension when there
  /// are several. Each file is written whole or not at all. A page outside
  /// the report is an error, and nothing is written then.
  void Convert(const std::string& output, ReportFormat format, const ConvertOptions& options = {});

  /// Plays every page without drawing and gives the damaged records met;
  /// they are added to Warnings.
  std::vector<Damage> Check();
  /// The damaged records met so far, by Check and Convert, each once.
  const std::vector<Damage>& Warnings() const;

  /// The report document underneath.
  TIxaIxaFile& Document() { return *FDocument; }

 private:
  struct TDamageLog;
  std::unique_ptr<TIxaIxaFile> FDocument;
  std::unique_ptr<TDamageLog> FDamage;
};

}  // namespace ixa
