/*
 * Implements the state shared by page containers, the report document's field access and
 * bookkeeping, and a holder that forwards to one document. Records live in a single stream with
 * one current position, and each field read or write goes through a short-lived reader or writer
 * on it, so callers must handle fields in record order. Page positions and style indexes refer to
 * that stream and the object table, which is why clearing resets them together. Loading through
 * the holder creates a new document and discards it if loading throws.
 */
#include "document/IxaFile.h"

#include <cmath>

#include "document/IxaSpillStream.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

// ---------------------------------------------------------------- TIxaFile

TIxaFile::TIxaFile() : FIxaPrinterSetup(std::make_unique<TIxaPrinterSetup>()) {}

// The qualified call names the version that runs, since virtual dispatch in a destructor no longer
// reaches derived classes.
TIxaFile::~TIxaFile() { TIxaFile::Clear(); }

void TIxaFile::LoadIxaFile(TIxaFile&) { throw EAbstractError(); }
void TIxaFile::LoadPage(TIxaFile&, int32_t) { throw EAbstractError(); }
void TIxaFile::LoadPages(TIxaFile&, int32_t, int32_t) { throw EAbstractError(); }
void TIxaFile::LoadFromFile(const std::string&) { throw EAbstractError(); }
void TIxaFile::LoadFromStream(TStream&) { throw EAbstractError(); }
void TIxaFile::Send(TIxaFile&) { throw EAbstractError(); }
void TIxaFile::SendPage(TIxaFile&, int32_t) { throw EAbstractError(); }
void TIxaFile::SendPages(TIxaFile&, int32_t, int32_t) { throw EAbstractError(); }
void TIxaFile::SaveToFile(const std::string&) { throw EAbstractError(); }
void TIxaFile::SaveToStream(TStream&) { throw EAbstractError(); }
void TIxaFile::PlayPage(HDC, int32_t) { throw EAbstractError(); }

void TIxaFile::Clear() {
  FStream.reset();  // removes the spill file
  // The pointer list is emptied before the deque that owns its targets, so it never holds dangling
  // pointers.
  FPages.Clear();
  FPagePositions.clear();
}

TStream& TIxaFile::Stream() {
  if (!FStream) throw EIxaError(NoReportRecordedMessage);
  return *FStream;
}

TIxaPagePosition& TIxaFile::PagePosition(int32_t index) const {
  return *static_cast<TIxaPagePosition*>(FPages.Items(index));
}

void TIxaFile::SetIxaPrinterSetup(const TIxaPrinterSetup& value) { FIxaPrinterSetup->Assign(&value); }

void TIxaFile::NewStream() { FStream = std::make_unique<TIxaStream>(); }

int32_t TIxaFile::AddPagePosition(int32_t pos) {
  FPagePositions.push_back(TIxaPagePosition{pos});
  // The stored address stays valid because push_back on a deque does not move existing elements; a
  // vector could reallocate and break every earlier entry.
  return FPages.Add(&FPagePositions.back());
}

// ---------------------------------------------------------------- TIxaIxaFile

TIxaIxaFile::TIxaIxaFile() {
  const int ppi = ScreenPixelsPerInch();
  IxaFileInfo.PixelsPerInchX = static_cast<uint16_t>(ppi);
  IxaFileInfo.PixelsPerInchY = static_cast<uint16_t>(ppi);
}

// Runs the document's own cleanup; the base destructor then repeats its part on members that are
// already empty.
TIxaIxaFile::~TIxaIxaFile() { TIxaIxaFile::Clear(); }

void TIxaIxaFile::Clear() {
  TIxaFile::Clear();
  // These are indexes into FObjects, so they must return to -1 when the table is emptied, or a
  // later record could refer to a style that is gone.
  FLastFont = FLastPen = FLastBrush = -1;
  FCurrFont = FCurrPen = FCurrBrush = -1;
  FObjects.clear();
  FUserStream.Clear();
  // The offset belongs to the stream just freed; keeping it would make errors in a newly recorded
  // report name places in the old file.
  FRecordStreamFileStart = -1;
}

TIxaIxaFileObject& TIxaIxaFile::Objects(int32_t index) const {
  if (index < 0 || index >= ObjectCount()) throw EListError(index);
  return *FObjects[static_cast<size_t>(index)];
}

void TIxaIxaFile::SetUserStream(TStream& value) {
  FUserStream.Clear();
  const int64_t size = value.Size();
  // With 100 bytes and position 40, left is 60 and 60 bytes are copied; at position 120 left is
  // -20, which is raised to 0.
  const int64_t left = size - value.Position();
  // The user data is as many bytes as value holds, read from its position;
  // a stream positioned past its start gives what is left.
  FUserStream.CopyFrom(value, std::min(size, std::max<int64_t>(left, 0)));
  // Rewinds so that the next reader starts at the first byte copied.
  FUserStream.SetPosition(0);
}

int32_t TIxaIxaFile::PageWidth() const {
  // The setup's width is multiplied by pixels per inch and rounded to the nearest integer: 96
  // times 8.5 gives 816. Exact halves go to the even number in the default rounding mode, so 100
  // times 8.125, or 812.5, gives 812.
  return static_cast<int32_t>(std::nearbyint(PixelsPerInchX() * IxaPrinterSetup().Width()));
}

