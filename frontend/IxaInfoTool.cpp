/*
 * Prints what an IXA report holds, as text or as one JSON object a line, and turns the result into
 * an exit status. RunIxaInfo parses the options once, then hands each input name to ShowFile
 * through one TOptions, whose File changes from report to report. Show loads the report and picks
 * the output form; except for the printer dry run, GatherFacts first collects pages, setups and
 * findings. ShowFile turns exceptions into a message and a status, so a report that fails does not
 * stop those after it.
 */
#include "frontend/IxaInfoTool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaRecordProblems.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCursor.h"
#include "frontend/IxaGlyphSurvey.h"
#include "frontend/IxaInputList.h"
#include "frontend/IxaJsonWriter.h"
#include "frontend/IxaOptionParser.h"
#include "frontend/IxaPageRange.h"
#include "frontend/IxaPrinterDryRun.h"
#include "frontend/IxaRecordCheck.h"
#include "frontend/IxaRecordDescribe.h"
#include "frontend/IxaStandardStreams.h"
#include "platform/base/IxaErrors.h"
#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaFontMatch.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

// Goes to standard output for --help; a usage error prints its own message on standard error and
// just points here.
constexpr const char* kHelp =
    "Usage: ixainfo [OPTION]... FILE.ixa...\n"
    "Show what an IXA report holds: its header, printer setup, pages and styles.\n"
    "FILE - reads the report from standard input. Several files are shown one\n"
    "after another, each under a line \"==> FILE <==\"; with --json, each is an\n"
    "object on a line of its own (JSON Lines).\n"
    "\n"
    "      --records         list every record of the selected pages\n"
    "  -p, --pages=LIST      pages for --records, e.g. 1-3,7 (default: all)\n"
    "      --check           walk every record and report structural problems\n"
    "  -q, --quiet           with --check, print only the problems and warnings,\n"
    "                        each as FILE: problem: ...; the status tells the rest\n"
    "      --fonts           the fonts the report asks for, the installed fonts\n"
    "                        they are drawn with, and the characters those lack\n"
    "      --printer=NAME    how each page's setup lands on printer NAME: paper,\n"
    "                        orientation, bin, duplex, and what falls back to the\n"
    "                        printer's default (nothing is printed)\n"
    "      --json            the same information as JSON; a report that cannot\n"
    "                        be read gives {\"file\": ..., \"error\": ...}\n"
    "      --files-from=FILE also show the files FILE lists, one a line (- reads\n"
    "                        the list from standard input)\n"
    "  -0, --null            the names in the list end with a NUL byte\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or --check finds\n"
    "a problem or a warning (what --strict refuses), 2 on bad usage.\n";

// ParseArgs fills this once for the whole call. Later changes come from RunIxaInfo alone, which
// moves Files into the input list and sets File before each report.
struct TOptions {
  bool Records = false;
  bool Check = false;
  bool Fonts = false;
  bool Json = false;
  bool Quiet = false;
  std::string Pages;
  // A value here selects the printer dry run in Show, so "not given" has to stay distinct from an
  // empty name, which ParseArgs refuses.
  std::optional<std::string> PrinterName;
  std::string File;  // the one being shown
  std::vector<std::string> Files;
  std::optional<std::string> FilesFrom;
  bool NulSeparated = false;
  bool Several = false;  // each file's text under a line naming it
};

std::string Utf8(const std::u16string& s) { return Utf16ToUtf8(s); }

// The stored name ends at its first zero unit, or at the end of Name when it holds none; what
// follows the zero is not part of the face.
std::string FaceName(const TIxaLogFont& f) {
  std::u16string name;
  for (char16_t c : f.Name) {
    if (c == 0) break;
    name += c;
  }
  return Utf8(name);
}

// An object type outside the three known kinds is still listed, as "none", so that the indexes
// shown keep matching the style table.
const char* KindName(TIxaIxaFileObjectTypes t) {
  switch (t) {
    case aotFont: return "font";
    case aotPen: return "pen";
    case aotBrush: return "brush";
    default: return "none";
  }
}

// HasSetup is what GetPagePrinterInfo returned for the page. When it is false, both output forms
// leave Setup unread, though the object always exists.
struct TPageFacts {
  int32_t Page = 0;
  int32_t Offset = 0;
  std::unique_ptr<TIxaPrinterSetup> Setup = std::make_unique<TIxaPrinterSetup>();
  bool HasSetup = false;
};

