// What SIGINT, SIGTERM, SIGHUP and SIGPIPE leave behind: nothing. Every temporary file
// the library makes (the spill file, the hidden output of an atomic file, a
// PDF job file, pages not yet renamed into place) is entered in a registry
// while it lives; a program that installs the handler has those files removed
// when one of these signals ends it, and then ends with the signal's own
// status, as if it had not been caught.
//
// Why a registry read in the handler and not a flag polled at safe places:
// the long operations (loading, playing one large page, encoding a PNG) have
// no place to look at a flag often enough, and a signal must end a run
// promptly. Removing files needs only unlink(2), which is async-signal-safe;
// the registry is a list of blocks that never move and never shrink, each
// slot an atomic pointer to a path that is published only when complete, so
// the handler reads nothing half-made and takes no lock. A program that must
// undo something a handler cannot (a spooler job to cancel, which needs the
// network) defers signals around that work and ends through EndWithSignal at
// a place of its choosing; a second signal then ends it at once.
#pragma once

#include <signal.h>

#include <string>

namespace ixa {

// A path removed if a signal ends the process while the entry lives. The
// entry never removes the file itself: its owner does that in the normal way.
class TIxaRemoveOnSignal {
 public:
  TIxaRemoveOnSignal() noexcept = default;
  explicit TIxaRemoveOnSignal(const std::string& path);
  ~TIxaRemoveOnSignal() { Reset(); }
  TIxaRemoveOnSignal(TIxaRemoveOnSignal&& other) noexcept;
  TIxaRemoveOnSignal& operator=(TIxaRemoveOnSignal&& other) noexcept;
  TIxaRemoveOnSignal(const TIxaRemoveOnSignal&) = delete;
  TIxaRemoveOnSignal& operator=(const TIxaRemoveOnSignal&) = delete;

  // Forgets the path: from now on a signal leaves the file alone.
  void Reset() noexcept;
  bool Holds() const noexcept { return FSlot != nullptr; }

 private:
  void* FSlot = nullptr;
};

// Holds these signals back while it lives, so that a file can be
// created and entered in the registry with no signal in between; a signal
// that came meanwhile is delivered when the holder goes.
class TIxaHoldSignals {
 public:
  TIxaHoldSignals() noexcept;
  ~TIxaHoldSignals();
  TIxaHoldSignals(const TIxaHoldSignals&) = delete;
  TIxaHoldSignals& operator=(const TIxaHoldSignals&) = delete;

 private:
  sigset_t FOld;
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the registered files and
// end the process with the signal's status. A signal the process was started
// with ignored (nohup, a background job) stays ignored; with SIGPIPE ignored,
// a write to a closed pipe fails with EPIPE and the program reports it as any
// write error. Once per process; a
// library host may call it too.
void InstallSignalCleanup();

// While it lives, the first of these signals is only noted (PendingSignal);
// the program unwinds, undoing what it began, and then calls EndWithSignal.
// A second signal ends the process at once, removing the registered files.
class TIxaDeferSignals {
 public:
  TIxaDeferSignals() noexcept;
  ~TIxaDeferSignals();
  TIxaDeferSignals(const TIxaDeferSignals&) = delete;
  TIxaDeferSignals& operator=(const TIxaDeferSignals&) = delete;
};

// The signal noted while deferring, 0 when none came.
int PendingSignal() noexcept;

// Removes the registered files and ends the process as sig would have.
[[noreturn]] void EndWithSignal(int sig) noexcept;

}  // namespace ixa
