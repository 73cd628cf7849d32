#include "frontend/IxaConvertTool.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "frontend/IxaOptionParser.h"
#include "frontend/IxaPageRange.h"
#include "frontend/IxaProgressBar.h"
#include "frontend/IxaStandardStreams.h"
#include "output/IxaParallelExport.h"
#include "output/IxaReportExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaAtomicFile.h"

namespace ixa {
namespace {

constexpr const char* kVersion = "ixaconvert (IxaPrint) 2.0";
// The resolution the viewer shows a page at 100 % with, and so what a zoom
// alone is a percentage of.
constexpr int kScreenDpi = 96;

constexpr const char* kHelp =
    "Usage: ixaconvert [OPTION]... INPUT.ixa OUTPUT\n"
    "Convert an IXA report to PDF, PNG, SVG, PostScript, text or IXA without a\n"
    "printer.\n"
    "\n"
    "The format comes from OUTPUT's extension (.pdf .png .svg .ps .txt .ixa) unless\n"
    "--format names it. PDF and PostScript hold every page in one file, at its\n"
    "recorded paper size and orientation; PNG and SVG write one file per page\n"
    "(OUTPUT-001.png, ... when there are several, with as many digits as the\n"
    "report's page count needs); IXA saves the report again in the current\n"
    "version; text is each page's text as it is laid out, in UTF-8, with a form\n"
    "feed between pages. INPUT - reads standard input; OUTPUT - writes standard output\n"
    "(with --format; PNG and SVG one page only).\n"
    "\n"
    "Every output is written under a hidden temporary name and renamed into place\n"
    "when complete; PNG and SVG pages are all renamed only after the last one is\n"
    "done. A failure, SIGINT, SIGTERM, SIGHUP or SIGPIPE leaves no page, no\n"
    "partial file and no temporary file behind. A pipe, terminal or device named\n"
    "as OUTPUT (/dev/stdout, /dev/fd/N) is written in place.\n"
    "\n"
    "  -f, --format=FORMAT   pdf, png, svg, ps, txt or ixa\n"
    "  -p, --pages=LIST      pages to convert, e.g. 1-3,7 (default: all)\n"
    "  -r, --dpi=N           10 to 2400: raster resolution (default 150), at most\n"
    "                        32767 pixels a side and 134 million pixels a page;\n"
    "                        device resolution of vector output (default 600)\n"
    "  -z, --zoom=PERCENT    draw the pages as at PERCENT of the resolution, 1 to\n"
    "                        1000 (default 100); for PNG without --dpi, of the\n"
    "                        screen's 96 dpi, as the viewer zooms\n"
    "      --png-compression=LEVEL\n"
    "                        fast (default), small or smallest\n"
    "  -j, --jobs=N          draw PNG and SVG pages on N processes, 1 to 256\n"
    "                        (default: one per processor)\n"
    "  -q, --quiet           no progress bar\n"
    "      --strict          fail on a damaged record instead of skipping it with\n"
    "                        a warning on standard error\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "IXA output takes none of --pages, --dpi and --zoom; --png-compression is for\n"
    "PNG output, --jobs for PNG and SVG.\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the output\n"
    "cannot be written, 2 on bad usage.\n";

enum class TFormat { Pdf, Png, Svg, Ps, Txt, Ixa };

struct TOptions {
  std::optional<TFormat> Format;
  std::optional<std::string> Pages;
  std::optional<int> Dpi;
  std::optional<int> Zoom;
  std::optional<TIxaPngCompression> PngCompression;
  std::optional<int> Jobs;
  bool Quiet = false;
  bool Strict = false;
  std::string Input;
  std::string Output;
};

enum : int { kHelpOption = kIxaLongOnly, kVersionOption, kStrictOption, kPngCompressionOption };

// The one table of the program's options.
constexpr TIxaOption kOptions[] = {
    {"format", 'f', true, 'f'},
    {"pages", 'p', true, 'p'},
    {"dpi", 'r', true, 'r'},
    {"zoom", 'z', true, 'z'},
    {"png-compression", 0, true, kPngCompressionOption},
    {"jobs", 'j', true, 'j'},
    {"quiet", 'q', false, 'q'},
    {"strict", 0, false, kStrictOption},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

std::optional<TFormat> FormatByName(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "pdf") return TFormat::Pdf;
  if (name == "png") return TFormat::Png;
  if (name == "svg") return TFormat::Svg;
  if (name == "ps") return TFormat::Ps;
  if (name == "txt") return TFormat::Txt;
  if (name == "ixa") return TFormat::Ixa;
  return std::nullopt;
}

TIxaPngCompression PngCompressionByName(const std::string& name) {
  if (name == "fast") return TIxaPngCompression::Fast;
  if (name == "small") return TIxaPngCompression::Small;
  if (name == "smallest") return TIxaPngCompression::Smallest;
  throw EIxaUsage("invalid value '" + name + "' for --png-compression (fast, small or smallest)");
}

int ParseInt(const std::string& text, const char* option, int min, int max) {
  if (const std::optional<int> v = ParseOptionNumber(text, min, max)) return *v;
  throw EIxaUsage(std::string("invalid value '") + text + "' for " + option + " (" + std::to_string(min) + " to " +
                  std::to_string(max) + ")");
}

TOptions ParseArgs(int argc, char** argv, bool& done) {
  TOptions o;
  bool help = false, version = false;
  const std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
    switch (id) {
      case 'f':
        o.Format = FormatByName(value);
        if (!o.Format) throw EIxaUsage("unknown format '" + value + "' (pdf, png, svg, ps, txt or ixa)");
        break;
      case 'p':
        if (value.empty()) throw EIxaUsage("empty page list");
        ParsePageSpans(value);  // the syntax now, the pages once the report is read
        o.Pages = value;
        break;
      case 'r': o.Dpi = ParseInt(value, "--dpi", 10, 2400); break;
      case 'z': o.Zoom = ParseInt(value, "--zoom", 1, 1000); break;
      case 'j': o.Jobs = ParseInt(value, "--jobs", 1, 256); break;
      case kPngCompressionOption: o.PngCompression = PngCompressionByName(value); break;
      case 'q': o.Quiet = true; break;
      case kStrictOption: o.Strict = true; break;
      case kHelpOption: help = true; break;
      case kVersionOption: version = true; break;
    }
  });
  if (help || version) {
    std::fputs(help ? kHelp : kVersion, stdout);
    if (!help) std::fputc('\n', stdout);
    done = true;
    return o;
  }
  if (operands.size() != 2) throw EIxaUsage(operands.size() < 2 ? "missing operand" : "too many operands");
  o.Input = operands[0];
  o.Output = operands[1];
  if (!o.Format && !IsStandardStream(o.Output)) {
    const size_t dot = o.Output.rfind('.');
    const size_t slash = o.Output.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      o.Format = FormatByName(o.Output.substr(dot + 1));
  }
  if (!o.Format) throw EIxaUsage("cannot tell the format from '" + o.Output + "'; use --format");
  if (*o.Format == TFormat::Ixa) {
    // An IXA file is the report again, whole and unscaled.
    for (const auto& [given, name] : {std::pair{o.Pages.has_value(), "--pages"}, std::pair{o.Dpi.has_value(), "--dpi"},
                                      std::pair{o.Zoom.has_value(), "--zoom"}})
      if (given) throw EIxaUsage(std::string(name) + " does not apply to IXA output");
  }
  if (o.PngCompression && *o.Format != TFormat::Png) throw EIxaUsage("--png-compression applies to PNG output only");
  if (o.Jobs && *o.Format != TFormat::Png && *o.Format != TFormat::Svg)
    throw EIxaUsage("--jobs applies to PNG and SVG output only");
  return o;
}

