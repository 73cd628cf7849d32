// Page containers and the report document.
//
// TIxaFile is the protocol every page container follows: a container sends
// pages to another by calling that container's load operations with itself
// as the source. TIxaIxaFile is the report document: it records a report,
// holds it (record stream, page positions, style objects, user data, printer
// setup), loads and saves IXA files, and tells the print driver each page's
// printer settings. TIxaFiler owns one document and checks the signature
// before it replaces the one it holds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/IxaPagedList.h"
#include "document/IxaStyleObject.h"
#include "format/IxaFieldIO.h"
#include "format/IxaFileRecords.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordTypes.h"
#include "platform/base/IxaGdiTypes.h"
#include "platform/streams/IxaStream.h"
#include "rendering/IxaReportOperations.h"

namespace ixa {

class TIxaStream;
class TIxaPrinterSetup;
class TIxaExportFilter;
class TFont;
class TPen;
class TBrush;
class TGraphic;

// The text of the error with which a drawing call is refused by a document
// that holds no record stream.
inline constexpr const char* NoReportRecordedMessage = "No report is being recorded";

// The start of one page within the record stream.
class TIxaPagePosition {
 public:
  int32_t Pos = 0;
};

class TIxaFile {
 public:
  TIxaFile();
  virtual ~TIxaFile();
  TIxaFile(const TIxaFile&) = delete;
  TIxaFile& operator=(const TIxaFile&) = delete;

  // The protocol. Operations a container does not override raise
  // EAbstractError.
  virtual void LoadIxaFile(TIxaFile& ixaFile);
  virtual void LoadPage(TIxaFile& ixaFile, int32_t page);
  virtual void LoadPages(TIxaFile& ixaFile, int32_t startPage, int32_t endPage);
  virtual void LoadFromFile(const std::string& fileName);
  virtual void LoadFromStream(TStream& loadStream);
  virtual void Send(TIxaFile& ixaFile);
  virtual void SendPage(TIxaFile& ixaFile, int32_t page);
  virtual void SendPages(TIxaFile& ixaFile, int32_t startPage, int32_t endPage);
  virtual void SaveToFile(const std::string& fileName);
  virtual void SaveToStream(TStream& saveStream);
  virtual void PlayPage(HDC dc, int32_t page);
  // Frees the record stream and every page position.
  virtual void Clear();

  // The record stream. Stream() raises "No report is being recorded" when
  // there is none; RecordStream() gives null then.
  bool HasStream() const { return FStream != nullptr; }
  TStream& Stream();
  TIxaStream* RecordStream() const { return FStream.get(); }

  // The page positions, one per page (items are TIxaPagePosition*).
  const TIxaList& Pages() const { return FPages; }
  int32_t PageCount() const { return FPages.Count(); }
  // The page position with 0-based index; EListError outside the list.
  TIxaPagePosition& PagePosition(int32_t index) const;

  TIxaPrinterSetup& IxaPrinterSetup() { return *FIxaPrinterSetup; }
  const TIxaPrinterSetup& IxaPrinterSetup() const { return *FIxaPrinterSetup; }
  // Copies value into the container's own setup.
  void SetIxaPrinterSetup(const TIxaPrinterSetup& value);

  int32_t HorzScale() const { return FHorzScale; }
  void SetHorzScale(int32_t v) { FHorzScale = v; }
  int32_t VertScale() const { return FVertScale; }
  void SetVertScale(int32_t v) { FVertScale = v; }
  int32_t OrgX() const { return FOrgX; }
  void SetOrgX(int32_t v) { FOrgX = v; }
  int32_t OrgY() const { return FOrgY; }
  void SetOrgY(int32_t v) { FOrgY = v; }
  bool SetOrigin() const { return FSetOrigin; }
  void SetSetOrigin(bool v) { FSetOrigin = v; }
  bool IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
  void SetIgnorePrinterSettings(bool v) { FIgnorePrinterSettings = v; }

 protected:
  // Replaces the record stream with a new empty one.
  void NewStream();
  // Appends a page position; gives its index.
  int32_t AddPagePosition(int32_t pos);

