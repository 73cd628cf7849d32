/*
 * Runs the ixaconvert command line: it parses and checks the options, loads each report, writes it
 * in the chosen format and turns failures into an exit status. RunIxaConvert calls ParseArgs, then
 * either ConvertOne for a single output or ConvertMany for an output folder; both end in Convert,
 * which does the work for one input. Convert knows nothing of progress bars or workers and speaks
 * through two callbacks, pages first and step after it. ConvertMany feeds a worker pool from its
 * input list and keeps the totals from the news the workers send back.
 */
#include "frontend/IxaConvertTool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "frontend/IxaInputList.h"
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

// The ranges given in this text repeat the limits passed to ParseInt in ParseArgs (10 to 2400, 1
// to 1000, 1 to 256), so a change in one place needs the other.
constexpr const char* kHelp =
    "Usage: ixaconvert [OPTION]... INPUT.ixa OUTPUT\n"
    "  or:  ixaconvert [OPTION]... -f FORMAT -O DIR INPUT.ixa...\n"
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
    "With -O, each INPUT (and each file --files-from lists) is written into DIR\n"
    "under its own name with the format's extension: a.ixa gives DIR/a.pdf, or\n"
    "DIR/a-001.png, ... for pages. The files are shared out among --jobs\n"
    "processes; one that fails is reported and the others are still written. Two\n"
    "inputs that would give the same output name: the second fails.\n"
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
    "                        (default: one per processor); with -O and several\n"
    "                        inputs, convert N files at a time in any format\n"
    "  -O, --output-dir=DIR  write the outputs into DIR, named from the inputs\n"
    "      --files-from=FILE with -O, also convert the files FILE lists, one a\n"
    "                        line (- reads the list from standard input)\n"
    "  -0, --null            the names in the list end with a NUL byte, as\n"
    "                        find -print0 writes them\n"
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
    "cannot be written (with -O: when any input failed; a last line says how\n"
    "many), 2 on bad usage.\n";

// A new format needs an entry here, in FormatByName, in Extension and in the choice of the export
// format in Convert, whose last branch takes whatever is left as SVG.
enum class TFormat { Pdf, Png, Svg, Ps, Txt, Ixa };

// An empty optional means that the option was not given. The checks in ParseArgs depend on that:
// --zoom=100 with IXA output is refused although 100 is the default, because a value is there.
// Defaults are filled in only where a value is used.
struct TOptions {
  std::optional<TFormat> Format;
  std::optional<std::string> Pages;
  std::optional<int> Dpi;
  std::optional<int> Zoom;
  std::optional<TIxaPngCompression> PngCompression;
  std::optional<int> Jobs;
  bool Quiet = false;
  bool Strict = false;
  // Besides the two-operand form, this is set for -O with one operand and no list. RunIxaConvert
  // puts it before the error text, so it stays empty when no single input can be blamed.
  std::string Input;
  std::string Output;
  // Many inputs: -O, its operands and the list.
  std::optional<std::string> OutputDir;
  std::optional<std::string> FilesFrom;
  bool NulSeparated = false;
  std::vector<std::string> Inputs;
};

// These ids go through the same switch as the short options' letters, so none of them may equal a
// letter used there.
enum : int { kHelpOption = kIxaLongOnly, kVersionOption, kStrictOption, kPngCompressionOption, kFilesFromOption };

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
    {"output-dir", 'O', true, 'O'},
    {"files-from", 0, true, kFilesFromOption},
    {"null", '0', false, '0'},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

// Takes its argument by value because it lowers the case in place, so both -f PDF and OUT.PDF are
// understood. An unknown name gives nullopt and not an error, as the callers word the failure
// differently: one has a --format value to quote, the other an output name.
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

// Both limits are allowed values and are named in the error: 5 for --dpi gives "invalid value '5'
// for --dpi (10 to 2400)".
int ParseInt(const std::string& text, const char* option, int min, int max) {
  if (const std::optional<int> v = ParseOptionNumber(text, min, max)) return *v;
  throw EIxaUsage(std::string("invalid value '") + text + "' for " + option + " (" + std::to_string(min) + " to " +
                  std::to_string(max) + ")");
}

