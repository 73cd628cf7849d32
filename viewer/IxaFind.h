// Finding text in the report on view, without a toolkit: the search runs
// over the pages from the one on view on, a few at a time as the window
// lets it, and keeps every hit; the current hit moves forward and back
// across pages, wrapping at either end.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/IxaPageText.h"

namespace ixa {

struct TIxaFindHit {
  int32_t Page = 0;  // 1-based
  int32_t Line = 0;
  int32_t Start = 0;
  int32_t Length = 0;
  bool operator==(const TIxaFindHit&) const = default;
};

class TIxaFind {
 public:
  // The text of a page (1-based).
  using TPageText = std::function<TIxaPageText(int32_t page)>;
  // A search that keeps this many hits stops there: a word on every line
  // of 20,000 pages is no longer a search.
  static constexpr size_t kMaxHits = 1000000;

  // A new search of pageCount pages from startPage on; an empty needle
  // searches nothing.
  void Start(std::u32string needle, bool matchCase, int32_t pageCount, int32_t startPage);
  void Clear() { Start({}, false, 0, 1); }
  // Whether a page (1-based) may hold the needle (a TIxaTextPrecheck's
  // answer); a page it rules out is searched without its text.
  using TMayHold = std::function<bool(int32_t page)>;

  // Searches at most pages more pages. Whether the current hit changed: the
  // first hit found, or one a move waited for.
  bool Step(const TPageText& text, int32_t pages, const TMayHold& mayHold = nullptr);
  bool Active() const { return !FNeedle.empty(); }
  bool Done() const { return FSearched >= FPageCount || FHits.size() >= kMaxHits; }
  int32_t PagesSearched() const { return FSearched; }
  size_t Count() const { return FHits.size(); }
  // The current hit; null before the first is found.
  const TIxaFindHit* Current() const { return FCurrent < FHits.size() ? &FHits[FCurrent] : nullptr; }

  // Moves the current hit to the next (or previous) one, wrapping after the
  // last page. Wait: the hit it needs is on a page not searched yet; it
  // moves when a Step finds it (or wraps once all are searched).
  enum class TMove { Moved, Wait, None };
  TMove Next() { return Move(+1); }
  TMove Previous() { return Move(-1); }

  // The hits on a page, in reading order.
  std::vector<TIxaFindHit> HitsOnPage(int32_t page) const;
  // "12 of 340"; while the search runs "12 of 340+" counted from the page
  // it started on; "No matches" once all pages are searched in vain.
  std::string CountText() const;

 private:
  // Pages in the order they are searched: from the start page to the last,
  // then from the first.
  int32_t Rank(int32_t page) const { return (page - FStartPage + FPageCount) % FPageCount; }
  TMove Move(int direction);
  // Settles a move that waited; true when the current hit changed.
  bool Settle();

  std::u32string FNeedle;
  bool FMatchCase = false;
  int32_t FPageCount = 0;
  int32_t FStartPage = 1;
  int32_t FSearched = 0;
  std::vector<TIxaFindHit> FHits;  // in search order
  size_t FCurrent = SIZE_MAX;
  int FWaiting = 0;  // the direction of a move that waits
};

// The text of the pages searched, kept for the searches that follow (each
// key typed searches again from the page on view), so that a page is played
// for its text once. Bounded: past maxBytes the pages used longest ago go,
// but only those the search under way has not used: a search through more
// pages than fit keeps the ones it found first, where the next search from
// the same page starts, instead of each page pushing out the one the next
// search needs first.
class TIxaPageTextCache {
 public:
  explicit TIxaPageTextCache(size_t maxBytes) : FMaxBytes(maxBytes) {}
  // A new search starts: the pages used so far may make room for its pages.
  void NewSearch() { ++FSearch; }
  // The page's text, kept or else from text (and kept then). What text
  // throws passes through, and nothing is kept.
  TIxaPageText Get(int32_t page, const TIxaFind::TPageText& text);
  void Clear();
  // Whether the page's text is kept: searching it costs less than ruling
  // the page out from its records.
  bool Holds(int32_t page) const { return FPages.contains(page); }
  size_t Bytes() const { return FBytes; }
  size_t Pages() const { return FPages.size(); }

 private:
  struct TEntry {
    TIxaPageText Text;
    size_t Bytes = 0;
    uint64_t Search = 0;  // the search that used it last
    std::list<int32_t>::iterator Use;
  };
  size_t FMaxBytes;
  uint64_t FSearch = 0;
  size_t FBytes = 0;
  std::unordered_map<int32_t, TEntry> FPages;
  std::list<int32_t> FUse;  // the page used last first
};

}  // namespace ixa