  std::unique_ptr<TIxaStream> FStream;
  TIxaList FPages;
  std::unique_ptr<TIxaPrinterSetup> FIxaPrinterSetup;
  int32_t FHorzScale = 100;
  int32_t FVertScale = 100;
  int32_t FOrgX = 0;
  int32_t FOrgY = 0;
  bool FSetOrigin = false;
  bool FIgnorePrinterSettings = false;

 private:
  // Owns the objects FPages points to; a deque never moves them.
  std::deque<TIxaPagePosition> FPagePositions;
};

// The report document.
class TIxaIxaFile : public TIxaFile, public TIxaReportOperations {
 public:
  TIxaIxaFile();
  ~TIxaIxaFile() override;

  // Also forgets the style objects and the user data; the description, file
  // name, header records and printer setup remain.
  void Clear() override;

  // ---- Loading and saving
  // Reads a whole IXA file of version 1.0 to 5.0 from the stream's position.
  // Failures: "ERROR: not an IXA file", "This IXA File Version is not
  // supported", or an EIxaFileError that says what is wrong and where.
  void LoadFromFile(const std::string& fileName) override;
  void LoadFromStream(TStream& loadStream) override;
  // Set by default: LoadFromFile leaves the record stream of a regular file
  // where it is and reads it from the file as playback goes (a read-only
  // window on it, see TIxaStream::ReadInPlace) instead of copying it into a
  // spill stream: nothing is written, however large the report. A file
  // changed on disk while the document holds it fails the next read with
  // EIxaReportChanged; the document cannot record into it. Other files (a
  // pipe) are copied, as are all files with this cleared.
  void SetReadInPlace(bool value) { FReadInPlace = value; }
  bool ReadInPlace() const { return FReadInPlace; }
  // Write a version-5.0 file; a document loaded from an older file is
  // converted. Nothing happens while Running; a document that holds no report
  // is refused. SaveToFile replaces the file whole when done, so it may save
  // over the file the document was loaded from.
  void SaveToFile(const std::string& fileName) override;
  void SaveToStream(TStream& saveStream) override;

  // A document takes no pages from other containers.
  void LoadIxaFile(TIxaFile&) override {}
  void LoadPage(TIxaFile&, int32_t) override {}
  void LoadPages(TIxaFile&, int32_t, int32_t) override {}
  void Send(TIxaFile& ixaFile) override { ixaFile.LoadIxaFile(*this); }
  void SendPage(TIxaFile& ixaFile, int32_t page) override { ixaFile.LoadPage(*this, page); }
  void SendPages(TIxaFile& ixaFile, int32_t startPage, int32_t endPage) override {
    ixaFile.LoadPages(*this, startPage, endPage);
  }

  // ---- Page playback (IxaPlayback.cpp): draws page (1-based) on dc at the
  // device's resolution, or hands its records to the export filter.
  void PlayPage(HDC dc, int32_t page) override;
  // Asked before each record PlayPage plays; true ends the page there, as
  // though its end record came (a caller that draws within a time budget).
  using TStopPlayback = std::function<bool()>;
  void SetStopPlayback(TStopPlayback stop) { FStopPlayback = std::move(stop); }
  // Plays one record whose type word has been read; leaves the stream at the
  // start of the next record.
  void PlayRecord(int32_t recType, HDC dc);

  // A record playback cannot use - a style index outside the table, a type
  // the format lacks with no handler registered, a record cut short - is
  // handed to this handler with the page (1-based) and the error's text,
  // which names the record's offset in the file; playback then skips the
  // record, or the rest of the page when the record's end cannot be known
  // (a record cut short, a type without a handler).
  // A page without its end record is reported too. Without a handler a
  // record that cannot be played raises its error and the page fails; a
  // custom type and a missing page end are passed over in silence.
  using TDamagedRecordHandler = std::function<void(int32_t page, const std::string& message)>;
  void SetOnDamagedRecord(TDamagedRecordHandler handler) { FOnDamagedRecord = std::move(handler); }
  const TDamagedRecordHandler& OnDamagedRecord() const { return FOnDamagedRecord; }

  // Fills aps with the printer settings recorded for a page (1-based); false
  // when the page starts with neither kind of printer record.
  bool GetPagePrinterInfo(TIxaPrinterSetup& aps, int32_t page);
  // Reads the items of a printer-setup record that starts at offset at of
  // the record stream into aps; false for a record that holds none. Items
  // that run past their record raise EIxaFileError naming the record's
  // offset in the file, and aps keeps what it had.
  bool ReadSetupRecord(TIxaPrinterSetup& aps, const TIxaPrinterSetupRecord& record, int64_t at);

