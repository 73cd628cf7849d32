#include "frontend/IxaPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "format/IxaFileRecords.h"
#include "frontend/IxaOptionParser.h"
#include "frontend/IxaPageRange.h"
#include "frontend/IxaPrintFile.h"
#include "frontend/IxaStandardStreams.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "platform/printers/IxaPdfPrinter.h"

namespace ixa {
namespace {

constexpr const char* kVersion = "IxaPrint (IxaPrint) 2.0";

constexpr std::string_view kUsage[] = {
    "                IxaPrint version 2.0",
    "      Prints stored reports on Linux",
    " ",
    "USAGE:  IxaPrint Ixafilename",
    " ",
    "     This program will print the passed IXA file to",
    "     the current printer.  To use long filenames that",
    "     have embedded spaces, enclose the name in double quotes",
    " ",
};

constexpr const char* kOptionsHelp =
    "IxaPrint [OPTION]... [FILE]...  prints each FILE in turn; '-', or no FILE\n"
    "with standard input not a terminal, reads the report from standard input.\n"
    "\n"
    "Options (as lp takes them):\n"
    "  -d, --printer=PRINTER  print on PRINTER; without it $LPDEST, else $PRINTER,\n"
    "                         else the Default of ~/.cups/lpoptions, else that of\n"
    "                         /etc/cups/lpoptions, else the spooler's default\n"
    "                         printer, else the built-in \"Print to PDF\" printer\n"
    "  -n, --copies=COPIES    COPIES copies (1 to 9999) instead of those the\n"
    "                         report records; the rest of each page's setup stays\n"
    "  -P, --pages=LIST       only these pages, in the report's order, e.g. 1,3-5,16\n"
    "  -t, --title=TITLE      the job's title instead of the report's description\n"
    "  -o, --option=NAME=VALUE  a job option for the printer, e.g. media=A4,\n"
    "                         sides=two-sided-long-edge, InputSlot=Tray2; several\n"
    "                         in one, separated by spaces, or -o again. It wins\n"
    "                         over what the report records; one the printer does\n"
    "                         not take is an error before anything is printed.\n"
    "                         copies=N and page-ranges=LIST are -n and -P. On\n"
    "                         \"Print to PDF\": outputfile=PATH, the PDF file to\n"
    "                         write (replaced when complete) or a folder for it\n"
    "  -q, --priority=PRIORITY  the job's priority, 1 to 100 (job-priority)\n"
    "  -s, --silent           no job ids and no \"File Printed\" lines; problems\n"
    "                         are still told on standard error\n"
    "      --strict           fail on a damaged record instead of skipping it\n"
    "                         with a warning on standard error\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "  --                     the end of the options: a file name may begin with -\n"
    "\n"
    "The spooler's job ids go to standard error (\"request id is PRINTER-ID\"),\n"
    "\"File Printed: \" and the name of each file printed to standard output. A\n"
    "file that is missing or not an IXA file is told on standard output, one that\n"
    "cannot be loaded or printed on standard error, and the others still print.\n"
    "\n"
    "Exit status: 0 when every file was printed (and for the usage text), 1 when\n"
    "any was missing, not an IXA file, or could not be loaded or printed, or when\n"
    "the printer does not exist or does not take a job option, 2 on bad usage.";

enum : int { kHelpOption = kIxaLongOnly, kVersionOption, kStrictOption };

// lp's options; the one table of the program's command line.
constexpr TIxaOption kOptions[] = {
    {"printer", 'd', true, 'd'},         {"copies", 'n', true, 'n'},      {"pages", 'P', true, 'P'},
    {"title", 't', true, 't'},           {"option", 'o', true, 'o'},      {"priority", 'q', true, 'q'},
    {"silent", 's', false, 's'},         {"help", 0, false, kHelpOption}, {"version", 0, false, kVersionOption},
    {"strict", 0, false, kStrictOption},
};

// Every line goes out at once, so a failing standard output is noticed at the
// line that failed and reported like any other error.
void WriteLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
    const int err = errno;
    std::clearerr(stdout);
    throw EIxaError(std::string("I/O error writing to standard output: ") + std::strerror(err));
  }
}

void ReportError(std::string_view message) {
  std::fflush(stdout);
  std::string line = "IxaPrint: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void WriteUsage() {
  for (std::string_view line : kUsage) WriteLine(line);
}

int32_t ParseCopies(const std::string& text) {
  if (const std::optional<int> v = ParseOptionNumber(text, 1, MaxCopies)) return *v;
  throw EIxaUsage("invalid number of copies '" + text + "' (1 to " + std::to_string(MaxCopies) + ")");
}

std::vector<TIxaPageSpan> ParsePages(const std::string& text) {
  if (text.empty()) throw EIxaUsage("empty page list");
  try {
    return ParsePageSpans(text);
  } catch (const EIxaPageRange& e) {
    throw EIxaUsage(e.what());  // a typing error, unlike a page the report lacks
  }
}

// Takes the job options of one -o. Those that say what an option of our own
// says are that option, as lp's are: the copies and the pages are made
// here, not by the spooler.
void TakeJobOptions(const std::string& text, TIxaPrintRequest& request) {
  TJobOptions options;
  ParseJobOptions(text, options);
  if (options.empty()) throw EIxaUsage("invalid job option '" + text + "' (NAME=VALUE)");
  for (auto& [name, value] : options) {
    if (name == "copies") {
      request.Copies = ParseCopies(value);
    } else if (name == "page-ranges") {
      request.Pages = ParsePages(value);
    } else if (name == "job-name") {
      request.Title = value;
    } else {
      auto at = std::find_if(request.JobOptions.begin(), request.JobOptions.end(),
                             [&](const auto& o) { return o.first == name; });
      if (at != request.JobOptions.end())
        at->second = value;
      else
        request.JobOptions.emplace_back(name, value);
    }
  }
}

