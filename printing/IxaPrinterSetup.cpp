// The printer setup as a value: defaults, comparison, copying and its record
// in the report format. The printer side lives in IxaPrinterSetupDevice.cpp.
#include "printing/IxaPrinterSetup.h"

#include <cmath>
#include <limits>

#include "format/IxaFieldIO.h"
#include "format/IxaRecordTypes.h"
#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaPaperNames.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

// Counted in code page 1252 bytes, before the name becomes UTF-16.
constexpr size_t kFormNameMaxBytes = 255;

void WriteU16(TStream& s, uint16_t v) { TIxaFieldWriter(s).U16(v); }
void WriteI32(TStream& s, int32_t v) { TIxaFieldWriter(s).I32(v); }

// A 16-bit item holds the low 16 bits of the setting.
void WriteItem16(TStream& s, int code, int32_t value) {
  // -4 goes out as 0xFFFC, and ReadItems, which reads the item signed, gets -4 back; 40000 would
  // come back as -25536.
  WriteU16(s, static_cast<uint16_t>(code));
  WriteU16(s, static_cast<uint16_t>(value));
}

}  // namespace

TPaperInches PaperInchesOf(const TIxaPrinterSetup& setup) {
  // The table holds tenths of a millimetre, 254 to the inch: a width of 2100 gives about 8.27
  // inches.
  if (const TStandardPaper* paper = FindStandardPaperByNumber(setup.PaperSize()))
    return {paper->Width / 254.0, paper->Length / 254.0};
  return {setup.Width(), setup.Length()};
}