// Finishes a line whose label the caller has already printed, and supplies the newline. A paper or
// bin without a name drops the separating space too, leaving just its number.
void WriteSetupText(const TIxaPrinterSetup& s) {
  const std::string paper = Utf8(TIxaPrinterInfo::GetPaperName(s.PaperSize()));
  const std::string bin = Utf8(TIxaPrinterInfo::GetBinName(s.Source()));
  const TPaperInches size = PaperInchesOf(s);
  std::printf("paper %d%s%s (%.2f x %.2f in), %s, bin %d%s%s, duplex %d, copies %d%s\n", s.PaperSize(),
              paper.empty() ? "" : " ", paper.c_str(), size.Width, size.Length,
              s.Orientation() == 2 ? "landscape" : "portrait", s.Source(), bin.empty() ? "" : " ", bin.c_str(),
              s.Duplex(), s.Copies(), s.CollatedCopies() ? " collated" : "");
}

// The names beside the numbers are what the text output shows; the numbers
// stay for a script that compares them with a printer's.
void WriteSetupJson(TIxaJsonWriter& j, std::string_view key, const TIxaPrinterSetup& s) {
  j.BeginObject(key);
  j.Integer("paper", s.PaperSize());
  j.String("paperName", Utf8(TIxaPrinterInfo::GetPaperName(s.PaperSize())));
  const TPaperInches size = PaperInchesOf(s);
  j.Number("widthInches", size.Width);
  j.Number("lengthInches", size.Length);
  JsonPaperSize(j, size.Width, size.Length);
  // Orientation 2 is landscape; every other stored value counts as portrait, here as in the text
  // form.
  j.String("orientation", s.Orientation() == 2 ? "landscape" : "portrait");
  j.Integer("bin", s.Source());
  j.String("binName", Utf8(TIxaPrinterInfo::GetBinName(s.Source())));
  j.Integer("duplex", s.Duplex());
  j.String("duplexName", DuplexName(s.Duplex()));
  j.Integer("copies", s.Copies());
  j.Bool("collated", s.CollatedCopies());
  j.Integer("printQuality", s.PrintQuality());
  j.Integer("color", s.Color());
  j.Integer("scale", s.Scale());
  j.EndObject();
}

// Used for both the sheet a page asks for and the one it lands on, so the two objects have the
// same members and a script can compare them one by one.
void WriteSheetJson(TIxaJsonWriter& j, std::string_view key, const TIxaSheetSetup& s) {
  j.BeginObject(key);
  j.Integer("paper", s.Paper);
  j.String("paperName", Utf8(s.PaperName));
  j.Number("widthInches", s.WidthInches);
  j.Number("heightInches", s.HeightInches);
  JsonPaperSize(j, s.WidthInches, s.HeightInches, "width", "height");
  j.String("orientation", s.Orientation == 2 ? "landscape" : "portrait");
  j.Integer("bin", s.Bin);
  j.String("binName", Utf8(s.BinName));
  j.Integer("duplex", s.Duplex);
  j.String("duplexName", DuplexName(s.Duplex));
  j.EndObject();
}

// The names of TPenStyle, TPenMode and TBrushStyle, as a stored ordinal
// names them; an ordinal beyond them is "unknown N" (drawing takes solid or
// copy for it).
std::string OrdinalName(uint8_t ordinal, std::initializer_list<const char*> names) {
  // The bound is the length of the list passed in, so a name's place in that list is its ordinal.
  // With the nine pen styles, 8 gives "alternate" and 9 gives "unknown 9".
  if (ordinal < names.size()) return names.begin()[ordinal];
  return "unknown " + std::to_string(ordinal);
}
std::string PenStyleName(uint8_t style) {
  return OrdinalName(
      style, {"solid", "dash", "dot", "dashDot", "dashDotDot", "clear", "insideFrame", "userStyle", "alternate"});
}
std::string PenModeName(uint8_t mode) {
  return OrdinalName(mode, {"black", "white", "nop", "not", "copy", "notCopy", "mergePenNot", "maskPenNot",
                            "mergeNotPen", "maskNotPen", "merge", "notMerge", "mask", "notMask", "xor", "notXor"});
}
std::string BrushStyleName(uint8_t style) {
  return OrdinalName(style,
                     {"solid", "clear", "horizontal", "vertical", "fDiagonal", "bDiagonal", "cross", "diagCross"});
}

