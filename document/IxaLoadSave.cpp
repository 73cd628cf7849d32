// Loading and saving of the report document.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "document/IxaVersionConverter.h"
#include "format/IxaFieldIO.h"
#include "platform/streams/IxaAtomicFile.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

constexpr int64_t kHeaderFixedPart = 15;  // Name, Key, Version, HeaderLen
constexpr int64_t kKeyEnd = 7;            // Name and Key
constexpr int64_t kPageChunk = 16 * 1024;
constexpr size_t kPipeChunk = 64 * 1024;

std::vector<uint8_t> WrittenSetup(const TIxaPrinterSetup& setup) {
  TMemoryStream out;
  setup.WriteToStream(out);
  return std::vector<uint8_t>(out.Memory(), out.Memory() + out.DataSize());
}

// Puts the stream back where it was, also when an exception passes.
class TPositionKeeper {
 public:
  explicit TPositionKeeper(TStream& stream) : FStream(stream), FPos(stream.Position()) {}
  ~TPositionKeeper() { FStream.SetPosition(FPos); }
  TPositionKeeper(const TPositionKeeper&) = delete;
  TPositionKeeper& operator=(const TPositionKeeper&) = delete;

 private:
  TStream& FStream;
  int64_t FPos;
};

}  // namespace

void TIxaIxaFile::LoadFromFile(const std::string& fileName) {
  auto file = std::make_unique<TFileStream>(fileName, TFileMode::OpenRead);
  // Taken before the first byte is read: a change made while the header is
  // read is then caught by the first check of the record stream.
  const TFileState opened = file->State();
  if (!file->IsRegularFile()) {
    // A pipe (/dev/stdin) cannot seek, and its bytes are gone once read:
    // they are taken into a spill stream first, which keeps them in memory
    // up to its limit and in a temporary file beyond.
    TIxaStream copy;
    std::vector<uint8_t> chunk(kPipeChunk);
    for (int64_t n; (n = file->Read(chunk.data(), static_cast<int64_t>(chunk.size()))) > 0;)
      copy.WriteBuffer(chunk.data(), n);
    copy.SetPosition(0);
    Load(copy, nullptr);
    return;
  }
  TFileStream& loadStream = *file;
  Load(loadStream, FReadInPlace ? std::move(file) : nullptr, opened);
}

void TIxaIxaFile::LoadFromStream(TStream& loadStream) { Load(loadStream, nullptr); }

void TIxaIxaFile::Load(TStream& loadStream, std::unique_ptr<TFileStream> inPlace, const TFileState& opened) {
  if (FStream || !FObjects.empty()) Clear();
  NewStream();
  FRecordStreamFileStart = -1;
  FObjects.clear();
  FLoadedSetupRecord.clear();
  FLoadedSetupWritten.clear();

  const int64_t base = loadStream.Position();
  TIxaFieldReader in(loadStream, TIxaFieldReader::TSource::File, base);

  // Header: only the Key identifies the format; the Version then says which
  // header form follows. A file too short for its Key is not an IXA file.
  uint8_t fixed[kHeaderFixedPart] = {};
  if (in.Remaining() < kKeyEnd) throw EIxaError("ERROR: not an IXA file");
  in.Read(fixed, kKeyEnd, "file header");
  if (TIxaByteGet(fixed + 3, 4).I32() != IxaFileKey) throw EIxaError("ERROR: not an IXA file");
  in.Read(fixed + kKeyEnd, kHeaderFixedPart - kKeyEnd, "file header");
  const float version = TIxaByteGet(fixed + kKeyEnd, 4).F32();
  if (!TIxaFormatVersion::IsSupported(version)) throw EIxaError("This IXA File Version is not supported");
  const TIxaFormatVersion v{version};
  loadStream.SetPosition(base);
  if (v.IsCurrent()) {
    IxaFileHeader = in.Record<TIxaFileHeader>("file header");
  } else {
    std::array<uint8_t, TIxaFileHeader::OldByteSize> old;
    in.Read(old.data(), static_cast<int64_t>(old.size()), "file header");
    IxaFileHeader = DecodeOldFileHeader(old);
  }
  // The report's title travels with it: a loaded document saves and prints
  // with the description its file carries.
  FDescription = HeaderDescription(IxaFileHeader);

  IxaFileInfo = in.Record<TIxaFileInfo>("file information");
  ReadLoadedSections(loadStream, base, std::move(inPlace), opened);
  FPercentDone = 100;
}

