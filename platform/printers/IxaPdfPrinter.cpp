/*
 * Implements a printer backend that needs no spooler: each job's bytes go straight into a file.
 * OpenJob picks one of two routes. Without an output path, or with one naming a folder, it makes a
 * new uniquely named file there; otherwise it writes a temporary file that takes the place of the
 * named one when the job finishes. On both routes the bytes pass through a buffered writer, and a
 * job destroyed unfinished cancels itself and removes its partial output. The default paper comes
 * from libpaper, matched against the standard paper table.
 */
#include "platform/printers/IxaPdfPrinter.h"

#include <paper.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/printers/IxaPaperNames.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/streams/IxaBufferedWriter.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

namespace {

constexpr size_t kMaxTitleBytes = 200;

// Atomic so that the setting can change on one thread while a job finishes on another.
std::atomic<bool> NamesFiles{true};

// Cuts UTF-8 text to at most max bytes without splitting a character.
std::string CutUtf8(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut lies
  // inside a character and moves back: with max 200 and a two-byte character at bytes 199 and 200,
  // n ends at 199 and the whole character goes.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// FStream is set only while bytes can still be written, and FDone once the output has been either
// kept or removed. FFile tells the two routes apart: it is null when the job writes directly to a
// file made for it.
class TPdfFileJob : public TIxaSpoolJob {
 public:
  // A file of our own naming, made for the job: it is entered for removal
  // on a signal (IxaSignalCleanup.h) until the job is finished.
  TPdfFileJob(std::string path, TIxaRemoveOnSignal removeOnSignal)
      : FPath(std::move(path)), FRemoveOnSignal(std::move(removeOnSignal)) {
    Open(FPath);
  }
  // A file the user named: written beside it and renamed over it when
  // complete, so that a failed job leaves an earlier file as it was.
  explicit TPdfFileJob(std::unique_ptr<TIxaAtomicFile> file) : FPath(file->FinalName()), FFile(std::move(file)) {
    Open(FFile->TempName());
  }
  ~TPdfFileJob() override { Cancel(); }
  void Write(const uint8_t* data, size_t size) override {
    if (!FStream) throw EPrinter("The PDF file \"" + FPath + "\" is already closed");
    try {
      FBuffer->Write(data, size);
    } catch (const EStreamError&) {
      throw EPrinter("Cannot write the PDF file \"" + FPath + "\": " + std::strerror(errno));
    }
  }
  void Finish() override {
    if (!FStream) return;
    try {
      FBuffer->Flush();
    } catch (const EStreamError&) {
      throw EPrinter("Cannot write the PDF file \"" + FPath + "\": " + std::strerror(errno));
    }
    // The writer goes before the stream it refers to, and the stream is closed before the commit,
    // so the file is complete when it gets its final name.
    FBuffer.reset();
    FStream.reset();
    if (FFile) {
      try {
        FFile->Commit();
      } catch (const EIxaError& e) {
        throw EPrinter(std::string("Print to PDF: ") + e.what());
      }
    }
    // Set only after the commit: if the flush or the commit throws, FDone stays false and a later
    // Cancel, at the latest from the destructor, still removes the output. Once it is set, the
    // file is a result that a signal must no longer delete.
    FDone = true;
    FRemoveOnSignal.Reset();
    if (NamesFiles) std::cerr << FPath << std::endl;
  }
  void Cancel() noexcept override {
    if (FDone) return;
    FBuffer.reset();
    FStream.reset();
    if (FFile) {
      FFile.reset();  // removes what was written, and only that
    } else {
      // The error is dropped because this function is noexcept and also runs from the destructor.
      std::error_code ec;
      std::filesystem::remove(FPath, ec);
    }
    // Released only after the removal, so that a signal arriving before that still finds the file
    // entered.
    FRemoveOnSignal.Reset();
    FDone = true;
  }

 private:
  void Open(const std::string& name) {
    FStream = std::make_unique<TFileStream>(name, TFileMode::OpenReadWrite);
    FBuffer = std::make_unique<TIxaBufferedWriter>(*FStream);
  }

  std::string FPath;
  TIxaRemoveOnSignal FRemoveOnSignal;
  // Fields are destroyed in reverse order. If opening fails inside a constructor, the destructor
  // does not run, and this order alone takes down the writer before the stream and the stream
  // before the file object.
  std::unique_ptr<TIxaAtomicFile> FFile;
  std::unique_ptr<TFileStream> FStream;
  std::unique_ptr<TIxaBufferedWriter> FBuffer;  // on FStream
  bool FDone = false;
};

// The folder a PDF of the printer's own naming goes to: the one outputfile
// names, else the working folder. Empty when outputfile names a file.
std::string OutputFolder(const std::string& outputFile) {
  if (outputFile.empty()) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) throw EPrinter("Print to PDF: no working folder: " + ec.message());
    return folder.string();
  }
  std::error_code ec;
  // An error counts as "not a folder", so a path that does not exist yet is taken as a file to be
  // made.
  return std::filesystem::is_directory(outputFile, ec) ? outputFile : std::string();
}

