// The gateway between a page setup and the current printer's device mode:
// thirteen integer settings and a form name, each with a set flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ixa {

// Setting numbers: the indexes of the settings, of their set flags and the
// item codes of the printer-setup record.
enum TIxaPrinterSettingIndex : int {
  psOrientation = 0,
  psPaperSize = 1,
  psPaperLength = 2,
  psPaperWidth = 3,
  psScale = 4,
  psCopies = 5,
  psDefaultSource = 6,
  psPrintQuality = 7,
  psColor = 8,
  psDuplex = 9,
  psYResolution = 10,
  psTTOption = 11,
  psCollate = 12,
  psFormName = 13,
};

// A setting the current printer cannot hold: its index and the value asked
// for. The printer keeps what it had for it.
struct TIxaRefusedSetting {
  int Index = 0;
  int32_t Value = 0;
  bool operator==(const TIxaRefusedSetting&) const = default;
};

class TIxaPrinterSettings {
 public:
  static constexpr int PropCount = 14;
  static constexpr int ValueCount = PropCount - 1;

  TIxaPrinterSettings() = default;
  virtual ~TIxaPrinterSettings() = default;
  TIxaPrinterSettings(const TIxaPrinterSettings&) = delete;
  TIxaPrinterSettings& operator=(const TIxaPrinterSettings&) = delete;

  // Copies values, flags, form name and the custom-size mark; a null source
  // changes nothing.
  virtual void Assign(const TIxaPrinterSettings* source);

  // Reading gives the stored value whether its flag is set or not; writing
  // stores the value and sets the flag in every case. Indexes outside 0..12
  // read 0 and write nothing.
  int32_t Value(int index) const;
  void SetValue(int index, int32_t value);
  bool IsSet(int index) const { return index >= 0 && index < PropCount && FPrintSet[index]; }

  int32_t Orientation() const { return Value(psOrientation); }
  void SetOrientation(int32_t v) { SetValue(psOrientation, v); }
  int32_t PaperSize() const { return Value(psPaperSize); }
  void SetPaperSize(int32_t v) { SetValue(psPaperSize, v); }
  int32_t PaperLength() const { return Value(psPaperLength); }
  void SetPaperLength(int32_t v) { SetValue(psPaperLength, v); }
  int32_t PaperWidth() const { return Value(psPaperWidth); }
  void SetPaperWidth(int32_t v) { SetValue(psPaperWidth, v); }
  int32_t Scale() const { return Value(psScale); }
  void SetScale(int32_t v) { SetValue(psScale, v); }
  int32_t Copies() const { return Value(psCopies); }
  void SetCopies(int32_t v) { SetValue(psCopies, v); }
  int32_t DefaultSource() const { return Value(psDefaultSource); }
  void SetDefaultSource(int32_t v) { SetValue(psDefaultSource, v); }
  int32_t PrintQuality() const { return Value(psPrintQuality); }
  void SetPrintQuality(int32_t v) { SetValue(psPrintQuality, v); }
  int32_t Color() const { return Value(psColor); }
  void SetColor(int32_t v) { SetValue(psColor, v); }
  int32_t Duplex() const { return Value(psDuplex); }
  void SetDuplex(int32_t v) { SetValue(psDuplex, v); }
  int32_t YResolution() const { return Value(psYResolution); }
  void SetYResolution(int32_t v) { SetValue(psYResolution, v); }
  int32_t TTOption() const { return Value(psTTOption); }
  void SetTTOption(int32_t v) { SetValue(psTTOption, v); }
  int32_t Collate() const { return Value(psCollate); }
  void SetCollate(int32_t v) { SetValue(psCollate, v); }

  const std::u16string& FormName() const { return FFormName; }
  void SetFormName(const std::u16string& name) {
    FFormName = name;
    FPrintSet[psFormName] = true;
  }
  bool CustomPaperSize() const { return FCustomPaperSize; }
  void SetCustomPaperSize(bool v) { FCustomPaperSize = v; }

  // Reads the current printer's device mode into this object.
  void GetValues();
  // Writes this object into the current printer's device mode (Reset: after
  // going back to the driver's defaults); while a job is open the printer's
  // device context takes the new mode from the next page on.
  void SetValues(bool reset);
  // The settings of this object that the last SetValues found the printer
  // cannot hold (a duplex mode or a bin it does not have), in index order.
  const std::vector<TIxaRefusedSetting>& Refused() const { return FRefused; }

 private:
  // A value for setting i: ours when set, else the printer's default when
  // that is set; false when neither is.
  bool GetSettingValue(const TIxaPrinterSettings& defaults, int index, int32_t& value) const;
  // Notes value of setting index as one the printer cannot hold.
  void Refuse(int index, int32_t value);

  std::array<int32_t, ValueCount> FPSProperties{};
  std::u16string FFormName;
  std::array<bool, PropCount> FPrintSet{};
  bool FCustomPaperSize = false;
  std::vector<TIxaRefusedSetting> FRefused;
};

}  // namespace ixa