// Both output forms use this line: ShowText prints it and WriteStyleJson stores it as
// "description", so a change of wording here reaches scripts as well. The font's angle is kept in
// tenths of a degree, so an Escapement of 900 reads as 90.0.
std::string ObjectText(const TIxaIxaFileObject& o) {
  char buf[160];
  switch (o.ObjectType) {
    case aotFont:
      std::snprintf(buf, sizeof buf, "\"%s\" %u pt, weight %u%s%s%s, angle %.1f, color %08X",
                    FaceName(o.LogFont).c_str(), o.LogFont.Size, o.LogFont.Weight, o.LogFont.Italic ? ", italic" : "",
                    o.LogFont.Underline ? ", underline" : "", o.LogFont.StrikeOut ? ", strike-out" : "",
                    o.LogFont.Escapement / 10.0, static_cast<uint32_t>(o.LogFont.Color));
      return buf;
    case aotPen:
      std::snprintf(buf, sizeof buf, "style %u, width %u, mode %u, color %08X", o.LogPen.Style, o.LogPen.Width,
                    o.LogPen.Mode, static_cast<uint32_t>(o.LogPen.Color));
      return buf;
    case aotBrush:
      std::snprintf(buf, sizeof buf, "style %u, color %08X", o.LogBrush.Style, static_cast<uint32_t>(o.LogBrush.Color));
      return buf;
    default: return "unrecognised kind";
  }
}

// One entry of the style table with typed fields; "description" is the
// line the text output shows. Sizes are in points, widths in file pixels.
void WriteStyleJson(TIxaJsonWriter& j, int32_t index, const TIxaIxaFileObject& o, bool fonts) {
  // The object has no key because it is an element of the "styles" array that ShowJson has opened.
  j.BeginObject();
  j.Integer("index", index);
  j.String("kind", KindName(o.ObjectType));
  j.String("description", ObjectText(o));
  // The object type says which of LogFont, LogPen and LogBrush is meaningful, so members are read
  // from that one alone.
  switch (o.ObjectType) {
    case aotFont: {
      const TIxaLogFont& f = o.LogFont;
      j.String("face", FaceName(f));
      j.Integer("size", f.Size);
      j.Integer("weight", f.Weight);
      // Derived from the weight, since the font record is read here for a weight and no separate
      // bold flag; a script gets both the number and the verdict.
      j.Bool("bold", f.Weight >= BoldFromWeight);
      j.Bool("italic", f.Italic != 0);
      j.Bool("underline", f.Underline != 0);
      j.Bool("strikeOut", f.StrikeOut != 0);
      j.Number("angle", f.Escapement / 10.0);
      j.String("colour", JsonColour(f.Color));
      j.Integer("colourValue", f.Color);
      j.Integer("charSet", f.CharSet);
      j.Integer("pitchAndFamily", f.PitchAndFamily);
      // The installed font is looked up just for --fonts, so the plain summary does without the
      // font matching.
      if (fonts) j.String("installedFont", InstalledFontFor(Utf8ToUtf16(FaceName(f)), f.PitchAndFamily));
      break;
    }
    case aotPen:
      j.String("style", PenStyleName(o.LogPen.Style));
      j.Integer("width", o.LogPen.Width);
      j.String("mode", PenModeName(o.LogPen.Mode));
      j.String("colour", JsonColour(o.LogPen.Color));
      j.Integer("colourValue", o.LogPen.Color);
      break;
    case aotBrush:
      j.String("style", BrushStyleName(o.LogBrush.Style));
      j.String("colour", JsonColour(o.LogBrush.Color));
      j.Integer("colourValue", o.LogBrush.Color);
      break;
    // An unrecognised kind keeps its index, "none" and the description, with no typed fields.
    default: break;
  }
  j.EndObject();
}