class TPdfPrinterBackend : public TIxaPrinterBackend {
 public:
  std::vector<TPrinterDestination> Destinations() override {
    return {{PdfPrinterName, PdfPrinterName, "PDF:", "idle"}};
  }
  std::string DefaultDestination() override { return PdfPrinterName; }

  TPrinterCapabilities Capabilities(const std::string&) override {
    TPrinterCapabilities caps;
    for (const TStandardPaper& p : StandardPapers())
      caps.Papers.push_back({p.Name, p.Number, {p.Width, p.Length}, 0, 0, 0, 0, p.Media});
    // The size is 0 by 0 because the real one comes with the device mode: TPrinter::DevicePageFor
    // passes over this row's number when the mode carries its own width and length.
    caps.Papers.push_back({u"Custom", DMPAPER_USER, {0, 0}, 0, 0, 0, 0, ""});
    caps.Bins.push_back({u"Auto", DMBIN_AUTO, "auto", ""});
    caps.Duplex = false;
    caps.Resolutions = {{300, 300}, {600, 600}, {1200, 1200}};
    caps.DefaultResolution = {600, 600};
    caps.Copies = 9999;
    caps.CustomSizes = true;
    caps.Color = true;
    return caps;
  }

  TDeviceMode DefaultDeviceMode(const std::string&) override {
    TDeviceMode mode;
    // Used without a null test: SystemPaperNumber returns Letter or a number from the same table,
    // so the Letter row has to stay there.
    const TStandardPaper* paper = FindStandardPaperByNumber(SystemPaperNumber());
    // Fields that have a bit here but no assignment below, such as orientation and copies, keep
    // the value a new TDeviceMode starts with.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                    DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE |
                    DM_FORMNAME;
    mode.dmPaperSize = static_cast<int16_t>(paper->Number);
    // The longest paper in the table is 11176 tenths, which fits in 16 bits; a row above 32767
    // would not.
    mode.dmPaperLength = static_cast<int16_t>(paper->Length);
    mode.dmPaperWidth = static_cast<int16_t>(paper->Width);
    mode.dmFormName = paper->Name;
    mode.dmDefaultSource = DMBIN_AUTO;
    mode.dmPrintQuality = 600;
    mode.dmYResolution = 600;
    mode.dmDuplex = DMDUP_SIMPLEX;
    mode.dmColor = DMCOLOR_COLOR;
    return mode;
  }

  std::unique_ptr<TIxaSpoolJob> OpenJob(const std::string&, const std::string& title, const TDeviceMode&,
                                        const TPrinterCapabilities&, const TJobOptions& options) override {
    std::string outputFile;
    // If the option is given more than once, the last one counts.
    for (const auto& [name, value] : options)
      if (name == PdfOutputFileOption) outputFile = value;
    const std::string folder = OutputFolder(outputFile);
    if (folder.empty()) {
      try {
        return std::make_unique<TPdfFileJob>(std::make_unique<TIxaAtomicFile>(outputFile));
      } catch (const EPrinter&) {
        // Passed on as it is, so that its message does not get the prefix added below.
        throw;
      } catch (const EIxaError& e) {
        throw EPrinter(std::string("Print to PDF: ") + e.what());
      }
    }
    const TIxaHoldSignals hold;  // no signal between making the file and entering it
    std::string path = CreateUniquePdfFile(folder, title);
    try {
      TIxaRemoveOnSignal removeOnSignal(path);
      // path is copied rather than moved, because the handler below needs it to delete the empty
      // file when the job cannot be set up.
      return std::make_unique<TPdfFileJob>(path, std::move(removeOnSignal));
    } catch (...) {
      ::unlink(path.c_str());
      throw;
    }
  }

