/*
 * Searches a report page by page and keeps the hits in search order, from which page order is
 * worked out when needed. Start resets everything, and repeated Step calls add hits until Done. A
 * Move past the hits found so far is remembered in FWaiting and tried again at the end of a later
 * Step. The page text cache shares no state with the search.
 */
#include "viewer/IxaFind.h"

#include <algorithm>
#include <stdexcept>

namespace ixa {

void TIxaFind::Start(std::u32string needle, bool matchCase, int32_t pageCount, int32_t startPage) {
  FNeedle = std::move(needle);
  FMatchCase = matchCase;
  // An empty needle counts as no pages, so Done holds at once and Step never divides by a zero
  // FPageCount.
  FPageCount = FNeedle.empty() ? 0 : std::max(pageCount, 0);
  FStartPage = std::clamp(startPage, 1, std::max(FPageCount, 1));
  FSearched = 0;
  FHits.clear();
  FCurrent = SIZE_MAX;
  FWaiting = 0;
}

bool TIxaFind::Step(const TPageText& text, int32_t pages, const TMayHold& mayHold) {
  for (int32_t n = 0; n < pages && !Done(); ++n) {
    // Starting at page 8 of 10, the fourth page searched is (7 + 3) % 10 + 1 = 1.
    const int32_t page = (FStartPage - 1 + FSearched) % FPageCount + 1;
    ++FSearched;
    if (mayHold && !mayHold(page)) continue;
    TIxaPageText pageText;
    try {
      pageText = text(page);
    } catch (const std::exception&) {
      // A page that cannot be played has no text to find; the view shows
      // its error when it is on screen.
      continue;
    }
    for (const TIxaTextHit& h : FindInPageText(pageText, FNeedle, FMatchCase)) {
      if (FHits.size() >= kMaxHits) break;
      FHits.push_back({page, h.Line, h.Start, h.Length});
    }
  }
  // The first hit becomes current whatever direction was waiting, so that wait is dropped.
  if (FCurrent == SIZE_MAX && !FHits.empty()) {
    FCurrent = 0;
    FWaiting = 0;
    return true;
  }
  return Settle();
}

bool TIxaFind::Settle() {
  if (FWaiting == 0) return false;
  const int direction = FWaiting;
  // Cleared first, because Move sets it again when the hit is still not found.
  FWaiting = 0;
  return Move(direction) == TMove::Moved;
}

TIxaFind::TMove TIxaFind::Move(int direction) {
  if (FCurrent == SIZE_MAX) {
    if (Done()) return TMove::None;
    FWaiting = direction;
    return TMove::Wait;
  }
  const size_t n = FHits.size();
  if (direction > 0) {
    if (FCurrent + 1 < n) {
      ++FCurrent;
    } else if (Done()) {
      FCurrent = 0;
    } else {
      FWaiting = direction;
      return TMove::Wait;
    }
  } else {
    if (FCurrent > 0) {
      --FCurrent;
    } else if (Done()) {
      FCurrent = n - 1;
    } else {
      FWaiting = direction;
      return TMove::Wait;
    }
  }
  FWaiting = 0;
  return TMove::Moved;
}

std::vector<TIxaFindHit> TIxaFind::HitsOnPage(int32_t page) const {
  if (FPageCount < 1 || page < 1 || page > FPageCount) return {};
  // Hits lie in rising rank, which the binary searches need. From page 8 of 10, page 9 has rank 1
  // and page 2 rank 4.
  const int32_t rank = Rank(page);
  const auto first = std::partition_point(FHits.begin(), FHits.end(),
                                          [&](const TIxaFindHit& h) { return Rank(h.Page) < rank; });
  const auto last =
      std::partition_point(first, FHits.end(), [&](const TIxaFindHit& h) { return Rank(h.Page) == rank; });
  return {first, last};
}

std::string TIxaFind::CountText() const {
  if (!Active()) return {};
  const size_t n = FHits.size();
  if (n == 0) return Done() ? "No matches" : "Searching…";
  size_t number = FCurrent == SIZE_MAX ? 0 : FCurrent;
  if (Done()) {
    // In page order: the hits on pages before the start page come first.
    const size_t fromStart = static_cast<size_t>(
        std::partition_point(FHits.begin(), FHits.end(), [&](const TIxaFindHit& h) { return h.Page >= FStartPage; }) -
        FHits.begin());
    // With 10 hits, 4 of them from the start page on, index 0 becomes 6 ("7 of 10") and index 4
    // becomes 0 ("1 of 10").
    number = number < fromStart ? number + (n - fromStart) : number - fromStart;
  }
  std::string text = std::to_string(number + 1) + " of " + std::to_string(n);
  if (!Done() || n >= kMaxHits) text += "+";
  return text;
}

namespace {

size_t TextBytes(const TIxaPageText& text) {
  size_t bytes = sizeof(TIxaPageText) + text.Lines.capacity() * sizeof(TIxaTextLine);
  for (const TIxaTextLine& line : text.Lines)
    bytes += line.Text.capacity() * sizeof(char32_t) + line.Boxes.capacity() * sizeof(TIxaTextBox);
  return bytes;
}

}  // namespace

TIxaPageText TIxaPageTextCache::Get(int32_t page, const TIxaFind::TPageText& text) {
  if (const auto it = FPages.find(page); it != FPages.end()) {
    // Splicing moves the node without invalidating the iterator kept in the entry.
    FUse.splice(FUse.begin(), FUse, it->second.Use);
    it->second.Search = FSearch;
    return it->second.Text;
  }
  TIxaPageText fresh = text(page);
  const size_t bytes = TextBytes(fresh);
  if (bytes > FMaxBytes) return fresh;
  while (FBytes + bytes > FMaxBytes) {
    if (FUse.empty()) return fresh;
    const auto old = FPages.find(FUse.back());
    // The list runs from latest to oldest use, so if even the last entry belongs to this search,
    // all do.
    if (old->second.Search == FSearch) return fresh;  // all kept are this search's
    FBytes -= old->second.Bytes;
    FPages.erase(old);
    FUse.pop_back();
  }
  FUse.push_front(page);
  FPages.emplace(page, TEntry{fresh, bytes, FSearch, FUse.begin()});
  FBytes += bytes;
  return fresh;
}

void TIxaPageTextCache::Clear() {
  FPages.clear();
  FUse.clear();
  FBytes = 0;
}

}  // namespace ixa
