// Lists the printers the printer layer sees, the default marked with '*';
// with -c NAME what that printer can do, with the Windows numbers the report
// files use; with -t NAME prints a two-page test job there (the second page
// turned to landscape). --json gives the list, or the one printer, with what
// each can do, for scripts.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "frontend/IxaJsonWriter.h"
#include "frontend/IxaOptionParser.h"
#include "frontend/IxaStandardOutput.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"

using namespace ixa;

namespace {

// Run prints this whole text to standard output for --help. The exit statuses it promises are
// Run's own return values, so a change to either has to be made in both.
constexpr const char* kHelp =
    "Usage: IxaPrinters [OPTION]\n"
    "List the printers IxaPrint can print on, the default marked with '*'. A\n"
    "default named by $LPDEST, $PRINTER or an lpoptions file that does not\n"
    "exist is told of on standard error.\n"
    "\n"
    "  -c, --capabilities=PRINTER  the papers, bins, duplex, resolutions and\n"
    "                              copies of PRINTER, with the Windows numbers\n"
    "                              report files use\n"
    "  -t, --test-page=PRINTER     print a two-page test job on PRINTER (the\n"
    "                              second page landscape)\n"
    "      --json                  the printers, or with -c the one printer, as\n"
    "                              JSON: name, default, state, papers (sizes in\n"
    "                              mm and pt), bins, duplex, resolutions, copies\n"
    "      --help                  display this help and exit\n"
    "      --version               output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the printer or spooler fails, 2 on bad\n"
    "usage.\n";

// The ids of options without a letter start at kIxaLongOnly and must differ from 'c' and 't',
// since one switch in Run tells all five apart.
enum : int { kJsonOption = kIxaLongOnly, kHelpOption, kVersionOption };

// The one table of the program's options.
constexpr TIxaOption kOptions[] = {
    {"capabilities", 'c', true, 'c'},
    {"test-page", 't', true, 't'},
    {"json", 0, false, kJsonOption},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

// Tenths of a millimetre, as the printer layer keeps paper sizes, in mm.
std::string Millimetres(int tenths) {
  // One decimal keeps the full precision of the input: 2159 gives "215.9" and 2100 gives "210.0".
  // Even the largest int stays well within the buffer.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
  return buf;
}

// The capabilities are read before anything is printed, so when that throws, standard output stays
// empty and Run reports the error with status 1.
int ShowCapabilities(TPrinter& printer, const std::string& name) {
  const TPrinterCapabilities caps = printer.DeviceCapabilities(name);
  std::cout << "Papers:\n";
  // Columns are separated by tabs: number, name, size, media. The names are held in UTF-16 and
  // converted for the byte stream.
  for (const TPrinterPaper& p : caps.Papers)
    std::cout << "  " << p.Number << "\t" << Utf16ToUtf8(p.Name) << "\t" << Millimetres(p.Size.X) << " x "
              << Millimetres(p.Size.Y) << " mm\t" << p.Media << "\n";
  std::cout << "Bins:\n";
  for (const TPrinterBin& b : caps.Bins)
    std::cout << "  " << b.Number << "\t" << Utf16ToUtf8(b.Name) << "\t" << b.Source << "\t" << b.Choice << "\n";
  std::cout << "Duplex: " << (caps.Duplex ? "yes" : "no") << "\nResolutions:";
  for (const TPrinterResolution& r : caps.Resolutions) std::cout << " " << r.HorzRes << "x" << r.VertRes;
  std::cout << "\nCopies: " << caps.Copies << "\n";
  return 0;
}

// One printer: what the list says of it and what it can do. A printer whose
// capabilities cannot be read is still listed, with the reason.
void WritePrinterJson(TIxaJsonWriter& j, TPrinter& printer, const std::string& name, const std::string& def) {
  j.BeginObject();
  j.String("name", name);
  j.Bool("default", name == def);
  // Null when the name has no destination. The object then says "unknown" as its state and leaves
  // out driver and uri, so a script must not count on those two.
  const TPrinterDestination* dest = printer.Destination(name);
  j.String("state", dest && !dest->State.empty() ? dest->State : "unknown");
  if (dest) {
    j.String("driver", dest->Driver);
    j.String("uri", dest->Port);
  }
  // Declared outside the try because the rest of the function reads it. The try covers the query
  // alone, so an exception while writing the fields below still reaches Run.
  TPrinterCapabilities caps;
  try {
    caps = printer.DeviceCapabilities(name);
  } catch (const std::exception& e) {
    // The object opened above has to be closed before this return, or the next printer in the list
    // would be written inside it. Such a printer has "error" in place of papers and everything
    // after them.
    j.String("error", e.what());
    j.EndObject();
    return;
  }
  j.BeginArray("papers");
  for (const TPrinterPaper& p : caps.Papers) {
    j.BeginObject();
    j.Integer("number", p.Number);
    j.String("name", Utf16ToUtf8(p.Name));
    j.String("media", p.Media);
    // Tenths of a millimetre to inches, 254 to the inch: 2100 x 2970 becomes about 8.27 x 11.69.
    JsonPaperSize(j, p.Size.X / 254.0, p.Size.Y / 254.0);
    j.BeginObject("marginsMm");
    // Margins are kept in hundredths of a millimetre, ten times finer than the paper size above:
    // 635 is written as 6.35.
    j.Number("left", p.MarginLeft / 100.0);
    j.Number("top", p.MarginTop / 100.0);
    j.Number("right", p.MarginRight / 100.0);
    j.Number("bottom", p.MarginBottom / 100.0);
    j.EndObject();
    j.EndObject();
  }
  j.EndArray();
  j.Bool("customSizes", caps.CustomSizes);
  j.BeginArray("bins");
  for (const TPrinterBin& b : caps.Bins) {
    j.BeginObject();
    j.Integer("number", b.Number);
    j.String("name", Utf16ToUtf8(b.Name));
    j.String("source", b.Source);
    j.String("choice", b.Choice);
    j.EndObject();
  }
  j.EndArray();
  j.Bool("duplex", caps.Duplex);
  j.BeginArray("resolutions");
  for (const TPrinterResolution& r : caps.Resolutions) {
    j.BeginObject();
    j.Integer("x", r.HorzRes);
    j.Integer("y", r.VertRes);
    j.EndObject();
  }
  j.EndArray();
  j.BeginObject("defaultResolution");
  j.Integer("x", caps.DefaultResolution.HorzRes);
  j.Integer("y", caps.DefaultResolution.VertRes);
  j.EndObject();
  j.Integer("copies", caps.Copies);
  j.Bool("color", caps.Color);
  j.EndObject();
}

// The list, or with -c the one printer; an unknown name fails as -c does.
int ShowJson(TPrinter& printer, const std::optional<std::string>& only) {
  // Read once, so that every printer in the output is compared with the same default name.
  const std::string def = printer.DefaultPrinterName();
  TIxaJsonWriter j;
  // With a name the printer's object is itself the top level; without one the top level holds a
  // "printers" array. The capabilities call ahead of WritePrinterJson matters because that
  // function turns a failed query into an "error" field, which would end in status 0.
  if (only) {
    // An unknown name fails with the message -c gives.
    if (printer.Destination(*only) == nullptr) printer.DeviceCapabilities(*only);
    WritePrinterJson(j, printer, *only, def);
  } else {
    j.BeginObject();
    j.BeginArray("printers");
    for (const std::string& name : printer.Printers()) WritePrinterJson(j, printer, name, def);
    j.EndArray();
    j.EndObject();
  }
  // Written only when the document is complete, so an exception on the way leaves no half JSON on
  // standard output.
  std::cout << j.Text() << "\n";
  return 0;
}

// Neither the first StartPage nor the last EndPage is called here: BeginDoc and EndDoc stand at
// those places, and only the change between the two pages is made by hand.
int PrintTestPage(TPrinter& printer, const std::string& name) {
  std::string device, driver, port;
  TDeviceModeHandle mode = 0;
  // The printer is chosen by name alone and then read back, which fills device for the texts and
  // mode for the second page's settings.
  printer.SetPrinter(name, "", "", 0);
  printer.GetPrinter(device, driver, port, mode);
  printer.SetTitle("IxaPrinters test page");
  printer.BeginDoc();
  const HDC dc = printer.Handle();
  const std::u16string first = u"IxaPrinters test page 1 on " + Utf8ToUtf16(device);
  // The length counts UTF-16 units, as u16string::size does, not bytes.
  TextOutW(dc, 100, 100, first.data(), static_cast<int32_t>(first.size()));
  // A copy, so turning the second page leaves the orientation in the mode behind the handle as it
  // was.
  TDeviceMode next = *printer.LockDeviceMode(mode);
  // The flag marks dmOrientation as set; without it the new orientation would be ignored.
  next.dmFields |= DM_ORIENTATION;
  next.dmOrientation = DMORIENT_LANDSCAPE;
  // A device context can be reset only between pages, so the order has to stay EndPage, ResetDC,
  // StartPage.
  EndPage(dc);
  ResetDC(dc, next);
  StartPage(dc);
  const std::u16string second = u"Page 2, landscape";
  TextOutW(dc, 100, 100, second.data(), static_cast<int32_t>(second.size()));
  printer.EndDoc();
  std::cout << "Printed 2 pages on " << device << "\n";
  return 0;
}

// Works in three stages: parsing and usage checks, which return 2; help and version, which need no
// printer; then the printer work, whose exceptions return 1. A usage error wins over --help, since
// it is found first.
int Run(int argc, char** argv) {
  std::optional<std::string> capabilities, testPage;
  bool help = false, version = false, json = false;
  try {
    const std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
      switch (id) {
        // A later call replaces the value, so the option keeps one printer name, not a list.
        case 'c': capabilities = value; break;
        case 't': testPage = value; break;
        case kJsonOption: json = true; break;
        case kHelpOption: help = true; break;
        case kVersionOption: version = true; break;
      }
    });
    // These checks throw inside the try so that they end in the same message and status as an
    // error from ParseOptions.
    if (!operands.empty()) throw EIxaUsage("extra operand '" + operands.front() + "'");
    if (capabilities && testPage) throw EIxaUsage("-c and -t cannot be combined");
    if (json && testPage) throw EIxaUsage("--json cannot be combined with -t");
  } catch (const EIxaUsage& e) {
    std::cerr << "IxaPrinters: " << e.what() << "\nTry 'IxaPrinters --help' for more information.\n";
    return 2;
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  if (version) {
    std::cout << "IxaPrinters (IxaPrint) 2.0\n";
    return 0;
  }
  try {
    // First asked for here, after help and version have returned and inside the try, so a failure
    // to set up the printer layer becomes status 1.
    TPrinter& printer = Printer();
    if (capabilities) return json ? ShowJson(printer, capabilities) : ShowCapabilities(printer, *capabilities);
    if (testPage) return PrintTestPage(printer, *testPage);
    // The list marks a default: one the user named that is not there is
    // told of, instead of another being marked without a word.
    if (const std::string missing = printer.MissingDefaultWarning(); !missing.empty()) {
      // Sent to standard error so that scripts can still parse the list or JSON on standard
      // output. The run goes on and the status stays 0.
      std::cerr << "IxaPrinters: warning: " << missing << std::endl;
    }
    // capabilities is empty at this point, because a named printer has already returned above, so
    // this writes the whole list.
    if (json) return ShowJson(printer, capabilities);
    const std::string def = printer.DefaultPrinterName();
    for (const std::string& name : printer.Printers()) std::cout << (name == def ? "* " : "  ") << name << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

}  // namespace

// Run has finished before CheckedExitStatus is entered, so the check comes after all the program's
// own output.
int main(int argc, char** argv) { return CheckedExitStatus("IxaPrinters", Run(argc, argv)); }