// Lists the records of one page, numbered from 1, by walking the report's own stream. The detail
// level is passed on to DescribeRecord: the text output takes the default and prints Details,
// while the JSON output asks for Typed and writes Fields.
std::vector<TIxaRecordSummary> PageRecords(TIxaIxaFile& doc, int32_t page,
                                           TIxaRecordDetail detail = TIxaRecordDetail::Full) {
  std::vector<TIxaRecordSummary> records;
  TStream& stream = doc.Stream();
  // The walk moves a stream that belongs to doc, so its position is put back on both ways out, the
  // normal return and the exception.
  const int64_t keep = stream.Position();
  TIxaFieldReader in = doc.RecordReader();
  try {
    // A page without its end record is listed on to the end of the stream.
    TIxaRecordCursor cursor(in, doc.FormatVersion(), doc.PagePosition(page - 1).Pos);
    while (cursor.Next()) {
      // An unregistered type is its type word alone, as the players read it.
      records.push_back(DescribeRecord(cursor, detail));
      // Tested after the record is stored, so the page's end record appears in the list as its
      // last entry.
      if (cursor.AtPageEnd()) break;
    }
  } catch (...) {
    // Restored before the rethrow, so that whoever catches the error finds doc's stream where it
    // was before the listing.
    stream.SetPosition(keep);
    throw;
  }
  stream.SetPosition(keep);
  return records;
}

// Ids for the options without a short letter. Those with one use the letter itself as id, so
// numbering from kIxaLongOnly lets one switch in ParseArgs serve both sorts.
enum : int {
  kRecordsOption = kIxaLongOnly,
  kCheckOption,
  kFontsOption,
  kPrinterOption,
  kJsonOption,
  kFilesFromOption,
  kHelpOption,
  kVersionOption
};

// The one table of the program's options.
constexpr TIxaOption kOptions[] = {
    {"records", 0, false, kRecordsOption},
    {"pages", 'p', true, 'p'},
    {"check", 0, false, kCheckOption},
    {"fonts", 0, false, kFontsOption},
    {"printer", 0, true, kPrinterOption},
    {"json", 0, false, kJsonOption},
    {"quiet", 'q', false, 'q'},
    {"files-from", 0, true, kFilesFromOption},
    {"null", '0', false, '0'},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

// Reads the command line and throws EIxaUsage for a combination that makes no sense. When done
// comes back true, the help or version text is already printed and the returned options are not
// meant to be used.
TOptions ParseArgs(int argc, char** argv, bool& done) {
  TOptions o;
  bool help = false, version = false, pages = false;
  const std::vector<std::string> files = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
    switch (id) {
      case kRecordsOption: o.Records = true; break;
      case kCheckOption: o.Check = true; break;
      case kFontsOption: o.Fonts = true; break;
      case kJsonOption: o.Json = true; break;
      case 'q': o.Quiet = true; break;
      case kFilesFromOption:
        if (value.empty()) throw EIxaUsage("empty list file name");
        o.FilesFrom = value;
        break;
      case '0': o.NulSeparated = true; break;
      case 'p':
        ParsePageSpans(value);  // the syntax now, the pages once the report is read
        o.Pages = value;
        pages = true;
        break;
      case kPrinterOption: o.PrinterName = value; break;
      case kHelpOption: help = true; break;
      case kVersionOption: version = true; break;
    }
  });
  // Comes before the checks on operands and combinations, so "ixainfo --help" works without a
  // file. With both options given, the help text wins.
  if (help || version) {
    std::fputs(help ? kHelp : "ixainfo (IxaPrint) 2.0\n", stdout);
    done = true;
    return o;
  }
  // A list file counts as input even if no file is named on the command line.
  if (files.empty() && !o.FilesFrom) throw EIxaUsage("missing file operand");
  if (o.NulSeparated && !o.FilesFrom) throw EIxaUsage("-0 applies to --files-from");
  // Quiet output has one form, the findings as text, so "--check -q" is accepted while "-q" alone
  // or "--check --json -q" is refused.
  if (o.Quiet && (!o.Check || o.Json || o.Records || o.Fonts))
    throw EIxaUsage("--quiet applies only to --check, without --json, --records or --fonts");
  // Standard input can be read through once, and whichever of the two came first would leave
  // nothing for the other.
  if (o.FilesFrom && *o.FilesFrom == "-" && std::find(files.begin(), files.end(), "-") != files.end())
    throw EIxaUsage("standard input cannot be both the list and a report");
  if (o.PrinterName && o.PrinterName->empty()) throw EIxaUsage("empty printer name");
  if (o.PrinterName && (o.Fonts || o.Records || o.Check))
    throw EIxaUsage("--printer cannot be combined with --fonts, --records or --check");
  // What a mode would leave unread is refused rather than ignored.
  if (pages && !o.Records) throw EIxaUsage("--pages applies only to --records");
  // As text, --fonts replaces the whole summary, so records or findings would have no place in it;
  // the JSON object has room for all of them.
  if (o.Fonts && !o.Json && (o.Records || o.Check))
    throw EIxaUsage("--fonts lists only the fonts; combine it with --records or --check only with --json");
  o.Files = files;
  // A list file turns the headings on even if it names a single report, because its length is not
  // known at this point.
  o.Several = files.size() > 1 || o.FilesFrom.has_value();
  return o;
}

