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

// What a job of RunJobsOnWorkers tells while it runs: the pages it found,
// then each page done (a count of its own pages). Sent to the parent as it
// happens.
class TIxaJobProgress {
 public:
  virtual ~TIxaJobProgress() = default;
  virtual void Pages(int count) = 0;
  virtual void Step(int done) = 0;
};

struct TIxaJobNews {
  enum class TKind { Pages, Step, Done, Failed };
  TKind Kind = TKind::Done;
  int Value = 0;      // the page count or the pages done
  std::string Error;  // why it failed
};

// Many jobs, each a whole file, on `jobs` worker processes forked at the
// start (before any job is taken, so none shares a loaded report): next
// gives the jobs one at a time as workers fall idle (false when there are no
// more), so a list of any length is never held; run does one job in a worker,
// and a job that throws fails alone, its error as its news. onNews, here in
// the calling process, hears what each job says, with the job's own text.
// A worker keeps the signal cleanup: a signal removes what its running job
// began, and a signal to this process ends the workers (and so their files)
// before this process ends by it. A worker that dies fails its job; the
// others carry on.
void RunJobsOnWorkers(int jobs, const std::function<bool(std::string& job)>& next,
                      const std::function<void(const std::string& job, TIxaJobProgress& progress)>& run,
                      const std::function<void(const std::string& job, const TIxaJobNews& news)>& onNews);

}  // namespace ixa
