// Spooler jobs a program of this user opened, could not finish, and could not
// cancel either because the scheduler was gone. They are kept in a small
// record of the user's own, $XDG_STATE_HOME/ixaprint/unfinished-jobs (else
// ~/.local/state/...), mode 0600, one line per job holding only the server,
// the queue and the job id, so that the next print run cancels them once the
// scheduler is back. Nothing else is written there: no title, no user data.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ixa {

struct TIxaUnfinishedJob {
  std::string Server;  // as cupsServer() and ippPort() name it: "host:port" or a socket path
  std::string Queue;
  int JobId = 0;
  bool operator==(const TIxaUnfinishedJob&) const = default;
};

// The record's path; empty when the user has no home and no state folder.
std::string UnfinishedJobsFile();

// Adds job to the record, creating it (and its folders, owner-only) when
// needed. False when it cannot be written; the caller then names the job
// to the user, who is the only one left to cancel it.
bool RecordUnfinishedJob(const TIxaUnfinishedJob& job);

// Offers every recorded job to cancel, which gives true when the job is gone
// from its scheduler (cancelled, or unknown there) and false when the
// scheduler is still out of reach; only those stay in the record. Lines that
// do not hold a sane job are dropped. The record is locked meanwhile, so two
// runs do not cancel the same job twice or lose each other's entries.
void SettleUnfinishedJobs(const std::function<bool(const TIxaUnfinishedJob&)>& cancel);

// The one-line form of a job in the record, and back; the reader refuses
// whatever it would not have written.
std::string UnfinishedJobLine(const TIxaUnfinishedJob& job);
std::optional<TIxaUnfinishedJob> ParseUnfinishedJobLine(const std::string& line);

}  // namespace ixa
