// The field readers and writers of the report format. Everything that reads
// a report file or a record stream goes through TIxaFieldReader: it checks
// every size against what is left before it reads or allocates, and its
// errors say what was being read, where, and how much data there is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/IxaFileRecords.h"
#include "format/IxaRecordTypes.h"
#include "platform/base/IxaErrors.h"
#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TStream;

// A report file or record stream that cannot be read: cut short, or holding a
// size or offset that cannot be right. A read error of the stream, so callers
// that only know stream errors still recognise it.
class EIxaFileError : public EReadError {
 public:
  using EReadError::EReadError;
};

class TIxaFieldReader {
 public:
  enum class TSource { File, RecordStream };

  // Reads stream from its current position. Offsets in messages count from
  // base (the position at which the file starts within the stream).
  TIxaFieldReader(TStream& stream, TSource source, int64_t base = 0);

  // Where a record stream lay in the file it was loaded from: its messages
  // then name the file and offsets in it, which is what a user can look up.
  // Negative: the stream came from no file (a report being recorded).
  TIxaFieldReader& SetFileStart(int64_t fileStart) {
    FFileStart = fileStart;
    return *this;
  }
  // The offset in the file of an offset as Offset() gives it; a record stream
  // that came from no file keeps its own offsets.
  int64_t FileOffset(int64_t offset) const;

  TStream& Stream() { return FStream; }
  int64_t Position();  // absolute position in the stream
  int64_t Offset();    // Position() - base
  int64_t End() const { return FEnd; }
  int64_t Remaining();  // never negative

  // Fails unless count bytes (count >= 0) are left at the position.
  void Need(int64_t count, std::string_view what);
  void Read(void* buffer, int64_t count, std::string_view what);
  void Skip(int64_t count, std::string_view what);

  uint8_t U8(std::string_view what);
  bool Bool(std::string_view what) { return U8(what) != 0; }
  uint16_t U16(std::string_view what);
  int16_t I16(std::string_view what) { return static_cast<int16_t>(U16(what)); }
  int32_t I32(std::string_view what);
  // Left, Top, Right, Bottom as int16, sign-extended.
  TRect Rect(std::string_view what);

  template <class R>
  R Record(std::string_view what) {
    std::array<uint8_t, R::ByteSize> bytes;
    Read(bytes.data(), static_cast<int64_t>(bytes.size()), what);
    return DecodeRecord<R>(bytes);
  }

  // A count of items of itemSize bytes each that must all lie ahead: fails
  // for a negative count or one that runs past the end. Gives the count.
  int64_t Count(int64_t count, int64_t itemSize, std::string_view what);

  // A string field in the form the version gives (int32 or int16 byte count;
  // UTF-16LE or 8-bit Windows-1252 characters). An odd byte count of UTF-16
  // text gives its whole code units and skips the last byte.
  std::u16string String(TIxaFormatVersion version, std::string_view what);
  // The text of rtPTextout / rtExtTextout: int32 n, then n bytes (UTF-16LE
  // from version 5.0, Windows-1252 before).
  std::u16string CountedText(TIxaFormatVersion version, std::string_view what);
  // A blob: int32 n and n bytes, copied to dest at its position. Gives n.
  int64_t Blob(TStream& dest, std::string_view what);
  // Copies count bytes (checked first) to dest at its position.
  void CopyTo(TStream& dest, int64_t count, std::string_view what);

  // The messages, for checks made by callers.
  [[noreturn]] void Truncated(std::string_view what, int64_t count, int64_t offset);
  [[noreturn]] void Damaged(const std::string& problem);
  // The text Damaged raises, for a caller that reports the problem and reads on.
  std::string DamagedText(const std::string& problem) const;

 private:
  std::u16string Text(int64_t byteCount, bool wide, std::string_view what);

  TStream& FStream;
  TSource FSource;
  int64_t FBase;
  int64_t FEnd;
  int64_t FFileStart = -1;
};

// Appends fields at the stream's position, little-endian.
class TIxaFieldWriter {
 public:
  explicit TIxaFieldWriter(TStream& stream) : FStream(stream) {}

  void Bytes(const void* data, int64_t count);
  void U8(uint8_t v) { Bytes(&v, 1); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v);
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v);
  // Low 16 bits of an Integer coordinate: what the format keeps in 16 bits.
  void Low16(int32_t v) { U16(static_cast<uint16_t>(v)); }
  void Rect(const TRect& r);
  // int32 byte count (2 per code unit), then the UTF-16LE code units.
  void String(std::u16string_view text);
  // The text of rtPTextout / rtExtTextout.
  void CountedText(std::u16string_view text);
  // int32 size, then all of source from its position 0.
  void Blob(TStream& source);

  template <class R>
  void Record(const R& record) {
    const auto bytes = EncodeRecord(record);
    Bytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

 private:
  TStream& FStream;
};

}  // namespace ixa