// Checks each option's value while parsing and the combinations only afterwards, so the order of
// options on the command line does not matter to them. Sets done when help or version was printed;
// the options returned are then unchecked and must not be used for a conversion.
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
      case 'O':
        if (value.empty()) throw EIxaUsage("empty output folder");
        o.OutputDir = value;
        break;
      case kFilesFromOption:
        if (value.empty()) throw EIxaUsage("empty list file name");
        o.FilesFrom = value;
        break;
      case '0': o.NulSeparated = true; break;
      case kHelpOption: help = true; break;
      case kVersionOption: version = true; break;
    }
  });
  // This comes before the checks on operands, so --help works without any. When both are given,
  // help is printed.
  if (help || version) {
    std::fputs(help ? kHelp : kVersion, stdout);
    if (!help) std::fputc('\n', stdout);
    done = true;
    return o;
  }
  if (o.NulSeparated && !o.FilesFrom) throw EIxaUsage("-0 applies to --files-from");
  if (o.OutputDir) {
    // With -O there is no OUTPUT operand whose extension could name the format.
    if (!o.Format) throw EIxaUsage("-O needs --format (pdf, png, svg, ps or ixa)");
    if (operands.empty() && !o.FilesFrom) throw EIxaUsage("missing file operand");
    for (const std::string& input : operands)
      if (IsStandardStream(input)) throw EIxaUsage("-O takes named files; standard input has no name to give");
    o.Inputs = operands;
    // Only the error text of RunIxaConvert uses this; ConvertMany takes its names from Inputs.
    if (operands.size() == 1 && !o.FilesFrom) o.Input = operands[0];
  } else {
    if (o.FilesFrom) throw EIxaUsage("--files-from applies to -O");
    if (operands.size() != 2)
      throw EIxaUsage(operands.size() < 2 ? "missing operand" : "too many operands (several inputs take -O DIR)");
  }
  // The -O form ends in this block with Output left empty. --jobs is not refused here for any
  // format, since whole files can be shared out among the processes whatever they are converted
  // to.
  if (o.OutputDir) {
    if (*o.Format == TFormat::Ixa)
      for (const auto& [given, name] : {std::pair{o.Pages.has_value(), "--pages"},
                                        std::pair{o.Dpi.has_value(), "--dpi"}, std::pair{o.Zoom.has_value(), "--zoom"}})
        if (given) throw EIxaUsage(std::string(name) + " does not apply to IXA output");
    if (o.PngCompression && *o.Format != TFormat::Png) throw EIxaUsage("--png-compression applies to PNG output only");
    return o;
  }
  o.Input = operands[0];
  o.Output = operands[1];
  // Standard output has no extension, so without --format it goes on to the error below.
  if (!o.Format && !IsStandardStream(o.Output)) {
    // The dot must come after the last slash to begin an extension: in out.d/report the only dot
    // belongs to the folder, and no format is taken from it.
    const size_t dot = o.Output.rfind('.');
    const size_t slash = o.Output.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      o.Format = FormatByName(o.Output.substr(dot + 1));
  }
  // Reached with no extension and with an unknown one alike, as FormatByName leaves Format empty
  // for both.
  if (!o.Format) throw EIxaUsage("cannot tell the format from '" + o.Output + "'; use --format");
  if (*o.Format == TFormat::Ixa) {
    // An IXA file is the report again, whole and unscaled.
    for (const auto& [given, name] : {std::pair{o.Pages.has_value(), "--pages"}, std::pair{o.Dpi.has_value(), "--dpi"},
                                      std::pair{o.Zoom.has_value(), "--zoom"}})
      if (given) throw EIxaUsage(std::string(name) + " does not apply to IXA output");
  }
  if (o.PngCompression && *o.Format != TFormat::Png) throw EIxaUsage("--png-compression applies to PNG output only");
  // With a single output, only formats written page by page have work to divide. The -O form has
  // returned before this check.
  if (o.Jobs && *o.Format != TFormat::Png && *o.Format != TFormat::Svg)
    throw EIxaUsage("--jobs applies to PNG and SVG output only");
  return o;
}

