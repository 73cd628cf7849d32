/*
 * Converts between the bytes of a stream and the numbers, rectangles, texts and blobs of a report.
 * The reader keeps no cursor of its own: each call starts at the stream's position and moves it
 * past the field, so fields must be read in the order they were written. Scalars and rectangles
 * funnel through Read, while text and bulk copies call Need themselves before they allocate. The
 * writer mirrors this through Bytes, putting a byte count ahead of variable-length data.
 */
#include "format/IxaFieldIO.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

// Copies go through a bounded buffer, so a large blob or record stream never
// needs its size in memory.
constexpr int64_t kCopyChunk = 256 * 1024;

}  // namespace

// The stream's size is taken once, here, so bytes appended to it later do not count as remaining.
TIxaFieldReader::TIxaFieldReader(TStream& stream, TSource source, int64_t base)
    : FStream(stream), FSource(source), FBase(base), FEnd(stream.Size()) {}

int64_t TIxaFieldReader::Position() { return FStream.Position(); }

int64_t TIxaFieldReader::Offset() { return Position() - FBase; }

int64_t TIxaFieldReader::Remaining() {
  const int64_t pos = Position();
  return pos < 0 || pos >= FEnd ? 0 : FEnd - pos;
}

int64_t TIxaFieldReader::FileOffset(int64_t offset) const {
  // A record stream that began at file offset 500 reports its own offset 20 as 520.
  return FSource == TSource::RecordStream && FFileStart >= 0 ? FFileStart + offset : offset;
}

// A record stream loaded from a file is reported as part of that file, so
// that the section and the file offset are named, not an offset in a copy
// the user never sees.
void TIxaFieldReader::Truncated(std::string_view what, int64_t count, int64_t offset) {
  const bool inFile = FSource == TSource::File || FFileStart >= 0;
  std::string message = inFile ? "IXA file is truncated: " : "IXA record stream is truncated: ";
  if (FSource == TSource::RecordStream && inFile) message += "in the record stream, ";
  message += what;
  message += " of " + std::to_string(count) + (count == 1 ? " byte" : " bytes");
  message += " at offset " + std::to_string(FileOffset(offset));
  message += inFile ? " runs past the end of the file (" : " runs past the end of the record stream (";
  // The end is shifted the same way as the offset, so the two can be compared: for a 1000-byte
  // record stream that began at 500, offset 990 prints as 1490 and the end as 1500.
  message += std::to_string(FileOffset(FEnd - FBase)) + " bytes)";
  throw EIxaFileError(message);
}

std::string TIxaFieldReader::DamagedText(const std::string& problem) const {
  if (FSource == TSource::File) return "IXA file is damaged: " + problem;
  if (FFileStart >= 0) return "IXA file is damaged: in the record stream, " + problem;
  return "IXA record stream is damaged: " + problem;
}

void TIxaFieldReader::Damaged(const std::string& problem) { throw EIxaFileError(DamagedText(problem)); }

void TIxaFieldReader::Need(int64_t count, std::string_view what) {
  // A negative count would pass the comparison with Remaining below, so it has to be caught first.
  if (count < 0) {
    Damaged(std::string(what) + " has a negative size (" + std::to_string(count) + ") at offset " +
            std::to_string(FileOffset(Offset())));
  }
  if (count > Remaining()) Truncated(what, count, Offset());
}

void TIxaFieldReader::Read(void* buffer, int64_t count, std::string_view what) {
  Need(count, what);
  // A stream may still deliver less than its size promised; that ends in the same error as a
  // failed check.
  if (count > 0 && FStream.Read(buffer, count) != count) Truncated(what, count, Offset());
}

void TIxaFieldReader::Skip(int64_t count, std::string_view what) {
  Need(count, what);
  FStream.Seek(count, soFromCurrent);
}

uint8_t TIxaFieldReader::U8(std::string_view what) {
  uint8_t b = 0;
  Read(&b, 1, what);
  return b;
}