// A load or printer failure, for a script that reads --json output.
void WriteErrorJson(const TOptions& o, const std::string& message) {
  // With --check the message is written twice, as "error" and as the sole entry of "problems", so
  // a script that reads just the problems still notices a report that could not be opened. An
  // empty key writes an array element.
  TIxaJsonWriter j;
  j.BeginObject();
  j.String("file", o.File);
  j.String("error", message);
  if (o.Check) {
    j.BeginArray("problems");
    j.String("", message);
    j.EndArray();
  }
  j.EndObject();
  std::printf("%s\n", j.Text().c_str());
}

// Shows where each page's setup would land on the named printer. Falling back to a printer default
// is information and not a failure, so the status is 0 whenever the dry run itself succeeds.
int ShowOnPrinter(TIxaIxaFile& doc, const TOptions& o) {
  // Runs before the first line of this listing is written, so an exception from the dry run leaves
  // no half-finished list behind.
  const std::vector<TIxaPageLanding> pages = DryRunOnPrinter(doc, *o.PrinterName);
  if (o.Json) {
    TIxaJsonWriter j;
    j.BeginObject();
    j.String("file", o.File);
    j.String("printer", *o.PrinterName);
    j.BeginArray("pages");
    for (const TIxaPageLanding& p : pages) {
      j.BeginObject();
      j.Integer("page", p.Page);
      j.Bool("setupRecorded", p.HasSetup);
      WriteSheetJson(j, "asked", p.Asked);
      WriteSheetJson(j, "landed", p.Landed);
      j.Integer("copies", p.Copies);
      j.BeginArray("fallbacks");
      for (const std::string& f : p.Fallbacks) j.String("", f);
      j.EndArray();
      j.EndObject();
    }
    j.EndArray();
    j.EndObject();
    std::printf("%s\n", j.Text().c_str());
    return 0;
  }
  std::printf("File:          %s\n", o.File.c_str());
  std::printf("Printer:       %s\n", o.PrinterName->c_str());
  std::printf("Pages:         %d\n", doc.PageCount());
  for (const TIxaPageLanding& p : pages) {
    std::printf("  page %d: %s, %d %s%s\n", p.Page, SheetText(p.Landed).c_str(), p.Copies,
                p.Copies == 1 ? "copy" : "copies", p.HasSetup ? "" : " (no setup recorded: the report's own)");
    for (const std::string& f : p.Fallbacks) std::printf("    falls back: %s\n", f.c_str());
  }
  return 0;
}

// What a report's summary shows besides its header: each page's place and
// setup, the pages whose records are listed, and what the check found.
struct TReportFacts {
  // Stays empty without --records, which is why ShowText can loop over it without asking for the
  // option.
  std::vector<int32_t> RecordPages;
  std::vector<TPageFacts> Pages;
  // Also empty when no check was asked for, so CheckStatus then gives 0.
  std::vector<TIxaRecordFinding> Findings;
};

// Collects what the output forms share before any of them prints. The printer dry run does not
// come through here.
TReportFacts GatherFacts(TIxaIxaFile& doc, const TOptions& o) {
  TReportFacts facts;
  // First, so that a page list that does not fit this report ends the work early; the exception
  // becomes status 2 in ShowFile.
  if (o.Records) facts.RecordPages = ParsePageRange(o.Pages, doc.PageCount());
  for (int32_t p = 1; p <= doc.PageCount(); ++p) {
    TPageFacts f;
    f.Page = p;
    // PagePosition counts pages from 0 while the rest of the loop counts from 1: page 3 is entry
    // 2.
    f.Offset = doc.PagePosition(p - 1).Pos;
    f.HasSetup = doc.GetPagePrinterInfo(*f.Setup, p);
    facts.Pages.push_back(std::move(f));
  }
  if (o.Check) facts.Findings = CheckRecords(doc);
  return facts;
}