  // ---- Recording
  void BeginDoc();
  void NewPage();
  void EndDoc();

  void SetFont(TFont& font);
  // The font as the report records it (RecordedLogFont makes it of a font
  // and its device description), as an export filter takes it.
  void SetLogFont(const TFont& font, const TIxaLogFont& logFont);
  void SetPen(const TPen& pen);
  void SetBrush(const TBrush& brush);

  // The report operations: each appends one record, a style update the
  // select record of the style selected.
  IXA_REPORT_OPERATION_OVERRIDES
  void WritePrinterInfo(const TIxaFilePrinterInfo& pi);

  // ---- Record stream fields at the stream's position. Writers append and
  // raise "No report is being recorded" without a record stream; readers
  // raise EIxaFileError for a record that runs past the end of the stream
  // and follow the version rules of the file that was loaded.
  void WriteType(uint16_t recType);
  void WriteWord(uint16_t w);
  void WriteSmallInt(int16_t i);
  void WriteLongInt(int32_t li);
  void WriteBoolean(bool value);
  void WriteRect(const TRect& rect);
  void WriteString(std::u16string_view s);
  void WritePChar(const char16_t* s, int32_t len);
  void WriteStream(TStream& s);

  uint16_t ReadType();
  uint16_t ReadWord();
  int16_t ReadSmallInt();
  int32_t ReadLongInt();
  bool ReadBoolean();
  TRect ReadRect();
  std::u16string ReadString();
  // The text of rtPTextout / rtExtTextout (int32 n and n bytes).
  std::u16string ReadPChar();
  // Copies a blob into s at s's position; gives its size.
  int64_t ReadStream(TStream& s);
  TIxaFilePrinterInfo ReadPrinterInfo();
  // The rules of the version the record stream is encoded in.
  TIxaFormatVersion FormatVersion() const { return {IxaFileHeader.Version}; }
  // A reader of the record stream at its position; its errors name offsets
  // in the file the report was loaded from.
  TIxaFieldReader RecordReader();
  // Where page's records (1-based, within PageCount) lie in the record
  // stream: from its start up to its end record, the next page's start or
  // the stream's end, as playback walks them.
  std::pair<int64_t, int64_t> PageRecordRange(int32_t page);
  // Where the record stream starts in the file it was loaded from; -1 for a
  // report recorded here.
  int64_t RecordStreamFileStart() const { return FRecordStreamFileStart; }

  // ---- Style objects
  int32_t ObjectCount() const { return static_cast<int32_t>(FObjects.size()); }
  // EListError outside 0..ObjectCount()-1.
  TIxaIxaFileObject& Objects(int32_t index) const;

  // ---- Properties
  uint16_t PixelsPerInchX() const { return IxaFileInfo.PixelsPerInchX; }
  void SetPixelsPerInchX(uint16_t v) { IxaFileInfo.PixelsPerInchX = v; }
  uint16_t PixelsPerInchY() const { return IxaFileInfo.PixelsPerInchY; }
  void SetPixelsPerInchY(uint16_t v) { IxaFileInfo.PixelsPerInchY = v; }
  // The paper size in file pixels.
  int32_t PageWidth() const;
  int32_t PageHeight() const;

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& v) { FFileName = v; }
  int32_t LastFont() const { return FLastFont; }
  void SetLastFont(int32_t v) { FLastFont = v; }
  int32_t LastPen() const { return FLastPen; }
  void SetLastPen(int32_t v) { FLastPen = v; }
  int32_t LastBrush() const { return FLastBrush; }
  void SetLastBrush(int32_t v) { FLastBrush = v; }
  int32_t CurrFont() const { return FCurrFont; }
  void SetCurrFont(int32_t v) { FCurrFont = v; }
  int32_t CurrPen() const { return FCurrPen; }
  void SetCurrPen(int32_t v) { FCurrPen = v; }
  int32_t CurrBrush() const { return FCurrBrush; }
  void SetCurrBrush(int32_t v) { FCurrBrush = v; }
  bool Running() const { return FRunning; }
  float PercentDone() const { return FPercentDone; }
  void SetPercentDone(float v) { FPercentDone = v; }
  const std::u16string& Description() const { return FDescription; }
  void SetDescription(const std::u16string& v) { FDescription = v; }
  TMemoryStream& UserStream() { return FUserStream; }
  // Empties the user data and copies value's bytes from its position.
  void SetUserStream(TStream& value);
  bool CreateFile() const { return FCreateFile; }
  void SetCreateFile(bool v) { FCreateFile = v; }
  bool Exporting() const { return FExporting; }
  void SetExporting(bool v) { FExporting = v; }
  TIxaExportFilter* ExportFilter() const { return FExportFilter; }
  void SetExportFilter(TIxaExportFilter* v) { FExportFilter = v; }

