/*
 * Compares, page by page, the sheet a report asks for with the sheet one printer would give it.
 * DryRunOnPrinter selects the printer and resets its device mode once, then for each page builds
 * Asked from the recorded setup, hands the running setup to the printer, reads Landed back from
 * the device mode, and lets Fallbacks word the differences. The current printer is shared state,
 * so a page's SetData has to come before Landed reads the mode.
 */
#include "frontend/IxaPrinterDryRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "document/IxaFile.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaPaperNames.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

// 25.4 mm to the inch, times ten: the unit in which Landed compares sheet sizes with the printer's
// paper list.
constexpr double kTenthsMmPerInch = 254.0;

// Takes only an exact match with the printer list. It throws before SetPrinter, so an unknown name
// leaves the current printer as it was.
void SelectPrinter(const std::string& name) {
  TPrinter& printer = Printer();
  const std::vector<std::string>& names = printer.Printers();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    std::string known;
    for (const std::string& n : names) known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
    throw EPrinter("there is no printer called \"" + name + "\"; the printers are " + (known.empty() ? "none" : known));
  }
  printer.SetPrinter(name, "", "", 0);
}

std::string Quoted(const std::u16string& s) { return "\"" + Utf16ToUtf8(s) + "\""; }

std::string PaperLabel(int32_t number, const std::u16string& name) {
  return "paper " + std::to_string(number) + (name.empty() ? "" : " " + Quoted(name));
}

std::string BinLabel(int32_t number, const std::u16string& name) {
  return "bin " + std::to_string(number) + (name.empty() ? "" : " " + Quoted(name));
}

// An empty result is normal for a number that is neither standard nor DMPAPER_USER; PaperLabel
// then shows the number alone.
std::u16string AskedPaperName(int32_t number) {
  if (const TStandardPaper* paper = FindStandardPaperByNumber(number)) return paper->Name;
  return number == DMPAPER_USER ? u"Custom" : u"";
}

// Takes the upright measures and swaps them only for landscape: 8.27 x 11.69 becomes 11.69 wide
// and 8.27 high. Any other orientation value, defined or not, counts as portrait.
void Orient(TIxaSheetSetup& sheet, double width, double length) {
  const bool landscape = sheet.Orientation == DMORIENT_LANDSCAPE;
  sheet.WidthInches = landscape ? length : width;
  sheet.HeightInches = landscape ? width : length;
}

TIxaSheetSetup Asked(const TIxaPrinterSetup& s) {
  TIxaSheetSetup sheet;
  sheet.Paper = s.PaperSize();
  sheet.PaperName = AskedPaperName(sheet.Paper);
  sheet.Orientation = s.Orientation();
  sheet.Bin = s.Source();
  sheet.BinName = TIxaPrinterInfo::GetBinName(sheet.Bin);
  sheet.Duplex = s.Duplex();
  const TPaperInches paper = PaperInchesOf(s);
  // Orient reads sheet.Orientation, so that field must be filled in before this call.
  Orient(sheet, paper.Width, paper.Length);
  return sheet;
}

// What the printer holds once the setup went through it: the device mode a
// print run would open the page with, and the sheet the printer makes of it.
TIxaSheetSetup Landed(TIxaPrinterInfo& info) {
  // The mode is copied between lock and unlock, so the pointer is not used after the unlock. With
  // no mode at all, a default-built one stands in.
  info.LockDeviceMode(false);
  const TDeviceMode mode = info.DeviceMode() != nullptr ? *info.DeviceMode() : TDeviceMode{};
  info.UnlockDeviceMode();
  const TDevicePage page = Printer().DevicePageFor(mode);

  TIxaSheetSetup sheet;
  sheet.WidthInches = page.WidthInches;
  sheet.HeightInches = page.HeightInches;
  sheet.Orientation = mode.Has(DM_ORIENTATION) ? mode.dmOrientation : int16_t{DMORIENT_PORTRAIT};
  // Stays null when the mode carries no paper number or the printer's list lacks it; the sheet's
  // size then decides.
  const TIxaPaper* paper = mode.Has(DM_PAPERSIZE) ? info.GetPaperByNum(mode.dmPaperSize) : nullptr;
  if (paper == nullptr) {
    // The printer chose the sheet itself: name it by its size.
    const int width = static_cast<int>(std::lround(std::min(page.WidthInches, page.HeightInches) * kTenthsMmPerInch));
    // Shorter side first, so orientation does not matter: 8.27 x 11.69 in gives 2101 x 2969, which
    // is within 10 tenths (1 mm) of a listed 2100 x 2970. The first match in the list wins;
    // without one, Paper stays 0 and the name empty.
    const int length = static_cast<int>(std::lround(std::max(page.WidthInches, page.HeightInches) * kTenthsMmPerInch));
    for (const TIxaPaper& p : info.PaperList())
      if (paper == nullptr && std::abs(p.PaperSize.X - width) <= 10 && std::abs(p.PaperSize.Y - length) <= 10)
        paper = &p;
  }
  if (paper != nullptr) {
    sheet.Paper = paper->PaperNum;
    sheet.PaperName = paper->PaperName;
  }
  sheet.Bin = mode.Has(DM_DEFAULTSOURCE) ? mode.dmDefaultSource : int16_t{DMBIN_AUTO};
  // The printer's own name for the bin comes first, the general one only when its list lacks the
  // number.
  const TIxaBinInfo* bin = info.FindBinByNum(sheet.Bin);
  sheet.BinName = bin != nullptr ? bin->binName : TIxaPrinterInfo::GetBinName(sheet.Bin);
  // A printer without a duplex unit prints one side whatever its mode says.
  sheet.Duplex = info.Duplex() && mode.Has(DM_DUPLEX) ? mode.dmDuplex : int16_t{DMDUP_SIMPLEX};
  return sheet;
}

