#include "platform/base/IxaSignalCleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace ixa {
namespace {

// SIGPIPE too: a reader that stops early (| head) ends a program the way it
// ends cat, by the signal, and that must not leave the spill file behind.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A block of the registry. Blocks are appended and never freed, so the
// handler may walk them at any moment; a slot holds a path of its own,
// published by one atomic store once it is complete.
struct TBlock {
  static constexpr size_t Slots = 64;
  std::atomic<char*> Paths[Slots] = {};
  std::atomic<TBlock*> Next{nullptr};
};
static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<TBlock*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handler reads the registry without locks");

constinit TBlock gFirst;
constinit std::atomic<int> gDeferring{0};
constinit std::atomic<int> gPending{0};

std::atomic<char*>* Publish(char* path) {
  for (TBlock* block = &gFirst;;) {
    for (std::atomic<char*>& slot : block->Paths) {
      char* none = nullptr;
      if (slot.load(std::memory_order_relaxed) == nullptr && slot.compare_exchange_strong(none, path)) return &slot;
    }
    TBlock* next = block->Next.load();
    if (next == nullptr) {
      auto fresh = std::make_unique<TBlock>();
      if (block->Next.compare_exchange_strong(next, fresh.get())) next = fresh.release();
    }
    block = next;
  }
}

// Async-signal-safe: atomic loads and unlink(2).
void RemoveRegisteredFiles() noexcept {
  for (TBlock* block = &gFirst; block != nullptr; block = block->Next.load())
    for (std::atomic<char*>& slot : block->Paths)
      if (const char* path = slot.load()) ::unlink(path);
}

// Async-signal-safe too: the default action comes back and the signal, raised
// again, is let through.
[[noreturn]] void Redeliver(int sig) noexcept {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(sig, &standard, nullptr);
  ::raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + sig);  // not reached unless the signal is blocked elsewhere
}

extern "C" void OnCleanupSignal(int sig) {
  if (gDeferring.load() != 0) {
    int none = 0;
    if (gPending.compare_exchange_strong(none, sig)) return;
  }
  RemoveRegisteredFiles();
  Redeliver(sig);
}

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

TIxaRemoveOnSignal::TIxaRemoveOnSignal(const std::string& path) {
  auto copy = std::make_unique<char[]>(path.size() + 1);
  std::memcpy(copy.get(), path.c_str(), path.size() + 1);
  FSlot = Publish(copy.get());
  copy.release();  // the slot owns it now
}

TIxaRemoveOnSignal::TIxaRemoveOnSignal(TIxaRemoveOnSignal&& other) noexcept : FSlot(other.FSlot) {
  other.FSlot = nullptr;
}

TIxaRemoveOnSignal& TIxaRemoveOnSignal::operator=(TIxaRemoveOnSignal&& other) noexcept {
  if (this != &other) {
    Reset();
    FSlot = other.FSlot;
    other.FSlot = nullptr;
  }
  return *this;
}

void TIxaRemoveOnSignal::Reset() noexcept {
  if (FSlot == nullptr) return;
  // Unpublished first, freed after: the handler sees the path or nothing.
  const std::unique_ptr<char[]> path(static_cast<std::atomic<char*>*>(FSlot)->exchange(nullptr));
  FSlot = nullptr;
}

TIxaHoldSignals::TIxaHoldSignals() noexcept {
  const sigset_t set = CleanupSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &FOld);
}

TIxaHoldSignals::~TIxaHoldSignals() { ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }

void InstallSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnCleanupSignal;
    sa.sa_mask = CleanupSignals();  // one cleanup at a time
    sa.sa_flags = SA_RESTART;       // a deferred signal lets interrupted writes carry on
    ::sigaction(sig, &sa, nullptr);
  }
}

TIxaDeferSignals::TIxaDeferSignals() noexcept {
  gPending.store(0);
  gDeferring.store(1);
}

TIxaDeferSignals::~TIxaDeferSignals() { gDeferring.store(0); }

int PendingSignal() noexcept { return gPending.load(); }

void EndWithSignal(int sig) noexcept {
  const sigset_t set = CleanupSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);  // no handler runs over us now
  RemoveRegisteredFiles();
  Redeliver(sig);
}

}  // namespace ixa