  // The document's copies of the file's header, file information and last
  // fixed printer-information record.
  TIxaFileHeader IxaFileHeader;
  TIxaFileInfo IxaFileInfo;
  TIxaFilePrinterInfo IxaFilePrinterInfo;

 private:
  TIxaFieldWriter RecordWriter();
  // inPlace: the file loadStream reads, to keep the record stream in;
  // null: the record stream is copied.
  void Load(TStream& loadStream, std::unique_ptr<TFileStream> inPlace, const TFileState& opened = {});
  void ReadLoadedSections(TStream& loadStream, int64_t base, std::unique_ptr<TFileStream> inPlace,
                          const TFileState& opened);
  // Writes the whole file with the given document printer setup.
  void WriteFile(TStream& target, const TIxaPrinterSetup& documentSetup);
  // Appends an entry unless an equal one exists; selects it; gives its index.
  int32_t SelectStyle(TIxaIxaFileObjectTypes type, const TIxaLogFont* font, const TIxaLogPen* pen,
                      const TIxaLogBrush* brush);
  // Appends one record.
  template <class R>
  void Write(const R& record);
  // The picture's bytes as the graphic saves them; empty when it saves none.
  TIxaBlob GraphicBytes(const TGraphic& graphic);

  std::vector<std::unique_ptr<TIxaIxaFileObject>> FObjects;
  std::string FFileName;
  int32_t FLastFont = -1;
  int32_t FLastPen = -1;
  int32_t FLastBrush = -1;
  int32_t FCurrFont = -1;
  int32_t FCurrPen = -1;
  int32_t FCurrBrush = -1;
  bool FRunning = false;
  float FPercentDone = 0;
  std::u16string FDescription;
  TMemoryStream FUserStream;
  bool FCreateFile = false;
  std::unique_ptr<TIxaPrinterSetup> FIxaStartPrinterSetup;
  bool FExporting = false;
  TIxaExportFilter* FExportFilter = nullptr;
  // The document printer-setup record exactly as loaded, and what the setup
  // wrote right after loading: while the setup writes the same, saving gives
  // back the loaded bytes (a setup read back can differ in flags only).
  std::vector<uint8_t> FLoadedSetupRecord;
  std::vector<uint8_t> FLoadedSetupWritten;
  int64_t FRecordStreamFileStart = -1;
  bool FReadInPlace = true;
  TDamagedRecordHandler FOnDamagedRecord;
  TStopPlayback FStopPlayback;
};

// Holds one document; loads it only from a stream that carries the signature.
class TIxaFiler {
 public:
  TIxaFiler() = default;
  virtual ~TIxaFiler() = default;
  TIxaFiler(const TIxaFiler&) = delete;
  TIxaFiler& operator=(const TIxaFiler&) = delete;

  TIxaFile* IxaFile() const { return FIxaFile.get(); }
  // Holds value and frees the document held before. A caller that takes the
  // held document over uses ReleaseIxaFile instead.
  virtual void SetIxaFile(std::unique_ptr<TIxaFile> value);
  // Gives up the held document to the caller.
  std::unique_ptr<TIxaFile> ReleaseIxaFile() { return std::move(FIxaFile); }

  virtual void LoadFromStream(TStream& stream);
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  virtual void SaveToStream(TStream& stream);
  virtual void Send(TIxaFile& af);
  virtual void SendPage(TIxaFile& af, int32_t page);
  virtual void SendPages(TIxaFile& af, int32_t startPage, int32_t endPage);

 private:
  std::unique_ptr<TIxaFile> FIxaFile;
};

}  // namespace ixa
