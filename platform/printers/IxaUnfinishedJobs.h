// Spooler jobs a program of this user opened, could not finish, and could not
// cancel either because the scheduler was gone. They are kept in a small
// record of the user's own, $XDG_STATE_HOME/ixaprint/unfinished-jobs (else
// ~/.local/state/...), mode 0600, one line per job holding only the server,
// the queue, the job id and what the scheduler told of the job's identity, so
// that the next print run cancels them once the scheduler is back. Nothing
// else is written there: no title, no user data.
//
// A job id alone names no job for long: a scheduler that crashed comes back
// without the jobs it had not saved and gives their ids out again. The
// identity (the job's job-uuid, else its time-at-creation) is checked before
// anything is cancelled, so that another job holding the id is left alone.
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
  // The job's job-uuid ("urn:uuid:..."), empty when the scheduler gave none.
  std::string Uuid;
  // The job's time-at-creation at its scheduler, 0 when unknown.
  long long Created = 0;
  bool operator==(const TIxaUnfinishedJob&) const = default;
  // Whether the job can be told apart from a later one with its id.
  bool Identified() const { return !Uuid.empty() || Created > 0; }
};

// The record's path; empty when the user has no home and no state folder.
std::string UnfinishedJobsFile();

// Adds job to the record, creating it (and its folders, owner-only) when
// needed. False when it cannot be written; the caller then names the job
// to the user, who is the only one left to cancel it.
bool RecordUnfinishedJob(const TIxaUnfinishedJob& job);

// Offers every recorded job that is identified to cancel, which gives true
// when the job is gone from its scheduler (cancelled, or no longer there) and
// false when the scheduler is still out of reach; only those stay in the
// record. Lines that do not hold a sane job are dropped, and so are jobs
// without an identity (an older program wrote them): they are never offered.
// Gives the number of those.
//
// The lock is held only to read the record and to write it back, never while
// cancel runs (which may wait on the network): the write-back takes the
// record as it is then and removes the settled jobs from it, keeping what
// other runs added or removed meanwhile.
size_t SettleUnfinishedJobs(const std::function<bool(const TIxaUnfinishedJob&)>& cancel);

// The one-line form of a job in the record, and back; the reader refuses
// whatever it would not have written, but for the three-field lines of older
// programs, which it reads as jobs without an identity.
std::string UnfinishedJobLine(const TIxaUnfinishedJob& job);
std::optional<TIxaUnfinishedJob> ParseUnfinishedJobLine(const std::string& line);

}  // namespace ixa
