// Sequential reads of small fields, the access pattern of page playback, over a
// 50 MB record stream that has spilled to its temporary file, against the same
// reads over a stream held wholly in memory. Prints the times and the ratio;
// the goal is a spilled stream within 3x of memory.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/IxaSpillStream.h"
#include "platform/streams/IxaStream.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kSize = 50 * 1000 * 1000;
constexpr int kRounds = 3;

enum class Fields { Words, Longs, Mixed };

// Reads the stream from the start to the end in fields of 2 or 4 bytes (or
// a record-like mix: a 2-byte type, then 4-byte values) and gives a checksum
// so the reads cannot be optimised away.
uint64_t ReadAllFields(ixa::TStream& s, Fields fields) {
  s.SetPosition(0);
  uint64_t sum = 0;
  uint16_t w;
  uint32_t l;
  for (;;) {
    if (fields == Fields::Words) {
      if (s.Read(&w, 2) != 2) break;
      sum += w;
    } else if (fields == Fields::Longs) {
      if (s.Read(&l, 4) != 4) break;
      sum += l;
    } else {
      if (s.Read(&w, 2) != 2) break;
      sum += w;
      for (int i = 0; i < 4; ++i) {
        if (s.Read(&l, 4) != 4) return sum;
        sum += l;
      }
    }
  }
  return sum;
}

double BestSeconds(ixa::TStream& s, Fields fields, uint64_t& checksum) {
  double best = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    const auto start = Clock::now();
    checksum = ReadAllFields(s, fields);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  std::vector<uint8_t> chunk(4096);
  uint32_t x = 12345;
  for (auto& b : chunk) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }

  ixa::TIxaStream spilled;
  ixa::TMemoryStream memory;
  for (int64_t written = 0; written < kSize;) {
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(chunk.size()), kSize - written);
    spilled.WriteBuffer(chunk.data(), n);
    memory.WriteBuffer(chunk.data(), n);
    written += n;
  }
  if (spilled.TempFileName().empty()) {
    std::fprintf(stderr, "stream_bench: the stream did not spill\n");
    return 1;
  }

  std::printf("sequential field reads over %lld bytes (best of %d)\n", static_cast<long long>(kSize), kRounds);
  std::printf("%-22s %12s %12s %8s\n", "fields", "memory ms", "spilled ms", "ratio");
  const struct {
    const char* name;
    Fields fields;
  } kinds[] = {{"2-byte", Fields::Words}, {"4-byte", Fields::Longs}, {"2+4x4-byte records", Fields::Mixed}};
  double worst = 0;
  for (const auto& k : kinds) {
    uint64_t sumMemory = 0, sumSpilled = 0;
    const double tMemory = BestSeconds(memory, k.fields, sumMemory);
    const double tSpilled = BestSeconds(spilled, k.fields, sumSpilled);
    if (sumMemory != sumSpilled) {
      std::fprintf(stderr, "stream_bench: checksums differ for %s\n", k.name);
      return 1;
    }
    const double ratio = tSpilled / tMemory;
    worst = std::max(worst, ratio);
    std::printf("%-22s %12.1f %12.1f %7.2fx\n", k.name, tMemory * 1e3, tSpilled * 1e3, ratio);
  }
  std::printf("worst ratio %.2fx (goal: at most 3x) %s\n", worst, worst <= 3.0 ? "met" : "NOT MET");
  return 0;
}
