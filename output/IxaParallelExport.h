// The formats of one file a page (PNG, SVG) drawn on several worker
// processes. Workers are forked once the report is loaded, so each has its
// own copy of every process-wide object (handle table, font engine, caches)
// and none of them needs a lock; see ARCHITECTURE.md.
#pragma once

#include <functional>
#include <string>

#include "output/IxaReportExport.h"

namespace ixa {

// Writes the pages of options.Pages as ExportReport does, on
// min(options.Jobs, pages) workers. This process hands out the pages, at most
// one per worker at a time, reports them done in page order, so that step
// reads as from one worker, and renames every file into place once the last
// is done. The first page that fails stops the others: the workers are
// killed, no page file is left, and that page's error is thrown here.
// An SVG page is drawn in a process of its own, forked for it, so that its
// file does not depend on the pages drawn before it; ExportReport sends
// every SVG export of several pages here, whatever options.Jobs is.
void ExportPagesInParallel(TIxaIxaFile& doc, const TIxaExportOptions& options, const std::string& output,
                           const std::function<void(int done)>& step);

// The number of processors this process may run on; at least 1.
int DefaultExportJobs();

}  // namespace ixa
