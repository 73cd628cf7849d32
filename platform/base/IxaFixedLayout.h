// Fixed binary layouts: a record whose fields lie at fixed places in a packed
// little-endian byte image (a report file's header and style descriptions, a
// BMP file's headers). Each such record is a struct with a Fields function
// naming its fields in image order, and the walkers here read or write the
// image from that one list, so no offset is written by hand. The layout does
// not depend on the compiler or the host's byte order; the coders are
// constexpr, so a record's size can be checked at compile time
// (detail::EncodedSize, detail::DecodedSize).
//
// The images have a size fixed by their record: the caller makes sure the
// bytes are there. Bounded reading of a stream is the field reader's business
// (format/IxaFieldIO.h).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace ixa {

// Sequential little-endian access to a byte image whose size is fixed by the
// record being coded. Stepping past the end is a programming error; in a
// constant expression it does not compile.
class TIxaBytePut {
 public:
  constexpr TIxaBytePut(uint8_t* data, size_t size) : FData(data), FSize(size) {}
  constexpr void U8(uint8_t v) { FData[Step(1)] = v; }
  constexpr void U16(uint16_t v) {
    const size_t at = Step(2);
    FData[at] = static_cast<uint8_t>(v);
    FData[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  constexpr void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  constexpr void U32(uint32_t v) {
    const size_t at = Step(4);
    for (size_t i = 0; i < 4; ++i) FData[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  constexpr void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  constexpr void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  constexpr void F64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  constexpr size_t Pos() const { return FPos; }

 private:
  constexpr size_t Step(size_t n) {
    if (FPos + n > FSize) std::abort();  // a coding error; in a constant expression it fails to compile
    const size_t at = FPos;
    FPos += n;
    return at;
  }
  uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

class TIxaByteGet {
 public:
  constexpr TIxaByteGet(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  constexpr uint8_t U8() { return FData[Step(1)]; }
  constexpr uint16_t U16() {
    const size_t at = Step(2);
    return static_cast<uint16_t>(FData[at] | (FData[at + 1] << 8));
  }
  constexpr int16_t I16() { return static_cast<int16_t>(U16()); }
  constexpr uint32_t U32() {
    const size_t at = Step(4);
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(FData[at + i]) << (8 * i);
    return v;
  }
  constexpr int32_t I32() { return static_cast<int32_t>(U32()); }
  constexpr float F32() { return std::bit_cast<float>(U32()); }
  constexpr double F64() {
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return std::bit_cast<double>(lo | (hi << 32));
  }
  constexpr size_t Pos() const { return FPos; }

 private:
  constexpr size_t Step(size_t n) {
    if (FPos + n > FSize) std::abort();  // a coding error; in a constant expression it fails to compile
    const size_t at = FPos;
    FPos += n;
    return at;
  }
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

// Walkers of a record's field list (its Fields function): one writes every
// field, the other reads it. Short selects the older, shorter form of a
// record that has one; a field that form lacks reads as the value Absent
// gives.
struct TIxaPutFields {
  TIxaBytePut& Put;
  bool Short = false;
  constexpr void operator()(uint8_t v) { Put.U8(v); }
  constexpr void operator()(char16_t v) { Put.U16(v); }
  constexpr void operator()(uint16_t v) { Put.U16(v); }
  constexpr void operator()(int16_t v) { Put.I16(v); }
  constexpr void operator()(int32_t v) { Put.I32(v); }
  constexpr void operator()(uint32_t v) { Put.U32(v); }
  constexpr void operator()(float v) { Put.F32(v); }
  constexpr void operator()(double v) { Put.F64(v); }
  constexpr void operator()(bool v) { Put.U8(v ? 1 : 0); }
  template <class T>
  constexpr void Absent(const T&, const T&) {}
};

struct TIxaGetFields {
  TIxaByteGet& Get;
  bool Short = false;
  constexpr void operator()(uint8_t& v) { v = Get.U8(); }
  constexpr void operator()(char16_t& v) { v = static_cast<char16_t>(Get.U16()); }
  constexpr void operator()(uint16_t& v) { v = Get.U16(); }
  constexpr void operator()(int16_t& v) { v = Get.I16(); }
  constexpr void operator()(int32_t& v) { v = Get.I32(); }
  constexpr void operator()(uint32_t& v) { v = Get.U32(); }
  constexpr void operator()(float& v) { v = Get.F32(); }
  constexpr void operator()(double& v) { v = Get.F64(); }
  constexpr void operator()(bool& v) { v = Get.U8() != 0; }
  template <class T>
  constexpr void Absent(T& field, const T& value) {
    field = value;
  }
};

// full false: the short form of a record that has one.
template <class R>
constexpr void EncodeFields(const R& r, TIxaBytePut& put, bool full = true) {
  TIxaPutFields f{put, !full};
  R::Fields(r, f);
}
template <class R>
constexpr void DecodeFields(R& r, TIxaByteGet& get, bool full = true) {
  TIxaGetFields f{get, !full};
  R::Fields(r, f);
}
// The part of a record that its older form shares.
template <class R>
constexpr void EncodeFixedPart(const R& r, TIxaBytePut& put) {
  TIxaPutFields f{put};
  R::FixedFields(r, f);
}
template <class R>
constexpr void DecodeFixedPart(R& r, TIxaByteGet& get) {
  TIxaGetFields f{get};
  R::FixedFields(r, f);
}

// Whole-record images in the current form.
template <class R>
constexpr std::array<uint8_t, R::ByteSize> EncodeRecord(const R& record) {
  std::array<uint8_t, R::ByteSize> out{};
  TIxaBytePut put(out.data(), out.size());
  EncodeFields(record, put);
  return out;
}
template <class R>
constexpr R DecodeRecord(std::span<const uint8_t, R::ByteSize> bytes) {
  R record{};
  TIxaByteGet get(bytes.data(), bytes.size());
  DecodeFields(record, get);
  return record;
}

namespace detail {
template <class R, class Encode>
constexpr size_t EncodedSize(Encode encode) {
  std::array<uint8_t, 256> buffer{};
  TIxaBytePut put(buffer.data(), buffer.size());
  encode(R{}, put);
  return put.Pos();
}
template <class R>
constexpr size_t DecodedSize() {
  std::array<uint8_t, 256> buffer{};
  TIxaByteGet get(buffer.data(), buffer.size());
  R record{};
  DecodeFields(record, get);
  return get.Pos();
}
}  // namespace detail

}  // namespace ixa