// One input to one output (or its pages). pages hears how many pages are to
// be drawn, step how many are done.
void Convert(const TOptions& o, const std::string& input, const std::string& outputName, int jobs,
             const std::function<void(int pages)>& pages, const std::function<void(int done)>& step) {
  const bool toStdout = IsStandardStream(outputName);
  // The input is never written: an output that is the input itself (-f ixa
  // -O into the input's own folder, or a link to it) would replace it.
  struct stat inputState {
  }, outputState{};
  // Device and inode numbers are compared, not names, so a link or another spelling of the same
  // path is recognised too. The test must come before anything is written. An output that does not
  // exist yet fails its stat and passes.
  if (!toStdout && !IsStandardStream(input) && ::stat(input.c_str(), &inputState) == 0 && S_ISREG(inputState.st_mode) &&
      ::stat(outputName.c_str(), &outputState) == 0 && inputState.st_dev == outputState.st_dev &&
      inputState.st_ino == outputState.st_ino)
    throw EIxaError(outputName + " is the input itself; not written over");
  TIxaIxaFile doc;
  LoadReport(doc, input);
  // Called before any output is opened, so an exception from here leaves an existing output as it
  // was.
  ReportDamagedRecords(doc, "ixaconvert", input, o.Strict);
  // Saving and exporting take a file name, so for standard output they get the name piped offers.
  // CopyOut at the end is reached only when nothing before it has thrown.
  std::optional<TIxaStandardOutputFile> piped;
  if (toStdout) piped.emplace();
  const std::string output = toStdout ? piped->Name() : outputName;

  if (*o.Format == TFormat::Ixa) {
    if (toStdout) {
      doc.SaveToFile(output);
    } else {
      // The report is saved under the temporary name first; an exception from SaveToFile skips the
      // Commit, and the final name is not replaced.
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
    // ParseArgs could check only the syntax of the list; which pages exist is known only now that
    // the report is loaded. Without --pages an empty list is passed.
    e.Pages = ParsePageRange(o.Pages.value_or(""), doc.PageCount());
    // One image is all a stream can carry: several would run together. A
    // pipe, terminal or device named as the output (/dev/stdout) is such a
    // stream too, and has no folder for numbered pages.
    if ((e.Format == TIxaExportFormat::Png || e.Format == TIxaExportFormat::Svg) && e.Pages.size() != 1 &&
        (toStdout || TIxaAtomicFile::WritesInPlace(outputName)))
      throw EIxaUsage(std::string(e.Format == TIxaExportFormat::Png ? "PNG" : "SVG") + " to " +
                      (toStdout ? std::string("standard output") : outputName) + " takes a single page; " +
                      std::to_string(e.Pages.size()) + " selected (use --pages)");
    // A zoom alone is the viewer's: a percentage of the screen's 96 pixels an
    // inch, so that -z 50 gives the pixels the viewer shows at 50 %.
    e.Dpi = o.Dpi.value_or(o.Zoom && e.Format == TIxaExportFormat::Png ? kScreenDpi : DefaultExportDpi(e.Format));
    // Resolution and zoom are handed on separately. For PNG, -z 50 alone gives 96 dpi at 50 %,
    // while -r 300 -z 50 gives 300 dpi at 50 %; for PDF, -z 50 alone keeps the format's default
    // resolution.
    e.Zoom = o.Zoom.value_or(100);
    e.PngCompression = o.PngCompression.value_or(TIxaPngCompression::Fast);
    e.Jobs = jobs;
    // This must come before ExportReport: ConvertOne creates its progress bar in this callback,
    // and step uses the bar without testing that it exists.
    pages(static_cast<int>(e.Pages.size()));
    ExportReport(doc, e, output, step);
  }
  if (piped) piped->CopyOut();
}

void ConvertOne(const TOptions& o, const std::string& input, const std::string& output) {
  // Empty until Convert knows the page count. IXA output calls neither callback, so no bar is
  // created for it.
  std::optional<TIxaProgressBar> progress;
  Convert(
      o, input, output, o.Jobs.value_or(DefaultExportJobs()), [&](int pages) { progress.emplace(o.Quiet, pages); },
      [&](int done) { progress->Step(done); });
}

const char* Extension(TFormat format) {
  switch (format) {
    case TFormat::Pdf: return "pdf";
    case TFormat::Png: return "png";
    case TFormat::Svg: return "svg";
    case TFormat::Ps: return "ps";
    case TFormat::Txt: return "txt";
    case TFormat::Ixa: return "ixa";
  }
  return "";
}

// DIR/a.pdf for a.ixa: the input's name without its folder and its last
// extension, as mogrify -path and pdftocairo name theirs. A name that begins
// with its only dot (.report) keeps it. Empty when the input names no file.
std::string OutputInFolder(const std::string& dir, const std::string& input, TFormat format) {
  // With the folder out and PDF output, in/a.b.ixa gives out/a.b.pdf, as only the last extension
  // is dropped, and .report gives out/.report.pdf.
  const size_t slash = input.rfind('/');
  std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
  // A path that ends in a slash leaves an empty base. The callers take the empty result as "names
  // no file".
  if (base.empty() || base == "." || base == "..") return {};
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  // back() needs a folder name that is not empty; ParseArgs refuses an empty -O.
  return dir + (dir.back() == '/' ? "" : "/") + base + "." + Extension(format);
}

// A failure line, on a line of its own though the progress bar is showing.
void ReportFailure(const TIxaProgressBar& progress, const std::string& input, const std::string& error) {
  std::fprintf(stderr, "%sixaconvert: %s: %s\n", progress.Shown() ? "\n" : "", input.c_str(), error.c_str());
}

// Every input of -O: each converted as on its own, a whole file a job, on
// one pool of workers for the whole call.
int ConvertMany(const TOptions& o) {
  // Checked once here, not failed for each of a hundred thousand files.
  struct stat folder {};
  // errno explains a failure only when stat itself failed; a path that exists but is no folder
  // gets words of its own.
  const bool found = ::stat(o.OutputDir->c_str(), &folder) == 0;
  if (!found || !S_ISDIR(folder.st_mode)) {
    std::fprintf(stderr, "ixaconvert: %s: %s\n", o.OutputDir->c_str(), found ? "not a folder" : std::strerror(errno));
    return 1;
  }
  TIxaInputList inputs(o.Inputs, o.FilesFrom, o.NulSeparated);
  // A lone operand is converted in this process through ConvertOne, so --jobs divides its pages
  // instead of whole files. Its exceptions go up to RunIxaConvert, not into the count of failed
  // files.
  if (inputs.SingleOperand()) {
    std::string input;
    inputs.Next(input);
    const std::string output = OutputInFolder(*o.OutputDir, input, *o.Format);
    if (output.empty()) throw EIxaError("names no file");
    ConvertOne(o, input, output);
    return 0;
  }

  // The output names taken so far: a later input that would write over one
  // fails instead.
  std::unordered_set<std::string> outputs;
  // files counts every input taken from the list, including those refused before they become a
  // job, so the closing line sets failed against all of them.
  long long files = 0, failed = 0;
  long long pagesKnown = 0, pagesDone = 0;
  // The key is the whole job string. It is unique because next lets each output name through only
  // once.
  std::unordered_map<std::string, int> stepOf;  // pages done of each running job
  TIxaProgressBar progress(o.Quiet, 0);
  const auto showProgress = [&] {
    // The total grows while the work goes on, as each file's page count is known only once it is
    // loaded. Both numbers are kept in 64 bits and held to INT32_MAX for the bar, which takes an
    // int.
    progress.SetTotal(static_cast<int>(std::min<long long>(pagesKnown, INT32_MAX)));
    progress.Step(static_cast<int>(std::min<long long>(pagesDone, INT32_MAX)));
  };
  // Fills job and gives true, or gives false when the inputs are used up. A refused input is
  // counted and reported here and the loop goes on to the following one, so it never takes up a
  // worker.
  const auto next = [&](std::string& job) {
    std::string input;
    while (inputs.Next(input)) {
      ++files;
      std::string output = OutputInFolder(*o.OutputDir, input, *o.Format);
      std::string problem;
      // The order matters, as the last test also reserves the name: an input refused by an earlier
      // one reserves nothing. Names are compared as text, so x/a.ixa after a.ixa is refused, both
      // giving DIR/a.pdf. A name stays taken even if its own conversion fails later.
      if (output.empty())
        problem = "names no file";
      else if (IsStandardStream(input))
        problem = "standard input has no name to give its output";
      else if (!outputs.insert(output).second)
        problem = output + " is already the output of an earlier input; not written over";
      if (!problem.empty()) {
        ++failed;
        ReportFailure(progress, input, problem);
        continue;
      }
      // A name holds no NUL byte, so one parts the two.
      job = input + '\0' + output;
      return true;
    }
    return false;
  };
  // Runs in a worker process, so it must not count in the variables of this function; what it has
  // to tell goes through report and arrives in onNews.
  const auto run = [&](const std::string& job, TIxaJobProgress& report) {
    const size_t split = job.find('\0');
    // One process a file already: its pages are drawn one after another.
    Convert(
        o, job.substr(0, split), job.substr(split + 1), 1, [&](int pages) { report.Pages(pages); },
        [&](int done) { report.Step(done); });
  };
  const auto onNews = [&](const std::string& job, const TIxaJobNews& news) {
    // The first news of a job creates its entry with 0 pages done. The reference is dead once Done
    // or Failed erases the entry, so nothing after the switch may use step.
    int& step = stepOf[job];
    switch (news.Kind) {
      case TIxaJobNews::TKind::Pages: pagesKnown += news.Value; break;
      case TIxaJobNews::TKind::Step:
        // A job reports its pages done so far, not the pages since its last news. If it reported 3
        // and now reports 5, 2 are added to the total.
        pagesDone += news.Value - step;
        step = news.Value;
        break;
      case TIxaJobNews::TKind::Done: stepOf.erase(job); break;
      case TIxaJobNews::TKind::Failed:
        ++failed;
        ReportFailure(progress, job.substr(0, job.find('\0')), news.Error);
        stepOf.erase(job);
        break;
    }
    showProgress();
  };
  int jobs = o.Jobs.value_or(DefaultExportJobs());
  // With operands alone the number of files is known, and more workers than files would have
  // nothing to do: 8 jobs for 3 inputs become 3. The length of a list is not known here, so the
  // number is then left alone.
  if (!o.FilesFrom) jobs = static_cast<int>(std::min<size_t>(static_cast<size_t>(jobs), o.Inputs.size()));
  RunJobsOnWorkers(jobs, next, run, onNews);
  // failed holds both the inputs refused in next and the jobs that failed in a worker. One of
  // either kind makes the exit status 1, though the other outputs were written.
  if (failed == 0) return 0;
  std::fprintf(stderr, "%sixaconvert: %lld of %lld files failed\n", progress.Shown() ? "\n" : "", failed, files);
  return 1;
}

}  // namespace

