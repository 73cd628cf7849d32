#include "frontend/IxaConvertTool.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "frontend/IxaPageRange.h"
#include "frontend/IxaProgressBar.h"
#include "output/IxaParallelExport.h"
#include "output/IxaReportExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaAtomicFile.h"

namespace ixa {
namespace {

constexpr const char* kVersion = "ixaconvert (IxaPrint) 2.0";

constexpr const char* kHelp =
    "Usage: ixaconvert [OPTION]... INPUT.ixa OUTPUT\n"
    "Convert an IXA report to PDF, PNG, SVG, PostScript or IXA without a printer.\n"
    "\n"
    "The format comes from OUTPUT's extension (.pdf .png .svg .ps .ixa) unless\n"
    "--format names it. PDF and PostScript hold every page in one file, at its\n"
    "recorded paper size and orientation; PNG and SVG write one file per page\n"
    "(OUTPUT-001.png, ... when there are several); IXA saves the report again in\n"
    "the current version.\n"
    "\n"
    "  -f, --format=FORMAT   pdf, png, svg, ps or ixa\n"
    "  -p, --pages=LIST      pages to convert, e.g. 1-3,7 (default: all)\n"
    "  -r, --dpi=N           raster resolution (default 150); device resolution\n"
    "                        of vector output (default 600)\n"
    "  -z, --zoom=PERCENT    scale the pages (default 100)\n"
    "      --png-compression=LEVEL\n"
    "                        fast (default), small or smallest\n"
    "  -j, --jobs=N          draw PNG and SVG pages on N processes (default: one\n"
    "                        per processor)\n"
    "  -q, --quiet           no progress bar\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the output\n"
    "cannot be written, 2 on bad usage.\n";

enum class TFormat { Pdf, Png, Svg, Ps, Ixa };

struct TOptions {
  std::optional<TFormat> Format;
  std::string Pages;
  std::optional<int> Dpi;
  int Zoom = 100;
  TIxaPngCompression PngCompression = TIxaPngCompression::Fast;
  std::optional<int> Jobs;
  bool Quiet = false;
  std::string Input;
  std::string Output;
};

class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<TFormat> FormatByName(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "pdf") return TFormat::Pdf;
  if (name == "png") return TFormat::Png;
  if (name == "svg") return TFormat::Svg;
  if (name == "ps") return TFormat::Ps;
  if (name == "ixa") return TFormat::Ixa;
  return std::nullopt;
}

TIxaPngCompression PngCompressionByName(const std::string& name) {
  if (name == "fast") return TIxaPngCompression::Fast;
  if (name == "small") return TIxaPngCompression::Small;
  if (name == "smallest") return TIxaPngCompression::Smallest;
  throw EUsage("invalid value '" + name + "' for --png-compression (fast, small or smallest)");
}

int ParseInt(const std::string& text, const char* option, int min, int max) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used == text.size() && v >= min && v <= max) return static_cast<int>(v);
  } catch (const std::exception&) {
  }
  throw EUsage(std::string("invalid value '") + text + "' for " + option + " (" + std::to_string(min) + " to " +
               std::to_string(max) + ")");
}

TOptions ParseArgs(int argc, char** argv, bool& done) {
  TOptions o;
  std::vector<std::string> positional;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      done = true;
      return o;
    }
    if (arg == "--version") {
      std::printf("%s\n", kVersion);
      done = true;
      return o;
    }
    if (arg == "-q" || arg == "--quiet") {
      o.Quiet = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      const size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    } else if (arg.size() > 2) {  // -p1-3
      name = arg.substr(0, 2);
      value = arg.substr(2);
      hasValue = true;
    }
    const bool known = name == "-f" || name == "--format" || name == "-p" || name == "--pages" || name == "-r" ||
                       name == "--dpi" || name == "-z" || name == "--zoom" || name == "--png-compression" ||
                       name == "-j" || name == "--jobs";
    if (!known) throw EUsage("unrecognized option '" + arg + "'");
    if (!hasValue) {
      if (i + 1 >= argc) throw EUsage("option '" + name + "' requires an argument");
      value = argv[++i];
    }
    if (name == "-f" || name == "--format") {
      o.Format = FormatByName(value);
      if (!o.Format) throw EUsage("unknown format '" + value + "' (pdf, png, svg, ps or ixa)");
    } else if (name == "-p" || name == "--pages") {
      o.Pages = value;
      if (value.empty()) throw EUsage("empty page list");
    } else if (name == "-r" || name == "--dpi") {
      o.Dpi = ParseInt(value, "--dpi", 10, 2400);
    } else if (name == "-j" || name == "--jobs") {
      o.Jobs = ParseInt(value, "--jobs", 1, 256);
    } else if (name == "--png-compression") {
      o.PngCompression = PngCompressionByName(value);
    } else {
      o.Zoom = ParseInt(value, "--zoom", 1, 1000);
    }
  }
  if (positional.size() != 2) throw EUsage(positional.size() < 2 ? "missing operand" : "too many operands");
  o.Input = positional[0];
  o.Output = positional[1];
  if (!o.Format) {
    const size_t dot = o.Output.rfind('.');
    const size_t slash = o.Output.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      o.Format = FormatByName(o.Output.substr(dot + 1));
    if (!o.Format) throw EUsage("cannot tell the format from '" + o.Output + "'; use --format");
  }
  return o;
}

void Convert(const TOptions& o) {
  TIxaIxaFile doc;
  doc.LoadFromFile(o.Input);

  if (*o.Format == TFormat::Ixa) {
    if (!o.Pages.empty()) throw EUsage("--pages does not apply to IXA output");
    TIxaAtomicFile out(o.Output);
    doc.SaveToFile(out.TempName());
    out.Commit();
    return;
  }

  TIxaExportOptions e;
  e.Format = *o.Format == TFormat::Pdf   ? TIxaExportFormat::Pdf
             : *o.Format == TFormat::Ps  ? TIxaExportFormat::Ps
             : *o.Format == TFormat::Png ? TIxaExportFormat::Png
                                         : TIxaExportFormat::Svg;
  e.Pages = ParsePageRange(o.Pages, doc.PageCount());
  e.Dpi = o.Dpi.value_or(DefaultExportDpi(e.Format));
  e.Zoom = o.Zoom;
  e.PngCompression = o.PngCompression;
  e.Jobs = o.Jobs.value_or(DefaultExportJobs());
  TIxaProgressBar progress(o.Quiet, static_cast<int>(e.Pages.size()));
  ExportReport(doc, e, o.Output, [&progress](int done) { progress.Step(done); });
}

}  // namespace

int RunIxaConvert(int argc, char** argv) {
  TOptions options;
  try {
    bool done = false;
    options = ParseArgs(argc, argv, done);
    if (done) return 0;
    Convert(options);
    return 0;
  } catch (const EUsage& e) {
    std::fprintf(stderr, "ixaconvert: %s\nTry 'ixaconvert --help' for more information.\n", e.what());
    return 2;
  } catch (const std::invalid_argument& e) {  // a page list that does not fit the report
    std::fprintf(stderr, "ixaconvert: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ixaconvert: %s: %s\n", options.Input.c_str(), e.what());
    return 1;
  }
}

}  // namespace ixa