// A warning fails the check as well: it is what --strict refuses.
int CheckStatus(const TReportFacts& facts) { return facts.Findings.empty() ? 0 : 1; }

// Plays the whole report through SurveyReportGlyphs, so it costs far more than the other members
// and is called for --fonts alone.
void WriteGlyphGapsJson(TIxaJsonWriter& j, TIxaIxaFile& doc) {
  j.BeginArray("glyphGaps");
  for (const TIxaGlyphGap& g : SurveyReportGlyphs(doc)) {
    j.BeginObject();
    j.String("family", g.Family);
    j.String("installedFont", g.Installed);
    j.String("characters", g.Characters);
    // No installed font has them: they print as boxes.
    j.Bool("printsAsBoxes", g.DrawnWith.empty());
    // Left out when no installed font has the characters; "printsAsBoxes" is true in just that
    // case, so a script needs to test one of the two.
    if (!g.DrawnWith.empty()) j.String("drawnWith", g.DrawnWith);
    j.EndObject();
  }
  j.EndArray();
}

void WriteRecordsJson(TIxaJsonWriter& j, TIxaIxaFile& doc, const std::vector<int32_t>& pages) {
  j.BeginArray("records");
  for (int32_t p : pages)
    for (const TIxaRecordSummary& r : PageRecords(doc, p, TIxaRecordDetail::Typed)) {
      j.BeginObject();
      j.Integer("page", p);
      j.Integer("offset", r.Offset);
      j.String("type", r.Name);
      j.Integer("typeNumber", r.Type);
      // Fields already holds JSON text made for the Typed detail, so it goes in as it is; as a
      // string it would be quoted a second time.
      j.Raw("fields", r.Fields);
      j.EndObject();
    }
  j.EndArray();
}

void WriteFindingsJson(TIxaJsonWriter& j, const std::vector<TIxaRecordFinding>& findings) {
  // Two passes over the same findings split them by kind while keeping their order. Both arrays
  // are written even when empty, so a script finds both keys after every check that ran.
  for (const auto kind : {TIxaRecordFinding::Problem, TIxaRecordFinding::Warning}) {
    j.BeginArray(kind == TIxaRecordFinding::Problem ? "problems" : "warnings");
    for (const TIxaRecordFinding& f : findings)
      if (f.Kind == kind) j.String("", f.Text);
    j.EndArray();
  }
}

// --json: everything the options ask for as one object on a line.
int ShowJson(TIxaIxaFile& doc, const TOptions& o, const TReportFacts& facts) {
  // The object is built in memory and printed at the very end. An exception on the way, say from a
  // damaged record, therefore leaves no partial line, and WriteErrorJson can put a whole object in
  // its place.
  TIxaJsonWriter j;
  j.BeginObject();
  j.String("file", o.File);
  j.Number("version", doc.IxaFileHeader.Version);
  j.String("description", Utf8(doc.Description()));
  j.Integer("headerLength", doc.IxaFileHeader.HeaderLen);
  j.Integer("pixelsPerInchX", doc.PixelsPerInchX());
  j.Integer("pixelsPerInchY", doc.PixelsPerInchY());
  j.Integer("userDataBytes", doc.UserStream().DataSize());
  WriteSetupJson(j, "printerSetup", doc.IxaPrinterSetup());
  j.BeginArray("pages");
  for (const TPageFacts& f : facts.Pages) {
    j.BeginObject();
    j.Integer("page", f.Page);
    j.Integer("offset", f.Offset);
    // A page without a recorded setup has no "setup" member, which tells it apart from one whose
    // setup equals the report's.
    if (f.HasSetup) WriteSetupJson(j, "setup", *f.Setup);
    j.EndObject();
  }
  j.EndArray();
  j.BeginArray("styles");
  for (int32_t i = 0; i < doc.ObjectCount(); ++i) WriteStyleJson(j, i, doc.Objects(i), o.Fonts);
  j.EndArray();
  if (o.Fonts) WriteGlyphGapsJson(j, doc);
  if (o.Records) WriteRecordsJson(j, doc, facts.RecordPages);
  if (o.Check) WriteFindingsJson(j, facts.Findings);
  j.EndObject();
  std::printf("%s\n", j.Text().c_str());
  return CheckStatus(facts);
}

