/*
 * Turns header bytes into records and back through the Fields list of each record, so the
 * templates Read and Write need no code per header. The masks are read separately because their
 * length depends on a flag.
 */
#include "platform/pictures/IxaBmpHeaders.h"

#include "platform/base/IxaFixedLayout.h"

namespace ixa {
namespace {

template <class R>
R Read(const uint8_t* p) {
  return DecodeRecord<R>(std::span<const uint8_t, R::ByteSize>(p, R::ByteSize));
}

template <class R>
void Write(const R& h, uint8_t* p) {
  TIxaBytePut put(p, R::ByteSize);
  EncodeFields(h, put);
}

// Each ByteSize bounds the bytes read or written, so it has to match what its Fields list takes; a
// field added without changing it stops the build here.
static_assert(detail::DecodedSize<TIxaBmpFileHeader>() == TIxaBmpFileHeader::ByteSize);
static_assert(detail::DecodedSize<TIxaBmpCoreHeader>() == TIxaBmpCoreHeader::ByteSize);
static_assert(detail::DecodedSize<TIxaBmpInfoHeader>() == TIxaBmpInfoHeader::ByteSize);
static_assert(detail::DecodedSize<TIxaBmpMasks>() == TIxaBmpMasks::ByteSize);
static_assert(detail::EncodedSize<TIxaBmpMasks>([](const auto& r, auto& p) { EncodeFields(r, p, false); }) ==
              TIxaBmpMasks::ShortByteSize);

}  // namespace

TIxaBmpFileHeader ReadBmpFileHeader(const uint8_t* p) { return Read<TIxaBmpFileHeader>(p); }

TIxaBmpCoreHeader ReadBmpCoreHeader(const uint8_t* p) { return Read<TIxaBmpCoreHeader>(p); }

TIxaBmpInfoHeader ReadBmpInfoHeader(const uint8_t* p) { return Read<TIxaBmpInfoHeader>(p); }

TIxaBmpMasks ReadBmpMasks(const uint8_t* p, bool withAlpha) {
  TIxaBmpMasks masks;
  // Limit and flag have to agree: 16 bytes with alpha, 12 without.
  TIxaByteGet get(p, withAlpha ? TIxaBmpMasks::ByteSize : TIxaBmpMasks::ShortByteSize);
  DecodeFields(masks, get, withAlpha);
  return masks;
}

void WriteBmpCoreHeader(const TIxaBmpCoreHeader& h, uint8_t* p) { Write(h, p); }

void WriteBmpInfoHeader(const TIxaBmpInfoHeader& h, uint8_t* p) { Write(h, p); }

}  // namespace ixa
