// What the current printer can do (bins, papers with their sizes,
// resolutions, copies, two-sided printing), asked of the driver once per
// printer and run and kept in a cache; and access to the printer's own
// device mode for the printer settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IxaGdiTypes.h"
#include "platform/printers/IxaPrinterTypes.h"
#include "printing/IxaPrinterSettings.h"

namespace ixa {

struct TIxaBinInfo {
  std::u16string binName;
  uint16_t binNumber = 0;
};

struct TIxaResolution {
  int32_t HorzRes = 0;
  int32_t VertRes = 0;
};

struct TIxaPaper {
  std::u16string PaperName;
  uint16_t PaperNum = 0;
  TPoint PaperSize;  // upright sheet, tenths of a millimetre: X width, Y length
};

class TIxaPrinterInfo {
 public:
  // A copy of the cache entry of the printer current at this moment; the
  // driver is asked only the first time a printer is current.
  TIxaPrinterInfo();
  virtual ~TIxaPrinterInfo();
  TIxaPrinterInfo(const TIxaPrinterInfo&) = delete;
  TIxaPrinterInfo& operator=(const TIxaPrinterInfo&) = delete;

  // Copies lists, copies, duplex, name, TrueType and the settings; a null
  // source changes nothing.
  virtual void Assign(const TIxaPrinterInfo* source);
  // Asks the driver of the current printer.
  void Update();

  // Look-ups; null when nothing fits. What they return belongs to the list.
  const TIxaPaper* GetPaperByNum(int value) const;
  const TIxaPaper* GetPaperByName(const std::u16string& formName) const;
  const TIxaPaper* FindPaperByName(const std::u16string& formName) const;
  const TIxaResolution* GetResolution(int horzRes, int vertRes) const;
  const TIxaBinInfo* FindBinByNum(int binNum) const;
  const TIxaBinInfo* FindBinByName(const std::u16string& binName) const;
  // The standard name of a Windows paper number; "Letter" for numbers without one.
  static std::u16string GetPaperName(int value);
  // The standard name of a Windows bin number; empty for numbers without one.
  static std::u16string GetBinName(int number);

  // The printer's own device mode, held between these two calls (Reset: the
  // driver's defaults first). Nothing happens without an installed printer.
  void LockDeviceMode(bool reset);
  void UnlockDeviceMode();
  TDeviceMode* DeviceMode() const { return FDeviceMode; }
  HDC Handle() const { return FHandle; }
  const std::string& Device() const { return FDevice; }

  TIxaPrinterSettings& PrinterSettings() { return *FPrinterSettings; }
  std::vector<TIxaBinInfo>& BinList() { return FBinList; }
  const std::vector<TIxaBinInfo>& BinList() const { return FBinList; }
  std::vector<TIxaResolution>& Resolutions() { return FResolutions; }
  const std::vector<TIxaResolution>& Resolutions() const { return FResolutions; }
  std::vector<TIxaPaper>& PaperList() { return FPaperList; }
  const std::vector<TIxaPaper>& PaperList() const { return FPaperList; }
  int32_t Copies() const { return FCopies; }
  void SetCopies(int32_t v) { FCopies = v; }
  bool Duplex() const { return FDuplex; }
  void SetDuplex(bool v) { FDuplex = v; }
  // Whether the printer prints duplex mode mode: one-sided always, the two
  // two-sided modes with a duplex unit, no other number.
  bool HoldsDuplex(int32_t mode) const;
  int32_t TrueType() const { return FTrueType; }
  void SetTrueType(int32_t v) { FTrueType = v; }
  const std::string& PrinterName() const { return FPrinterName; }

 private:
  void LoadFromCache();
  void GetDeviceHandles(bool reset);
  void GetCopies();
  void GetBins();
  void GetDuplex();
  void GetResolutions();
  void GetPapers();
  const TIxaBinInfo* GetBinByNum(int number) const;

  std::vector<TIxaBinInfo> FBinList;
  int32_t FCopies = 0;
  bool FDuplex = false;
  std::vector<TIxaResolution> FResolutions;
  TPoint FMaxExtent, FMinExtent;
  std::vector<TIxaPaper> FPaperList;
  std::string FPrinterName;
  int32_t FTrueType = 0;
  std::string FDevice, FDriver, FPort;
  HDC FHandle = 0;
  TDeviceModeHandle FDevHandle = 0;
  TDeviceMode* FDeviceMode = nullptr;
  std::unique_ptr<TIxaPrinterSettings> FPrinterSettings;
};

// The number of printers the printer object lists.
int InstalledPrinterCount();
// 2: the NT family, where form names reach the device mode.
int GetPlatform();
// Makes the current printer drop its device mode for the driver's default
// (not while printing).
void ResetPrinterDeviceMode();
// The cache entry of the printer called name (exact), or null.
TIxaPrinterInfo* FindCachedPrinterInfo(const std::string& name);
// Forgets every cache entry (the printer list changed, or a test begins).
void ClearPrinterInfoCache();
// Every space-separated word of query occurs in name, letters a to z in
// either case. An empty word (leading space, two in a row) never occurs.
bool NameMatches(const std::u16string& query, const std::u16string& name);

}  // namespace ixa