int32_t TIxaIxaFile::PageHeight() const {
  return static_cast<int32_t>(std::nearbyint(PixelsPerInchY() * IxaPrinterSetup().Length()));
}

// ---------------------------------------------------------------- record stream fields

TIxaFieldWriter TIxaIxaFile::RecordWriter() { return TIxaFieldWriter(Stream()); }

void TIxaIxaFile::WriteType(uint16_t recType) { RecordWriter().U16(recType); }
void TIxaIxaFile::WriteWord(uint16_t w) { RecordWriter().U16(w); }
void TIxaIxaFile::WriteSmallInt(int16_t i) { RecordWriter().I16(i); }
void TIxaIxaFile::WriteLongInt(int32_t li) { RecordWriter().I32(li); }
void TIxaIxaFile::WriteBoolean(bool value) { RecordWriter().Bool(value); }
void TIxaIxaFile::WriteRect(const TRect& rect) { RecordWriter().Rect(rect); }
void TIxaIxaFile::WriteString(std::u16string_view s) { RecordWriter().String(s); }

void TIxaIxaFile::WritePChar(const char16_t* s, int32_t len) {
  // A null pointer or a length of zero or less becomes empty text, yet the field is still written,
  // so the record keeps its layout for ReadPChar.
  RecordWriter().CountedText(len > 0 && s ? std::u16string_view(s, static_cast<size_t>(len)) : std::u16string_view());
}

void TIxaIxaFile::WriteStream(TStream& s) { RecordWriter().Blob(s); }

TIxaFieldReader TIxaIxaFile::RecordReader() {
  TIxaFieldReader reader(Stream(), TIxaFieldReader::TSource::RecordStream);
  // Lets the reader turn record stream offsets into file offsets in its error messages.
  reader.SetFileStart(FRecordStreamFileStart);
  return reader;
}

uint16_t TIxaIxaFile::ReadType() { return RecordReader().U16("record type"); }
uint16_t TIxaIxaFile::ReadWord() { return RecordReader().U16("word field"); }
int16_t TIxaIxaFile::ReadSmallInt() { return RecordReader().I16("16-bit field"); }
int32_t TIxaIxaFile::ReadLongInt() { return RecordReader().I32("32-bit field"); }
bool TIxaIxaFile::ReadBoolean() { return RecordReader().Bool("Boolean field"); }
TRect TIxaIxaFile::ReadRect() { return RecordReader().Rect("rectangle"); }
// Text decoding depends on the version in IxaFileHeader, so that header must match the stream
// being read.
std::u16string TIxaIxaFile::ReadString() { return RecordReader().String(FormatVersion(), "string"); }
std::u16string TIxaIxaFile::ReadPChar() { return RecordReader().CountedText(FormatVersion(), "text"); }
int64_t TIxaIxaFile::ReadStream(TStream& s) { return RecordReader().Blob(s, "data block"); }

TIxaFilePrinterInfo TIxaIxaFile::ReadPrinterInfo() {
  return RecordReader().Record<TIxaFilePrinterInfo>("printer information");
}

// ---------------------------------------------------------------- TIxaFiler

void TIxaFiler::SetIxaFile(std::unique_ptr<TIxaFile> value) { FIxaFile = std::move(value); }

// Peeks at the first seven bytes and rewinds before deciding, so the document's own loader sees
// the file from its start. A stream refused at this check leaves the held document untouched.
void TIxaFiler::LoadFromStream(TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t head[7] = {};
  const int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(start);
  TIxaByteGet get(head + 3, 4);
  // The key is the four bytes at offsets 3 to 6, hence the seven-byte buffer. The length is tested
  // first, so a shorter stream is refused without its key being decoded.
  if (got < static_cast<int64_t>(sizeof head) || get.I32() != IxaFileKey) throw EIxaError("ERROR: not an IXA file");
  SetIxaFile(std::make_unique<TIxaIxaFile>());
  try {
    FIxaFile->LoadFromStream(stream);
  } catch (...) {
    // A partly loaded document is dropped before the error goes on, leaving the holder empty,
    // since the previous document was already replaced.
    FIxaFile.reset();
    throw;
  }
}

void TIxaFiler::LoadFromFile(const std::string& fileName) {
  // By name, so that the document reads a regular file's records in place;
  // loading refuses what has no IXA key as LoadFromStream does.
  SetIxaFile(std::make_unique<TIxaIxaFile>());
  try {
    FIxaFile->LoadFromFile(fileName);
  } catch (...) {
    FIxaFile.reset();
    throw;
  }
}

void TIxaFiler::SaveToFile(const std::string& fileName) {
  // Without a document this returns silently and creates no file.
  if (FIxaFile) FIxaFile->SaveToFile(fileName);
}

void TIxaFiler::SaveToStream(TStream& stream) {
  if (FIxaFile) FIxaFile->SaveToStream(stream);
}

void TIxaFiler::Send(TIxaFile& af) {
  // The held document decides how to send itself; a report document answers by calling LoadIxaFile
  // on af with itself as the source.
  if (FIxaFile) FIxaFile->Send(af);
}

void TIxaFiler::SendPage(TIxaFile& af, int32_t page) {
  if (FIxaFile) FIxaFile->SendPage(af, page);
}

void TIxaFiler::SendPages(TIxaFile& af, int32_t startPage, int32_t endPage) {
  if (FIxaFile) FIxaFile->SendPages(af, startPage, endPage);
}

}  // namespace ixa
