#include "frontend/IxaThumbnailTool.h"

#include <getopt.h>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "document/IxaFile.h"
#include "output/IxaThumbnail.h"
#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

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

class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int ParseSize(const char* text) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used == std::string(text).size() && v >= 1 && v <= kMaxThumbnailSize) return static_cast<int>(v);
  } catch (const std::exception&) {
  }
  throw EUsage(std::string("invalid size '") + text + "' (1 to " + std::to_string(kMaxThumbnailSize) + ")");
}

}  // namespace

int RunIxaThumbnailer(int argc, char** argv) {
  enum { kHelpOption = 256, kVersionOption };
  static const option longOptions[] = {{"size", required_argument, nullptr, 's'},
                                       {"help", no_argument, nullptr, kHelpOption},
                                       {"version", no_argument, nullptr, kVersionOption},
                                       {nullptr, 0, nullptr, 0}};
  try {
    int size = 256;
    opterr = 0;
    optind = 1;
    for (;;) {
      const int c = getopt_long(argc, argv, "+:s:", longOptions, nullptr);
      if (c == -1) break;
      switch (c) {
        case 's': size = ParseSize(optarg); break;
        case kHelpOption: std::fputs(kHelp, stdout); return 0;
        case kVersionOption: std::puts("ixa-thumbnailer (IxaPrint) 2.0"); return 0;
        case ':': throw EUsage(std::string("option '") + argv[optind - 1] + "' requires an argument");
        default: throw EUsage(std::string("unrecognized option '") + argv[optind - 1] + "'");
      }
    }
    if (argc - optind != 2) throw EUsage(argc - optind < 2 ? "missing operand" : "too many operands");
    const std::string input = argv[optind], output = argv[optind + 1];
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
    if (!WriteThumbnail(doc, 1, size, output))
      std::fprintf(stderr, "ixa-thumbnailer: %s: page 1 took longer than %g seconds to draw; drawn in part\n",
                   input.c_str(), kThumbnailSeconds);
    return 0;
  } catch (const EUsage& e) {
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
