/*
 * Runs the thumbnailer's command line: parses the options, loads the report and has its first page
 * drawn to a PNG file. Errors travel as exceptions to the handlers at the end of
 * RunIxaThumbnailer, which turn them into a message on standard error and an exit status.
 */
#include "frontend/IxaThumbnailTool.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "frontend/IxaOptionParser.h"
#include "output/IxaThumbnail.h"
#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// The size range and default are plain text here, while the code uses kMaxThumbnailSize and the
// initial value of size; change them together.
constexpr const char* kHelp =
    "Usage: ixa-thumbnailer [-s SIZE] INPUT.ixa OUTPUT.png\n"
    "Draw the first page of an IXA report as a PNG thumbnail.\n"
    "\n"
    "The page keeps its paper's proportions; its longer side is SIZE pixels.\n"
    "OUTPUT is written whole or not at all. File managers run this program\n"
    "through ixa.thumbnailer.\n"
    "\n"
    "  -s, --size=SIZE   the longer side in pixels, 1 to 4096 (default 256)\n"
    "      --help        display this help and exit\n"
    "      --version     output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the output\n"
    "cannot be written, 2 on bad usage.\n";

// Ids for options without a short letter, numbered upwards from kIxaLongOnly; they share one
// switch with the letter 's'.
enum : int { kHelpOption = kIxaLongOnly, kVersionOption };

// The one table of the program's options.
constexpr TIxaOption kOptions[] = {
    {"size", 's', true, 's'},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

// Text that gives no number within the range ends as bad usage, with exit status 2, and is not
// clamped: 0 is refused, 1 is accepted.
int ParseSize(const std::string& text) {
  if (const std::optional<int> v = ParseOptionNumber(text, 1, kMaxThumbnailSize)) return *v;
  throw EIxaUsage("invalid size '" + text + "' (1 to " + std::to_string(kMaxThumbnailSize) + ")");
}

}  // namespace

int RunIxaThumbnailer(int argc, char** argv) {
  try {
    int size = 256;
    bool help = false, version = false;
    const std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
      switch (id) {
        case 's': size = ParseSize(value); break;
        case kHelpOption: help = true; break;
        case kVersionOption: version = true; break;
      }
    });
    // Answered before the operands are counted, so --help works without file names. With both
    // options given, help wins.
    if (help || version) {
      std::fputs(help ? kHelp : "ixa-thumbnailer (IxaPrint) 2.0\n", stdout);
      return 0;
    }
    if (operands.size() != 2) throw EIxaUsage(operands.size() < 2 ? "missing operand" : "too many operands");
    const std::string input = operands[0], output = operands[1];
    TIxaIxaFile doc;
    // A thumbnailer runs on every file a file manager shows: it reads page 1
    // where it lies and writes nothing but the thumbnail.
    doc.SetReadInPlace(true);
    try {
      doc.LoadFromFile(input);
    } catch (const std::exception& e) {
      // The loader says what and where in the file; which file is ours to say.
      throw EIxaError(input + ": " + e.what());
    }
    // A false result means that time ran out, not that writing failed: the partly drawn page is
    // kept, a note goes to standard error and the status is still 0.
    if (!WriteThumbnail(doc, 1, size, output))
      std::fprintf(stderr, "ixa-thumbnailer: %s: page 1 took longer than %g seconds to draw; drawn in part\n",
                   input.c_str(), kThumbnailSeconds);
    return 0;
  } catch (const EIxaUsage& e) {
    // The first matching handler is taken, so the specific ones have to stand before
    // std::exception; otherwise bad usage would end with 1 instead of 2.
    std::fprintf(stderr, "ixa-thumbnailer: %s\nTry 'ixa-thumbnailer --help' for more information.\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ixa-thumbnailer: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ixa-thumbnailer: %s\n", e.what());
    return 1;
  }
}

}  // namespace ixa
