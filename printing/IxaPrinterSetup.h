// The page setup that a report carries as a whole and each of its pages
// carries again. Every setting has a set flag: only set settings reach the
// printer, and all but orientation, paper, bin and duplex reach the file only
// when set.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "format/IxaFileRecords.h"
#include "printing/IxaPrinterSettings.h"

namespace ixa {

class TStream;
class TIxaFile;

class TIxaPrinterSetup {
 public:
  static constexpr int SettingCount = TIxaPrinterSettings::PropCount;

  TIxaPrinterSetup();
  virtual ~TIxaPrinterSetup();
  TIxaPrinterSetup(const TIxaPrinterSetup&) = delete;
  TIxaPrinterSetup& operator=(const TIxaPrinterSetup&) = delete;

  // Copies settings, form name, flags and the settings object; the print
  // areas stay. A null source changes nothing.
  virtual void Assign(const TIxaPrinterSetup* source);

  void ClearSettings() { FPrintSet.fill(false); }
  bool IsSet(int index) const { return index >= 0 && index < SettingCount && FPrintSet[index]; }

  void SetPrintInfo(const TIxaFilePrinterInfo& pinfo);
  void GetPrintInfo(TIxaFilePrinterInfo& pinfo) const;

  bool IsEqual(const TIxaPrinterSetup& ps) const;
  // The settings that need the printer set up again in the middle of a job.
  bool IsRunningEqual(const TIxaPrinterSetup& ps) const;

  void CopyToPrinterSettings();
  void CopyFromPrinterSettings();

  // Apply the set settings to the current printer and read back what it took.
  void SetData();
  void SetDataReset();
  // Reads the current printer's settings and unprintable margins.
  void GetData();

  // The stream stands just behind the record type. False (nothing read
  // beyond the length) for a length of 0 or less. A record that runs past the
  // end of the stream fails with EReadError and leaves the setup unchanged.
  bool ReadFromStream(TStream& stream);
  // Writes the whole record: type word and payload.
  void WriteToStream(TStream& stream) const;
  // The same on a document's record stream.
  bool ReadFromIxaFile(TIxaFile& af);
  void WriteToIxaFile(TIxaFile& af) const;

  int32_t Orientation() const { return FOrientation; }
  void SetOrientation(int32_t v) { Store(FOrientation, v, psOrientation); }
  int32_t PaperSize() const { return FPaperSize; }
  void SetPaperSize(int32_t v) { Store(FPaperSize, v, psPaperSize); }
  double Length() const { return FLength; }
  void SetLength(double v) { Store(FLength, v, psPaperLength); }
  double Width() const { return FWidth; }
  void SetWidth(double v) { Store(FWidth, v, psPaperWidth); }
  int32_t Scale() const { return FScale; }
  void SetScale(int32_t v) { Store(FScale, v, psScale); }
  int32_t Copies() const { return FCopies; }
  void SetCopies(int32_t v) { Store(FCopies, v, psCopies); }
  int32_t Source() const { return FSource; }
  void SetSource(int32_t v) { Store(FSource, v, psDefaultSource); }
  int32_t PrintQuality() const { return FPrintQuality; }
  void SetPrintQuality(int32_t v) { Store(FPrintQuality, v, psPrintQuality); }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t v) { Store(FColor, v, psColor); }
  int32_t Duplex() const { return FDuplex; }
  void SetDuplex(int32_t v) { Store(FDuplex, v, psDuplex); }
  int32_t YResolution() const { return FYResolution; }
  void SetYResolution(int32_t v) { Store(FYResolution, v, psYResolution); }
  int32_t TTOption() const { return FTTOption; }
  void SetTTOption(int32_t v) { Store(FTTOption, v, psTTOption); }
  bool CollatedCopies() const { return FCollatedCopies; }
  void SetCollatedCopies(bool v) { Store(FCollatedCopies, v, psCollate); }
  const std::u16string& FormName() const { return FFormName; }
  void SetFormName(const std::u16string& v) { Store(FFormName, v, psFormName); }

  double LeftPrintArea() const { return FLeftPrintArea; }
  double RightPrintArea() const { return FRightPrintArea; }
  double TopPrintArea() const { return FTopPrintArea; }
  double BottomPrintArea() const { return FBottomPrintArea; }

  // Computed on every read from the current printer.
  int PrinterCount() const;
  int PixelsPerInchX() const;
  int PixelsPerInchY() const;

  TIxaPrinterSettings& PrinterSettings() { return *FPrinterSettings; }
  const TIxaPrinterSettings& PrinterSettings() const { return *FPrinterSettings; }

 private:
  template <class T>
  void Store(T& field, const T& value, int flag) {
    if (field == value) return;
    field = value;
    FPrintSet[flag] = true;
  }
  void DoSetData(bool reset);
  void ReadItems(TStream& stream, int32_t length);

  int32_t FOrientation = 1;
  int32_t FPaperSize = 1;
  double FLength = 11.0;
  double FWidth = 8.5;
  int32_t FScale = 100;
  int32_t FCopies = 1;
  int32_t FSource = 1;
  int32_t FPrintQuality = -4;
  int32_t FColor = 2;
  int32_t FDuplex = 1;
  int32_t FYResolution = 0;
  int32_t FTTOption = 2;
  bool FCollatedCopies = true;
  std::u16string FFormName;
  double FLeftPrintArea = 0.0;
  double FRightPrintArea = 0.0;
  double FTopPrintArea = 0.0;
  double FBottomPrintArea = 0.0;
  std::unique_ptr<TIxaPrinterSettings> FPrinterSettings;
  std::array<bool, SettingCount> FPrintSet{};
};

// The sheet a setup asks for, upright, in inches: a standard paper number
// names its size, and the recorded width and length count only for any other
// number (a custom size), as on a printer.
struct TPaperInches {
  double Width = 0;
  double Length = 0;
};
TPaperInches PaperInchesOf(const TIxaPrinterSetup& setup);

// Inches to tenths of a millimetre, to the nearest, halves to even; values
// beyond the 32-bit range are clamped, and a value that is not a number gives 0.
int32_t InchesToTenthsMm(double inches);

}  // namespace ixa
