/*
 * Implements the variable-length field kinds of the record codec, each as a size or count followed
 * by its data, and the lookup of a record type's name. The reader passes each stored size through
 * the field reader's Count before resizing a buffer, and the writer keeps the same field order, so
 * a record read and written again keeps its layout.
 */
#include "format/IxaRecordCodec.h"

namespace ixa {

const char* RecordTypeName(uint16_t type) {
  const char* name = "";
  ForRecordType(type, [&](auto record) { name = decltype(record)::type::Name; });
  return name;
}

void TIxaRecordReader::Blob(TIxaBlob& v, std::string_view what) {
  const int32_t n = FIn.I32("data block size");
  v.Bytes.resize(static_cast<size_t>(FIn.Count(n, 1, what)));
  FIn.Read(v.Bytes.data(), n, what);
}

void TIxaRecordReader::Points(TIxaPointList& v, std::string_view what) {
  v.Count = FIn.I16("point count");
  v.Points.clear();
  if (v.Count <= 0) return;
  v.Points.resize(static_cast<size_t>(FIn.Count(v.Count, 8, what)));
  for (TPoint& p : v.Points) {
    p.X = FIn.I32(what);
    p.Y = FIn.I32(what);
  }
}

void TIxaRecordReader::SetupItems(TIxaSetupItems& v, std::string_view what) {
  v.Length = FIn.I32("printer setup length");
  v.Bytes.clear();
  if (v.Length <= 0) return;
  v.Bytes.resize(static_cast<size_t>(FIn.Count(v.Length, 1, what)));
  FIn.Read(v.Bytes.data(), v.Length, what);
}

void TIxaRecordWriter::Blob(const TIxaBlob& v, std::string_view) {
  FOut.I32(static_cast<int32_t>(v.Bytes.size()));
  FOut.Bytes(v.Bytes.data(), static_cast<int64_t>(v.Bytes.size()));
}

void TIxaRecordWriter::Points(const TIxaPointList& v, std::string_view) {
  // Count is written as it stands, not taken from Points.size(), so code that fills the struct
  // must keep a positive Count equal to it.
  FOut.I16(v.Count);
  for (const TPoint& p : v.Points) {
    FOut.I32(p.X);
    FOut.I32(p.Y);
  }
}

void TIxaRecordWriter::SetupItems(const TIxaSetupItems& v, std::string_view) {
  FOut.I32(v.Length);
  FOut.Bytes(v.Bytes.data(), static_cast<int64_t>(v.Bytes.size()));
}

}  // namespace ixa