// Sections 3 to 7: printer setup, user data, page positions, style objects
// and the record stream.
void TIxaIxaFile::ReadLoadedSections(TStream& loadStream, int64_t base, std::unique_ptr<TFileStream> inPlace,
                                     const TFileState& opened) {
  TIxaFieldReader in(loadStream, TIxaFieldReader::TSource::File, base);
  const TIxaFormatVersion v = FormatVersion();

  if (!v.HasCollatedCopies()) {
    std::array<uint8_t, TIxaFilePrinterInfo::OldByteSize> old;
    in.Read(old.data(), static_cast<int64_t>(old.size()), "document printer information");
    IxaFilePrinterInfo = DecodeOldPrinterInfo(old);
    IxaPrinterSetup().SetPrintInfo(IxaFilePrinterInfo);
  } else if (!v.HasPrinterSetupRecord()) {
    IxaFilePrinterInfo = in.Record<TIxaFilePrinterInfo>("document printer information");
    IxaPrinterSetup().SetPrintInfo(IxaFilePrinterInfo);
  } else {
    // The record is taken whole as its length frames it and read from a copy,
    // so that what its items claim cannot reach beyond it.
    const int64_t at = in.Offset();
    const uint16_t type = in.U16("document printer setup");
    const int32_t length = in.I32("document printer setup length");
    const int64_t payload = length > 0 ? length : 0;
    in.Need(payload, "document printer setup");
    TMemoryStream record;
    TIxaFieldWriter head(record);
    head.U16(type);
    head.I32(length);
    in.CopyTo(record, payload, "document printer setup");
    record.SetPosition(2);
    try {
      IxaPrinterSetup().ReadFromStream(record);
    } catch (const EStreamError& e) {
      in.Damaged("the document printer setup at offset " + std::to_string(at) + " cannot be read (" + e.what() + ")");
    }
    FLoadedSetupRecord.assign(record.Memory(), record.Memory() + record.DataSize());
    FLoadedSetupWritten = WrittenSetup(IxaPrinterSetup());
  }

  FUserStream.Clear();
  const int32_t userSize = in.I32("user data size");
  if (userSize < 0) {
    in.Damaged("user data has a negative size (" + std::to_string(userSize) + ") at offset " +
               std::to_string(in.Offset() - 4));
  }
  in.CopyTo(FUserStream, userSize, "user data");
  FUserStream.SetPosition(0);

  const int64_t pages = in.Count(IxaFileInfo.Pages, 4, "page-position table");
  {
    std::vector<uint8_t> chunk;
    for (int64_t done = 0; done < pages;) {
      const int64_t n = std::min(pages - done, kPageChunk);
      chunk.resize(static_cast<size_t>(n * 4));
      in.Read(chunk.data(), n * 4, "page-position table");
      for (int64_t i = 0; i < n; ++i) AddPagePosition(TIxaByteGet(chunk.data() + 4 * i, 4).I32());
      done += n;
    }
  }

  in.Count(IxaFileInfo.Objects, 2, "style-object table");
  for (int32_t i = 0; i < IxaFileInfo.Objects; ++i) {
    auto entry = std::make_unique<TIxaIxaFileObject>();
    switch (in.U16("style object kind")) {
      case okFont:
        if (v.IsCurrent()) {
          entry->LogFont = in.Record<TIxaLogFont>("font description");
        } else {
          std::array<uint8_t, TIxaLogFont::OldByteSize> old;
          in.Read(old.data(), static_cast<int64_t>(old.size()), "font description");
          entry->LogFont = DecodeOldLogFont(old);
        }
        entry->ObjectType = aotFont;
        break;
      case okPen:
        entry->LogPen = in.Record<TIxaLogPen>("pen description");
        entry->ObjectType = aotPen;
        break;
      case okBrush:
        entry->LogBrush = in.Record<TIxaLogBrush>("brush description");
        entry->ObjectType = aotBrush;
        break;
      default: break;  // an entry of no type; nothing more belongs to it
    }
    FObjects.push_back(std::move(entry));
  }

  // Every page must start inside the record stream, or playing it would read
  // from somewhere else.
  const int64_t recordStart = in.Offset();
  const int64_t recordSize = in.Remaining();
  for (int32_t p = 0; p < PageCount(); ++p) {
    const int32_t pos = PagePosition(p).Pos;
    if (pos < 0 || pos >= recordSize) {
      in.Damaged("page " + std::to_string(p + 1) + " starts at offset " + std::to_string(pos) +
                 " of the record stream, outside it (the record stream has " + std::to_string(recordSize) +
                 " bytes from file offset " + std::to_string(recordStart) + ")");
    }
  }
  if (recordSize > INT32_MAX) in.Damaged("the record stream is larger than 2 GiB");
  if (inPlace) {
    FStream->ReadInPlace(std::move(inPlace), loadStream.Position(), static_cast<int32_t>(recordSize), opened);
    FRecordStreamFileStart = recordStart;
    return;
  }
  try {
    in.CopyTo(*FStream, recordSize, "record stream");
  } catch (...) {
    FStream->Clear();  // removes its spill file
    throw;
  }
  FRecordStreamFileStart = recordStart;
}

