#include "frontend/IxaPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "format/IxaFileRecords.h"
#include "frontend/IxaOptionParser.h"
#include "frontend/IxaPageRange.h"
#include "frontend/IxaPrintFile.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"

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
    "Options (as lp takes them):\n"
    "  -d, --printer=PRINTER  print on PRINTER; without it $LPDEST, else $PRINTER,\n"
    "                         else the spooler's default printer, else the\n"
    "                         built-in \"Print to PDF\" printer\n"
    "  -n, --copies=COPIES    COPIES copies (1 to 9999) instead of those the\n"
    "                         report records; the rest of each page's setup stays\n"
    "  -P, --pages=LIST       only these pages, in the report's order, e.g. 1,3-5,16\n"
    "      --strict           fail on a damaged record instead of skipping it\n"
    "                         with a warning on standard error\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "  --                     the end of the options: a file name may begin with -\n"
    "\n"
    "Only the first file name is printed. The spooler's job ids go to standard\n"
    "error (\"request id is PRINTER-ID\"), \"File Printed: \" and the name to\n"
    "standard output.\n"
    "\n"
    "Exit status: 0 when printed (and for the usage text), 1 when the file is\n"
    "missing, is not an IXA file, or cannot be loaded or printed, or the printer\n"
    "does not exist, 2 on bad usage.";

enum : int { kHelpOption = kIxaLongOnly, kVersionOption, kStrictOption };

// lp's options; the one table of the program's command line.
constexpr TIxaOption kOptions[] = {
    {"printer", 'd', true, 'd'},
    {"copies", 'n', true, 'n'},
    {"pages", 'P', true, 'P'},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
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

int Run(int argc, char** argv) {
  if (argc < 2) {
    WriteUsage();
    return 0;
  }
  TIxaPrintRequest request;
  bool help = false;
  bool version = false;
  const std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
    switch (id) {
      case 'd':
        if (value.empty()) throw EIxaUsage("empty printer name");
        request.Printer = value;
        request.PrinterFrom = "-d";
        break;
      case 'n': request.Copies = ParseCopies(value); break;
      case 'P':
        if (value.empty()) throw EIxaUsage("empty page list");
        try {
          request.Pages = ParsePageSpans(value);
        } catch (const EIxaPageRange& e) {
          throw EIxaUsage(e.what());  // a typing error, unlike a page the report lacks
        }
        break;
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
  if (operands.empty()) throw EIxaUsage("missing file operand");
  // Only the first name counts; any further ones are ignored.
  const std::string name = operands.front();
  if (!IxaFileExists(name)) {
    WriteLine("File [" + name + "] does not exist.");
    return 1;
  }
  if (!IsIxaFile(name)) {
    WriteLine(name + " is not an IXA file");
    return 1;
  }
  if (request.Printer.empty()) request.Printer = PrinterFromEnvironment(request.PrinterFrom);
  const TIxaPrintResult printed = PrintIxaFile(name, request);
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
