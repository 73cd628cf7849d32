/*
 * Keeps a set of integer settings with a flag for each, copies them between objects, and answers a
 * lookup that prefers this object's flagged value over a defaults object's.
 */
#include "printing/IxaPrinterSettings.h"

namespace ixa {

void TIxaPrinterSettings::Assign(const TIxaPrinterSettings* source) {
  if (source == nullptr || source == this) return;
  // FRefused is not copied: it tells of this object's own last SetValues.
  FPSProperties = source->FPSProperties;
  FPrintSet = source->FPrintSet;
  FFormName = source->FFormName;
  FCustomPaperSize = source->FCustomPaperSize;
}

int32_t TIxaPrinterSettings::Value(int index) const {
  if (index < 0 || index >= ValueCount) return 0;
  return FPSProperties[index];
}

void TIxaPrinterSettings::SetValue(int index, int32_t value) {
  if (index < 0 || index >= ValueCount) return;
  FPSProperties[index] = value;
  FPrintSet[index] = true;
}

bool TIxaPrinterSettings::GetSettingValue(const TIxaPrinterSettings& defaults, int index, int32_t& value) const {
  if (IsSet(index)) {
    value = Value(index);
    return true;
  }
  if (defaults.IsSet(index)) {
    value = defaults.Value(index);
    return true;
  }
  // value keeps what the caller had in it.
  return false;
}

}  // namespace ixa
