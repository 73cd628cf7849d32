// Standard output goes through a buffer, so a full disk or a closed pipe
// shows only when it is flushed. Every program checks it before it exits, so
// that a script never takes a report it did not get for success.
#pragma once

namespace ixa {

// Flushes standard output. Gives status when everything written arrived;
// otherwise says so on standard error, as program, and gives 1 (or status,
// when that already tells of a failure).
int CheckedExitStatus(const char* program, int status);

// True when everything written to standard output so far has arrived; the
// caller reports it otherwise.
bool StandardOutputWritten();

}  // namespace ixa