// Allows 1 mm (about 0.039 in) on each side, so rounding passes, while widths of 8.27 and 8.5 in
// differ.
bool SameSize(const TIxaSheetSetup& a, const TIxaSheetSetup& b) {
  constexpr double kMillimetre = 1.0 / 25.4;
  return std::abs(a.WidthInches - b.WidthInches) <= kMillimetre &&
         std::abs(a.HeightInches - b.HeightInches) <= kMillimetre;
}

// Each check stands alone, so one page can collect several sentences; an empty list means none of
// them found a difference.
std::vector<std::string> Fallbacks(const TIxaSheetSetup& asked, const TIxaSheetSetup& landed,
                                   const TIxaPrinterInfo& info) {
  std::vector<std::string> out;
  const std::string printer = "the printer uses ";
  if (asked.Orientation != DMORIENT_PORTRAIT && asked.Orientation != DMORIENT_LANDSCAPE)
    out.push_back("orientation " + std::to_string(asked.Orientation) + " is not portrait or landscape; " + printer +
                  (landed.Orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"));
  // Orientation apart, the sheet must have the size the page was drawn for.
  TIxaSheetSetup askedTurned = asked;
  askedTurned.Orientation = landed.Orientation;
  // Lays the asked sheet the way the landed one lies before comparing. An asked 11.69 x 8.27
  // landscape against a landed portrait becomes 8.27 x 11.69, so turning alone is not reported as
  // a missing paper.
  Orient(askedTurned, std::min(asked.WidthInches, asked.HeightInches), std::max(asked.WidthInches, asked.HeightInches));
  if (!SameSize(askedTurned, landed)) {
    char size[64];
    std::snprintf(size, sizeof size, " (%.2f x %.2f in)", askedTurned.WidthInches, askedTurned.HeightInches);
    out.push_back(PaperLabel(asked.Paper, asked.PaperName) + size + " is not offered; " + printer +
                  PaperLabel(landed.Paper, landed.PaperName));
  }
  // Goes by the printer's bin list, not by comparing the asked bin with the landed one.
  if (info.FindBinByNum(asked.Bin) == nullptr)
    out.push_back(BinLabel(asked.Bin, asked.BinName) + " is not offered; " + printer +
                  BinLabel(landed.Bin, landed.BinName));
  if (asked.Duplex != landed.Duplex) {
    // The undefined value is tested first, so that it is reported as such even on a printer
    // without a duplex unit: asked 0 and landed 1 gives "duplex mode 0 is not defined; the printer
    // prints one-sided".
    if (asked.Duplex < DMDUP_SIMPLEX || asked.Duplex > DMDUP_HORIZONTAL)
      out.push_back("duplex mode " + std::to_string(asked.Duplex) + " is not defined; the printer prints " +
                    DuplexName(landed.Duplex));
    else if (!info.Duplex())
      out.push_back(DuplexName(asked.Duplex) + " is asked for, but the printer prints on one side only");
    else
      out.push_back(DuplexName(asked.Duplex) + " is asked for, but the printer keeps " + DuplexName(landed.Duplex));
  }
  return out;
}

}  // namespace

std::string SheetText(const TIxaSheetSetup& s) {
  char size[64];
  std::snprintf(size, sizeof size, " (%.2f x %.2f in)", s.WidthInches, s.HeightInches);
  return PaperLabel(s.Paper, s.PaperName) + size + ", " +
         (s.Orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait") + ", " + BinLabel(s.Bin, s.BinName) + ", " +
         DuplexName(s.Duplex);
}

std::string DuplexName(int32_t duplex) {
  switch (duplex) {
    case DMDUP_SIMPLEX: return "one-sided";
    case DMDUP_VERTICAL: return "two-sided, long edge";
    case DMDUP_HORIZONTAL: return "two-sided, short edge";
    default: return "duplex mode " + std::to_string(duplex);
  }
}

std::vector<TIxaPageLanding> DryRunOnPrinter(TIxaIxaFile& doc, const std::string& printerName) {
  SelectPrinter(printerName);
  ResetPrinterDeviceMode();
  TIxaPrinterInfo info;
  // The same setup object and steps as a print run, so that what carries over
  // from page to page carries over here too.
  TIxaPrinterSetup running;
  running.Assign(&doc.IxaPrinterSetup());
  std::vector<TIxaPageLanding> pages;
  for (int32_t page = 1; page <= doc.PageCount(); ++page) {
    TIxaPageLanding landing;
    landing.Page = page;
    // Fresh for each page, unlike running, so Asked and the copies never pick up settings from the
    // page before.
    TIxaPrinterSetup recorded;
    landing.HasSetup = doc.GetPagePrinterInfo(recorded, page);
    landing.Asked = Asked(recorded);
    ReadPageSetup(doc, running, page);
    // Copies do not change the sheet, so the mode is worked out for one; the page's real count
    // comes from recorded below.
    running.SetCopies(1);
    running.SetData();
    landing.Landed = Landed(info);
    landing.Fallbacks = Fallbacks(landing.Asked, landing.Landed, info);
    // A recorded 0 becomes 1. The sentence about it is appended after Fallbacks has been assigned,
    // since that assignment would overwrite it.
    landing.Copies = std::clamp(recorded.Copies(), 1, MaxCopies);
    if (landing.Copies != recorded.Copies())
      landing.Fallbacks.push_back(std::to_string(recorded.Copies()) + " copies are not what lp takes (1 to " +
                                  std::to_string(MaxCopies) + "); the printer prints " +
                                  std::to_string(landing.Copies));
    pages.push_back(std::move(landing));
  }
  return pages;
}

}  // namespace ixa