int32_t InchesToTenthsMm(double inches) {
  // 8.5 inches give 2159 and 11 inches 2794. nearbyint follows the current rounding mode, so
  // halves go to even only while that mode is the default one.
  const double tenths = std::nearbyint(inches * 254.0);
  // This test has to come before the cast: a NaN fails both comparisons below and would reach a
  // conversion that is undefined for it.
  if (std::isnan(tenths)) return 0;
  // Both limits are tested as doubles because converting a double outside the int32_t range is
  // undefined; infinities end here too.
  if (tenths >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (tenths <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(tenths);
}

// The settings object exists from construction on, so the other methods dereference it without a
// test.
TIxaPrinterSetup::TIxaPrinterSetup() : FPrinterSettings(std::make_unique<TIxaPrinterSettings>()) {}

TIxaPrinterSetup::~TIxaPrinterSetup() = default;

void TIxaPrinterSetup::Assign(const TIxaPrinterSetup* source) {
  if (source == nullptr || source == this) return;
  FOrientation = source->FOrientation;
  FPaperSize = source->FPaperSize;
  FLength = source->FLength;
  FWidth = source->FWidth;
  FScale = source->FScale;
  FCopies = source->FCopies;
  FSource = source->FSource;
  FPrintQuality = source->FPrintQuality;
  FColor = source->FColor;
  FDuplex = source->FDuplex;
  FYResolution = source->FYResolution;
  FTTOption = source->FTTOption;
  FCollatedCopies = source->FCollatedCopies;
  FFormName = source->FFormName;
  FPrintSet = source->FPrintSet;
  // The contents are copied into this setup's own settings object instead of replacing it, so the
  // two setups share nothing and a reference taken from PrinterSettings() stays valid.
  FPrinterSettings->Assign(source->FPrinterSettings.get());
}

void TIxaPrinterSetup::SetPrintInfo(const TIxaFilePrinterInfo& pinfo) {
  // The fields are assigned directly, not through the setters, since Store flags a setting only
  // when its value changes and here all of them are to be flagged.
  FOrientation = pinfo.Orientation;
  FPaperSize = pinfo.PaperSize;
  FLength = pinfo.Length;
  FWidth = pinfo.Width;
  FScale = pinfo.Scale;
  FCopies = pinfo.Copies;
  FSource = pinfo.Source;
  FPrintQuality = pinfo.PrintQuality;
  FColor = pinfo.Color;
  FDuplex = pinfo.Duplex;
  FYResolution = pinfo.YResolution;
  FTTOption = pinfo.TTOption;
  FCollatedCopies = pinfo.CollatedCopies;
  // The record has no form name, yet every flag is set: the form name in
  // hand goes with it.
  FPrintSet.fill(true);
}

void TIxaPrinterSetup::GetPrintInfo(TIxaFilePrinterInfo& pinfo) const {
  // Most settings are narrowed to 16 bits. The print quality is kept signed, so that -4 stays -4.
  // Neither the form name nor the set flags go into the record.
  pinfo.Orientation = static_cast<uint16_t>(FOrientation);
  pinfo.PaperSize = static_cast<uint16_t>(FPaperSize);
  pinfo.Length = FLength;
  pinfo.Width = FWidth;
  pinfo.Scale = static_cast<uint16_t>(FScale);
  pinfo.Copies = static_cast<uint16_t>(FCopies);
  pinfo.Source = static_cast<uint16_t>(FSource);
  pinfo.PrintQuality = static_cast<int16_t>(FPrintQuality);
  pinfo.Color = static_cast<uint16_t>(FColor);
  pinfo.Duplex = static_cast<uint16_t>(FDuplex);
  pinfo.YResolution = static_cast<uint16_t>(FYResolution);
  pinfo.TTOption = static_cast<uint16_t>(FTTOption);
  pinfo.CollatedCopies = FCollatedCopies;
}

bool TIxaPrinterSetup::IsRunningEqual(const TIxaPrinterSetup& ps) const {
  // Flags are not compared: two setups with the same values are equal even if only one of them has
  // the values marked as set. Length and width are compared exactly, in inches.
  return FOrientation == ps.FOrientation && FPaperSize == ps.FPaperSize && FLength == ps.FLength &&
         FWidth == ps.FWidth && FCopies == ps.FCopies && FSource == ps.FSource && FDuplex == ps.FDuplex &&
         FCollatedCopies == ps.FCollatedCopies && FFormName == ps.FFormName;
}

bool TIxaPrinterSetup::IsEqual(const TIxaPrinterSetup& ps) const {
  return IsRunningEqual(ps) && FScale == ps.FScale && FPrintQuality == ps.FPrintQuality && FColor == ps.FColor &&
         FYResolution == ps.FYResolution && FTTOption == ps.FTTOption;
}

void TIxaPrinterSetup::CopyToPrinterSettings() {
  TIxaPrinterSettings& s = *FPrinterSettings;
  // The order must follow the setting numbers from psOrientation to psTTOption, because the loop
  // below uses one index for the flag, the value and the target. A sheet of 11 by 8.5 inches puts
  // 2794 at index 2 and 2159 at index 3.
  const int32_t values[] = {FOrientation,
                            FPaperSize,
                            InchesToTenthsMm(FLength),
                            InchesToTenthsMm(FWidth),
                            FScale,
                            FCopies,
                            FSource,
                            FPrintQuality,
                            FColor,
                            FDuplex,
                            FYResolution,
                            FTTOption};
  // A setting that is not flagged here is skipped, not cleared: what an earlier copy or GetValues
  // left in the settings object still stands there, flag included.
  for (int i = psOrientation; i <= psTTOption; ++i)
    if (FPrintSet[i]) s.SetValue(i, values[i]);
  // Collation never reaches the device: the print driver makes the copies.
  if (FPrintSet[psFormName]) s.SetFormName(FFormName);
}

void TIxaPrinterSetup::CopyFromPrinterSettings() {
  const TIxaPrinterSettings& s = *FPrinterSettings;
  // The fields are filled directly, so FPrintSet keeps its flags: reading back from the printer
  // does not mark anything as set. A setting that was never stored reads as 0. Collation is not
  // taken over.
  FOrientation = s.Orientation();
  FPaperSize = s.PaperSize();
  FLength = s.PaperLength() / 254.0;
  FWidth = s.PaperWidth() / 254.0;
  // If either side is missing both are replaced, so that a measured side is never paired with a
  // default one: length 0 with width 2100 gives 11 by 8.5 inches.
  if (!(FLength > 0) || !(FWidth > 0)) {
    FLength = 11.0;
    FWidth = 8.5;
  }
  FScale = s.Scale();
  FCopies = s.Copies();
  FSource = s.DefaultSource();
  FPrintQuality = s.PrintQuality();
  FColor = s.Color();
  FDuplex = s.Duplex();
  FYResolution = s.YResolution();
  FTTOption = s.TTOption();
  FFormName = s.FormName();
}

void TIxaPrinterSetup::WriteToStream(TStream& stream) const {
  WriteU16(stream, rtPrinterSetup);
  // The payload length is known only after the items are written. A zero holds its place and is
  // overwritten at the end, so the stream must be able to go back.
  const int64_t lengthPos = stream.Position();
  WriteI32(stream, 0);
  const int64_t start = stream.Position();

  WriteItem16(stream, psOrientation, FOrientation);
  WriteItem16(stream, psPaperSize, FPaperSize);
  // Lengths are 32-bit items, six bytes with their code, where the 16-bit items take four. An item
  // does not record its own size, so ReadItems must know the same widths by code.
  if (FPrintSet[psPaperLength]) {
    WriteU16(stream, psPaperLength);
    WriteI32(stream, InchesToTenthsMm(FLength));
  }
  if (FPrintSet[psPaperWidth]) {
    WriteU16(stream, psPaperWidth);
    WriteI32(stream, InchesToTenthsMm(FWidth));
  }
  if (FPrintSet[psScale]) WriteItem16(stream, psScale, FScale);
  if (FPrintSet[psCopies]) WriteItem16(stream, psCopies, FCopies);
  WriteItem16(stream, psDefaultSource, FSource);
  if (FPrintSet[psPrintQuality]) WriteItem16(stream, psPrintQuality, FPrintQuality);
  if (FPrintSet[psColor]) WriteItem16(stream, psColor, FColor);
  WriteItem16(stream, psDuplex, FDuplex);
  if (FPrintSet[psYResolution]) WriteItem16(stream, psYResolution, FYResolution);
  if (FPrintSet[psTTOption]) WriteItem16(stream, psTTOption, FTTOption);
  // The one item with a single byte of value, three bytes in all.
  if (FPrintSet[psCollate]) {
    WriteU16(stream, psCollate);
    const uint8_t b = FCollatedCopies ? 1 : 0;
    stream.WriteBuffer(&b, 1);
  }
  if (FPrintSet[psFormName]) {
    // Converted first, because the count and the limit are in bytes of the written text, not in
    // UTF-16 units.
    std::string name = Utf16ToCp1252(FFormName);
    // The count is 16 bits; readers keep no more than 255 bytes anyway.
    if (name.size() > 0xFFFF) name.resize(0xFFFF);
    WriteU16(stream, psFormName);
    WriteU16(stream, static_cast<uint16_t>(name.size()));
    stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
  }

  const int64_t end = stream.Position();
  stream.SetPosition(lengthPos);
  // The length covers the items only, not the type word or itself. With no flag set the four
  // unconditional items make 16; a flagged form name "A4" adds 2 + 2 + 2 bytes and makes it 22.
  WriteI32(stream, static_cast<int32_t>(end - start));
  // Back to the end, or whatever is written next would overwrite the items.
  stream.SetPosition(end);
}

bool TIxaPrinterSetup::ReadFromStream(TStream& stream) {
  TIxaFieldReader in(stream, TIxaFieldReader::TSource::RecordStream);
  // A stream too short for the length fails as any stream read does.
  if (in.Remaining() < 4) throw EReadError();
  const int32_t length = in.I32("printer setup length");
  if (length <= 0) return false;
  // A record cut short must not leave half of it behind.
  TIxaPrinterSetup backup;
  // Assign leaves out the print areas, which is enough here because ReadItems does not touch them.
  backup.Assign(this);
  try {
    ReadItems(stream, length);
  } catch (const EReadError&) {
    // This puts the flags back as well, so an item read before the break leaves no mark.
    Assign(&backup);
    throw EReadError("Printer setup record ends early: " + std::to_string(length) +
                     " bytes announced, the stream ends at offset " + std::to_string(stream.Size()));
  }
  return true;
}

void TIxaPrinterSetup::ReadItems(TStream& stream, int32_t length) {
  // Any item cut short fails the whole record; the caller says how.
  TIxaFieldReader in(stream, TIxaFieldReader::TSource::RecordStream);
  const int64_t start = in.Offset();
  while (in.Offset() - start < length) {
    const uint16_t code = in.U16("setup item code");
    // The width of an unknown item cannot be told, so nothing behind its code can be read either.
    // The items read so far are kept.
    if (code > psFormName) return;
    switch (code) {
      // The reverse of InchesToTenthsMm: 2794 gives 11 inches again.
      case psPaperLength: SetLength(in.I32("paper length") / 254.0); break;
      case psPaperWidth: SetWidth(in.I32("paper width") / 254.0); break;
      case psCollate: {
        FCollatedCopies = in.U8("collation") != 0;
        // Flagged directly: true is the initial value, so SetCollatedCopies would see no change in
        // a recorded true and leave the flag clear.
        FPrintSet[psCollate] = true;
        break;
      }
      case psFormName: {
        const uint16_t count = in.U16("form name length");
        in.Need(count, "form name");
        std::string bytes(count, '\0');
        in.Read(bytes.data(), count, "form name");
        // The name is held in 255 bytes: a longer one is read whole and cut.
        if (bytes.size() > kFormNameMaxBytes) bytes.resize(kFormNameMaxBytes);
        // Stored without SetFormName, so that a name equal to the present one, such as an empty
        // name in a new setup, is flagged too.
        FFormName = Cp1252ToUtf16(bytes);
        FPrintSet[psFormName] = true;
        break;
      }
      default: {
        // Read signed, because print qualities may be negative.
        const int32_t value = in.I16("setup item value");
        switch (code) {
          // These setters flag a setting only when its value differs from the one in hand: a
          // recorded orientation of 1 read into a new setup leaves that flag clear.
          case psOrientation: SetOrientation(value); break;
          case psPaperSize: SetPaperSize(value); break;
          case psScale: SetScale(value); break;
          case psCopies: SetCopies(value); break;
          case psDefaultSource: SetSource(value); break;
          case psPrintQuality: SetPrintQuality(value); break;
          case psColor: SetColor(value); break;
          case psDuplex: SetDuplex(value); break;
          case psYResolution: SetYResolution(value); break;
          case psTTOption: SetTTOption(value); break;
        }
        break;
      }
    }
  }
}

}  // namespace ixa
