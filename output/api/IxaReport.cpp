/*
 * Opens a report, logs the damage met while its pages are played, and converts chosen pages to
 * files. The constructor loads the document, then installs a handler that adds new damage to the
 * log or, for a strict report, throws. Check plays every page without drawing, while Convert
 * checks its options and passes them to ExportReport. Both play the same document, so what either
 * meets ends up in the one log that Warnings shows.
 */
#include "output/api/IxaReport.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <utility>

#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

TIxaExportFormat ExportFormatOf(ReportFormat format) {
  switch (format) {
    case ReportFormat::Pdf: return TIxaExportFormat::Pdf;
    case ReportFormat::Png: return TIxaExportFormat::Png;
    case ReportFormat::Svg: return TIxaExportFormat::Svg;
    case ReportFormat::PostScript: return TIxaExportFormat::Ps;
  }
  throw EIxaError("unknown report format " + std::to_string(static_cast<int>(format)));
}

// The offset the message names ("... at offset 1234 ..."), or -1.
int64_t OffsetIn(const std::string& message) {
  const size_t at = message.find("offset ");
  if (at == std::string::npos) return -1;
  // Skips the 7 characters of "offset "; strtoll then stops at the first character that is no
  // digit, so "at offset 1234 in" gives 1234.
  const char* digits = message.c_str() + at + 7;
  if (*digits < '0' || *digits > '9') return -1;
  return std::strtoll(digits, nullptr, 10);
}

}  // namespace

struct Report::TDamageLog {
  std::string Path;
  bool Strict = false;
  std::vector<Damage> Seen;
};

Report::Report(const std::string& path, const OpenOptions& options)
    : FDocument(std::make_unique<TIxaIxaFile>()), FDamage(std::make_unique<TDamageLog>()) {
  try {
    FDocument->LoadFromFile(path);
  } catch (const std::exception& e) {
    // The loader names the section and the offset; the caller may hold many files.
    throw EIxaError(path + ": " + e.what());
  }
  FDamage->Path = path;
  FDamage->Strict = options.Strict;
  // The log lives on the heap, so the handler stays valid when the report moves.
  TDamageLog* log = FDamage.get();
  // Pages may be played many times, by checks and conversions, so damage with the same page and
  // message is logged once.
  FDocument->SetOnDamagedRecord([log](int32_t page, const std::string& message) {
    if (log->Strict) throw EIxaError(log->Path + ": page " + std::to_string(page) + ": " + message);
    for (const Damage& d : log->Seen)
      if (d.Page == page && d.Message == message) return;
    log->Seen.push_back({page, OffsetIn(message), message});
  });
  // Must follow the handler's installation, or nothing would throw for the damage met here.
  if (options.Strict) Check();
}

std::vector<Damage> Report::Check() {
  // A memory context without a bitmap: playback walks every record and draws nothing.
  const HDC dc = CreateCompatibleDC(0);
  if (dc == 0) throw EIxaError("cannot check " + FDamage->Path + ": no drawing context");
  struct TDropDC {
    HDC DC;
    ~TDropDC() { DeleteDC(DC); }
  } drop{dc};
  // Damage met again belongs to this check's answer too, and stays once in the log.
  std::vector<Damage> earlier;
  earlier.swap(FDamage->Seen);
  auto mergeEarlier = [&] {
    for (const Damage& d : earlier) {
      bool again = false;
      for (const Damage& s : FDamage->Seen) again = again || (s.Page == d.Page && s.Message == d.Message);
      if (!again) FDamage->Seen.push_back(d);
    }
  };
  try {
    // Each page is played even if an earlier one was damaged, unless something throws; the earlier
    // damage is then put back before the exception goes on.
    for (int32_t page = 1; page <= FDocument->PageCount(); ++page) FDocument->PlayPage(dc, page);
  } catch (...) {
    mergeEarlier();
    throw;
  }
  // Copied before the merge, so that it holds this run only: with {A, B} logged before and {B, C}
  // met now, found is {B, C} and the log becomes {B, C, A}.
  std::vector<Damage> found = FDamage->Seen;
  mergeEarlier();
  return found;
}

const std::vector<Damage>& Report::Warnings() const { return FDamage->Seen; }

// Defined here, where TDamageLog is complete, because unique_ptr needs the full type to delete it.
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

int Report::PageCount() const { return FDocument->PageCount(); }

std::string Report::Description() const { return Utf16ToUtf8(FDocument->Description()); }

void Report::Convert(const std::string& output, ReportFormat format, const ConvertOptions& options) {
  TIxaExportOptions e;
  e.Format = ExportFormatOf(format);
  if (options.Pages.empty()) {
    for (int32_t p = 1; p <= PageCount(); ++p) e.Pages.push_back(p);
  } else {
    for (int page : options.Pages) {
      if (page < 1 || page > PageCount())
        throw EIxaError("page " + std::to_string(page) + " is outside the report's " + std::to_string(PageCount()) +
                        " page(s)");
      e.Pages.push_back(page);
    }
  }
  if (options.Dpi != 0 && (options.Dpi < 10 || options.Dpi > 2400))
    throw EIxaError("resolution " + std::to_string(options.Dpi) + " dpi is outside 10 to 2400");
  if (options.Zoom < 1 || options.Zoom > 1000)
    throw EIxaError("zoom " + std::to_string(options.Zoom) + "% is outside 1 to 1000");
  // 0 selects 150 for PNG and 600 for the vector formats. Jobs keeps its default of 1, so pages
  // are drawn in this process, where the damage handler can log.
  e.Dpi = options.Dpi == 0 ? DefaultExportDpi(e.Format) : options.Dpi;
  e.Zoom = options.Zoom;
  ExportReport(*FDocument, e, output);
}

}  // namespace ixa