void Convert(const TOptions& o) {
  TIxaIxaFile doc;
  LoadReport(doc, o.Input);
  ReportDamagedRecords(doc, "ixaconvert", o.Input, o.Strict);
  const bool toStdout = IsStandardStream(o.Output);
  std::optional<TIxaStandardOutputFile> piped;
  if (toStdout) piped.emplace();
  const std::string output = toStdout ? piped->Name() : o.Output;

  if (*o.Format == TFormat::Ixa) {
    if (toStdout) {
      doc.SaveToFile(output);
    } else {
      TIxaAtomicFile out(output);
      doc.SaveToFile(out.TempName());
      out.Commit();
    }
  } else {
    TIxaExportOptions e;
    e.Format = *o.Format == TFormat::Pdf   ? TIxaExportFormat::Pdf
               : *o.Format == TFormat::Ps  ? TIxaExportFormat::Ps
               : *o.Format == TFormat::Png ? TIxaExportFormat::Png
               : *o.Format == TFormat::Txt ? TIxaExportFormat::Txt
                                           : TIxaExportFormat::Svg;
    e.Pages = ParsePageRange(o.Pages.value_or(""), doc.PageCount());
    // One image is all a stream can carry: several would run together. A
    // pipe, terminal or device named as the output (/dev/stdout) is such a
    // stream too, and has no folder for numbered pages.
    if ((e.Format == TIxaExportFormat::Png || e.Format == TIxaExportFormat::Svg) && e.Pages.size() != 1 &&
        (toStdout || TIxaAtomicFile::WritesInPlace(o.Output)))
      throw EIxaUsage(std::string(e.Format == TIxaExportFormat::Png ? "PNG" : "SVG") + " to " +
                      (toStdout ? std::string("standard output") : o.Output) + " takes a single page; " +
                      std::to_string(e.Pages.size()) + " selected (use --pages)");
    // A zoom alone is the viewer's: a percentage of the screen's 96 pixels an
    // inch, so that -z 50 gives the pixels the viewer shows at 50 %.
    e.Dpi = o.Dpi.value_or(o.Zoom && e.Format == TIxaExportFormat::Png ? kScreenDpi : DefaultExportDpi(e.Format));
    e.Zoom = o.Zoom.value_or(100);
    e.PngCompression = o.PngCompression.value_or(TIxaPngCompression::Fast);
    e.Jobs = o.Jobs.value_or(DefaultExportJobs());
    TIxaProgressBar progress(o.Quiet, static_cast<int>(e.Pages.size()));
    ExportReport(doc, e, output, [&progress](int done) { progress.Step(done); });
  }
  if (piped) piped->CopyOut();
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
  } catch (const EIxaUsage& e) {
    std::fprintf(stderr, "ixaconvert: %s\nTry 'ixaconvert --help' for more information.\n", e.what());
    return 2;
  } catch (const std::invalid_argument& e) {  // a page list that does not fit the report
    std::fprintf(stderr, "ixaconvert: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ixaconvert: %s: out of memory\n", options.Input.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ixaconvert: %s: %s\n", options.Input.c_str(), e.what());
    return 1;
  }
}

}  // namespace ixa
