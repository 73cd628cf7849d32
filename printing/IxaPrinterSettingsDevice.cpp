// The printer settings against the current printer's device mode.
#include <algorithm>

#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSettings.h"

namespace ixa {

namespace {

struct TDeviceField {
  uint32_t Bit;
  int16_t TDeviceMode::*Field;
};

// The device-mode field and mask bit of settings 0 to 12.
constexpr TDeviceField kFields[TIxaPrinterSettings::ValueCount] = {
    {DM_ORIENTATION, &TDeviceMode::dmOrientation},
    {DM_PAPERSIZE, &TDeviceMode::dmPaperSize},
    {DM_PAPERLENGTH, &TDeviceMode::dmPaperLength},
    {DM_PAPERWIDTH, &TDeviceMode::dmPaperWidth},
    {DM_SCALE, &TDeviceMode::dmScale},
    {DM_COPIES, &TDeviceMode::dmCopies},
    {DM_DEFAULTSOURCE, &TDeviceMode::dmDefaultSource},
    {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality},
    {DM_COLOR, &TDeviceMode::dmColor},
    {DM_DUPLEX, &TDeviceMode::dmDuplex},
    {DM_YRESOLUTION, &TDeviceMode::dmYResolution},
    {DM_TTOPTION, &TDeviceMode::dmTTOption},
    {DM_COLLATE, &TDeviceMode::dmCollate},
};

void WriteField(TDeviceMode& dm, int index, int32_t value) {
  dm.dmFields |= kFields[index].Bit;
  dm.*kFields[index].Field = static_cast<int16_t>(value);
}

// The device mode stays locked only for the length of one operation.
struct TLockedInfo {
  explicit TLockedInfo(bool reset) { Info.LockDeviceMode(reset); }
  ~TLockedInfo() { Info.UnlockDeviceMode(); }
  TIxaPrinterInfo Info;
};

}  // namespace

void TIxaPrinterSettings::GetValues() {
  TLockedInfo locked(false);
  TIxaPrinterInfo& info = locked.Info;
  const TDeviceMode* dm = info.DeviceMode();
  if (dm == nullptr) return;
  if (dm->Has(DM_ORIENTATION)) SetOrientation(dm->dmOrientation);
  const TIxaPaper* paper = nullptr;
  if (dm->Has(DM_PAPERSIZE)) {
    SetPaperSize(dm->dmPaperSize);
    paper = info.GetPaperByNum(dm->dmPaperSize);
  }
  if (dm->Has(DM_FORMNAME)) {
    FFormName = dm->dmFormName.substr(0, std::min<size_t>(CCHFORMNAME, dm->dmFormName.find(u'\0')));
    paper = info.GetPaperByName(FFormName);
  }
  for (int i = psScale; i <= psCollate; ++i)
    if (dm->Has(kFields[i].Bit)) SetValue(i, dm->*kFields[i].Field);
  if (paper != nullptr) {
    if (paper->PaperNum == DMPAPER_USER) {
      FCustomPaperSize = true;
      if (dm->Has(DM_PAPERLENGTH)) SetPaperLength(dm->dmPaperLength);
      if (dm->Has(DM_PAPERWIDTH)) SetPaperWidth(dm->dmPaperWidth);
    } else if (Orientation() == DMORIENT_PORTRAIT) {
      SetPaperLength(paper->PaperSize.Y);
      SetPaperWidth(paper->PaperSize.X);
    } else {
      SetPaperLength(paper->PaperSize.X);
      SetPaperWidth(paper->PaperSize.Y);
    }
  }
}

void TIxaPrinterSettings::Refuse(int index, int32_t value) {
  // Only a value of this object's own is told of: the printer's defaults
  // are what it has.
  if (IsSet(index)) FRefused.push_back({index, value});
}

void TIxaPrinterSettings::SetValues(bool reset) {
  FRefused.clear();
  TLockedInfo locked(reset);
  TIxaPrinterInfo& info = locked.Info;
  const TIxaPrinterSettings& defaults = info.PrinterSettings();
  TDeviceMode* dm = info.DeviceMode();
  if (dm != nullptr) {
    int32_t v = 0;
    if (GetSettingValue(defaults, psOrientation, v) && (v == DMORIENT_PORTRAIT || v == DMORIENT_LANDSCAPE))
      WriteField(*dm, psOrientation, v);

    if (IsSet(psFormName) || IsSet(psPaperSize)) {
      const std::u16string text = IsSet(psFormName) ? FFormName : defaults.FFormName;
      const TIxaPaper* paper = nullptr;
      int32_t number = 0;
      const bool haveNumber = GetSettingValue(defaults, psPaperSize, number);
      if (IsSet(psFormName) && !text.empty()) paper = info.GetPaperByName(text);
      if (paper == nullptr && haveNumber) paper = info.GetPaperByNum(number);
      if (paper == nullptr && haveNumber) paper = info.FindPaperByName(TIxaPrinterInfo::GetPaperName(number));
      if (paper == nullptr && !text.empty()) paper = info.GetPaperByName(text);
      dm->dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
      if (paper != nullptr) {
        if (IsSet(psFormName) && GetPlatform() == 2) {
          dm->dmFields |= DM_FORMNAME;
          dm->dmFormName = paper->PaperName.substr(0, CCHFORMNAME - 1);
        }
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmPaperSize = static_cast<int16_t>(paper->PaperNum);
        if (paper->PaperNum == DMPAPER_USER || FCustomPaperSize) {
          if (GetSettingValue(defaults, psPaperLength, v)) WriteField(*dm, psPaperLength, v);
          if (GetSettingValue(defaults, psPaperWidth, v)) WriteField(*dm, psPaperWidth, v);
        }
      }
    }

    if (GetSettingValue(defaults, psScale, v)) WriteField(*dm, psScale, v);
    if (GetSettingValue(defaults, psCopies, v)) WriteField(*dm, psCopies, v);
    // A bin or a duplex mode the printer does not have is not written: what
    // a report recorded for another printer (or what a damaged one holds)
    // leaves the printer as it is, at its default or as the page before
    // set it, and the caller hears of it.
    if (GetSettingValue(defaults, psDefaultSource, v)) {
      if (const TIxaBinInfo* bin = info.FindBinByNum(v))
        WriteField(*dm, psDefaultSource, bin->binNumber);
      else if (v != DMBIN_UPPER)  // also "the only bin": what every report records unless told otherwise
        Refuse(psDefaultSource, v);
    }
    if (GetSettingValue(defaults, psPrintQuality, v) && v >= DMRES_HIGH && v <= DMRES_DRAFT)
      WriteField(*dm, psPrintQuality, v);
    if (GetSettingValue(defaults, psColor, v) && (v == DMCOLOR_MONOCHROME || v == DMCOLOR_COLOR))
      WriteField(*dm, psColor, v);
    if (GetSettingValue(defaults, psDuplex, v)) {
      if (info.HoldsDuplex(v))
        WriteField(*dm, psDuplex, v);
      else
        Refuse(psDuplex, v);
    }
    // The vertical resolution is never written: it goes with the quality.
    if (GetSettingValue(defaults, psTTOption, v) && info.TrueType() > 0) WriteField(*dm, psTTOption, v);
    if (GetSettingValue(defaults, psCollate, v)) WriteField(*dm, psCollate, v);
  }

  TPrinter& printer = Printer();
  if (printer.Printing()) {
    // The job's next page takes the new mode; the objects selected into the
    // device context survive the reset.
    const HDC dc = info.Handle();
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (dm != nullptr) ResetDC(dc, *dm);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
  }
}

}  // namespace ixa