// Gives 0 on success, 2 for bad usage or a page list that does not fit, and 1 for other failures.
// The handler for std::exception must stay last, as it would also take invalid_argument and
// bad_alloc.
int RunIxaConvert(int argc, char** argv) {
  // Declared outside the try block so that the handlers can read Input. If ParseArgs throws,
  // nothing has been assigned and the message carries no file name.
  TOptions options;
  try {
    // Set by ParseArgs after --help or --version, which end the program with success before any
    // conversion.
    bool done = false;
    options = ParseArgs(argc, argv, done);
    if (done) return 0;
    if (options.OutputDir) return ConvertMany(options);
    ConvertOne(options, options.Input, options.Output);
    return 0;
  } catch (const EIxaUsage& e) {
    std::fprintf(stderr, "ixaconvert: %s\nTry 'ixaconvert --help' for more information.\n", e.what());
    return 2;
  } catch (const std::invalid_argument& e) {  // a page list that does not fit the report
    std::fprintf(stderr, "ixaconvert: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ixaconvert: %s%sout of memory\n", options.Input.c_str(), options.Input.empty() ? "" : ": ");
    return 1;
  } catch (const std::exception& e) {
    // Without an input of its own, a batch's failure is the whole call's.
    std::fprintf(stderr, "ixaconvert: %s%s%s\n", options.Input.c_str(), options.Input.empty() ? "" : ": ", e.what());
    return 1;
  }
}

}  // namespace ixa
