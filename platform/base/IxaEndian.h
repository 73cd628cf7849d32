// Little-endian field access for the packed records of the report format.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace ixa {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetLE32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift: as a promoted int, a top byte of 0x80 or
  // more would shift into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// The cast through int16_t keeps the sign: bytes FF FF read as -1, not 65535.
inline int16_t GetLEI16(const uint8_t* p) { return static_cast<int16_t>(GetLE16(p)); }
inline int32_t GetLEI32(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }
inline float GetLEF32(const uint8_t* p) { return std::bit_cast<float>(GetLE32(p)); }

inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  // Least significant byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLEF32(uint8_t* p, float v) { PutLE32(p, std::bit_cast<uint32_t>(v)); }

}  // namespace ixa