// --fonts: each face the style table names, the installed font it is drawn
// with, and the characters that font lacks.
int ShowFonts(TIxaIxaFile& doc) {
  // Surveyed once for all faces. The loop takes out the gaps it prints, so what is left at the end
  // belongs to families no listed face resolved to.
  std::vector<TIxaGlyphGap> gaps = SurveyReportGlyphs(doc);
  std::vector<std::string> listed;  // each face once, though sizes and styles differ
  for (int32_t i = 0; i < doc.ObjectCount(); ++i) {
    const TIxaIxaFileObject& obj = doc.Objects(i);
    if (obj.ObjectType != aotFont) continue;
    const std::string face = FaceName(obj.LogFont);
    // A style table may hold "Arial" in 10 and 12 points; the second entry would repeat the same
    // line and is skipped.
    if (std::find(listed.begin(), listed.end(), face) != listed.end()) continue;
    listed.push_back(face);
    const std::string installed = InstalledFontFor(Utf8ToUtf16(face), obj.LogFont.PitchAndFamily);
    std::printf("%-32s -> %s%s\n", ("\"" + face + "\"").c_str(), installed.c_str(),
                installed == face ? "" : " (substituted)");
    // Gaps are filed under the resolved family, which can differ from the face the report names,
    // so the comparison needs this name and not face.
    const std::string family = ResolveFontFamily(Utf8ToUtf16(face), obj.LogFont.PitchAndFamily);
    for (const TIxaGlyphGap& g : gaps)
      if (g.Family == family) std::printf("    %s\n", GlyphGapText(g).c_str());
    // Without this, a second face that resolves to the same family would print these gaps again,
    // and so would the loop after this one.
    std::erase_if(gaps, [&](const TIxaGlyphGap& g) { return g.Family == family; });
  }
  // Text in fonts the style table does not name (rich text brings its own).
  for (const TIxaGlyphGap& g : gaps)
    std::printf("%-32s -> %s\n    %s\n", ("\"" + g.Family + "\"").c_str(), g.Installed.c_str(),
                GlyphGapText(g).c_str());
  // Missing characters are reported but do not fail the call.
  return 0;
}

// --check --quiet: only the findings, each under the file's name.
int ShowFindingsOnly(const TOptions& o, const TReportFacts& facts) {
  // A report without findings prints nothing at all, and the status alone says that it passed.
  for (const TIxaRecordFinding& f : facts.Findings)
    std::printf("%s: %s: %s\n", o.File.c_str(), f.Kind == TIxaRecordFinding::Problem ? "problem" : "warning",
                f.Text.c_str());
  return CheckStatus(facts);
}

// The summary as text: header, pages, styles, then what --records and
// --check add.
int ShowText(TIxaIxaFile& doc, const TOptions& o, const TReportFacts& facts) {
  // Printing starts at once here, unlike in ShowJson, so if listing the records throws, the
  // header, pages and styles already shown remain.
  std::printf("File:          %s\n", o.File.c_str());
  std::printf("Version:       %.1f\n", doc.IxaFileHeader.Version);
  std::printf("Description:   %s\n", Utf8(doc.Description()).c_str());
  std::printf("Resolution:    %u x %u pixels per inch\n", doc.PixelsPerInchX(), doc.PixelsPerInchY());
  std::printf("User data:     %lld bytes\n", static_cast<long long>(doc.UserStream().DataSize()));
  std::printf("Printer setup: ");
  WriteSetupText(doc.IxaPrinterSetup());
  std::printf("Pages:         %d\n", doc.PageCount());
  for (const TPageFacts& f : facts.Pages) {
    std::printf("  page %d at %d: ", f.Page, f.Offset);
    if (f.HasSetup)
      WriteSetupText(*f.Setup);
    else
      std::printf("no recorded setup\n");
  }
  std::printf("Styles:        %d\n", doc.ObjectCount());
  for (int32_t i = 0; i < doc.ObjectCount(); ++i)
    std::printf("  %d %s: %s\n", i, KindName(doc.Objects(i).ObjectType), ObjectText(doc.Objects(i)).c_str());
  // Each page's records are read by PageRecords at this point and not kept in the facts, so one
  // page's list is in memory at a time.
  for (int32_t p : facts.RecordPages) {
    std::printf("Records of page %d:\n", p);
    for (const TIxaRecordSummary& r : PageRecords(doc, p))
      std::printf("  %8lld %-20s %s\n", static_cast<long long>(r.Offset), r.Name.c_str(), r.Details.c_str());
  }
  if (o.Check) {
    // Said only under --check, because an empty list of findings also results when nothing was
    // checked.
    if (facts.Findings.empty()) std::printf("Check:         no problems found\n");
    for (const TIxaRecordFinding& f : facts.Findings)
      std::printf("%s: %s\n", f.Kind == TIxaRecordFinding::Problem ? "problem" : "warning", f.Text.c_str());
  }
  return CheckStatus(facts);
}