void TIxaIxaFile::SaveToFile(const std::string& fileName) {
  if (FRunning) return;
  if (!FStream) throw EIxaError("The report document holds no report to save");
  // Written beside it and renamed over it when complete: the file saved
  // over may be the one this document reads its records from in place,
  // which must keep its bytes until the last of them is copied (and after:
  // the document goes on reading the old file through its handle). A
  // partly written report never takes the name.
  TIxaAtomicFile output(fileName);
  {
    TFileStream file(output.TempName(), output.InPlace() ? TFileMode::Create : TFileMode::OpenReadWrite);
    SaveToStream(file);
  }
  output.Commit();
}

void TIxaIxaFile::SaveToStream(TStream& saveStream) {
  if (FRunning) return;
  if (!FStream) throw EIxaError("The report document holds no report to save");
  SetHeaderDescription(IxaFileHeader, FDescription);
  WriteFile(saveStream, IxaPrinterSetup());
}

void TIxaIxaFile::WriteFile(TStream& target, const TIxaPrinterSetup& documentSetup) {
  const TIxaFormatVersion v = FormatVersion();
  if (FObjects.size() > UINT16_MAX) throw EIxaError("The report has more style objects than a file can hold");

  std::vector<int32_t> positions(static_cast<size_t>(PageCount()));
  for (int32_t p = 0; p < PageCount(); ++p) positions[static_cast<size_t>(p)] = PagePosition(p).Pos;

  // An older document's records are rewritten in the current form first.
  TIxaConvertedRecords converted;
  TIxaStream* records = FStream.get();
  if (!v.IsCurrent()) {
    converted = ConvertRecordStream(*FStream, v, positions, FRecordStreamFileStart);
    records = converted.Stream.get();
    positions = converted.PagePositions;
  }

  // Sections 2 to 6 first, so that HeaderLen is known before anything is
  // written and the target needs no seeking.
  TMemoryStream head;
  TIxaFieldWriter out(head);
  TIxaFileInfo info = IxaFileInfo;
  info.Pages = PageCount();
  info.Objects = static_cast<uint16_t>(FObjects.size());
  out.Record(info);
  std::vector<uint8_t> setup = WrittenSetup(documentSetup);
  if (&documentSetup == &IxaPrinterSetup() && !FLoadedSetupRecord.empty() && setup == FLoadedSetupWritten) {
    setup = FLoadedSetupRecord;
  }
  out.Bytes(setup.data(), static_cast<int64_t>(setup.size()));
  out.I32(static_cast<int32_t>(FUserStream.DataSize()));
  out.Bytes(FUserStream.Memory(), FUserStream.DataSize());
  for (int32_t pos : positions) out.I32(pos);
  for (const auto& object : FObjects) object->Write(head);

  TIxaFileHeader header = IxaFileHeader;
  header.Version = IxaFileVersion;
  const int64_t headerLen = static_cast<int64_t>(TIxaFileHeader::ByteSize) + head.DataSize();
  if (headerLen > INT32_MAX) throw EIxaError("The report's user data is too large for a file");
  header.HeaderLen = static_cast<int32_t>(headerLen);

  TIxaFieldWriter file(target);
  file.Record(header);
  file.Bytes(head.Memory(), head.DataSize());
  TPositionKeeper keep(*records);
  records->SetPosition(0);
  TIxaFieldReader in(*records, TIxaFieldReader::TSource::RecordStream);
  if (records == FStream.get()) in.SetFileStart(FRecordStreamFileStart);
  in.CopyTo(target, in.Remaining(), "record stream");
}

bool TIxaIxaFile::GetPagePrinterInfo(TIxaPrinterSetup& aps, int32_t page) {
  const int32_t count = PageCount();
  if (count == 0 || (FRunning && count < 2) || !FStream) {
    aps.Assign(&IxaPrinterSetup());
    return false;
  }
  if (page < 1) page = 1;
  if (FRunning && page > count - 1) page = count - 1;
  if (page > count) page = count - 1;
  if (page < 1) page = 1;

  TPositionKeeper keep(*FStream);
  const int64_t at = PagePosition(page - 1).Pos;
  FStream->SetPosition(at);
  if (FStream->Size() - at < 2) return false;  // a page cut short before its first record
  switch (ReadType()) {
    case rtPrinterInfo:
      IxaFilePrinterInfo = ReadPrinterInfo();
      aps.SetPrintInfo(IxaFilePrinterInfo);
      return true;
    case rtPrinterSetup: {
      TIxaFieldReader in = RecordReader();
      return ReadSetupRecord(aps, ReadRecord<TIxaPrinterSetupRecord>(in, FormatVersion()), at);
    }
    default: return false;
  }
}

}  // namespace ixa