// Whether standard input is a terminal, where no report can come from.
bool InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

// The exit status of a file that failed: 2 for pages the report lacks (the
// command line asked for what is not there), else 1.
constexpr int kFailed = 1;
constexpr int kPagesLacking = 2;

// Prints the files in turn. The printer and its options are settled before
// the first file goes out, and a printer that does not exist or an option it
// does not take ends the run there; any other failure is one file's, told,
// and the next file is printed.
class TPrintRun {
 public:
  TPrintRun(TIxaPrintRequest& request, size_t files, bool silent) : FRequest(request), FFiles(files), FSilent(silent) {}

  // 0 when printed, else the file's failure status.
  int Print(const std::string& name) {
    if (!IsStandardStream(name)) {
      // The Part's result lines, on standard output as they always were.
      if (!IxaFileExists(name)) {
        WriteLine("File [" + name + "] does not exist.");
        return kFailed;
      }
      if (!IsIxaFile(name)) {
        WriteLine(name + " is not an IXA file");
        return kFailed;
      }
    }
    Prepare();
    const std::string shown = IsStandardStream(name) ? std::string("standard input") : name;
    TIxaPrintResult printed;
    try {
      printed = PrintIxaFile(name, FRequest);
    } catch (const EIxaPageRange& e) {
      ReportError(shown + ": " + e.what());
      return kPagesLacking;
    } catch (const std::bad_alloc&) {
      ReportError(shown + ": Out of memory");
      return kFailed;
    } catch (const std::exception& e) {
      ReportError(shown + ": " + e.what());
      return kFailed;
    }
    if (FSilent) return 0;
    for (const std::string& job : printed.Jobs) ReportError("request id is " + job + " (1 file(s))");
    try {
      WriteLine("File Printed: " + name);
    } catch (const EIxaError& e) {
      // The jobs are with the spooler: failing now would have a retry print
      // them twice.
      ReportError(std::string(e.what()) + " (the report was printed)");
    }
    return 0;
  }

 private:
  void Prepare() {
    if (FPrepared) return;
    PreparePrint(FRequest);
    if (FFiles > 1)
      for (const auto& [option, value] : FRequest.JobOptions)
        if (option == PdfOutputFileOption && !std::filesystem::is_directory(value))
          throw EIxaUsage("-o " + option + "=" + value + " names one file for " + std::to_string(FFiles) +
                          " reports; name a folder for them");
    SetPdfPrinterNamesFiles(!FSilent);
    FPrepared = true;
  }

  TIxaPrintRequest& FRequest;
  size_t FFiles;
  bool FSilent;
  bool FPrepared = false;
};

int Run(int argc, char** argv) {
  if (argc < 2 && InputIsTerminal()) {
    WriteUsage();
    return 0;
  }
  TIxaPrintRequest request;
  bool help = false;
  bool version = false;
  bool silent = false;
  std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
    switch (id) {
      case 'd':
        if (value.empty()) throw EIxaUsage("empty printer name");
        request.Printer = value;
        request.PrinterFrom = "-d";
        break;
      case 'n': request.Copies = ParseCopies(value); break;
      case 'P': request.Pages = ParsePages(value); break;
      case 't':
        if (value.empty()) throw EIxaUsage("empty title");
        request.Title = value;
        break;
      case 'o': TakeJobOptions(value, request); break;
      case 'q': {
        const std::optional<int> priority = ParseOptionNumber(value, 1, 100);
        if (!priority) throw EIxaUsage("invalid priority '" + value + "' (1 to 100)");
        TakeJobOptions("job-priority=" + std::to_string(*priority), request);
        break;
      }
      case 's': silent = true; break;
      case kHelpOption: help = true; break;
      case kVersionOption: version = true; break;
      case kStrictOption: request.Strict = true; break;
    }
  });
  if (help) {
    WriteUsage();
    WriteLine(kOptionsHelp);
    return 0;
  }
  if (version) {
    WriteLine(kVersion);
    return 0;
  }
  if (operands.empty()) {
    // As lp: the report comes through a pipe or a redirection.
    if (InputIsTerminal()) throw EIxaUsage("missing file operand");
    operands.emplace_back("-");
  }
  if (std::count_if(operands.begin(), operands.end(), IsStandardStream) > 1)
    throw EIxaUsage("standard input ('-') can be read only once");
  TPrintRun run(request, operands.size(), silent);
  int status = 0;
  for (const std::string& name : operands) status = std::max(status, run.Print(name));
  return status;
}

}  // namespace

bool IxaFileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsIxaFile(const std::string& fileName) {
  // Non-blocking, so that a named pipe without a writer cannot stall the test.
  int fd;
  do {
    fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  uint8_t header[IxaSignatureSize];
  size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return IsIxaSignature({header, got});
}

int RunIxaPrint(int argc, char** argv) {
  // A closed pipe on standard output is an I/O error like any other, not a
  // silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const EIxaUsage& e) {
    ReportError(std::string(e.what()) + "\nTry 'IxaPrint --help' for more information.");
    return 2;
  } catch (const EIxaPageRange& e) {  // pages the report does not have
    ReportError(e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    ReportError("Out of memory");
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
  return 1;
}

}  // namespace ixa