uint16_t TIxaFieldReader::U16(std::string_view what) {
  uint8_t b[2];
  Read(b, 2, what);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t TIxaFieldReader::I32(std::string_view what) {
  uint8_t b[4];
  Read(b, 4, what);
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more never shifts
  // into the sign of an int. FF FF FF FF gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

TRect TIxaFieldReader::Rect(std::string_view what) {
  uint8_t b[8];
  Read(b, 8, what);
  TIxaByteGet get(b, sizeof b);
  TRect r;
  r.Left = get.I16();
  r.Top = get.I16();
  r.Right = get.I16();
  r.Bottom = get.I16();
  return r;
}

int64_t TIxaFieldReader::Count(int64_t count, int64_t itemSize, std::string_view what) {
  if (count < 0) {
    Damaged(std::string(what) + " has a negative count (" + std::to_string(count) + ") at offset " +
            std::to_string(FileOffset(Offset())));
  }
  // For example, 1000 items of 8 bytes need 8000 bytes ahead. The position does not move, so the
  // caller can size its storage and then read the items.
  const int64_t bytes = count * itemSize;  // both below 2^31: no overflow
  if (bytes > Remaining()) Truncated(what, bytes, Offset());
  return count;
}

std::u16string TIxaFieldReader::Text(int64_t byteCount, bool wide, std::string_view what) {
  // Checked before either branch allocates, so a damaged count cannot ask for more memory than the
  // stream has bytes.
  Need(byteCount, what);
  if (wide && std::endian::native == std::endian::little) {
    // The file's UTF-16 is little-endian: read straight into the text, which
    // spares a copy of every string a walk meets.
    std::u16string text(static_cast<size_t>(byteCount / 2), u'\0');
    Read(text.data(), byteCount & ~int64_t{1}, what);
    // Keeps the next field in step: a count of 7 reads 6 bytes as 3 code units, then passes over
    // the seventh.
    if (byteCount % 2 != 0) Skip(1, what);
    return text;
  }
  // Reached for 8-bit text, and for UTF-16 on a host that is not little-endian, where the code
  // units are assembled by hand below.
  std::string bytes(static_cast<size_t>(byteCount), '\0');
  Read(bytes.data(), byteCount, what);
  if (!wide) return Cp1252ToUtf16(bytes);
  std::u16string text(static_cast<size_t>(byteCount / 2), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

std::u16string TIxaFieldReader::String(TIxaFormatVersion version, std::string_view what) {
  // The short count is signed, so a stored FFFF becomes -1 and Text rejects it as a negative size.
  const int64_t n = version.HasLongStringCounts() ? I32(what) : I16(what);
  return Text(n, version.HasWideText(), what);
}

std::u16string TIxaFieldReader::CountedText(TIxaFormatVersion version, std::string_view what) {
  const int64_t n = I32(what);
  return Text(n, version.HasWideText(), what);
}

int64_t TIxaFieldReader::Blob(TStream& dest, std::string_view what) {
  const int64_t n = I32(what);
  CopyTo(dest, n, what);
  return n;
}

void TIxaFieldReader::CopyTo(TStream& dest, int64_t count, std::string_view what) {
  // Checking the whole count first means a size that runs past the end fails before dest receives
  // a byte.
  Need(count, what);
  // A 10-byte blob gets a 10-byte buffer; 600 KiB passes through as 256, 256 and 88 KiB.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kCopyChunk)));
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min(left, kCopyChunk);
    if (FStream.Read(buffer.data(), n) != n) Truncated(what, count, Offset());
    dest.WriteBuffer(buffer.data(), n);
    left -= n;
  }
}

// ---------------------------------------------------------------- writer

void TIxaFieldWriter::Bytes(const void* data, int64_t count) { FStream.WriteBuffer(data, count); }

void TIxaFieldWriter::U16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Bytes(b, 2);
}

void TIxaFieldWriter::I32(int32_t v) {
  // Shifting the unsigned form gives the two's complement bytes: -2 is written as FE FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  Bytes(b, 4);
}

void TIxaFieldWriter::Rect(const TRect& r) {
  uint8_t b[8];
  TIxaBytePut put(b, sizeof b);
  // The casts keep the low 16 bits. Coordinates from -32768 to 32767 come back unchanged through
  // the reader's sign extension; 70000 would be stored as 4464.
  put.U16(static_cast<uint16_t>(r.Left));
  put.U16(static_cast<uint16_t>(r.Top));
  put.U16(static_cast<uint16_t>(r.Right));
  put.U16(static_cast<uint16_t>(r.Bottom));
  Bytes(b, sizeof b);
}

void TIxaFieldWriter::String(std::u16string_view text) {
  const int64_t bytes = static_cast<int64_t>(text.size()) * 2;
  // Tested before the count is written, so text that is too long leaves the stream untouched. The
  // limit is 1073741823 code units.
  if (bytes > INT32_MAX) throw EWriteError("Text too long for a report record");
  I32(static_cast<int32_t>(bytes));
  std::vector<uint8_t> out(static_cast<size_t>(bytes));
  for (size_t i = 0; i < text.size(); ++i) {
    // Low byte first on every host: "AB" becomes the count 4, then 41 00 42 00.
    out[2 * i] = static_cast<uint8_t>(text[i]);
    out[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  Bytes(out.data(), bytes);
}

void TIxaFieldWriter::CountedText(std::u16string_view text) {
  // The text of rtPTextout and rtExtTextout is stored as int32 n followed by
  // n bytes of UTF-16LE: n counts bytes (two per code unit), so a reader takes
  // n / 2 characters. That is the same shape as a string field, which keeps
  // every text of a version-5 file in one encoding.
  String(text);
}

void TIxaFieldWriter::Blob(TStream& source) {
  const int64_t size = source.Size();
  if (size > INT32_MAX) throw EWriteError("Data too large for a report record");
  I32(static_cast<int32_t>(size));
  // The source is copied from its start wherever it stood, and its old position is not restored.
  source.SetPosition(0);
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(size, kCopyChunk)));
  int64_t left = size;
  while (left > 0) {
    const int64_t n = std::min(left, kCopyChunk);
    source.ReadBuffer(buffer.data(), n);
    Bytes(buffer.data(), n);
    left -= n;
  }
}

}  // namespace ixa