  TJobOptions CheckJobOptions(const std::string&, const TJobOptions& options) override {
    for (const auto& [name, value] : options) {
      if (name != PdfOutputFileOption)
        throw EPrinter(std::string("The built-in printer \"") + PdfPrinterName + "\" has no option \"" + name +
                       "\": it takes only " + PdfOutputFileOption +
                       "=PATH, the PDF file to write or the folder to write it in");
      CheckOutputFile(value);
    }
    return options;
  }

  // One file per job, whatever the options.
  bool NeedsNewJob(const TDeviceMode&, const TDeviceMode&) const override { return false; }
};

}  // namespace

void SetPdfPrinterNamesFiles(bool value) { NamesFiles = value; }

void CheckOutputFile(const std::string& path) {
  const std::string option = std::string(PdfOutputFileOption) + "=" + path;
  // Tested first because path.back() below needs at least one character.
  if (path.empty()) throw EPrinter("Print to PDF: " + option + " names no file");
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return;
  // A name ending in a slash can only be a folder, and a file goes into a
  // folder that is there: nothing is made on the way.
  if (path.back() == '/') throw EPrinter("Print to PDF: " + option + ": there is no such folder");
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as report.pdf has no parent path and belongs to the working folder.
  if (folder.empty()) folder = ".";
  if (!std::filesystem::is_directory(folder, ec))
    throw EPrinter("Print to PDF: " + option + ": there is no folder \"" + folder.string() + "\"");
}

// "a/b: c" becomes "a_b_ c.pdf" and "..notes" becomes "__notes.pdf". Bytes from 0x80 up are kept,
// which leaves UTF-8 characters whole.
std::string PdfFileNameForTitle(const std::string& title) {
  std::string name;
  for (char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool unsafe = u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
    name += unsafe ? '_' : c;
  }
  // No hidden files and no names that are only dots or spaces.
  const size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos)
    name = "Untitled";
  else if (first > 0)
    name.replace(0, first, std::string(first, '_'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The cut leaves room for the number CreateUniquePdfFile may add: 200 bytes, " (99999)" and
  // ".pdf" make 212, below the usual Linux limit of 255.
  return CutUtf8(name, kMaxTitleBytes) + ".pdf";
}

std::string CreateUniquePdfFile(const std::string& folder, const std::string& title) {
  const std::string file = PdfFileNameForTitle(title);
  // 4 is the length of the ".pdf" that PdfFileNameForTitle puts at the end.
  const std::string stem = file.substr(0, file.size() - 4);
  for (int n = 1; n < 100000; ++n) {
    const std::string name = n == 1 ? file : stem + " (" + std::to_string(n) + ").pdf";
    const std::string path = (std::filesystem::path(folder) / name).string();
    // O_EXCL makes the test for an existing file and its creation one step, so two jobs with the
    // same title cannot be given the same file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another try; other errors, such as a missing folder, end the
    // search at once.
    if (errno != EEXIST) throw EPrinter("Print to PDF: cannot create \"" + path + "\": " + std::strerror(errno));
  }
  throw EPrinter("Print to PDF: no free file name for \"" + file + "\" in \"" + folder + "\"");
}

int SystemPaperNumber() {
  int number = DMPAPER_LETTER;
  paperinit();
  if (char* name = systempapername()) {
    if (const struct paper* info = paperinfo(name)) {
      // Points to tenths of a millimetre.
      const int w = static_cast<int>(std::lround(paperpswidth(info) * 254.0 / 72.0));
      const int l = static_cast<int>(std::lround(paperpsheight(info) * 254.0 / 72.0));
      // A4 is about 595 by 842 points, which converts to 2099 by 2970; the tolerance of 10 absorbs
      // the rounding to whole points and finds number 9.
      for (const TStandardPaper& p : StandardPapers())
        if (std::abs(p.Width - w) <= 10 && std::abs(p.Length - l) <= 10) {
          number = p.Number;
          break;
        }
    }
    std::free(name);
  }
  // Comes last because info points into data that libpaper holds.
  paperdone();
  return number;
}

std::unique_ptr<TIxaPrinterBackend> CreatePdfPrinterBackend() { return std::make_unique<TPdfPrinterBackend>(); }

}  // namespace ixa