// One report: read it, name it among several, then show it in the form the
// options choose.
int Show(const TOptions& o) {
  TIxaIxaFile doc;
  // Comes before the heading, so a report that fails to load gets an error message and no "==>"
  // line.
  LoadReport(doc, o.File);
  // As head and tail name each of several files, and only those they read.
  if (o.Several && !o.Json && !o.Quiet) {
    // Lives across calls, since Show runs once for each report: the first heading starts the
    // output, and later ones are set off by a blank line. A report that failed to load does not
    // use up the first place.
    static bool first = true;
    std::printf("%s==> %s <==\n", first ? "" : "\n", o.File.c_str());
    first = false;
  }
  if (o.PrinterName) return ShowOnPrinter(doc, o);
  const TReportFacts facts = GatherFacts(doc, o);
  // JSON is tested before --fonts because its object includes the fonts when they are asked for;
  // ShowFonts is the text form alone.
  if (o.Json) return ShowJson(doc, o, facts);
  if (o.Fonts) return ShowFonts(doc);
  if (o.Quiet) return ShowFindingsOnly(o, facts);
  return ShowText(doc, o, facts);
}

// One file of the call; gives its status.
int ShowFile(const TOptions& options) {
  // The order of the handlers matters: std::invalid_argument derives from std::exception and would
  // lose its status 2 if the general handler stood first.
  try {
    return Show(options);
  } catch (const std::invalid_argument& e) {  // a page list that does not fit the report
    std::fprintf(stderr, "ixainfo: %s\n", e.what());
    return 2;
  } catch (const EPrinter& e) {
    // Under --json the failure is told twice, as an object on standard output for the script and
    // as a message on standard error for the person running it.
    if (options.Json) WriteErrorJson(options, e.what());
    std::fprintf(stderr, "ixainfo: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    if (options.Json) WriteErrorJson(options, e.what());
    std::fprintf(stderr, "ixainfo: %s: %s\n", options.File.c_str(), e.what());
    return 1;
  }
}

}  // namespace

// Usage errors are caught out here because they concern the whole call and stop it before any
// report is shown, while errors in a single report stay within ShowFile.
int RunIxaInfo(int argc, char** argv) {
  TOptions options;
  try {
    bool done = false;
    options = ParseArgs(argc, argv, done);
    if (done) return 0;
    // Each file is shown whatever became of those before it; the worst
    // status is the call's.
    TIxaInputList files(std::move(options.Files), options.FilesFrom, options.NulSeparated);
    int status = 0;
    // Next puts the coming name into options.File, which Show, the output functions and the error
    // messages all read.
    while (files.Next(options.File)) {
      // Statuses of 0, 1 and 0 give 1 for the call, so a good last report does not hide an earlier
      // failure.
      status = std::max(status, ShowFile(options));
      std::fflush(stdout);  // a reader of JSON Lines gets each line as it is done
    }
    return status;
  } catch (const EIxaUsage& e) {
    std::fprintf(stderr, "ixainfo: %s\nTry 'ixainfo --help' for more information.\n", e.what());
    return 2;
  } catch (const std::exception& e) {  // the list of files cannot be read
    std::fprintf(stderr, "ixainfo: %s\n", e.what());
    return 1;
  }
}

}  // namespace ixa
