// Shared by the print-road tests: reports recorded page by page and what the
// test printer received.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/support/IxaTestPrinter.h"

namespace ixa::test {

using TPageSetup = std::function<void(TIxaPrinterSetup&)>;

// A finished report of pages.size() pages recorded at 96 pixels per inch;
// page n draws the text "Pn" and is recorded with the setup its function
// gives (applied to the setup of the page before).
inline std::unique_ptr<TIxaIxaFile> NumberedReport(const std::vector<TPageSetup>& pages) {
  auto doc = std::make_unique<TIxaIxaFile>();
  doc->SetPixelsPerInchX(96);
  doc->SetPixelsPerInchY(96);
  // The setup's default bin (1) is written to every page record but flagged
  // only where it differs from what the setup held: a report meant for the
  // printer's automatic bin says so.
  doc->IxaPrinterSetup().SetSource(7);
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i]) pages[i](doc->IxaPrinterSetup());
    if (i == 0)
      doc->BeginDoc();
    else
      doc->NewPage();
    doc->Textout(10, 10, u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i + 1)));
  }
  doc->EndDoc();
  return doc;
}

inline std::unique_ptr<TIxaIxaFile> NumberedReport(size_t pages, const TPageSetup& first = nullptr) {
  std::vector<TPageSetup> setups(pages);
  if (pages > 0) setups[0] = first;
  return NumberedReport(setups);
}

// The report pages a job received, in order, from the text each page draws.
inline std::string PagesOf(const TTestPrintedJob& job) {
  std::string out;
  for (const std::string& call : job.Calls) {
    const size_t at = call.find("\"P");
    if (call.rfind("TextOutW(", 0) != 0 || at == std::string::npos) continue;
    if (!out.empty()) out += ' ';
    out += call.substr(at + 1, 2);
  }
  return out;
}

inline std::vector<std::string> JobPages(const TTestPrinterLog& log) {
  std::vector<std::string> out;
  for (const TTestPrintedJob& job : log.Jobs) out.push_back(PagesOf(job));
  return out;
}

}  // namespace ixa::test
